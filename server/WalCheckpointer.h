// Copies what commits added to an SQLite database's write-ahead log into the database
// file, on a thread of its own, so that no commit waits for it. SQLite's own automatic
// checkpoint runs inside the commit that fills the log past its limit: that request,
// and every one in its batch, waited for a few thousand pages to be copied and synced.
// Here the bulk is copied while commits go on; the last pages are copied under the
// writers' lock (a short step), so that the log is complete in the file and the next
// commit starts the log over instead of growing it. Commits still sync the log first
// (synchronous=FULL); a checkpoint never makes a commit less durable.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quenvar {

class SqliteConnection;

class WalCheckpointer {
public:
    static constexpr int64_t kIntervalMs = 100;
    // The log may grow to this many pages (64 MB) before it is started over.
    static constexpr int kRestartFrames = 16'384;

    explicit WalCheckpointer(const std::string& path, int restartFrames = kRestartFrames);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

private:
    void run();

    std::unique_ptr<SqliteConnection> conn_;
    int restartFrames_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace quenvar
