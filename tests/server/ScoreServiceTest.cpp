// The score service over HTTP, on each engine: every path's success and failure, the
// boards across period boundaries with the hand-set clock, ties, the ahead-players list.
#include "EngineTest.h"

#include "Base64.h"
#include "ConnectionPool.h"

namespace quenvar::test {
namespace {

constexpr int64_t kHour = 3'600'000;

class ScoreServiceTest : public EngineTest {};
QUENVAR_ENGINES(ScoreServiceTest);

TEST_P(ScoreServiceTest, DevidIssuesDistinctKeys) {
    const std::string a = newDevice(), b = newDevice();
    EXPECT_TRUE(isHexKey(a)) << a;
    EXPECT_TRUE(isHexKey(b)) << b;
    EXPECT_NE(a, b);
    EXPECT_EQ(member(post("/Score.svc/Rest/devid", body({{"game", "othergame"}})), "error"), "Unknown game");
    EXPECT_EQ(member(post("/Score.svc/Rest/devid", body({{"gam", "quenvar"}})), "status"), "error");
    EXPECT_EQ(member(post("/Score.svc/Rest/devid", body({{"game", 7}})), "status"), "error");
}

TEST_P(ScoreServiceTest, BackupThenMyrankAndTopscores) {
    const std::string a = newDevice(), b = newDevice(), c = newDevice();
    EXPECT_EQ(myrank(a), "");  // a device without entry
    EXPECT_EQ(backup(a, "Ann", 500.0), "success");
    EXPECT_EQ(backup(b, "Bob", 1500.0), "success");
    EXPECT_EQ(myrank(a), "2/2");
    EXPECT_EQ(myrank(b), "1/2");
    EXPECT_EQ(myrank(a, "all", 1), "1/2");
    EXPECT_EQ(myrank(c), "");
    auto t = top(a, "all", 1);
    EXPECT_EQ(member(t, "status"), "success");
    EXPECT_EQ(member(t, "rank"), "2/2");
    EXPECT_EQ(names(t), "Bob:1500,Ann:500");
    const auto& row = t["list"][0];
    EXPECT_EQ(member(row, "city"), "Lyon");
    EXPECT_EQ(member(row, "cont"), "France");
    EXPECT_EQ(member(row, "pid"), "");  // never an account's credential
    EXPECT_TRUE(row["scr"].IsString());
    auto none = top(c, "daily", 1);
    EXPECT_EQ(member(none, "rank"), "");
    EXPECT_EQ(names(none), "Bob:1500,Ann:500");
    // The latest value counts, not the best.
    EXPECT_EQ(backup(b, "Bob", 100.0), "success");
    EXPECT_EQ(myrank(b), "2/2");
    EXPECT_EQ(names(top(a, "weekly", 1)), "Ann:500,Bob:100");
    // Float scores as the game sends them are whole numbers in the answer.
    EXPECT_EQ(backup(c, "Cy", 16777216.0), "success");
    EXPECT_EQ(names(top(a, "all", 1, 1)), "Cy:16777216");
}

// After a restart a device key is known from its entry on the boards, or, without an
// entry, from the database; a key never handed out stays unknown.
TEST_P(ScoreServiceTest, DeviceKeysAreKnownAfterARestart) {
    const std::string posted = newDevice(), silent = newDevice();
    EXPECT_EQ(backup(posted, "Bob", 10.0), "success");
    restart();
    EXPECT_EQ(myrank(posted), "1/1");
    EXPECT_EQ(backup(silent, "Ann", 20.0), "success");
    EXPECT_EQ(myrank(silent), "1/2");
    EXPECT_EQ(myrank(posted), "2/2");
    const auto unknown = post("/Score.svc/Rest/myrank", body({{"game", "quenvar"}, {"devID", randomHexKey()}, {"asc", 0},
                                                             {"ahead", 2}, {"report", "all"}}));
    EXPECT_EQ(member(unknown, "error"), "Unknown device");
    EXPECT_EQ(backup(randomHexKey(), "Eve", 30.0), "error");
}

TEST_P(ScoreServiceTest, FailuresAnswerErrorAndWriteNothing) {
    const std::string a = newDevice();
    auto errorOf = [&](const char* path, const std::string& b) {
        auto r = post(path, b);
        EXPECT_EQ(member(r, "status"), "error") << path << " " << b;
        EXPECT_FALSE(member(r, "error").empty());
        return member(r, "error");
    };
    const std::string unknown(32, 'a');
    EXPECT_EQ(errorOf("/Score.svc/Rest/myrank", body({{"game", "quenvar"}, {"devID", unknown}, {"asc", 0},
                                                      {"ahead", 2}, {"report", "all"}})),
              "Unknown device");
    errorOf("/Score.svc/Rest/myrank", body({{"game", "quenvar"}, {"devID", a}, {"asc", 0}, {"ahead", 2},
                                            {"report", "monthly"}}));
    errorOf("/Score.svc/Rest/myrank", body({{"game", "quenvar"}, {"devID", a}, {"asc", "0"}, {"ahead", 2},
                                            {"report", "all"}}));
    errorOf("/Score.svc/Rest/myrank", body({{"game", "quenvar"}, {"devID", a}, {"asc", 0}, {"report", "all"}}));
    errorOf("/Score.svc/Rest/topscores", body({{"game", "quenvar"}, {"report", "all"}, {"did", unknown},
                                               {"count", 10}, {"asc", 0}, {"cat", 1}}));
    errorOf("/Score.svc/Rest/topscores", body({{"game", "quenvar"}, {"report", "all"}, {"did", a}, {"count", 10},
                                               {"asc", 0}, {"cat", 3}}));
    errorOf("/Score.svc/Rest/topscores", body({{"game", "quenvar"}, {"report", "all"}, {"did", a},
                                               {"count", 10.5}, {"asc", 0}, {"cat", 1}}));
    // Backups that must not be recorded.
    auto bad = [&](std::initializer_list<JsonField> fields) { errorOf("/Score.svc/Rest/backup", body(fields)); };
    bad({{"game", "quenvar"}, {"did", unknown}, {"name", "X"}, {"city", ""}, {"cont", ""}, {"data", ""}, {"scr", 1.0}});
    bad({{"game", "quenvar"}, {"did", a}, {"name", "X"}, {"city", ""}, {"cont", ""}, {"data", ""}, {"scr", "1"}});
    bad({{"game", "quenvar"}, {"did", a}, {"name", "X"}, {"city", ""}, {"cont", ""}, {"data", "@@@@"}, {"scr", 1.0}});
    bad({{"game", "quenvar"}, {"did", a}, {"name", "X"}, {"city", ""}, {"data", ""}, {"scr", 1.0}});
    bad({{"game", "quenvar"}, {"did", a}, {"name", std::string(129, 'x')}, {"city", ""}, {"cont", ""}, {"data", ""},
         {"scr", 1.0}});
    bad({{"game", "quenvar"}, {"did", a}, {"name", "a\nb"}, {"city", ""}, {"cont", ""}, {"data", ""}, {"scr", 1.0}});
    bad({{"game", "quenvar"}, {"did", a}, {"name", "X"}, {"city", ""}, {"cont", ""},
         {"data", Base64::encode(std::string(16 * 1024 + 1, 'x'))}, {"scr", 1.0}});
    bad({{"game", "quenvar"}, {"did", a}, {"name", "X"}, {"city", ""}, {"cont", ""}, {"data", ""}, {"scr", 1e300}});
    for (double below : {-1.0, -0.4, -1e15})
        bad({{"game", "quenvar"}, {"did", a}, {"name", "X"}, {"city", ""}, {"cont", ""}, {"data", ""}, {"scr", below}});
    EXPECT_EQ(myrank(a), "");  // nothing was recorded
    EXPECT_EQ(names(top(a, "all", 1)), "");
    // The largest backup is taken.
    EXPECT_EQ(backup(a, "X", 1.0, Base64::encode(std::string(16 * 1024, 'x'))), "success");
}

// A backup is answered once its commit is settled: when the commit fails, the answer
// already prepared for it never goes out; the client gets the error and a closed
// connection, and the boards keep what they had.
TEST_P(ScoreServiceTest, ABackupWhoseCommitFailsIsAnsweredAsAnError) {
    const std::string a = newDevice();
    ASSERT_EQ(backup(a, "Ann", 500.0), "success");
    const bool sqlite = isSqliteUrl(db_);
    ConnectionPool pool(db_, 1);
    pool.acquire()->execScript(
        sqlite ? "CREATE TRIGGER refuse_insert BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                 " CREATE TRIGGER refuse_update BEFORE UPDATE ON entries BEGIN SELECT RAISE(ABORT, 'refused'); END;"
               : "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql;"
                 " CREATE TRIGGER refuse BEFORE INSERT OR UPDATE ON entries FOR EACH ROW EXECUTE FUNCTION refuse();");
    auto res = server_->client().Post("/Score.svc/Rest/backup",
                                      body({{"game", "quenvar"}, {"did", a}, {"name", "Ann"}, {"city", "Lyon"},
                                            {"cont", "France"}, {"data", ""}, {"scr", 900.0}}),
                                      "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, JsonAnswer::error("The server could not complete the request; try again later"));
    EXPECT_EQ(res->get_header_value("Connection"), "close");
    EXPECT_EQ(names(top(a, "all", 1)), "Ann:500");
    pool.acquire()->execScript(sqlite ? "DROP TRIGGER refuse_insert; DROP TRIGGER refuse_update;"
                                      : "DROP TRIGGER refuse ON entries;");
    EXPECT_EQ(backup(a, "Ann", 900.0), "success");
    EXPECT_EQ(names(top(a, "all", 1)), "Ann:900");
}

TEST_P(ScoreServiceTest, ActivateAndRestoreThroughAnAccount) {
    const std::string device = newDevice();
    ASSERT_EQ(createAccount("alice", "pass1234", "alice@example.com"), "success");
    const std::string pid = login("alice", "pass1234");
    ASSERT_TRUE(isHexKey(pid)) << pid;
    auto activate = [&](const std::string& d, const std::string& p) {
        return post("/Score.svc/Rest/activate", body({{"game", "quenvar"}, {"did", d}, {"pid", p}}));
    };
    auto restore = [&](const std::string& p) {
        return post("/Score.svc/Rest/restore", body({{"game", "quenvar"}, {"pid", p}}));
    };
    // The quiet device-key backup carries no payload: nothing to link yet.
    EXPECT_EQ(backup(device, "Alice", 0.0, ""), "success");
    EXPECT_EQ(member(activate(device, pid), "status"), "error");
    EXPECT_EQ(member(restore(pid), "status"), "error");

    const std::string payload = Base64::encode("{\"score\":500.0,\"gamecount\":12.0,\"sound\":\"1\"}");
    EXPECT_EQ(backup(device, "Alice", 500.0, payload), "success");
    EXPECT_EQ(backup(device, "Alice", 510.0, ""), "success");  // an empty payload keeps the last one
    EXPECT_EQ(member(activate(device, pid), "status"), "success");
    auto r = restore(pid);
    EXPECT_EQ(member(r, "status"), "success");
    EXPECT_EQ(member(r, "backup"), payload);

    // The device is linked: every later backup from it (the ones sent after each rank refresh
    // carry no activate) is the account's at once.
    const std::string later = Base64::encode("{\"score\":900.0,\"gamecount\":20.0,\"sound\":\"1\"}");
    clock_->advance(1000);
    EXPECT_EQ(backup(device, "Alice", 900.0, later), "success");
    EXPECT_EQ(member(restore(pid), "backup"), later);
    EXPECT_EQ(backup(device, "Alice", 950.0, ""), "success");  // no payload: the last one stays
    EXPECT_EQ(member(restore(pid), "backup"), later);

    // A second device of the same player: the newest backup of either is restored.
    const std::string tablet = newDevice();
    const std::string fromTablet = Base64::encode("{\"score\":70.0,\"gamecount\":2.0,\"sound\":\"1\"}");
    clock_->advance(1000);
    EXPECT_EQ(backup(tablet, "Alice", 70.0, fromTablet), "success");
    EXPECT_EQ(member(restore(pid), "backup"), later);  // not linked yet
    EXPECT_EQ(member(activate(tablet, pid), "status"), "success");
    EXPECT_EQ(member(restore(pid), "backup"), fromTablet);
    const std::string newest = Base64::encode("{\"score\":1200.0,\"gamecount\":30.0,\"sound\":\"1\"}");
    clock_->advance(1000);
    EXPECT_EQ(backup(device, "Alice", 1200.0, newest), "success");
    EXPECT_EQ(member(restore(pid), "backup"), newest);

    // Activated for another account, a device leaves the first one.
    ASSERT_EQ(createAccount("bob", "pass5678", "bob@example.com"), "success");
    const std::string bob = login("bob", "pass5678");
    EXPECT_EQ(member(activate(device, bob), "status"), "success");
    EXPECT_EQ(member(restore(bob), "backup"), newest);
    EXPECT_EQ(member(restore(pid), "backup"), fromTablet);

    EXPECT_EQ(member(activate(device, std::string(32, 'b')), "error"), "Unknown player");
    EXPECT_EQ(member(activate(std::string(32, 'c'), pid), "error"), "Unknown device");
    EXPECT_EQ(member(restore(std::string(32, 'b')), "error"), "Unknown player");
    EXPECT_EQ(member(restore("not-a-pid"), "status"), "error");
}

TEST_P(ScoreServiceTest, BoardsAcrossPeriodBoundaries) {
    const std::string a = newDevice(), b = newDevice();
    // Wednesday 23:59:59 UTC.
    clock_->set(kWednesdayNoon + 12 * kHour - 1000);
    ASSERT_EQ(backup(a, "Ann", 100.0), "success");
    EXPECT_EQ(myrank(a, "daily"), "1/1");
    // Thursday 00:00: a new day starts empty; the week goes on.
    clock_->set(kWednesdayNoon + 12 * kHour);
    EXPECT_EQ(myrank(a, "daily"), "");
    EXPECT_EQ(names(top(a, "daily", 1)), "");
    EXPECT_EQ(myrank(a, "weekly"), "1/1");
    ASSERT_EQ(backup(b, "Bob", 50.0), "success");
    EXPECT_EQ(myrank(b, "daily"), "1/1");
    EXPECT_EQ(myrank(b, "weekly"), "2/2");
    // Sunday 23:59:59.999 and then Monday 00:00: a new week starts empty too.
    const int64_t monday = kWednesdayNoon + 12 * kHour + 4 * 24 * kHour;
    clock_->set(monday - 1);
    EXPECT_EQ(myrank(b, "weekly"), "2/2");
    clock_->set(monday);
    EXPECT_EQ(myrank(b, "weekly"), "");
    EXPECT_EQ(myrank(a, "weekly"), "");
    EXPECT_EQ(myrank(a, "all"), "1/2");
    ASSERT_EQ(backup(b, "Bob", 60.0), "success");
    EXPECT_EQ(myrank(b, "weekly"), "1/1");
    EXPECT_EQ(myrank(b, "daily"), "1/1");
    EXPECT_EQ(names(top(a, "all", 1)), "Ann:100,Bob:60");
    // The boards come back the same after a restart (read from the database).
    restart();
    EXPECT_EQ(myrank(b, "weekly"), "1/1");
    EXPECT_EQ(myrank(a, "all"), "1/2");
}

TEST_P(ScoreServiceTest, TiesRankByEarlierPosting) {
    const std::string a = newDevice(), b = newDevice(), c = newDevice();
    ASSERT_EQ(backup(b, "Bob", 700.0), "success");
    clock_->advance(1000);
    ASSERT_EQ(backup(a, "Ann", 700.0), "success");
    clock_->advance(1000);
    ASSERT_EQ(backup(c, "Cy", 700.0), "success");
    EXPECT_EQ(myrank(b), "1/3");
    EXPECT_EQ(myrank(a), "2/3");
    EXPECT_EQ(myrank(c), "3/3");
    EXPECT_EQ(myrank(b, "all", 1), "1/3");  // low first: still earlier posting first
    EXPECT_EQ(names(top(a, "daily", 1)), "Bob:700,Ann:700,Cy:700");
    // Same millisecond: the earlier commit ranks first.
    const std::string d = newDevice();
    ASSERT_EQ(backup(d, "Di", 700.0), "success");
    EXPECT_EQ(myrank(d), "4/4");
}

TEST_P(ScoreServiceTest, AheadPlayersAtRanksOneTwoAndInTheMiddle) {
    std::vector<std::string> devices;
    for (int i = 1; i <= 25; ++i) {
        devices.push_back(newDevice());
        ASSERT_EQ(backup(devices.back(), "P" + std::to_string(i), 1000.0 - i), "success");  // P1 best
    }
    auto t1 = top(devices[0], "all", 2);
    EXPECT_EQ(member(t1, "rank"), "1/25");
    EXPECT_EQ(names(t1), "P1:999");
    auto t2 = top(devices[1], "all", 2);
    EXPECT_EQ(member(t2, "rank"), "2/25");
    EXPECT_EQ(names(t2), "P1:999,P2:998");
    auto mid = top(devices[14], "all", 2);
    EXPECT_EQ(member(mid, "rank"), "15/25");
    EXPECT_EQ(names(mid), "P14:986,P13:987,P12:988,P11:989,P10:990,P9:991,P8:992,P7:993,P6:994,P5:995,P15:985");
    auto few = top(devices[14], "all", 2, 2);
    EXPECT_EQ(names(few), "P14:986,P13:987,P15:985");
    // count is clamped to 1..100.
    EXPECT_EQ(names(top(devices[14], "all", 2, 0)), "P14:986,P15:985");
    EXPECT_EQ(t1["list"].Size(), 1u);
    EXPECT_EQ(top(devices[24], "all", 2, 1000)["list"].Size(), 25u);
    EXPECT_EQ(top(devices[24], "all", 1, 1000)["list"].Size(), 25u);
    EXPECT_EQ(top(devices[24], "all", 1, -5)["list"].Size(), 1u);
    // No entry on the board: no rank, no rows.
    const std::string fresh = newDevice();
    auto none = top(fresh, "all", 2);
    EXPECT_EQ(member(none, "status"), "success");
    EXPECT_EQ(member(none, "rank"), "");
    EXPECT_EQ(names(none), "");
}

} // namespace
} // namespace quenvar::test
