// QuenvarServer, the HTTP front: every malformed input is answered HTTP 200 with "status": "error"
// and writes nothing; bodies over 64 KiB are refused; answers are compact JSON.
#include "EngineTest.h"

#include "Storage.h"

namespace quenvar::test {
namespace {

// Sends HTTP requests to a live server and checks the raw answer text as well as parsed members,
// because spacing and member order are part of what is pinned here. The tests are parameterized by
// database engine and talk to the fixture's server_, except the last one. That one drops server_,
// fills the database directly and runs its own QuenvarServer on a thread, in a fixed order:
// import, open, bind, run, requests, stop, join.
class QuenvarServerTest : public EngineTest {
protected:
    void expectError(const std::string& path, const std::string& b) {
        // rfind with position 0 can match only at the very start, so this is a prefix test:
        // "status" comes first, then "error", with no spaces. The message after the prefix is left
        // open, and path and answer are printed on a mismatch.
        const std::string text = server_->postRaw(path, b);
        EXPECT_EQ(text.rfind("{\"status\":\"error\",\"error\":\"", 0), 0u) << path << " -> " << text;
    }
};
QUENVAR_ENGINES(QuenvarServerTest);

TEST_P(QuenvarServerTest, HealthAnswersOk) {
    auto res = server_->client().Get("/health");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "ok");
}

TEST_P(QuenvarServerTest, AnswersAreCompactJson) {
    const std::string text = server_->postRaw("/Score.svc/Rest/devid", body({{"game", "quenvar"}}));
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.rfind("{\"status\":\"success\",\"devid\":\"", 0), 0u) << text;
}

TEST_P(QuenvarServerTest, MalformedBodiesOnEveryPath) {
    const char* paths[] = {"/Score.svc/Rest/devid",    "/Score.svc/Rest/myrank",   "/Score.svc/Rest/topscores",
                           "/Score.svc/Rest/backup",   "/Score.svc/Rest/activate", "/Score.svc/Rest/restore",
                           "/users.svc/Rest/valid1",   "/users.svc/Rest/account1", "/users.svc/Rest/password1",
                           "/users.svc/Rest/profile1", "/users.svc/Rest/updateprofile1"};
    // 11 paths times 9 bodies make 99 requests. Some bodies are broken JSON (cut short, trailing
    // comma, bytes that are not UTF-8, text after the object); others, such as [] and null, parse
    // but are no object, and {} is an object without members.
    for (const char* path : paths) {
        for (const std::string& b : {std::string(""), std::string("{"), std::string("[]"), std::string("\"x\""),
                                     std::string("{}"), std::string("{\"game\":\"quenvar\",}"),
                                     std::string("{\"game\":\"\xff\xfe\"}"), std::string("null"),
                                     std::string("{\"game\":\"quenvar\"} trailing")})
            expectError(path, b);
    }
    // The body is well formed here, so the error has to come from the unknown path.
    expectError("/Score.svc/Rest/nothing", body({{"game", "quenvar"}}));
    expectError("/users.svc/Rest/valid2", "{}");
    expectError("/elsewhere", "{}");
}

TEST_P(QuenvarServerTest, BodiesOver64KiBAreRefused) {
    const std::string device = newDevice();
    auto backupOfSize = [&](size_t total) {
        std::string b = body({{"game", "quenvar"}, {"did", device}, {"name", "Big"}, {"city", ""}, {"cont", ""},
                              {"data", ""}, {"scr", 1.0}});
        // The padding goes in before the closing brace, so the body stays one valid object of
        // exactly total bytes. total must not be below the unpadded size, or the unsigned
        // subtraction wraps round.
        b.insert(b.size() - 1, std::string(total - b.size(), ' '));  // JSON allows the spaces
        return b;
    };
    // The limit is inclusive: 65536 bytes pass, and 65537 below are refused.
    EXPECT_EQ(member(post("/Score.svc/Rest/backup", backupOfSize(64 * 1024)), "status"), "success");
    EXPECT_EQ(backup(device, "Small", 2.0), "success");
    auto big = post("/Score.svc/Rest/backup", backupOfSize(64 * 1024 + 1));
    EXPECT_EQ(member(big, "status"), "error");
    EXPECT_EQ(member(big, "error"), "The body is larger than 64 KiB");
    // Nothing of it was written, and the server goes on answering.
    httplib::Client fresh("127.0.0.1", server_->port());
    fresh.set_tcp_nodelay(true);
    auto res = fresh.Post("/Score.svc/Rest/topscores",
                          body({{"game", "quenvar"}, {"report", "all"}, {"did", device}, {"count", 10}, {"asc", 0},
                                {"cat", 1}}),
                          "application/json");
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("\"name\":\"Small\""), std::string::npos) << res->body;
}

