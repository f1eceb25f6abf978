// SQLite engine: one file in WAL mode, synchronous=FULL so that a write acknowledged to a
// client survives a crash of the process or the machine; small pages for a new file;
// prepared statements cached.
#pragma once

#include "SqlConnection.h"

#include <mutex>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace quenvar {

class SqliteConnection final : public SqlConnection {
public:
    // A commit copies the log into the database itself only once the log holds this much:
    // normally WalCheckpointer has done it long before, off the commits.
    static constexpr int64_t kBackstopBytes = 256 << 20;
    // Page size of a database file this creates.
    static constexpr int kNewPageBytes = 1024;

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
    // The database file's page size.
    int pageBytes();
    // The checkpoint steps of WalCheckpointer. copyWal copies what commits have added to
    // the log into the database file while they go on; logFrames and copied say how many
    // pages the log holds and how many of them are in the database file. finishWal
    // copies the rest between two commits (holding the writers' lock) and syncs the
    // database file, so that the next commit starts the log over. Each is false when
    // SQLite refused for another reason than a checkpoint already running.
    bool copyWal(int& logFrames, int& copied);
    bool finishWal();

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
