// The host's events into the core, called from Java through the real JNI binding: the login
// result and the stored account, the plain notifications, the challenge save and the backup
// answer.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "TestJvm.h"
#include "engine/runtime/Director.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"
#include "state/gameData.h"

namespace {

using bridge::callCore;
using bridge::Post;

class HostCallbacks : public bridge::BridgeTest {
protected:
    void SetUp() override {
        bridge::BridgeTest::SetUp();
        gameData* d = gameData::getData();
        d->uid = "old-uid";
        d->pwd = "old-pwd";
        d->pid = "old-pid";
        eng::SettingsStore::shared().setWriteListener([this](const std::string& key, const auto&) { writes.push_back(key); });
        capture.clear();
    }
    std::vector<std::string> writes;
};

TEST_F(HostCallbacks, SuccessfulLoginStoresTheAccountAndSaves) {
    callCore("ApiLoginResult", {u"ann@example.org", u"pw\U0001F511", u"p-77", u"true"});
    gameData* d = gameData::getData();
    EXPECT_EQ(d->uid, "ann@example.org");
    EXPECT_EQ(d->pwd, "pw\xF0\x9F\x94\x91");
    EXPECT_EQ(d->pid, "p-77");
    EXPECT_EQ(eng::SettingsStore::shared().getString("uid"), "ann@example.org");
    EXPECT_EQ(eng::SettingsStore::shared().getString("pid"), "p-77");
    EXPECT_EQ(eng::CredentialStore::shared().get("pwd"), "pw\xF0\x9F\x94\x91");
    EXPECT_FALSE(eng::SettingsStore::shared().has("pwd"));
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), "level");  // a whole save, not a few keys
    EXPECT_EQ(capture.posts, (std::vector<Post>{{"userloggedin", "1"}}));
}

// A failure, and a "success" that names no player (which would show "Logout" while nobody is
// logged in), change nothing and report a failed login.
TEST_F(HostCallbacks, FailedLoginChangesNothing) {
    const std::vector<const char16_t*> cases[] = {
        {u"new-uid", u"new-pwd", u"new-pid", u"false"},
        {u"new-uid", u"new-pwd", nullptr, u"true"},
        {u"new-uid", u"new-pwd", u"", u"true"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[2] ? bridge::utf16ToUtf8(args[2]) : "null");
        capture.clear();
        callCore("ApiLoginResult", args);
        gameData* d = gameData::getData();
        EXPECT_EQ(d->uid, "old-uid");
        EXPECT_EQ(d->pwd, "old-pwd");
        EXPECT_EQ(d->pid, "old-pid");
        EXPECT_TRUE(writes.empty());
        EXPECT_FALSE(eng::CredentialStore::shared().has("pwd"));
        EXPECT_EQ(capture.posts, (std::vector<Post>{{"userloggedin", "0"}}));
    }
}

int gRenames = 0;

// In the background the frame loop is stopped, so no frame's end writes the store: a login that
// arrives then must reach the disk during the call, as one write of the whole save.
TEST_F(HostCallbacks, ALoginInTheBackgroundReachesTheDiskAtOnce) {
    char pattern[] = "/tmp/quenvar_bridge_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/settings.txt";
    eng::SettingsStore& store = eng::SettingsStore::shared();
    ASSERT_TRUE(store.open(path));
    eng::Director::shared().stopFrameLoop();
    gRenames = 0;
    eng::storage::setBeforeRenameHook([](const std::string&) { ++gRenames; });
    callCore("ApiLoginResult", {u"ann", u"pw", u"p-9", u"true"});
    eng::storage::setBeforeRenameHook(nullptr);
    eng::SettingsStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getString("pid"), "p-9");
    EXPECT_EQ(reader.getString("uid"), "ann");
    EXPECT_EQ(gRenames, 1);
    eng::Director::shared().startFrameLoop();
    store.close();
    std::filesystem::remove_all(dir);
}

TEST_F(HostCallbacks, EventsBecomeNotifications) {
    struct Case {
        const char* entry;
        std::vector<const char16_t*> args;
        Post post;
    };
    const Case cases[] = {
        {"ApiNetworkConnect", {u"true"}, {"networkconnection", "1"}},
        {"ApiNetworkConnect", {u"false"}, {"networkconnection", "0"}},
        {"ApiLaunchMenuScreen", {u"ad closed"}, {"gotoMenuScreen", "ad closed"}},
        {"ApiLaunchMenuScreen", {nullptr}, {"gotoMenuScreen", ""}},
        {"ApiInAppAdResponse", {u"\u00fcber \U0001F600 100%s"}, {"assigninappads", "\xC3\xBC" "ber \xF0\x9F\x98\x80 100%s"}},
        {"ApiRankUpdate", {u"12", u"3"}, {"rankupdate", "12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        capture.clear();
        EXPECT_EQ(callCore(c.entry, c.args), std::nullopt);
        EXPECT_EQ(capture.posts, (std::vector<Post>{c.post}));
    }
    EXPECT_EQ(capture.debug, std::vector<std::string>{"Rank success: op: 3 12"});
    EXPECT_TRUE(writes.empty());
}

TEST_F(HostCallbacks, ChallengeSavesThenPostsWithoutPayload) {
    callCore("ApiStartChallenge", {u"weekly"});
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), "level");
    EXPECT_EQ(writes.back(), "referralbonus");
    EXPECT_EQ(capture.posts, (std::vector<Post>{{"challengestart", std::nullopt}}));
}

TEST_F(HostCallbacks, BackupAnswerIsAnEmptyStringAndTheRestDoNothing) {
    EXPECT_EQ(callCore("ApiOnBackup", {}), std::optional<std::string>(""));
    for (const char* entry : {"ApiScoreRestore", "ApiScoreUpdate", "ApiCoinUpdate", "ApiMiniGameDisabled"})
        EXPECT_EQ(callCore(entry, {u"1000"}), std::nullopt) << entry;
    EXPECT_TRUE(capture.posts.empty());
    EXPECT_TRUE(capture.debug.empty());
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(bridge::takeHostCalls().empty());  // no entry point calls back into the host
}

}  // namespace
