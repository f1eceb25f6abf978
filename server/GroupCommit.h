// Durable writes committed together (group commit): a request that records a board entry
// or issues a device key queues its write and waits; one committer thread takes every
// write queued while the previous commit ran and commits them all in one transaction,
// with one sync, then wakes their requests. So a request is answered only once its write
// is on disk, and a disk sync is shared by all the writes that arrived during the last.
#pragma once

#include "LatencyHistogram.h"
#include "Storage.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace quenvar {

class GroupCommit {
public:
    // Writes per transaction at most; more wait for the next one.
    static constexpr size_t kMaxBatch = 1024;

    // Called on the committer thread with a batch's entries once they are durable and
    // before any of their requests is answered: the boards take them in there, one
    // thread for the whole batch, rather than each request's worker taking the boards'
    // write lock in turn (a worker descheduled while holding it held up every read).
    using Committed = std::function<void(const std::vector<EntryRecord>&)>;

    explicit GroupCommit(Storage& storage, Committed committed = {});
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Each returns once the write is committed; throws what the commit threw.
    EntryRecord saveEntry(EntryWrite write);
    void insertDevice(DeviceWrite write);
    // Returns at once; done runs on the committer once the write is committed (a null
    // error) or its commit failed, after the boards have taken the batch.
    using Done = std::function<void(const std::exception_ptr& error)>;
    void saveEntryThen(EntryWrite write, Done done);

    // Commits so far: how many, the writes they held, how long each took (a
    // transaction and its sync).
    struct Stats {
        uint64_t commits = 0, writes = 0;
        LatencyHistogram::Summary commitTimes;
    };
    Stats stats() const;
    void resetStats();

private:
    struct Pending {
        bool device = false;
        DeviceWrite deviceWrite;
        EntryWrite entryWrite;
        EntryRecord result;
        std::exception_ptr error;
        // Set by the committer once the batch is durable; the request waits on it alone,
        // so a commit wakes exactly the requests it answers.
        std::atomic<uint32_t> done{0};
        // Instead, for a request that does not wait: the committer runs it and then
        // deletes the write.
        Done then;
    };
    void enqueue(Pending* p);
    void submit(Pending& p);
    void run();

    Storage& storage_;
    Committed committed_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::vector<Pending*> queue_;
    std::atomic<uint64_t> commits_{0}, writes_{0};
    LatencyHistogram commitTimes_;
    bool stopping_ = false;
    std::thread committer_;
};

} // namespace quenvar
