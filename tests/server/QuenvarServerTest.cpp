// QuenvarServer, the HTTP front: every malformed input is answered HTTP 200 with "status": "error"
// and writes nothing; bodies over 64 KiB are refused; answers are compact JSON.
#include "EngineTest.h"

namespace quenvar::test {
namespace {

class QuenvarServerTest : public EngineTest {
protected:
    void expectError(const std::string& path, const std::string& b) {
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
    for (const char* path : paths) {
        for (const std::string& b : {std::string(""), std::string("{"), std::string("[]"), std::string("\"x\""),
                                     std::string("{}"), std::string("{\"game\":\"quenvar\",}"),
                                     std::string("{\"game\":\"\xff\xfe\"}"), std::string("null"),
                                     std::string("{\"game\":\"quenvar\"} trailing")})
            expectError(path, b);
    }
    expectError("/Score.svc/Rest/nothing", body({{"game", "quenvar"}}));
    expectError("/users.svc/Rest/valid2", "{}");
    expectError("/elsewhere", "{}");
}

TEST_P(QuenvarServerTest, BodiesOver64KiBAreRefused) {
    const std::string device = newDevice();
    auto backupOfSize = [&](size_t total) {
        std::string b = body({{"game", "quenvar"}, {"did", device}, {"name", "Big"}, {"city", ""}, {"cont", ""},
                              {"data", ""}, {"scr", 1.0}});
        b.insert(b.size() - 1, std::string(total - b.size(), ' '));  // JSON allows the spaces
        return b;
    };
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
    auto res = server_->client().Get("/Score.svc/Rest/devid");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
}

} // namespace
} // namespace quenvar::test
