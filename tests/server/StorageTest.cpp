// Storage on each engine: migrations applied once however often a server starts, data
// kept across restarts, and two servers on one database seeing each other's writes.
#include "EngineTest.h"

#include "LoginGuard.h"
#include "Migrations.h"
#include "Storage.h"

#include <atomic>
#include <cstdio>
#include <thread>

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

TEST_P(StorageTest, OlderUserNameKeysAreFoldedOnce) {
    server_.reset();
    auto conn = openSqlConnection(db_);
    Migrations::apply(*conn, 1);
    auto account = [&](const char* pid, const char* uid, const char* key, int64_t created) {
        conn->run("INSERT INTO accounts (pid, uid, uid_key, name, email, email_key, city, cont, type, pass_hash, "
                  "created_ms) VALUES (?, ?, ?, '', '', '', '', '', 1, 'h', ?)",
                  {std::string(pid), std::string(uid), std::string(key), created});
    };
    // Keys as the ASCII lowering made them: two names apart only by a non-ASCII case.
    account("p1", "Ünal", "Ünal", 1);
    account("p2", "ＢＯＢ", "ＢＯＢ", 2);
    account("p3", "Zoé", "zoé", 3);
    account("p4", "ZOÉ", "zoÉ", 4);
    conn->run("DELETE FROM schema_migrations WHERE version = 4", {});  // the folding step
    EXPECT_EQ(Migrations::apply(*conn, 5), Migrations::latestVersion());
    auto key = [&](const char* pid) { return conn->run("SELECT uid_key FROM accounts WHERE pid = ?", {std::string(pid)})[0].str(0); };
    EXPECT_EQ(key("p1"), "ünal");
    EXPECT_EQ(key("p2"), "bob");
    EXPECT_EQ(key("p3"), "zoé");
    EXPECT_EQ(key("p4"), "zoÉ");  // its folded key is taken: it keeps the one it had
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

TEST_P(StorageTest, OneBatchHoldsSeveralWritesOfOneDevice) {
    server_.reset();
    Storage storage(db_, 1, kWednesdayNoon);
    const std::vector<DeviceWrite> devices{{"quenvar", std::string(32, 'a'), 1}, {"quenvar", std::string(32, 'b'), 1}};
    const std::vector<EntryWrite> entries{
        {"quenvar", std::string(32, 'a'), 10, "A1", "", "", "cGF5MQ==", 100},
        {"quenvar", std::string(32, 'b'), 20, "B1", "", "", "", 101},
        {"quenvar", std::string(32, 'a'), 30, "A2", "", "", "", 102},  // no payload: keeps the batch's last one
        {"quenvar", std::string(32, 'b'), 40, "B2", "", "", "cGF5Mg==", 103},
    };
    auto records = storage.writeBatch(devices, entries);
    ASSERT_EQ(records.size(), 4u);
    for (size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i].seq, records[i - 1].seq + 1);
    EXPECT_EQ(records[2].name, "A2");
    auto stored = storage.entriesAfter(0);
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& e : stored) {
        const bool a = e.device == std::string(32, 'a');
        EXPECT_EQ(e.score, a ? 30 : 40);
        EXPECT_EQ(e.name, a ? "A2" : "B2");
        EXPECT_EQ(e.seq, a ? records[2].seq : records[3].seq);
        EXPECT_EQ(storage.deviceGame(e.device).value_or(""), "quenvar");
    }
    auto conn = openSqlConnection(db_);
    auto rows = conn->run("SELECT device, backup FROM entries ORDER BY device", {});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].str(1), "cGF5MQ==");
    EXPECT_EQ(rows[1].str(1), "cGF5Mg==");
    // A batch that fails (a device key issued twice) writes nothing of its own.
    EXPECT_THROW(storage.writeBatch({{"quenvar", std::string(32, 'c'), 1}, {"quenvar", std::string(32, 'a'), 1}},
                                    {{"quenvar", std::string(32, 'c'), 50, "C", "", "", "", 104}}),
                 SqlError);
    EXPECT_FALSE(storage.deviceGame(std::string(32, 'c')));
    EXPECT_EQ(storage.entriesAfter(0).size(), 2u);
}

