// Copies what commits added to an SQLite database's write-ahead log into the database
// file, on a thread of its own, so that no commit waits for it. SQLite's own automatic
// checkpoint runs inside the commit that fills the log past its limit: that request,
// and every one in its batch, waited for a few thousand pages to be copied and synced.
// Here the bulk is copied while commits go on, and the database file synced after each
// copy; the last pages are copied under the writers' lock (a short step, as little is
// left to sync), so that the log is complete in the file and the next commit starts the
// log over instead of growing it. Commits still sync the log first; a checkpoint never
// makes a commit less durable.
#pragma once

#include "LatencyHistogram.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quenvar {

class SqliteConnection;

class WalCheckpointer {
public:
    // Between two copies. Longer copies a page that many commits change once rather than
    // many times over (less to write and sync), but more at a time.
    static constexpr int64_t kIntervalMs = 500;
    // The log may grow to this size before it is started over. Each start over holds the
    // commits up for one short step: the larger the log, the seldomer.
    static constexpr int64_t kRestartBytes = 64 << 20;

    // restartFrames 0: as many pages as make kRestartBytes.
    explicit WalCheckpointer(const std::string& path, int restartFrames = 0, int64_t intervalMs = kIntervalMs);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // How long the steps under the writers' lock took (commits waited that long).
    LatencyHistogram& restarts() { return restarts_; }

private:
    void run();
    void syncDatabase();

    std::unique_ptr<SqliteConnection> conn_;
    int databaseFd_ = -1;  // the database file, for syncing what a copy wrote to it
    int restartFrames_;
    int64_t intervalMs_;
    LatencyHistogram restarts_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace quenvar
