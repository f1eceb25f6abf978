// Background checkpoints of the write-ahead log.
#include "WalCheckpointer.h"

#include "ServerLog.h"
#include "SqliteConnection.h"

namespace quenvar {

WalCheckpointer::WalCheckpointer(const std::string& path, int restartFrames)
    : conn_(std::make_unique<SqliteConnection>(path)), restartFrames_(restartFrames), thread_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

void WalCheckpointer::run() {
    bool reported = false;
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, std::chrono::milliseconds(kIntervalMs), [&] { return stopping_; })) {
        lock.unlock();
        if (!conn_->checkpointWal(restartFrames_) && !reported) {
            // Commits fall back on SQLite's own checkpoint (SqliteConnection::kBackstopFrames).
            ServerLog::line("checkpoint of the database log failed; commits will copy it themselves");
            reported = true;
        }
        lock.lock();
    }
}

} // namespace quenvar
