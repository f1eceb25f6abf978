// Spin-then-sleep shared mutex over one atomic word (futex wait through std::atomic).
#include "ShortHoldSharedMutex.h"

#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace quenvar {
namespace {

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One turn of a busy wait: lets the other hardware thread of the core run meanwhile.
void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
}

// Turns of relax() between two looks at the clock.
constexpr int kTurnsPerClockLook = 32;

} // namespace

void ShortHoldSharedMutex::sleepWhile(uint32_t seen) {
    if (!(seen & kSleepers)) {
        if (!state_.compare_exchange_strong(seen, seen | kSleepers, std::memory_order_relaxed)) return;
        seen |= kSleepers;
    }
    state_.wait(seen, std::memory_order_relaxed);
}

void ShortHoldSharedMutex::wakeIf(uint32_t before) {
    if (!(before & kSleepers)) return;
    state_.fetch_and(~kSleepers, std::memory_order_relaxed);
    state_.notify_all();
}

void ShortHoldSharedMutex::lock_shared() {
    int64_t spinUntil = 0;
    for (int turn = 0;; ++turn) {
        uint32_t s = state_.load(std::memory_order_relaxed);
        if (!(s & (kWriter | kGate))) {
            if (state_.compare_exchange_weak(s, s + 1, std::memory_order_acquire, std::memory_order_relaxed)) return;
            continue;
        }
        if (turn % kTurnsPerClockLook == 0) {
            const int64_t now = nowNs();
            if (spinUntil == 0) spinUntil = now + kReaderSpinNs;
            if (now >= spinUntil) {
                sleepWhile(s);
                continue;
            }
        }
        relax();
    }
}

void ShortHoldSharedMutex::unlock_shared() {
    const uint32_t before = state_.fetch_sub(1, std::memory_order_release);
    // Only a writer waits for the readers to leave: the last one out wakes it.
    if ((before & kReaders) == 1) wakeIf(before);
}

void ShortHoldSharedMutex::lock() {
    writers_.lock();
    int64_t gateAt = 0;
    for (int turn = 0;; ++turn) {
        uint32_t s = state_.load(std::memory_order_relaxed);
        if ((s & kReaders) == 0) {
            if (state_.compare_exchange_weak(s, (s | kWriter) & ~kGate, std::memory_order_acquire,
                                             std::memory_order_relaxed))
                return;
            continue;
        }
        if (s & kGate) {
            // The readers in leave soon; the last one wakes this writer.
            sleepWhile(s);
            continue;
        }
        if (turn % kTurnsPerClockLook == 0) {
            const int64_t now = nowNs();
            if (gateAt == 0) gateAt = now + kWriterWaitBeforeGateNs;
            if (now >= gateAt) {
                state_.compare_exchange_weak(s, s | kGate, std::memory_order_relaxed);
                continue;
            }
        }
        relax();
    }
}

void ShortHoldSharedMutex::unlock() {
    const uint32_t before = state_.fetch_and(~(kWriter | kGate), std::memory_order_release);
    wakeIf(before);
    writers_.unlock();
}

} // namespace quenvar