// A batch goes to the database in statements of several sizes: every size of batch
// is stored whole, each entry with its own seq.
TEST_P(StorageTest, BatchesOfAnySizeAreStoredWhole) {
    server_.reset();
    Storage storage(db_, 1, kWednesdayNoon);
    size_t stored = 0;
    int64_t lastSeq = 0;
    for (size_t size : {1u, 31u, 300u, 511u}) {
        std::vector<DeviceWrite> devices;
        std::vector<EntryWrite> entries;
        for (size_t i = 0; i < size; ++i) {
            char key[33];
            std::snprintf(key, sizeof key, "%016zx%016zx", size, i);
            devices.push_back({"quenvar", key, 1});
            entries.push_back({"quenvar", key, double(size * 1000 + i), "N", "", "", "", 100});
        }
        auto records = storage.writeBatch(devices, entries);
        ASSERT_EQ(records.size(), size);
        EXPECT_EQ(records.front().seq, lastSeq + 1) << size;
        EXPECT_EQ(records.back().seq, lastSeq + int64_t(size)) << size;
        auto written = storage.entriesAfter(lastSeq);
        ASSERT_EQ(written.size(), size);
        for (size_t i = 0; i < size; ++i) {
            EXPECT_EQ(written[i].device, entries[i].device);
            EXPECT_EQ(written[i].score, entries[i].score);
        }
        lastSeq = records.back().seq;
        stored += size;
    }
    EXPECT_EQ(storage.entriesAfter(0).size(), stored);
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

// Two servers on one database, as when several machines serve one PostgreSQL: each reads
// the other's entries within its board sync interval, they share the lockout counts,
// and one's restart leaves the other answering.
TEST_P(StorageTest, TwoServersWithABoardSyncInterval) {
    constexpr int64_t kSyncMs = 100;
    server_.reset();
    auto a = std::make_unique<TestServer>(db_, dir_.path() + "/a", clock_, kSyncMs);
    TestServer b(db_, dir_.path() + "/b", clock_, kSyncMs);
    auto rankOn = [&](TestServer& s, const std::string& d) {
        return member(s.post("/Score.svc/Rest/myrank",
                             body({{"game", "quenvar"}, {"devID", d}, {"asc", 0}, {"ahead", 2}, {"report", "all"}})),
                      "rank");
    };
    auto backupOn = [&](TestServer& s, const std::string& d, double score) {
        return member(s.post("/Score.svc/Rest/backup", body({{"game", "quenvar"}, {"did", d}, {"name", "N"},
                                                              {"city", ""}, {"cont", ""}, {"data", ""},
                                                              {"scr", score}})),
                      "status");
    };
    const std::string d1 = member(a->post("/Score.svc/Rest/devid", body({{"game", "quenvar"}})), "devid");
    ASSERT_EQ(backupOn(*a, d1, 10), "success");
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kSyncMs));
    EXPECT_EQ(rankOn(b, d1), "1/1");  // read in by b's own sync, no request of b's asked for it
    const std::string d2 = member(b.post("/Score.svc/Rest/devid", body({{"game", "quenvar"}})), "devid");
    ASSERT_EQ(backupOn(b, d2, 20), "success");
    EXPECT_EQ(rankOn(b, d2), "1/2");  // its own write at once
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kSyncMs));
    EXPECT_EQ(rankOn(*a, d1), "2/2");

    // The lockout counts are the database's: failures at either server add up.
    auto loginOn = [&](TestServer& s, const char* pass) {
        return member(s.post("/users.svc/Rest/valid1", body({{"uid", E("ivy")}, {"pass", E(pass)}})), "valid");
    };
    ASSERT_EQ(member(a->post("/users.svc/Rest/account1", body({{"name", "Ivy"}, {"email", E("ivy@example.com")},
                                                                {"uid", E("ivy")}, {"pass", E("right-pass")},
                                                                {"type", 1}})),
                     "status"),
              "success");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(loginOn(i % 2 ? b : *a, "wrong"), "no");
    EXPECT_EQ(loginOn(*a, "right-pass"), "no");
    EXPECT_EQ(loginOn(b, "right-pass"), "no");
    clock_->advance(LoginGuard::kLockMs + 1);
    EXPECT_EQ(loginOn(b, "right-pass"), "yes");

    // a restarts while b answers a steady stream of reads and writes.
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0}, failed{0};
    std::thread steady([&] {
        httplib::Client c("127.0.0.1", b.port());
        c.set_read_timeout(5);
        for (int i = 0; !stop; ++i) {
            auto res = i % 2 ? c.Post("/Score.svc/Rest/myrank",
                                      body({{"game", "quenvar"}, {"devID", d2}, {"asc", 0}, {"ahead", 2},
                                            {"report", "all"}}),
                                      "application/json")
                             : c.Post("/Score.svc/Rest/backup",
                                      body({{"game", "quenvar"}, {"did", d2}, {"name", "N"}, {"city", ""},
                                            {"cont", ""}, {"data", ""}, {"scr", double(30 + i)}}),
                                      "application/json");
            (res && res->body.find("\"status\":\"success\"") != std::string::npos ? answered : failed)++;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    a.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    a = std::make_unique<TestServer>(db_, dir_.path() + "/a", clock_, kSyncMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
    steady.join();
    EXPECT_EQ(failed, 0);
    EXPECT_GT(answered, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kSyncMs));
    EXPECT_EQ(rankOn(*a, d2), "1/2");  // the restarted server has b's writes
}

} // namespace
} // namespace quenvar::test
