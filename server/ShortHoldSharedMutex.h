// The boards' shared mutex, for holds of a few microseconds on both sides (a rank read,
// one committed entry, the swap at midnight) on a server whose workers outnumber its
// cores. A thread that has to wait spins for a little while before it sleeps: a sleeping
// worker, once woken, can wait for a core far longer than the hold it waited for, and
// that wake-up, not the hold, was most of a rank read's slowest answers beside a steady
// stream of backups.
// Readers go in while a writer waits, so a read never waits behind a queued post, only
// behind one being applied; a writer that has waited for kWriterWaitBeforeGateNs closes
// the gate to new readers, so a stream of overlapping reads cannot hold a post or the
// roll-over back for longer than that plus the reads already in.
// Usable with std::unique_lock and std::shared_lock; not recursive (a thread holding
// the shared lock must not take it again).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace quenvar {

class ShortHoldSharedMutex {
public:
    static constexpr int64_t kReaderSpinNs = 50'000;
    static constexpr int64_t kWriterWaitBeforeGateNs = 100'000;

    ShortHoldSharedMutex() = default;
    ShortHoldSharedMutex(const ShortHoldSharedMutex&) = delete;
    ShortHoldSharedMutex& operator=(const ShortHoldSharedMutex&) = delete;

    void lock();
    void unlock();
    void lock_shared();
    void unlock_shared();

private:
    // state_: the number of readers in, and three flags.
    static constexpr uint32_t kWriter = 1u << 31;    // a writer holds the lock
    static constexpr uint32_t kGate = 1u << 30;      // a writer has waited long: new readers wait too
    static constexpr uint32_t kSleepers = 1u << 29;  // someone sleeps on state_: wake them on a change
    static constexpr uint32_t kReaders = kSleepers - 1;

    // Sleeps until state_ is no longer seen (kSleepers set first, so the change wakes it).
    void sleepWhile(uint32_t seen);
    // Clears kSleepers and wakes every sleeper, if there were any in before.
    void wakeIf(uint32_t before);

    std::atomic<uint32_t> state_{0};
    std::mutex writers_;  // one writer at a time; the others wait here
};

} // namespace quenvar
