// Spin-then-sleep shared mutex over one atomic word; sleeping readers and the sleeping
// writer wait on that word through the futex call, each woken only by whom they wait for.
#include "ShortHoldSharedMutex.h"

#include <chrono>
#include <climits>
#include <thread>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Who a sleeper is, for the futex call's bit sets: a writer's release wakes readers
// only, the last reader out wakes the writer only.
constexpr uint32_t kReaderSleeps = 1;
constexpr uint32_t kWriterSleeps = 2;

uint32_t* word(std::atomic<uint32_t>& a) { return reinterpret_cast<uint32_t*>(&a); }

} // namespace

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

void ShortHoldSharedMutex::sleepWhile(uint32_t seen, uint32_t flag, uint32_t who) {
    if (!(seen & flag)) {
        if (!state_.compare_exchange_strong(seen, seen | flag, std::memory_order_relaxed)) return;
        seen |= flag;
    }
    // Returns at once when state_ no longer holds seen.
    syscall(SYS_futex, word(state_), FUTEX_WAIT_BITSET_PRIVATE, seen, nullptr, nullptr, who);
}

void ShortHoldSharedMutex::wake(uint32_t flag, uint32_t who, int count) {
    state_.fetch_and(~flag, std::memory_order_relaxed);
    syscall(SYS_futex, word(state_), FUTEX_WAKE_BITSET_PRIVATE, count, nullptr, nullptr, who);
}

void ShortHoldSharedMutex::lock_shared() {
    int64_t spinUntil = 0;
    for (int turn = 0;; ++turn) {
        uint32_t s = state_.load(std::memory_order_relaxed);
        if (!(s & (kWriter | kGate))) {
            if (state_.compare_exchange_weak(s, s + 1, std::memory_order_acquire, std::memory_order_relaxed)) return;
            continue;
        }
        // Behind the gate a reader waits for the reads in before it, one of which may have
        // lost its core: no use spinning for that.
        if (!(s & kWriter)) {
            sleepWhile(s, kReadersAsleep, kReaderSleeps);
            continue;
        }
        if (turn % kTurnsPerClockLook == 0) {
            const int64_t now = nowNs();
            if (spinUntil == 0) spinUntil = now + kReaderSpinNs;
            if (now >= spinUntil) {
                sleepWhile(s, kReadersAsleep, kReaderSleeps);
                continue;
            }
        }
        relax();
    }
}

void ShortHoldSharedMutex::unlock_shared() {
    const uint32_t before = state_.fetch_sub(1, std::memory_order_release);
    // Only a writer waits for the readers to leave: the last one out wakes it.
    if ((before & kReaders) == 1 && (before & kWriterAsleep)) wake(kWriterAsleep, kWriterSleeps, 1);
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
            sleepWhile(s, kWriterAsleep, kWriterSleeps);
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
    if (before & kReadersAsleep) wake(kReadersAsleep, kReaderSleeps, INT_MAX);
    writers_.unlock();
}

} // namespace quenvar
