// The SQLite log under writes that never pause: copied into the database beside the
// commits, started over now and then, and nothing committed lost; the page size of new
// and of older database files.
#include "SqliteConnection.h"
#include "TestServer.h"
#include "WalCheckpointer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <random>

namespace quenvar::test {
namespace {

TEST(WalCheckpointerTest, TheLogStartsOverUnderSteadyWrites) {
    TempDir dir;
    const std::string path = dir.path() + "/log.db";
    SqliteConnection writer(path);
    writer.execScript("CREATE TABLE rows (id INTEGER PRIMARY KEY, value TEXT NOT NULL)");
    constexpr int kRows = 4000, kRestart = 300;
    constexpr int64_t kIntervalMs = 100;
    std::mt19937 rng(7);
    const std::string filler(200, 'x');
    writer.begin();
    for (int i = 0; i < kRows; ++i) writer.run("INSERT INTO rows (id, value) VALUES (?, ?)", {int64_t(i), filler});
    writer.commit();

    uintmax_t largestLog = 0;
    int64_t commits = 0;
    {
        WalCheckpointer checkpointer(path, kRestart, kIntervalMs);
        // Writes without a pause, each commit touching pages all over the table, for
        // longer than several checkpoint intervals.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(16 * kIntervalMs);
        while (std::chrono::steady_clock::now() < end) {
            writer.begin();
            for (int i = 0; i < 20; ++i)
                writer.run("UPDATE rows SET value = ? WHERE id = ?",
                           {std::to_string(commits) + filler, int64_t(rng() % kRows)});
            writer.run("UPDATE rows SET value = ? WHERE id = 0", {"commit " + std::to_string(commits)});
            writer.commit();
            ++commits;
            std::error_code ec;
            largestLog = std::max(largestLog, std::filesystem::file_size(path + "-wal", ec));
        }
        // Started over through the step between two commits, not by SQLite's own checkpoint.
        EXPECT_GT(checkpointer.restarts().summary().count, 0u);
    }
    ASSERT_GT(commits, 100) << "too few commits to fill the log";
    // A log that is never started over grows by 15 pages a commit at least (20 rows
    // spread over some 220 pages); one started over stays far smaller, whatever a slow
    // sync now and then lets it reach.
    EXPECT_LT(largestLog, uintmax_t(commits) * 15 * 4096 / 3) << commits << " commits";
    // The last commit is there when the database is opened afresh.
    SqliteConnection reader(path);
    auto rows = reader.run("SELECT value FROM rows WHERE id = 0", {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].str(0), "commit " + std::to_string(commits - 1));
}

// Small pages for a new file only: a database made with another page size keeps it (and
// what it holds) when the server opens it.
TEST(WalCheckpointerTest, NewDatabasesGetSmallPagesAndOlderOnesKeepTheirs) {
    TempDir dir;
    const auto pageSize = [](SqliteConnection& c) { return c.run("PRAGMA page_size", {}).at(0).i64(0); };
    {
        SqliteConnection fresh(dir.path() + "/new.db");
        fresh.execScript("CREATE TABLE rows (value TEXT)");
        EXPECT_EQ(pageSize(fresh), SqliteConnection::kNewPageBytes);
    }
    const std::string older = dir.path() + "/older.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(older.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; CREATE TABLE rows (value TEXT);"
                                   " INSERT INTO rows VALUES ('kept')", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    SqliteConnection reopened(older);
    EXPECT_EQ(pageSize(reopened), 4096);
    reopened.execScript("INSERT INTO rows VALUES ('added')");
    auto rows = reopened.run("SELECT value FROM rows ORDER BY value", {});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].str(0), "added");
    EXPECT_EQ(rows[1].str(0), "kept");
}

} // namespace
} // namespace quenvar::test
