// quenvar-server-midnight [PLAYERS] [READERS]: the boards across 00:00 UTC. Fills the
// in-memory boards with PLAYERS entries posted during one day, then READERS threads ask
// for ranks (daily, weekly and all-time in turn) and one thread posts 1,000 scores a
// second, while the clock the boards read steps from 23:59:59.7 to 00:00:00.0 and on.
// Prints the longest wait of a read (and when it began), the 99th and 99.9th percentile,
// before and after midnight, and the longest of the readers' first reads after midnight
// (the roll-over itself).
#include "Leaderboard.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

using namespace quenvar;

namespace {

using Steady = std::chrono::steady_clock;

std::string deviceKey(long i) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%032lx", i * 2654435761L + 17);
    return buf;
}

struct Sample {
    double ms;
    bool afterMidnight;
    Steady::time_point start;
};

// maxAt: when the longest read began, in ms from the clock's step to midnight.
void summary(const char* what, std::vector<double> ms, double maxAt) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    std::printf("RESULT midnight %s reads=%zu p50=%.3f p99=%.3f p999=%.3f max=%.3f max_at_ms=%.1f\n", what, ms.size(),
                ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)],
                ms[std::min(ms.size() - 1, ms.size() * 999 / 1000)], ms.back(), maxAt);
}

} // namespace

int main(int argc, char** argv) {
    const long players = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1'000'000;
    const int readers = argc > 2 ? std::atoi(argv[2]) : 4;
    // 2026-03-04 (a Wednesday): entries posted through the day, then midnight.
    const int64_t dayStart = 1772582400000;
    const int64_t midnight = dayStart + Leaderboard::kDayMs;
    std::atomic<int64_t> now{midnight - 300};

    Leaderboard boards;
    std::mt19937_64 rng(20260304);
    std::uniform_int_distribution<int64_t> score(0, 5'000'000);
    const auto fillStart = Steady::now();
    boards.deferBoards();  // as at start-up: the boards built once from every entry
    for (long i = 0; i < players; ++i) {
        const int64_t posted = dayStart + (Leaderboard::kDayMs - 1000) * i / std::max(1L, players);
        boards.apply(EntryRecord{"quenvar", deviceKey(i), double(score(rng)), posted, i + 1,
                                 "Player " + std::to_string(i + 1), "Bench", "Loopback"},
                     posted);
    }
    boards.buildBoards(now.load());
    std::printf("filled %ld players in %.0f ms\n", players,
                std::chrono::duration<double, std::milli>(Steady::now() - fillStart).count());

    std::atomic<bool> stop{false};
    std::vector<std::vector<Sample>> samples(static_cast<size_t>(readers));
    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&, r] {
            std::mt19937_64 pick(uint64_t(r) + 1);
            std::uniform_int_distribution<long> who(0, players - 1);
            for (int n = 0; !stop; ++n) {
                const int64_t at = now.load();
                const auto t0 = Steady::now();
                boards.rank("quenvar", BoardPeriod(n % 3), deviceKey(who(pick)), false, at);
                samples[size_t(r)].push_back(
                    {std::chrono::duration<double, std::milli>(Steady::now() - t0).count(), at >= midnight, t0});
            }
        });
    }
    threads.emplace_back([&] {
        std::mt19937_64 pick(99);
        std::uniform_int_distribution<long> who(0, players - 1);
        for (int64_t seq = players + 1; !stop; ++seq) {
            const int64_t at = now.load();
            boards.apply(EntryRecord{"quenvar", deviceKey(who(pick)), double(score(pick)), at, seq, "Writer", "Bench",
                                     "Loopback"},
                         at);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // 0.3 s before midnight, then the clock runs on for 1 s at real speed, set every
    // millisecond by a thread that sleeps in between (a spinning one would take a CPU
    // from the readers and show up in their waits).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto flip = Steady::now();
    while (Steady::now() - flip < std::chrono::seconds(1)) {
        now.store(midnight + std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - flip).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    for (auto& t : threads) t.join();

    std::vector<double> before, after;
    double longest[2] = {-1, -1}, longestAt[2] = {0, 0};
    for (const auto& s : samples)
        for (const auto& x : s) {
            (x.afterMidnight ? after : before).push_back(x.ms);
            if (x.ms > longest[x.afterMidnight]) {
                longest[x.afterMidnight] = x.ms;
                longestAt[x.afterMidnight] = std::chrono::duration<double, std::milli>(x.start - flip).count();
            }
        }
    // The first read of each reader after midnight: one of them swaps the boards, the
    // others wait for it.
    double firstAfter = 0;
    for (const auto& s : samples) {
        auto first = std::find_if(s.begin(), s.end(), [](const Sample& x) { return x.afterMidnight; });
        if (first != s.end()) firstAfter = std::max(firstAfter, first->ms);
    }
    std::printf("%ld players, %d readers, 1,000 posts/s\n", players, readers);
    summary("before", before, longestAt[0]);
    summary("after", after, longestAt[1]);
    std::printf("RESULT midnight first_reads_after_max=%.3f\n", firstAfter);
    return 0;
}
