// Request rate limits: new accounts per address and in all, password resets per address
// and per e-mail (one live code and one mail per account an hour, a repeated request
// keeping the code already sent), device keys per address. They are counted in the
// database, so a second server on it counts on from the first.
#include "EngineTest.h"
#include "RawHttp.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace quenvar::test {
namespace {

constexpr int64_t kMinute = 60'000;
constexpr int64_t kHour = 60 * kMinute;

class RateLimitTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        server_.reset();
        server_ = start();
    }
    std::unique_ptr<TestServer> start() {
        return std::make_unique<TestServer>(db_, dir_.path(), clock_, 0, [](ServerConfig& c) {
            c.accountsPerAddressHour = 3;
            c.accountsPerMinute = 5;
            c.resetsPerAddressHour = 4;
            c.deviceKeysPerAddressHour = 5;
        });
    }
    std::string answerFrom(const std::string& from, const std::string& path, const std::string& b) {
        rapidjson::Document doc;
        const std::string text = postFrom(from, server_->port(), path, b);
        doc.Parse(text.c_str());
        if (doc.HasParseError() || !doc.IsObject()) return "no JSON: " + text;
        return member(doc, "status") == "success" ? "success" : "error: " + member(doc, "error");
    }
    std::string accountFrom(const std::string& from, const std::string& uid) {
        return answerFrom(from, "/users.svc/Rest/account1",
                          body({{"name", "P"}, {"email", E(uid + "@example.com")}, {"uid", E(uid)}, {"pass", E("pass1234")},
                                {"type", 1}}));
    }
    std::string resetFrom(const std::string& from, const std::string& email) {
        return answerFrom(from, "/users.svc/Rest/password1", body({{"email", E(email)}}));
    }
    std::vector<std::string> codesInOutbox() {
        server_->server().settle();
        std::vector<std::string> files;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(server_->outbox(), ec))
            if (e.path().extension() == ".eml") files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        std::vector<std::string> codes;
        for (const auto& f : files) {
            std::stringstream text;
            text << std::ifstream(f).rdbuf();
            std::smatch m;
            const std::string s = text.str();
            if (std::regex_search(s, m, std::regex("/reset\\?code=([0-9a-f]{32})"))) codes.push_back(m[1]);
        }
        return codes;
    }
    std::string resetWith(const std::string& code, const std::string& pass) {
        auto res = server_->client().Post("/reset", "code=" + code + "&pass=" + pass + "&repeat=" + pass,
                                          "application/x-www-form-urlencoded");
        return res ? res->body : std::string();
    }
};
QUENVAR_ENGINES(RateLimitTest);

TEST_P(RateLimitTest, NewAccountsPerAddressAndInAll) {
    const std::string busy = "error: Too many new accounts from this address; try again later";
    const std::string full = "error: Too many new accounts are being made just now; try again in a minute";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(accountFrom("127.0.0.2", "a" + std::to_string(i)), "success") << i;
    EXPECT_EQ(accountFrom("127.0.0.2", "a3"), busy);
    // Two more from another address fill the minute's five for everyone.
    EXPECT_EQ(accountFrom("127.0.0.3", "b0"), "success");
    EXPECT_EQ(accountFrom("127.0.0.3", "b1"), "success");
    EXPECT_EQ(accountFrom("127.0.0.4", "c0"), full);
    // A second server on the database counts on from the first.
    auto second = start();
    const std::string onSecond = postFrom("127.0.0.2", second->port(), "/users.svc/Rest/account1",
                                          body({{"name", "P"}, {"email", E("z@example.com")}, {"uid", E("z")},
                                                {"pass", E("pass1234")}, {"type", 1}}));
    EXPECT_NE(onSecond.find("Too many new accounts from this address"), std::string::npos) << onSecond;
    second.reset();
    // The minute passes: others may again; the busy address waits for its hour.
    clock_->advance(kMinute);
    EXPECT_EQ(accountFrom("127.0.0.4", "c0"), "success");
    EXPECT_EQ(accountFrom("127.0.0.2", "a3"), busy);
    clock_->advance(kHour);
    EXPECT_EQ(accountFrom("127.0.0.2", "a3"), "success");
    // A refused request made no account.
    EXPECT_EQ(login("c0", "pass1234").size(), 32u);
    EXPECT_EQ(login("a3", "pass1234").size(), 32u);
    EXPECT_EQ(login("z", "pass1234"), "no");
}

