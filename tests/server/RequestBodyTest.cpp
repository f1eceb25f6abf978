// Bodies the server refuses before it acts on them: nesting beyond the reader's depth (an error
// answer, read without recursion, and the server answers the next query at once), and bodies
// refused outright with HTTP 400: a NUL byte with text after it, a member named twice.
#include "EngineTest.h"
#include "JsonRequest.h"
#include "tests/common/SmallStack.h"

namespace quenvar::test {
namespace {

class RequestBodyTest : public EngineTest {};
QUENVAR_ENGINES(RequestBodyTest);

// The deepest body that fits in 64 KiB: `{"game":` and then brackets up to the limit.
std::string deepestBody(bool closed) {
    const std::string head = "{\"game\":";
    const size_t room = QuenvarServer::kMaxBodyBytes - head.size() - 1;
    const size_t depth = closed ? room / 2 : room;
    return head + (closed ? nested(depth, "[", "]") : std::string(depth, '[')) + (closed ? "}" : "");
}

TEST(RequestBody, DeepBodiesAreReadWithoutRecursion) {
    // A worker with a small stack (64 KiB) reads the deepest bodies that fit the size limit.
    std::string closed, open;
    ASSERT_TRUE(runOnSmallStack(64 * 1024, [&] {
        JsonRequest a, b;
        a.parse(deepestBody(true));
        b.parse(deepestBody(false));
        closed = a.error();
        open = b.error();
    }));
    EXPECT_EQ(closed, JsonRequest::kTooDeep);
    EXPECT_EQ(open, JsonRequest::kTooDeep);
}

TEST_P(RequestBodyTest, DeepNestingIsAnErrorAndTheRankQueryFollows) {
    const std::string device = newDevice();
    ASSERT_EQ(backup(device, "Ann", 300.0), "success");
    for (bool closed : {true, false}) {
        auto res = server_->client().Post("/Score.svc/Rest/myrank", deepestBody(closed), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, JsonAnswer::error(JsonRequest::kTooDeep));
        EXPECT_EQ(myrank(device), "1/1");
    }
    // 64 levels is within the limit: the request's own members decide.
    auto res = server_->client().Post("/Score.svc/Rest/myrank", "{\"game\":" + nested(63, "[", "]") + "}",
                                      "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, JsonAnswer::error("Member \"game\" is not a string"));
}

TEST_P(RequestBodyTest, NulAndRepeatedKeysAreRefusedWith400) {
    const std::string device = newDevice();
    const std::string good = body({{"game", "quenvar"}, {"devID", device}, {"asc", 0}, {"ahead", 2}, {"report", "all"}});
    struct Case {
        std::string body;
        const char* why;
    };
    const Case cases[] = {
        {good + std::string("\0{\"devID\":\"other\"}", 18), JsonRequest::kNulByte},
        {std::string("{\"game\":\"quen\0var\"}", 19), JsonRequest::kNulByte},
        {good.substr(0, good.size() - 1) + ",\"report\":\"daily\"}", JsonRequest::kRepeatedKey},
        {R"({"game":"quenvar","g\u0061me":"other"})", JsonRequest::kRepeatedKey},
    };
    for (const Case& c : cases) {
        for (const char* path : {"/Score.svc/Rest/myrank", "/users.svc/Rest/valid1"}) {
            auto res = server_->client().Post(path, c.body, "application/json");
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 400) << path << " " << c.why;
            EXPECT_EQ(res->body, JsonAnswer::error(c.why)) << path;
        }
    }
    // The server goes on answering; an escaped NUL inside a text is text, judged by the service.
    EXPECT_EQ(myrank(device), "");
    auto res = server_->client().Post("/Score.svc/Rest/devid", R"({"game":"quen\u0000var"})", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, JsonAnswer::error("Unknown game"));
}

} // namespace
} // namespace quenvar::test
