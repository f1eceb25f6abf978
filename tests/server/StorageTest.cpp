// Storage on each engine: migrations applied once however often a server starts, data
// kept across restarts, and two servers on one database seeing each other's writes.
#include "EngineTest.h"

#include "Migrations.h"
#include "Storage.h"

namespace quenvar::test {
namespace {

class StorageTest : public EngineTest {};
QUENVAR_ENGINES(StorageTest);

TEST_P(StorageTest, MigrationsApplyOnceAndAreRecorded) {
    server_.reset();
    auto conn = openSqlConnection(db_);
    EXPECT_EQ(Migrations::apply(*conn, 1), Migrations::latestVersion());
    EXPECT_EQ(Migrations::apply(*conn, 2), Migrations::latestVersion());
    auto rows = conn->run("SELECT COUNT(*), MAX(version) FROM schema_migrations", {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].i64(0), Migrations::latestVersion());
    EXPECT_EQ(rows[0].i64(1), Migrations::latestVersion());
}

TEST_P(StorageTest, EverythingSurvivesARestart) {
    const std::string device = newDevice();
    ASSERT_EQ(backup(device, "Kim", 42.0, "e30="), "success");
    ASSERT_EQ(createAccount("kim", "pass1234", "kim@example.com"), "success");
    const std::string pid = login("kim", "pass1234");
    restart();
    EXPECT_EQ(myrank(device), "1/1");
    EXPECT_EQ(login("kim", "pass1234"), pid);
    EXPECT_EQ(member(post("/Score.svc/Rest/activate", body({{"game", "quenvar"}, {"did", device}, {"pid", pid}})),
                     "status"),
              "success");
    EXPECT_EQ(member(post("/Score.svc/Rest/restore", body({{"game", "quenvar"}, {"pid", pid}})), "backup"), "e30=");
}

TEST_P(StorageTest, TwoServersOnOneDatabaseShareBoardsAndDevices) {
    TestServer second(db_, dir_.path() + "/second", clock_, /*boardSyncMs=*/0);
    const std::string a = newDevice();
    ASSERT_EQ(backup(a, "Ann", 10.0), "success");
    // A device issued by the first is known to the second, and its entry is on its boards.
    auto mine = second.post("/Score.svc/Rest/devid", body({{"game", "quenvar"}}));
    const std::string b = member(mine, "devid");
    auto rankOn = [&](TestServer& s, const std::string& d) {
        return member(s.post("/Score.svc/Rest/myrank",
                             body({{"game", "quenvar"}, {"devID", d}, {"asc", 0}, {"ahead", 2}, {"report", "all"}})),
                      "rank");
    };
    EXPECT_EQ(rankOn(second, a), "1/1");
    second.post("/Score.svc/Rest/backup", body({{"game", "quenvar"}, {"did", b}, {"name", "Bo"}, {"city", ""},
                                                {"cont", ""}, {"data", ""}, {"scr", 20.0}}));
    EXPECT_EQ(rankOn(second, b), "1/2");
    EXPECT_EQ(myrank(b), "1/2");  // the first server reads it in (its sync interval is 0 too)
    EXPECT_EQ(myrank(a), "2/2");
}

} // namespace
} // namespace quenvar::test
