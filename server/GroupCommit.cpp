// Group commit.
#include "GroupCommit.h"

namespace quenvar {

GroupCommit::GroupCommit(Storage& storage) : storage_(storage), committer_([this] { run(); }) {}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    committer_.join();
}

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

void GroupCommit::submit(Pending& p) {
    std::unique_lock lock(mutex_);
    queue_.push_back(&p);
    queued_.notify_one();
    finished_.wait(lock, [&] { return p.done; });
    if (p.error) std::rethrow_exception(p.error);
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
        lock.unlock();

        devices.clear();
        entries.clear();
        for (Pending* p : batch) {
            if (p->device) devices.push_back(p->deviceWrite);
            else entries.push_back(p->entryWrite);
        }
        std::exception_ptr error;
        std::vector<EntryRecord> records;
        try {
            records = storage_.writeBatch(devices, entries);
        } catch (...) {
            error = std::current_exception();
        }

        lock.lock();
        size_t next = 0;
        for (Pending* p : batch) {
            p->error = error;
            if (!error && !p->device) p->result = std::move(records[next++]);
            p->done = true;
        }
        finished_.notify_all();
    }
}

} // namespace quenvar
