// SQLite engine: one file in WAL mode, synchronous=FULL so that a write acknowledged to a
// client survives a crash of the process or the machine; prepared statements cached.
#pragma once

#include "SqlConnection.h"

#include <mutex>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace quenvar {

class SqliteConnection final : public SqlConnection {
public:
    // A commit copies the log into the database itself only past this many pages (about
    // 200 MB): normally WalCheckpointer has done it long before, off the commits.
    static constexpr int kBackstopFrames = 50'000;

    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    const char* engine() const override { return "sqlite"; }
    void execScript(const std::string& sql) override;
    SqlRows run(const std::string& sql, const std::vector<SqlValue>& params) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void lockSchema() override {}  // BEGIN IMMEDIATE already holds the only write lock
    bool healthy() const override { return db_ != nullptr; }
    // Copies the committed log into the database file (see WalCheckpointer); once the log
    // holds restartFrames pages or more, also its last pages between two commits, so that
    // it starts over. False when SQLite refused for another reason than a checkpoint
    // already running.
    bool checkpointWal(int restartFrames);

private:
    [[noreturn]] void fail(int code, const char* what);
    sqlite3* db_ = nullptr;
    // SQLite has one writer at a time: the connections of one process to one file queue
    // for it here instead of in SQLite's busy handler, which sleeps and retries.
    std::shared_ptr<std::mutex> writer_;
    std::unique_lock<std::mutex> writing_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

} // namespace quenvar
