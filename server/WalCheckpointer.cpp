// Background checkpoints of the write-ahead log.
#include "WalCheckpointer.h"

#include "ServerLog.h"
#include "SqliteConnection.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

namespace quenvar {

WalCheckpointer::WalCheckpointer(const std::string& path, int restartFrames, int64_t intervalMs)
    : conn_(std::make_unique<SqliteConnection>(path)),
      databaseFd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)),
      restartFrames_(restartFrames > 0 ? restartFrames : int(kRestartBytes / conn_->pageBytes())),
      intervalMs_(intervalMs),
      thread_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
    if (databaseFd_ >= 0) ::close(databaseFd_);
}

void WalCheckpointer::syncDatabase() {
    // SQLite syncs the database file only when a checkpoint reaches the end of the log,
    // that is in the step under the writers' lock: everything the copies beside the
    // commits wrote would then go to the disk while every commit waits (tens of
    // milliseconds for a log of 64 MB). Synced here after each copy, it goes out in
    // parts off the commits' path. A sync on any descriptor of the file covers
    // what SQLite wrote through its own.
    if (databaseFd_ >= 0) ::fdatasync(databaseFd_);
}

void WalCheckpointer::run() {
    bool reported = false;
    int synced = 0;  // pages of the log known to be synced in the database file
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, std::chrono::milliseconds(intervalMs_), [&] { return stopping_; })) {
        lock.unlock();
        int logFrames = 0, copied = 0;
        bool ok = conn_->copyWal(logFrames, copied);
        if (ok && copied != synced) {  // fewer: the log was started over
            if (copied > 0) syncDatabase();
            synced = copied;
        }
        if (ok && logFrames >= restartFrames_) {
            const auto start = std::chrono::steady_clock::now();
            ok = conn_->finishWal();
            restarts_.record(
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
        }
        if (!ok && !reported) {
            // Commits fall back on SQLite's own checkpoint (SqliteConnection::kBackstopBytes).
            ServerLog::line("checkpoint of the database log failed; commits will copy it themselves");
            reported = true;
        }
        lock.lock();
    }
}

} // namespace quenvar