TEST_P(QuenvarServerTest, UnknownGetIsNotFound) {
    // This path answers POST; a GET for it must not reach the same handler.
    auto res = server_->client().Get("/Score.svc/Rest/devid");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
}

// With many players the boards take a while to read: the server answers before that,
// rank requests with an error until the boards are whole, everything else at once.
TEST_P(QuenvarServerTest, ServesWhileTheBoardsAreRead) {
    // server_ is null from here on, so the requests below go through the test's own client.
    server_.reset();
    std::vector<EntryRecord> entries;
    const int players = GetParam() == "sqlite" ? 60'000 : 10'000;  // PostgreSQL imports one row a round trip
    {
        Storage storage(db_, 1, kWednesdayNoon);
        for (int i = 0; i < players; ++i) {
            entries.push_back(EntryRecord{"quenvar", randomHexKey(), double(i), kWednesdayNoon - 1000, 0,
                                          "P" + std::to_string(i), "", ""});
            if (entries.size() == 10'000) {
                storage.importEntries(entries, kWednesdayNoon);
                entries.clear();
            }
        }
        // Takes the rows left after the last full batch. Both player counts are multiples of
        // 10,000, so here the vector is empty.
        storage.importEntries(entries, kWednesdayNoon);
    }
    ServerConfig config;
    config.db = db_;
    // Port 0 lets the system choose a free port; the client uses the number bind() returns.
    config.port = 0;
    config.keyModulus = kModulus;
    config.keyExponent = kExponent;
    config.outbox = dir_.path() + "/outbox";
    config.argon2MemoryKiB = 8;
    config.argon2Passes = 1;
    config.boardSyncMs = 0;
    ASSERT_TRUE(config.finish(nullptr));
    QuenvarServer server(config, clock_);
    server.open();
    const int port = server.bind();
    std::thread serving([&] { server.run(); });
    httplib::Client c("127.0.0.1", port);
    const bool loadingBefore = !server.boardsLoaded();
    auto devid = c.Post("/Score.svc/Rest/devid", body({{"game", "quenvar"}}), "application/json");
    ASSERT_TRUE(devid);
    EXPECT_NE(devid->body.find("\"status\":\"success\""), std::string::npos) << devid->body;
    rapidjson::Document d;
    d.Parse(devid->body.c_str());
    const std::string device = member(d, "devid");
    const std::string rankBody =
        body({{"game", "quenvar"}, {"devID", device}, {"asc", 0}, {"ahead", 2}, {"report", "all"}});
    auto early = c.Post("/Score.svc/Rest/myrank", rankBody, "application/json");
    ASSERT_TRUE(early);
    // Boards still unread after the answer arrived mean that the request was served during
    // loading. If loading ended in between, either answer could be right, so the test only logs
    // it.
    if (loadingBefore && !server.boardsLoaded())
        EXPECT_NE(early->body.find("The boards are being read"), std::string::npos) << early->body;
    else
        GTEST_LOG_(INFO) << "the boards were read before the first request";
    // Waits at least 10 seconds (2000 times 5 ms) before giving up.
    for (int i = 0; i < 2000 && !server.boardsLoaded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(server.boardsLoaded());
    auto post = c.Post("/Score.svc/Rest/backup",
                       body({{"game", "quenvar"}, {"did", device}, {"name", "Me"}, {"city", ""}, {"cont", ""},
                             {"data", ""}, {"scr", double(players)}}),
                       "application/json");
    ASSERT_TRUE(post);
    auto late = c.Post("/Score.svc/Rest/myrank", rankBody, "application/json");
    ASSERT_TRUE(late);
    d.Parse(late->body.c_str());
    // Imported scores run from 0 to players - 1, so a score of players comes first: "1/60001" on
    // SQLite, "1/10001" otherwise.
    EXPECT_EQ(member(d, "rank"), "1/" + std::to_string(players + 1));
    // join() waits for run() to return, so stop() has to come first.
    server.stop();
    serving.join();
}

} // namespace
} // namespace quenvar::test
