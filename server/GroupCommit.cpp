// Group commit.
#include "GroupCommit.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>

namespace quenvar {
namespace {

// A futex on the flag itself: the committer's wake touches no memory of the request
// (which may already be gone once the flag is set), and a wait returns only once it is.
void waitUntilSet(std::atomic<uint32_t>& flag) {
    // The kernel sleeps only if the flag is still 0, so a wake between the load and the call is
    // not lost. The wait can also end early, on a signal for instance, hence the loop.
    while (flag.load(std::memory_order_acquire) == 0)
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&flag), FUTEX_WAIT_PRIVATE, 0u, nullptr, nullptr, 0);
}

void setAndWake(std::atomic<uint32_t>& flag) {
    uint32_t* address = reinterpret_cast<uint32_t*>(&flag);
    // The release pairs with the acquire in waitUntilSet: a waiter that sees 1 also sees the
    // result and error written before.
    flag.store(1, std::memory_order_release);
    syscall(SYS_futex, address, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

} // namespace

GroupCommit::GroupCommit(Storage& storage, Committed committed)
    : storage_(storage), committed_(std::move(committed)), committer_([this] { run(); }) {}

// The committer empties the queue before it returns, so the join lasts until the queued writes are
// answered.
GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    committer_.join();
}

// p lives on this stack, which works because submit returns only after the committer has set its
// flag.
EntryRecord GroupCommit::saveEntry(EntryWrite write) {
    Pending p;
    p.entryWrite = std::move(write);
    submit(p);
    return std::move(p.result);
}

void GroupCommit::insertDevice(DeviceWrite write) {
    Pending p;
    p.device = true;
    p.deviceWrite = std::move(write);
    submit(p);
}

void GroupCommit::saveEntryThen(EntryWrite write, Done done) {
    auto p = std::make_unique<Pending>();
    p->entryWrite = std::move(write);
    p->then = std::move(done);
    enqueue(p.release());  // the committer deletes it
}

void GroupCommit::enqueue(Pending* p) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        wake = queue_.empty();  // otherwise the committer has been told already
        queue_.push_back(p);
    }
    if (wake) queued_.notify_one();
}

void GroupCommit::submit(Pending& p) {
    enqueue(&p);
    waitUntilSet(p.done);
    if (p.error) std::rethrow_exception(p.error);
}

GroupCommit::Stats GroupCommit::stats() const {
    return Stats{commits_.load(), writes_.load(), commitTimes_.summary()};
}

// The three are reset one after another, so a commit running meanwhile may count in some of them
// only.
void GroupCommit::resetStats() {
    commits_.store(0);
    writes_.store(0);
    commitTimes_.reset();
}

void GroupCommit::run() {
    std::vector<Pending*> batch;
    std::vector<DeviceWrite> devices;
    std::vector<EntryWrite> entries;
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and every queued write is answered
        const size_t n = std::min(queue_.size(), kMaxBatch);
        batch.assign(queue_.begin(), queue_.begin() + long(n));
        queue_.erase(queue_.begin(), queue_.begin() + long(n));
        // Writes queued while the storage works gather here and form the next batch.
        lock.unlock();

        devices.clear();
        entries.clear();
        for (Pending* p : batch) {
            if (p->device) devices.push_back(std::move(p->deviceWrite));
            else entries.push_back(std::move(p->entryWrite));
        }
        std::exception_ptr error;
        std::vector<EntryRecord> records;
        const auto start = std::chrono::steady_clock::now();
        try {
            records = storage_.writeBatch(devices, entries);
        } catch (...) {
            // One exception fails the whole batch: each request in it gets the same error.
            error = std::current_exception();
        }
        commitTimes_.record(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
        commits_.fetch_add(1, std::memory_order_relaxed);
        writes_.fetch_add(batch.size(), std::memory_order_relaxed);
        // Runs before any request of the batch is answered, and before the loop below moves the
        // records out.
        if (!error && committed_ && !records.empty()) {
            try {
                committed_(records);
            } catch (...) {
                // Durable all the same: the requests are answered as written.
            }
        }

        // Records are matched to entries by order, and devices have none: for entry, device, entry
        // the two entries take records 0 and 1. A write with a callback leaves its record unused
        // but still steps past it.
        size_t next = 0;
        for (Pending* p : batch) {
            if (p->then) {
                try {
                    p->then(error);
                } catch (...) {
                    // What waits on the write handles its own failures.
                }
                delete p;
                ++next;
                continue;
            }
            p->error = error;
            if (!error && !p->device) p->result = std::move(records[next++]);
            // p must not be touched after this: its owner may already have returned and destroyed
            // it.
            setAndWake(p->done);
        }
        lock.lock();
    }
}

} // namespace quenvar
