// The boards' shared mutex, for holds of a few microseconds on both sides (a rank read,
// one committed entry, the swap at midnight) on a server whose workers outnumber its
// cores. A sleeping worker, once woken, can wait for a core far longer than the hold it
// waited for: beside a steady stream of backups that wake-up, not the hold, made most of
// a rank read's slowest answers. So:
// - Readers go in while a writer waits: a read never waits behind a queued post, only
//   behind one being applied, and for that one it spins (kReaderSpinNs at most) instead
//   of sleeping.
// - A writer that has waited kWriterWaitBeforeGateNs for the readers to leave closes the
//   gate to new readers (they sleep), so a stream of overlapping reads cannot hold a post
//   or the roll-over back for longer than that plus the reads already in.
// Usable with std::unique_lock and std::shared_lock; not recursive (a thread holding
// the shared lock must not take it again). Linux only (futex).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace quenvar {

class ShortHoldSharedMutex {
public:
    static constexpr int64_t kReaderSpinNs = 50'000;
    static constexpr int64_t kWriterWaitBeforeGateNs = 20'000;

    ShortHoldSharedMutex() = default;
    ShortHoldSharedMutex(const ShortHoldSharedMutex&) = delete;
    ShortHoldSharedMutex& operator=(const ShortHoldSharedMutex&) = delete;

    void lock();
    void unlock();
    void lock_shared();
    void unlock_shared();

private:
    // state_: the number of readers in, and four flags.
    static constexpr uint32_t kWriter = 1u << 31;        // a writer holds the lock
    static constexpr uint32_t kGate = 1u << 30;          // a writer has waited long: new readers wait too
    static constexpr uint32_t kReadersAsleep = 1u << 29; // readers sleep until the writer is done
    static constexpr uint32_t kWriterAsleep = 1u << 28;  // the writer sleeps until the readers are out
    static constexpr uint32_t kReaders = kWriterAsleep - 1;

    // Sets flag and sleeps (as who) while state_ holds what was seen.
    void sleepWhile(uint32_t seen, uint32_t flag, uint32_t who);
    // Clears flag and wakes up to count sleepers of kind who.
    void wake(uint32_t flag, uint32_t who, int count);

    std::atomic<uint32_t> state_{0};
    std::mutex writers_;  // one writer at a time; the others wait here
};

} // namespace quenvar