TEST_P(RateLimitTest, ResetsPerAddress) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(resetFrom("127.0.0.2", "x" + std::to_string(i) + "@example.com"), "success");
    EXPECT_EQ(resetFrom("127.0.0.2", "y@example.com"),
              "error: Too many password reset requests from this address; try again later");
    EXPECT_EQ(resetFrom("127.0.0.3", "y@example.com"), "success");
    clock_->advance(kHour);
    EXPECT_EQ(resetFrom("127.0.0.2", "y@example.com"), "success");
}

TEST_P(RateLimitTest, OneLiveCodeAndOneMailPerAccount) {
    ASSERT_EQ(createAccount("erin", "old-pass", "erin@example.com"), "success");
    ASSERT_EQ(createAccount("erin2", "old-pass", "erin@example.com"), "success");  // two accounts, one address
    // Three requests from three addresses within the hour: one mail per account, and the
    // first codes still work (a repeated request does not replace them).
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(resetFrom("127.0.0." + std::to_string(i), "erin@example.com"), "success");
    auto codes = codesInOutbox();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_NE(resetWith(codes[0], "new-pass").find("new password is set"), std::string::npos);
    // Past three requests an hour for one e-mail address nothing more is sent, even for
    // the account whose code has been used.
    EXPECT_EQ(resetFrom("127.0.0.5", "erin@example.com"), "success");
    EXPECT_EQ(codesInOutbox().size(), 2u);
    // An hour on, the used code's account gets a new one; the other's unused code has
    // expired, so it gets a new one too.
    clock_->advance(kHour);
    EXPECT_NE(resetWith(codes[1], "late-pass").find("not valid"), std::string::npos);
    EXPECT_EQ(resetFrom("127.0.0.5", "erin@example.com"), "success");
    codes = codesInOutbox();
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_NE(resetWith(codes[2], "newer-pass").find("new password is set"), std::string::npos);
    EXPECT_NE(resetWith(codes[3], "newer-pass").find("new password is set"), std::string::npos);
}

TEST_P(RateLimitTest, KnownAndUnknownAddressesAreAnsweredAlike) {
    ASSERT_EQ(createAccount("gina", "pass1234", "gina@example.com"), "success");
    const std::string known = postFrom("127.0.0.2", server_->port(), "/users.svc/Rest/password1",
                                       body({{"email", E("gina@example.com")}}));
    const std::string unknown = postFrom("127.0.0.3", server_->port(), "/users.svc/Rest/password1",
                                         body({{"email", E("nobody@example.com")}}));
    EXPECT_EQ(known, "{\"status\":\"success\"}");
    EXPECT_EQ(unknown, known);
    EXPECT_EQ(codesInOutbox().size(), 1u);
}

TEST_P(RateLimitTest, DeviceKeysPerAddress) {
    const std::string b = body({{"game", "quenvar"}});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(answerFrom("127.0.0.2", "/Score.svc/Rest/devid", b), "success") << i;
    EXPECT_EQ(answerFrom("127.0.0.2", "/Score.svc/Rest/devid", b),
              "error: Too many new device keys from this address; try again later");
    EXPECT_EQ(answerFrom("127.0.0.3", "/Score.svc/Rest/devid", b), "success");
    clock_->advance(kHour);
    EXPECT_EQ(answerFrom("127.0.0.2", "/Score.svc/Rest/devid", b), "success");
}

} // namespace
} // namespace quenvar::test
