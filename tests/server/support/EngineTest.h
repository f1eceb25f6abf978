// Base of the HTTP-level tests: one case per engine ("sqlite", "postgresql"), each on a
// fresh database and server, with helpers that send the game's own requests.
#pragma once

#include "FieldCipher.h"
#include "JsonRequest.h"
#include "TestKeys.h"
#include "TestPostgres.h"
#include "TestServer.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <variant>

namespace quenvar::test {

using JsonField = std::pair<const char*, std::variant<std::string, const char*, int64_t, int, double>>;

// A compact JSON object of the members in order, as the game writes them.
inline std::string body(std::initializer_list<JsonField> fields) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    for (const auto& [name, value] : fields) {
        w.Key(name);
        // The generic lambda is compiled once for each alternative of the variant, so the writer
        // call is chosen by type: int and int64_t both end in Int64, while a double keeps its
        // fraction, so 10 is written as 10 and 10.0 as 10.0.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The length is passed along, so a string holding a zero byte is written whole;
                // the const char* branch stops at the terminator.
                if constexpr (std::is_same_v<T, std::string>) w.String(v.c_str(), rapidjson::SizeType(v.size()));
                else if constexpr (std::is_same_v<T, const char*>) w.String(v);
                else if constexpr (std::is_same_v<T, double>) w.Double(v);
                else w.Int64(int64_t(v));
            },
            value);
    }
    w.EndObject();
    return buffer.GetString();
}

// The cipher is built on the first call and shared by every later one.
inline const FieldCipher& testCipher() {
    static const FieldCipher cipher = *FieldCipher::fromKeyStrings(kModulus, kExponent, nullptr);
    return cipher;
}
// For the uid, pass and email members, which the account requests carry encrypted; the name goes
// as plain text.
inline std::string E(const std::string& text) { return testCipher().encrypt(text); }

// GoogleTest makes a new fixture object for each test and engine, so no folder, clock or server
// carries over from one case to the next.
class EngineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        db_ = freshDatabase(GetParam(), dir_.path());
        // A skip leaves this function only, with server_ still null, so a derived SetUp has to
        // check IsSkipped() before it goes on.
        if (db_.empty()) QUENVAR_SKIP_WITHOUT_POSTGRES();
        // The server shares this clock, so advancing clock_ in a test moves the server's time, and
        // a restart keeps the time reached.
        clock_ = std::make_shared<ManualClock>(kWednesdayNoon);
        server_ = std::make_unique<TestServer>(db_, dir_.path(), clock_);
    }
    void TearDown() override { server_.reset(); }

    // Restarts the server on the same database (a new process would see the same).
    void restart() {
        // Without this reset the new server would be built before the assignment destroyed the old
        // one, and both would run on the database at once.
        server_.reset();
        server_ = std::make_unique<TestServer>(db_, dir_.path(), clock_);
    }

    rapidjson::Document post(const std::string& path, const std::string& b) { return server_->post(path, b); }

    std::string newDevice() {
        auto a = post("/Score.svc/Rest/devid", body({{"game", "quenvar"}}));
        // EXPECT and not ASSERT, since the fatal macros work only in functions returning void.
        EXPECT_EQ(member(a, "status"), "success");
        return member(a, "devid");
    }
    std::string backup(const std::string& device, const std::string& name, double score,
                       const std::string& data = "") {
        auto a = post("/Score.svc/Rest/backup", body({{"game", "quenvar"},
                                                      {"did", device},
                                                      {"name", name},
                                                      {"city", "Lyon"},
                                                      {"cont", "France"},
                                                      {"data", data},
                                                      {"scr", score}}));
        return member(a, "status");
    }
    // The rank reads as place/total. With asc 0 the higher score leads: of two devices with 10 and
    // 20, the second gets "1/2" and the first "2/2".
    std::string myrank(const std::string& device, const char* report = "all", int asc = 0) {
        auto a = post("/Score.svc/Rest/myrank",
                      body({{"game", "quenvar"}, {"devID", device}, {"asc", asc}, {"ahead", 2}, {"report", report}}));
        EXPECT_EQ(member(a, "status"), "success");
        return member(a, "rank");
    }
    rapidjson::Document top(const std::string& device, const char* report, int cat, int count = 10, int asc = 0) {
        return post("/Score.svc/Rest/topscores", body({{"game", "quenvar"},
                                                       {"report", report},
                                                       {"did", device},
                                                       {"count", count},
                                                       {"asc", asc},
                                                       {"cat", cat}}));
    }
    // "name:scr,name:scr,..." of a topscores answer's list.
    static std::string names(const rapidjson::Document& a) {
        std::string out;
        auto it = a.FindMember("list");
        // Tells an answer without a list from one with an empty list, which gives "".
        if (it == a.MemberEnd() || !it->value.IsArray()) return "(no list)";
        for (const auto& row : it->value.GetArray()) {
            if (!out.empty()) out += ",";
            out += member(row, "name") + ":" + member(row, "scr");
        }
        return out;
    }

    std::string createAccount(const std::string& uid, const std::string& pass, const std::string& email,
                              const std::string& name = "Player") {
        auto a = post("/users.svc/Rest/account1",
                      body({{"name", name}, {"email", E(email)}, {"uid", E(uid)}, {"pass", E(pass)}, {"type", 1}}));
        // The server's error text is part of the result, so a failed comparison shows the reason.
        return member(a, "status") == "success" ? "success" : "error: " + member(a, "error");
    }
    // The pid when the login is valid, "no" when not, "error: ..." on an error answer.
    std::string login(const std::string& uid, const std::string& pass) {
        auto a = post("/users.svc/Rest/valid1", body({{"uid", E(uid)}, {"pass", E(pass)}}));
        // A refused login is still an answer with status success, so the status is checked before
        // valid is read.
        if (member(a, "status") != "success") return "error: " + member(a, "error");
        if (member(a, "valid") == "yes") return member(a, "pid");
        EXPECT_EQ(member(a, "valid"), "no");
        // A refusal must not give away the account's pid.
        EXPECT_FALSE(a.HasMember("pid"));
        return "no";
    }

    // Members are destroyed in reverse order, so the folder outlives the server working in it.
    TempDir dir_;
    std::string db_;
    std::shared_ptr<ManualClock> clock_;
    std::unique_ptr<TestServer> server_;
};

// Use it at namespace scope after the suite is declared. The last argument names each case after
// its engine, as in Engines/StorageTest.EverythingSurvivesARestart/sqlite, where a plain index
// would stand otherwise.
#define QUENVAR_ENGINES(Suite)                                                                       \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(std::string("sqlite"), std::string("postgresql")), \
                             [](const auto& info) { return info.param; })

} // namespace quenvar::test
