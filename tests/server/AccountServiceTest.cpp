// The account service over HTTP, on each engine: accounts, logins, the lockout, the
// password reset through the outbox and the reset page, profiles; and the log lines,
// which must not hold a secret.
#include "EngineTest.h"

#include "LoginGuard.h"
#include "ServerLog.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>

namespace quenvar::test {
namespace {

// Tests that drive the account service by HTTP requests and judge it by its answers, the mail
// files in its outbox, its count of password checks and its log lines. The fixture adds helpers
// for the outbox and the reset page to what EngineTest gives. A typical test creates an account,
// logs in to get a player id and hands that id to the profile or backup calls. Lock and expiry
// times are crossed by advancing clock_, not by waiting, and protected fields are sent as cipher
// text made by E.
constexpr int64_t kMinute = 60'000;

class AccountServiceTest : public EngineTest {
protected:
    // The mails of the requests answered so far (they are written off the request path).
    std::vector<std::string> outboxFiles() {
        // Without this wait a test could list the folder before a mail is written, and a check
        // that no mail was sent could pass by luck.
        server_->server().settle();
        std::vector<std::string> out;
        std::error_code ec;
        // With an error code given, a folder that cannot be opened yields an empty list instead of
        // an exception.
        for (const auto& e : std::filesystem::directory_iterator(server_->outbox(), ec))
            if (e.path().extension() == ".eml") out.push_back(e.path().string());
        // Directory order is unspecified; sorting by path makes the result repeatable, though not
        // necessarily in order of sending.
        std::sort(out.begin(), out.end());
        return out;
    }
    // A file that cannot be opened reads as empty text, so the caller's search in it fails.
    static std::string read(const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string resetPost(const std::string& code, const std::string& pass, const std::string& repeat) {
        httplib::Params form{{"code", code}, {"pass", pass}, {"repeat", repeat}};
        auto res = server_->client().Post("/reset", form);
        // Records a failure but goes on; the empty text returned below then spares the caller a
        // null result.
        EXPECT_TRUE(res);
        return res ? res->body : "";
    }
};
QUENVAR_ENGINES(AccountServiceTest);

TEST_P(AccountServiceTest, CreateAccountAndLogIn) {
    EXPECT_EQ(createAccount("Alice", "pass1234", "alice@example.com"), "success");
    EXPECT_EQ(createAccount("alice", "other123", "x@example.com"), "error: User name already taken");
    EXPECT_EQ(createAccount("ALICE", "other123", "x@example.com"), "error: User name already taken");
    // The refused tries for bob must leave no account behind, or the last creation of bob below
    // would be told that the name is taken.
    EXPECT_EQ(createAccount("bob", "abc", "bob@example.com"), "error: Password must be at least 4 characters");
    EXPECT_EQ(createAccount("bob", "pass1234", "not-an-address"), "error: E-mail address is not valid");
    EXPECT_EQ(createAccount("", "pass1234", "bob@example.com"), "error: User name is empty");
    EXPECT_EQ(createAccount("bob", "äöüß", "bob@example.com"), "success");  // 4 characters, 8 bytes

    const std::string pid = login("alice", "pass1234");  // user names compare without case
    EXPECT_TRUE(isHexKey(pid)) << pid;
    EXPECT_EQ(login("Alice", "pass1234"), pid);
    // Case counts in passwords, unlike in user names. A wrong password and an unknown user get the
    // same "no", so the answer does not tell which names exist.
    EXPECT_EQ(login("alice", "Pass1234"), "no");
    EXPECT_EQ(login("nobody", "pass1234"), "no");
    EXPECT_TRUE(isHexKey(login("bob", "äöüß")));
}

TEST_P(AccountServiceTest, UserNamesFoldBeyondAscii) {
    ASSERT_EQ(createAccount("Émile", "pass1234", "emile@example.com"), "success");
    ASSERT_EQ(createAccount("ｆrank", "pass1234", "frank@example.com"), "success");  // a full-width f
    const struct {
        const char* name;
        const char* same;  // the account it must be
    } cases[] = {
        {"émile", "Émile"},
        {"E\u0301mile", "Émile"},     // E and a combining acute: NFKC composes it
        {"ÉMILE", "Émile"},
        {"frank", "ｆrank"},
        {"FRANK", "ｆrank"},
        {"fr\u00ADank", "ｆrank"},    // a soft hyphen is invisible
    };
    // Each spelling is tried both ways: creating it must collide with the existing account, and
    // logging in with it must reach that account.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(createAccount(c.name, "other123", "x@example.com"), "error: User name already taken");
        EXPECT_EQ(login(c.name, "pass1234"), login(c.same, "pass1234"));
        // Needed beside the comparison above, which would also hold if both logins answered "no".
        EXPECT_TRUE(isHexKey(login(c.name, "pass1234")));
    }
    EXPECT_EQ(createAccount("emile", "pass1234", "e2@example.com"), "success");  // no accent: another name
    EXPECT_NE(login("emile", "pass1234"), login("Émile", "pass1234"));
}

TEST_P(AccountServiceTest, ProtectedMembersMustDecrypt) {
    // Checks that the request is refused and returns the error text, so a caller can look for the
    // name of the faulty member or ignore it.
    auto err = [&](const char* path, const std::string& b) {
        auto a = post(path, b);
        EXPECT_EQ(member(a, "status"), "error") << path;
        return member(a, "error");
    };
    // Only uid is plain text here and only pass is at fault in the next request, so each message
    // has to name the right member.
    EXPECT_NE(err("/users.svc/Rest/valid1", body({{"uid", "alice"}, {"pass", E("x")}})).find("uid"),
              std::string::npos);
    EXPECT_NE(err("/users.svc/Rest/valid1", body({{"uid", E("alice")}, {"pass", ""}})).find("pass"),
              std::string::npos);
    err("/users.svc/Rest/account1",
        body({{"name", "A"}, {"email", E("a@b.c")}, {"uid", E("a")}, {"pass", "plain"}, {"type", 1}}));
    // All the protected members are proper cipher text this time; what is wrong is type, sent as
    // the text "1" instead of the number 1.
    err("/users.svc/Rest/account1",
        body({{"name", "A"}, {"email", E("a@b.c")}, {"uid", E("a")}, {"pass", E("pass1234")}, {"type", "1"}}));
    err("/users.svc/Rest/password1", body({{"email", "alice@example.com"}}));
    // A cipher text made with other key strings does not decrypt either.
    auto other = FieldCipher::fromKeyStrings(kExponent, kModulus, nullptr);
    err("/users.svc/Rest/valid1", body({{"uid", other->encrypt("alice")}, {"pass", other->encrypt("x")}}));
    // Nothing was created.
    EXPECT_EQ(login("a", "pass1234"), "no");
}

TEST_P(AccountServiceTest, LockoutAfterFiveFailuresForOneUserName) {
    ASSERT_EQ(createAccount("carol", "right-pass", "carol@example.com"), "success");
    // These five failures reach the limit for the name, so the right password that follows is
    // refused as well.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(login("carol", "wrong"), "no");
    EXPECT_EQ(login("carol", "right-pass"), "no");  // locked: not even checked
    EXPECT_EQ(login("Carol", "right-pass"), "no");
    clock_->advance(9 * kMinute);
    // This try, nine minutes into the lock, does not lengthen it: one minute and a millisecond
    // later the login works.
    EXPECT_EQ(login("carol", "right-pass"), "no");
    clock_->advance(kMinute + 1);
    EXPECT_TRUE(isHexKey(login("carol", "right-pass")));
    // A success reset the count: four more failures do not lock.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(login("carol", "wrong"), "no");
    // This success clears the four failures before it, so the next four start from zero. For the
    // address the two groups make 8 at most, still below its limit of ten.
    EXPECT_TRUE(isHexKey(login("carol", "right-pass")));
    // Failures spread wider than 10 minutes do not add up.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(login("carol", "wrong"), "no");
    // After 11 minutes the four failures lie outside the window, so the next one counts as the
    // first and not as the fifth, and the right password is still accepted.
    clock_->advance(11 * kMinute);
    EXPECT_EQ(login("carol", "wrong"), "no");
    EXPECT_TRUE(isHexKey(login("carol", "right-pass")));
}

// Each guess uses another name, so no name gets near its own limit of five and only the count for
// the address can lock. That dave is refused without one failure of his own shows it.
TEST_P(AccountServiceTest, LockoutAfterTenFailuresFromOneAddress) {
    ASSERT_EQ(createAccount("dave", "right-pass", "dave@example.com"), "success");
    // Unknown user names fail the same way as wrong passwords, and count for the address.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(login("ghost" + std::to_string(i), "guess"), "no");
    EXPECT_EQ(login("dave", "right-pass"), "no");  // this address is locked
    clock_->advance(10 * kMinute + 1);
    EXPECT_TRUE(isHexKey(login("dave", "right-pass")));
}

// Guesses sent over 12 connections per server at once (fewer than the server's workers),
// each connection sending its share in turn; guess i tries passOf(i) for userOf(i).
void parallelGuesses(const std::vector<TestServer*>& servers, int count,
                     const std::function<std::string(int)>& userOf, const std::function<std::string(int)>& passOf) {
    // With two servers there are 24 connections. Connection k talks to server k % 2 and sends
    // guesses k, k + 24, k + 48 and so on while they are below count, so every guess is sent
    // exactly once.
    const int connections = 12 * int(servers.size());
    std::vector<std::thread> threads;
    for (int k = 0; k < connections; ++k) {
        // The lambda may refer to the caller's arguments because all threads are joined before the
        // function returns; k is copied since the loop changes it.
        threads.emplace_back([&, k] {
            httplib::Client c("127.0.0.1", servers[size_t(k) % servers.size()]->port());
            c.set_read_timeout(30);
            c.set_keep_alive(true);
            for (int i = k; i < count; i += connections) {
                auto res = c.Post("/users.svc/Rest/valid1", body({{"uid", E(userOf(i))}, {"pass", E(passOf(i))}}),
                                  "application/json");
                // A refused guess is still answered with status 200; the refusal is in the body.
                EXPECT_TRUE(res && res->status == 200);
            }
        });
    }
    for (auto& t : threads) t.join();
}

// Counts the password checks the servers ran, not their answers. If guesses arriving together
// could all pass the guard before the first failure was recorded, more passwords than the limit
// would be tried, and the answers alone would not show it.
TEST_P(AccountServiceTest, ParallelGuessesRunAtMostTheLimitOfChecks) {
    ASSERT_EQ(createAccount("hank", "right-pass", "hank@example.com"), "success");
    struct Case {
        const char* what;
        int guesses;
        bool oneUser;  // all at "hank", or each at a name of its own
        int servers;
        uint64_t limit;
    };
    const Case cases[] = {
        {"one user name, one server", 60, true, 1, LoginGuard::kUserLimit},
        {"one address, many user names", 200, false, 1, LoginGuard::kAddressLimit},
        {"one user name, two servers on one database", 60, true, 2, LoginGuard::kUserLimit},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clock_->advance(LoginGuard::kLockMs + LoginGuard::kWindowMs + 1);  // every earlier count has lapsed
        std::unique_ptr<TestServer> second;
        std::vector<TestServer*> servers{server_.get()};
        if (c.servers == 2) {
            // Shares the database and the clock with the first server but has a directory of its
            // own, so the limit has to hold for both servers together.
            second = std::make_unique<TestServer>(db_, dir_.path() + "/second", clock_);
            servers.push_back(second.get());
        }
        // Adds up the checks of all servers in the round, because the limit is for their sum and
        // not for each one.
        auto checks = [&] {
            uint64_t n = 0;
            for (auto* s : servers) n += s->server().passwordChecks();
            return n;
        };
        // The first server lives through all rounds and its counter goes on, so only the increase
        // from here is judged.
        const uint64_t before = checks();
        // The number goes into the made-up names, such as ghost2-17, so a name used in one round
        // does not return in a later one.
        ++round;
        // The right password is among the guesses, near the end.
        parallelGuesses(
            servers, c.guesses,
            [&](int i) { return c.oneUser ? std::string("hank") : "ghost" + std::to_string(round) + "-" + std::to_string(i); },
            [&](int i) { return i == c.guesses - 3 ? std::string("right-pass") : "guess" + std::to_string(i); });
        EXPECT_LE(checks() - before, c.limit);
        // Shows that the counter moves at all; if it stayed at zero, the upper bound would hold
        // without proving anything.
        EXPECT_GE(checks() - before, 1u);
    }
}

TEST_P(AccountServiceTest, PasswordResetEndToEndThroughTheOutbox) {
    // The address is stored in mixed case and asked for below in lower case: it must be found all
    // the same, and the mail goes to the spelling that was stored.
    ASSERT_EQ(createAccount("erin", "old-pass", "Erin@Example.com", "Erin E."), "success");
    // Unknown address: the same answer, no mail.
    EXPECT_EQ(member(post("/users.svc/Rest/password1", body({{"email", E("nobody@example.com")}})), "status"),
              "success");
    EXPECT_TRUE(outboxFiles().empty());
    EXPECT_EQ(member(post("/users.svc/Rest/password1", body({{"email", E("erin@example.com")}})), "status"),
              "success");
    auto files = outboxFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string mail = read(files[0]);
    EXPECT_NE(mail.find("To: Erin@Example.com\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Subject: "), std::string::npos);
    EXPECT_EQ(mail.find("old-pass"), std::string::npos);  // never a password
    std::smatch m;
    ASSERT_TRUE(std::regex_search(mail, m, std::regex("/reset\\?code=([0-9a-f]{32})"))) << mail;
    // A copy, because m only points into the text of the mail and is used again for the later
    // ones.
    const std::string code = m[1];

    // The page shows the form with the code.
    auto form = server_->client().Get(("/reset?code=" + code).c_str());
    ASSERT_TRUE(form);
    EXPECT_NE(form->body.find("value=\"" + code + "\""), std::string::npos);

    // None of these refusals may use up the code: after two passwords that differ, one that is too
    // short and a code that was never sent, the real code still sets the password.
    EXPECT_NE(resetPost(code, "new-pass", "other").find("differ"), std::string::npos);
    EXPECT_NE(resetPost(code, "abc", "abc").find("at least 4"), std::string::npos);
    EXPECT_NE(resetPost(std::string(32, 'f'), "new-pass", "new-pass").find("not valid"), std::string::npos);
    EXPECT_NE(resetPost(code, "new-pass", "new-pass").find("new password is set"), std::string::npos);
    EXPECT_EQ(login("erin", "old-pass"), "no");
    EXPECT_TRUE(isHexKey(login("erin", "new-pass")));
    // Single use.
    EXPECT_NE(resetPost(code, "third-pass", "third-pass").find("not valid"), std::string::npos);
    // The refused second use must not have set third-pass either.
    EXPECT_TRUE(isHexKey(login("erin", "new-pass")));

    // One live code and one mail an hour: a repeated request keeps the code already sent.
    post("/users.svc/Rest/password1", body({{"email", E("erin@example.com")}}));
    post("/users.svc/Rest/password1", body({{"email", E("erin@example.com")}}));
    files = outboxFiles();
    // The first mail and one more. The first code is used up, so the first new request sends a
    // mail; the second finds a live code and sends none.
    ASSERT_EQ(files.size(), 2u);
    std::vector<std::string> codes;
    for (const auto& f : files) {
        const std::string text = read(f);
        // The files need not be in order of sending, so the new code is found by leaving out the
        // one already used.
        if (std::regex_search(text, m, std::regex("/reset\\?code=([0-9a-f]{32})")) && m[1] != code)
            codes.push_back(m[1]);
    }
    ASSERT_EQ(codes.size(), 1u);
    // It expires after one hour; then a request sends a new one.
    clock_->advance(60 * kMinute + 1);
    EXPECT_NE(resetPost(codes[0], "late-pass", "late-pass").find("not valid"), std::string::npos);
    EXPECT_TRUE(isHexKey(login("erin", "new-pass")));
    post("/users.svc/Rest/password1", body({{"email", E("erin@example.com")}}));
    EXPECT_EQ(outboxFiles().size(), 3u);
}

TEST_P(AccountServiceTest, ProfileAndUpdateProfile) {
    ASSERT_EQ(createAccount("frank", "pass1234", "frank@example.com", "Frank"), "success");
    const std::string pid = login("frank", "pass1234");
    ASSERT_TRUE(isHexKey(pid));
    auto p = post("/users.svc/Rest/profile1", body({{"pid", pid}}));
    EXPECT_EQ(member(p, "status"), "success");
    EXPECT_EQ(member(p, "name"), "Frank");
    EXPECT_EQ(member(p, "city"), "");
    // The address comes back as cipher text; if it does not decrypt, "?" makes the comparison
    // fail.
    EXPECT_EQ(testCipher().decrypt(member(p, "email")).value_or("?"), "frank@example.com");
    EXPECT_EQ(member(p, "pass"), "");
    // The password is never sent back, but its member stays in the answer; this check tells an
    // empty member from one left out.
    EXPECT_TRUE(p.HasMember("pass"));

    // An empty pass keeps the password. With current left null the body has no oldpass member at
    // all, which is not the same as an empty one.
    auto update = [&](const std::string& pass, const std::string& email, const char* current = nullptr) {
        std::string b = body({{"name", "Frankie"},
                              {"email", E(email)},
                              {"pid", pid},
                              {"pass", E(pass)},
                              {"city", "Oslo"},
                              {"cont", "Norway"}});
        // Cuts off the closing brace of the finished body, appends the oldpass member and closes
        // the object again.
        if (current) b = b.substr(0, b.size() - 1) + ",\"oldpass\":\"" + E(current) + "\"}";
        return post("/users.svc/Rest/updateprofile1", b);
    };
    // The display fields change with the player id alone, and the id stays.
    auto same = update("", "frank@example.com");
    EXPECT_EQ(member(same, "status"), "success");
    EXPECT_EQ(member(same, "pid"), pid);
    EXPECT_EQ(login("frank", "pass1234"), pid);
    p = post("/users.svc/Rest/profile1", body({{"pid", pid}}));
    EXPECT_EQ(member(p, "name"), "Frankie");
    EXPECT_EQ(member(p, "city"), "Oslo");
    EXPECT_EQ(member(p, "cont"), "Norway");
    // A new address needs the current password, unlike the name and city changed above.
    EXPECT_EQ(member(update("", "frankie@example.com", "pass1234"), "status"), "success");
    p = post("/users.svc/Rest/profile1", body({{"pid", pid}}));
    EXPECT_EQ(testCipher().decrypt(member(p, "email")).value_or("?"), "frankie@example.com");
    auto changed = update("newpass9", "frankie@example.com", "pass1234");
    EXPECT_EQ(member(changed, "status"), "success");
    EXPECT_EQ(login("frank", "pass1234"), "no");
    const std::string newPid = login("frank", "newpass9");
    // A new password brings a new player id; the answer carries it, so the client can go on
    // without another login.
    EXPECT_EQ(member(changed, "pid"), newPid);
    EXPECT_NE(newPid, pid);
    EXPECT_EQ(member(update("abc", "frankie@example.com"), "status"), "error");
    EXPECT_EQ(member(update("", "bad address"), "status"), "error");
    // A text that belongs to no player gets its own message; the number 5 below has the wrong type
    // and only has to give some error.
    EXPECT_EQ(member(post("/users.svc/Rest/profile1", body({{"pid", std::string(32, '0')}})), "error"),
              "Unknown player");
    EXPECT_EQ(member(post("/users.svc/Rest/profile1", body({{"pid", 5}})), "status"), "error");
    auto unknown = post("/users.svc/Rest/updateprofile1", body({{"name", "X"},
                                                                {"email", E("x@example.com")},
                                                                {"pid", std::string(32, '0')},
                                                                {"pass", E("")},
                                                                {"city", ""},
                                                                {"cont", ""}}));
    EXPECT_EQ(member(unknown, "error"), "Unknown player");
}

TEST_P(AccountServiceTest, APlayerIdAloneCannotTakeTheAccountOver) {
    ASSERT_EQ(createAccount("gina", "pass1234", "gina@example.com", "Gina"), "success");
    const std::string pid = login("gina", "pass1234");
    ASSERT_TRUE(isHexKey(pid));
    // The id is a parameter because the test goes on to try a retired one. An empty optional
    // leaves oldpass out, while an empty text is sent encrypted.
    auto update = [&](const std::string& id, const std::string& pass, const std::string& email,
                      const std::optional<std::string>& current) {
        std::string b = body({{"name", "Gina"}, {"email", E(email)}, {"pid", id}, {"pass", E(pass)}, {"city", ""},
                              {"cont", ""}});
        if (current) b = b.substr(0, b.size() - 1) + ",\"oldpass\":\"" + E(*current) + "\"}";
        return post("/users.svc/Rest/updateprofile1", b);
    };
    struct Case {
        const char* what;
        const char* pass;
        const char* email;
        std::optional<std::string> current;
        const char* error;
    };
    // A missing and an empty current password get the same message, a wrong one gets another.
    // Password and e-mail are tried apart, since either change alone must be refused.
    const Case refused[] = {
        {"new password, no current one", "taken-over", "gina@example.com", std::nullopt,
         "The current password is needed to change the password or the e-mail"},
        {"new password, empty current one", "taken-over", "gina@example.com", "",
         "The current password is needed to change the password or the e-mail"},
        {"new password, wrong current one", "taken-over", "gina@example.com", "guess",
         "The current password is not correct"},
        {"new e-mail, no current one", "", "thief@example.com", std::nullopt,
         "The current password is needed to change the password or the e-mail"},
        {"new e-mail, wrong current one", "", "thief@example.com", "guess", "The current password is not correct"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(member(update(pid, c.pass, c.email, c.current), "error"), c.error);
    }
    // Getting the same id with the old password shows that no refused update went through. The
    // success also clears the two wrong guesses in the table, so the five below start from zero.
    EXPECT_EQ(login("gina", "pass1234"), pid);  // nothing changed
    EXPECT_EQ(testCipher().decrypt(member(post("/users.svc/Rest/profile1", body({{"pid", pid}})), "email")),
              "gina@example.com");
    // Wrong current passwords count for the lockout like wrong logins.
    for (int i = 0; i < 5; ++i) update(pid, "taken-over", "gina@example.com", "guess");
    EXPECT_EQ(login("gina", "pass1234"), "no");  // 5 failures: locked
    clock_->advance(LoginGuard::kLockMs + 1);
    // The lock has run out, and the password and the id are still the first ones.
    ASSERT_EQ(login("gina", "pass1234"), pid);

    // A backup linked under the old id stays with the account under the new one.
    const std::string device = newDevice();
    ASSERT_EQ(backup(device, "Gina", 10.0, "e30="), "success");
    // Links the device's backup to the player id, so that restore can find it by the id alone.
    ASSERT_EQ(member(post("/Score.svc/Rest/activate", body({{"game", "quenvar"}, {"did", device}, {"pid", pid}})),
                     "status"),
              "success");
    auto changed = update(pid, "new-pass", "gina@example.com", "pass1234");
    ASSERT_EQ(member(changed, "status"), "success");
    const std::string second = member(changed, "pid");
    EXPECT_TRUE(isHexKey(second));
    // The old id has to stop working, or whoever held it would keep access after the password
    // change.
    EXPECT_NE(second, pid);
    EXPECT_EQ(login("gina", "new-pass"), second);
    auto restoreWith = [&](const std::string& id) {
        return post("/Score.svc/Rest/restore", body({{"game", "quenvar"}, {"pid", id}}));
    };
    EXPECT_EQ(member(restoreWith(second), "backup"), "e30=");
    // The retired id is refused by restore, by profile and by an update that would need no
    // password.
    EXPECT_EQ(member(restoreWith(pid), "error"), "Unknown player");
    EXPECT_EQ(member(post("/users.svc/Rest/profile1", body({{"pid", pid}})), "error"), "Unknown player");
    EXPECT_EQ(member(update(pid, "", "gina@example.com", std::nullopt), "error"), "Unknown player");

    // A reset retires the id too.
    post("/users.svc/Rest/password1", body({{"email", E("gina@example.com")}}));
    auto files = outboxFiles();
    // The only mail in this test: changing the password above sent none.
    ASSERT_EQ(files.size(), 1u);
    std::smatch m;
    // The text needs a name of its own because m points into it and is still read in the next
    // lines.
    const std::string mail = read(files[0]);
    ASSERT_TRUE(std::regex_search(mail, m, std::regex("/reset\\?code=([0-9a-f]{32})")));
    ASSERT_NE(resetPost(m[1], "third-pass", "third-pass").find("new password is set"), std::string::npos);
    const std::string third = login("gina", "third-pass");
    EXPECT_TRUE(isHexKey(third));
    EXPECT_NE(third, second);
    EXPECT_EQ(member(restoreWith(second), "error"), "Unknown player");
    // The backup has now followed the account through two changes of id.
    EXPECT_EQ(member(restoreWith(third), "backup"), "e30=");
}

TEST_P(AccountServiceTest, NoSecretInAnyLogLine) {
    std::vector<std::string> lines;
    std::mutex m;
    // The lock is needed because log lines can come from the server's threads while this test
    // reads the list.
    auto previous = ServerLog::setSink([&](const std::string& l) {
        std::lock_guard lock(m);
        lines.push_back(l);
    });
    const std::string device = newDevice();
    // Kept in variables so that exactly the cipher text sent can be searched for in the log.
    const std::string uidCipher = E("grace"), passCipher = E("hunter22");
    post("/users.svc/Rest/account1", body({{"name", "Grace"},
                                           {"email", E("grace@example.com")},
                                           {"uid", uidCipher},
                                           {"pass", passCipher},
                                           {"type", 1}}));
    const std::string pid = login("grace", "hunter22");
    // A failed login is included, since a mistyped password must not be logged either.
    login("grace", "wrong-one");
    post("/users.svc/Rest/profile1", body({{"pid", pid}}));
    post("/users.svc/Rest/password1", body({{"email", E("grace@example.com")}}));
    backup(device, "Grace", 5.0, "e30=");
    post("/Score.svc/Rest/activate", body({{"game", "quenvar"}, {"did", device}, {"pid", pid}}));
    // Sent last, so that its line marks the end of the log. The code is in the query, which the
    // line must leave out.
    server_->client().Get("/reset?code=0123456789abcdef0123456789abcdef");
    // The line of a request is written after its answer went out.
    for (int i = 0; i < 100; ++i) {
        {
            // Locked in a block of its own so that the lock is free during the sleep; otherwise
            // the sink could not add the awaited line. The loop waits about a second at most.
            std::lock_guard lock(m);
            if (!lines.empty() && lines.back().find("GET /reset") != std::string::npos) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Put back before the checks, because the sink refers to local variables and a failed
    // assertion below leaves the function at once.
    ServerLog::setSink(previous);
    std::lock_guard lock(m);
    // With no lines collected, the search below would find no secret and prove nothing.
    ASSERT_GE(lines.size(), 8u);
    for (const auto& l : lines) {
        for (const std::string& secret : {std::string("hunter22"), std::string("wrong-one"), pid, device, uidCipher,
                                          passCipher, std::string("grace@example.com"),
                                          std::string("0123456789abcdef0123456789abcdef")})
            EXPECT_EQ(l.find(secret), std::string::npos) << l;
    }
    // The status directly follows the path, which shows that the query with the code was dropped.
    EXPECT_NE(lines.back().find("GET /reset 200"), std::string::npos) << lines.back();
}

} // namespace
} // namespace quenvar::test
