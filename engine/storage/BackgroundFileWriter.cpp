/*
 * Passes whole-file writes to one worker thread through a single waiting slot. A caller fills the
 * slot under the mutex and signals wake_; the worker empties it, writes without the lock, then
 * signals idle_ for those waiting. A failed write only sets a flag, which stays up until
 * takeFailure collects it.
 */
#include "engine/storage/BackgroundFileWriter.h"

#include "engine/storage/AtomicFile.h"

namespace eng::storage {

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BackgroundFileWriter::write(const std::string& path, std::string data, mode_t mode) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Newer data replaces what waits for the same file; another file's data is written first.
        if (waiting_ && waiting_->path != path) idle_.wait(lock, [&] { return !waiting_; });
        waiting_ = Job{path, std::move(data), mode};
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void BackgroundFileWriter::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [&] { return !waiting_ && !writing_; });
}

bool BackgroundFileWriter::takeFailure() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool failed = failed_;
    failed_ = false;
    return failed;
}

void BackgroundFileWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return waiting_ || stopping_; });
        if (!waiting_) return;  // stopping, nothing left
        Job job = std::move(*waiting_);
        waiting_.reset();
        // Set under the same lock that emptied the slot, so wait() cannot see both clear while
        // this job is still to be written.
        writing_ = true;
        lock.unlock();
        const bool ok = writeFileAtomically(job.path, job.data, job.mode);
        lock.lock();
        writing_ = false;
        if (!ok) failed_ = true;
        idle_.notify_all();
    }
}

}  // namespace eng::storage
