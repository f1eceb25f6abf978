// The boards' shared mutex: readers share it and never see a write half done, writers
// are alone, whoever waits long enough to fall asleep is woken, and a writer gets in
// past readers that keep overlapping.
#include "ShortHoldSharedMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace quenvar::test {
namespace {

void busyFor(std::chrono::microseconds d) {
    const auto until = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < until) {
    }
}

// Mostly short holds; now and then one long enough (milliseconds) that the threads
// waiting for it go to sleep and have to be woken.
TEST(ShortHoldSharedMutexTest, ReadersShareWritersAreAloneThroughShortAndLongHolds) {
    ShortHoldSharedMutex mutex;
    int64_t first = 0, second = 0;  // a write sets both; a read must see them equal
    std::atomic<int> readersIn{0}, mostReadersIn{0}, writersIn{0};
    std::atomic<int> torn{0}, overlaps{0}, reads{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int r = 0; r < 4; ++r)
        threads.emplace_back([&, r] {
            std::mt19937 rng{uint32_t(r + 1)};
            while (!stop) {
                std::shared_lock lock(mutex);
                const int in = ++readersIn;
                for (int most = mostReadersIn; in > most && !mostReadersIn.compare_exchange_weak(most, in);) {
                }
                if (writersIn != 0) ++overlaps;
                if (first != second) ++torn;
                if (rng() % 500 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                else busyFor(std::chrono::microseconds(rng() % 20));
                if (first != second) ++torn;
                --readersIn;
                ++reads;
            }
        });
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&, w] {
            std::mt19937 rng{uint32_t(100 + w)};
            for (int n = 0; n < 600; ++n) {
                {
                    std::unique_lock lock(mutex);
                    if (++writersIn != 1 || readersIn != 0) ++overlaps;
                    ++first;
                    if (rng() % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    else busyFor(std::chrono::microseconds(rng() % 10));
                    ++second;
                    --writersIn;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(rng() % 200));
            }
        });
    threads[4].join();
    threads[5].join();
    stop = true;
    for (int r = 0; r < 4; ++r) threads[size_t(r)].join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(first, 1200);
    EXPECT_EQ(second, 1200);
    EXPECT_GT(reads.load(), 0);
    EXPECT_GT(mostReadersIn.load(), 1);  // readers do share it
}

// Three readers that each hold the lock for a while and take it again at once: the
// lock is nearly never free of readers, yet every write gets in (this test would not
// end if the writer had to wait for a moment with no reader in).
TEST(ShortHoldSharedMutexTest, AWriterGetsInPastReadersThatNeverPause) {
    ShortHoldSharedMutex mutex;
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    int written = 0;
    std::vector<std::thread> readers;
    std::atomic<int> started{0};
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            ++started;
            while (!stop) {
                std::shared_lock lock(mutex);
                busyFor(std::chrono::microseconds(30));
                ++reads;
            }
        });
    while (started < 3) std::this_thread::yield();
    busyFor(std::chrono::milliseconds(1));
    for (int n = 0; n < 200; ++n) {
        std::unique_lock lock(mutex);
        ++written;
    }
    stop = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(written, 200);
    EXPECT_GT(reads.load(), 0);
}

} // namespace
} // namespace quenvar::test
