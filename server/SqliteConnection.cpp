// SQLite engine.
#include "SqliteConnection.h"

#include <sqlite3.h>

#include <map>

namespace quenvar {

namespace {
std::shared_ptr<std::mutex> writerFor(const std::string& path) {
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<std::mutex>> registry;
    std::lock_guard lock(registryMutex);
    auto& slot = registry[path];
    auto m = slot.lock();
    if (!m) slot = m = std::make_shared<std::mutex>();
    return m;
}
} // namespace

SqliteConnection::SqliteConnection(const std::string& path) : writer_(writerFor(path)) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqlError(std::string("sqlite: cannot open the database file (") + sqlite3_errstr(rc) + ")", false,
                       true);
    }
    sqlite3_busy_timeout(db_, 10000);
    // A new database gets 1 KiB pages (a file that has any keeps its own size): a board
    // entry is about a hundred bytes, and each commit logs every page it touched whole,
    // so that small pages log, copy and sync a quarter of the bytes of SQLite's 4 KiB.
    execScript("PRAGMA page_size=" + std::to_string(kNewPageBytes) + ";");
    execScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"
               // Statement journals of the batched upserts stay in memory, not in a temporary file.
               " PRAGMA temp_store=MEMORY;");
    sqlite3_wal_autocheckpoint(db_, int(kBackstopBytes / pageBytes()));
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

void SqliteConnection::fail(int code, const char* what) {
    const bool unique = code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY;
    throw SqlError(std::string("sqlite: ") + what + " failed (" + sqlite3_errstr(code) + ")", unique, false);
}

void SqliteConnection::execScript(const std::string& sql) {
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(sqlite3_extended_errcode(db_), "script");
}

SqlRows SqliteConnection::run(const std::string& sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt*& stmt = statements_[sql];
    if (!stmt) {
        int rc = sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            statements_.erase(sql);
            fail(rc, "prepare");
        }
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < params.size(); ++i) {
        const int at = int(i + 1);
        const SqlValue& v = params[i];
        int rc = SQLITE_OK;
        if (auto p = std::get_if<int64_t>(&v)) rc = sqlite3_bind_int64(stmt, at, *p);
        else if (auto p = std::get_if<double>(&v)) rc = sqlite3_bind_double(stmt, at, *p);
        else if (auto p = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text(stmt, at, p->data(), int(p->size()), SQLITE_TRANSIENT);
        else rc = sqlite3_bind_null(stmt, at);
        if (rc != SQLITE_OK) fail(rc, "bind");
    }
    SqlRows rows;
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            int code = sqlite3_extended_errcode(db_);
            sqlite3_reset(stmt);
            fail(code, "statement");
        }
        SqlRow row;
        const int n = sqlite3_column_count(stmt);
        row.values.reserve(n);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: row.values.emplace_back(int64_t(sqlite3_column_int64(stmt, c))); break;
            case SQLITE_FLOAT: row.values.emplace_back(sqlite3_column_double(stmt, c)); break;
            case SQLITE_NULL: row.values.emplace_back(nullptr); break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.values.emplace_back(std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, c))));
            }
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return rows;
}

int SqliteConnection::pageBytes() {
    const auto rows = run("PRAGMA page_size", {});
    const int64_t bytes = rows.empty() ? 0 : rows[0].i64(0);
    return bytes >= 512 && bytes <= 65536 ? int(bytes) : 4096;
}

bool SqliteConnection::copyWal(int& logFrames, int& copied) {
    logFrames = copied = 0;
    // Commits append behind what is being copied. The database file is synced only by
    // a checkpoint that reaches the end of the log, which this one seldom does.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    return rc == SQLITE_OK || rc == SQLITE_BUSY;
}

bool SqliteConnection::finishWal() {
    // Under steady writes a checkpoint that runs beside them never catches up with the
    // end of the log, and the log would only grow. So now and then the last pages are
    // copied between two commits, and the database file synced: with all of the log in
    // the database, the next commit writes the log from its start again.
    int logFrames = 0, copied = 0;
    std::lock_guard lock(*writer_);
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    return rc == SQLITE_OK || rc == SQLITE_BUSY;
}

void SqliteConnection::begin() {
    writing_ = std::unique_lock(*writer_);
    try {
        run("BEGIN IMMEDIATE", {});
    } catch (...) {
        writing_.unlock();
        throw;
    }
}

void SqliteConnection::commit() {
    run("COMMIT", {});
    if (writing_.owns_lock()) writing_.unlock();
}

void SqliteConnection::rollback() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (writing_.owns_lock()) writing_.unlock();
}

} // namespace quenvar
