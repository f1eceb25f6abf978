// What one test leaves in the process's instances is gone when the next test starts. The first
// test changes every process-wide instance of the engine and the game; the second, run after it,
// finds each one as a freshly started game does. Skipping any instance's reset fails the second.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/CrossAds.h"
#include "app/SplashScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/base/Ref.h"
#include "engine/base/Text.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/InputObserver.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/ScreenCapture.h"
#include "engine/runtime/Seams.h"
#include "engine/runtime/TextureCache.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/Scene.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"
#include "host/HostTraffic.h"
#include "online/BackupLine.h"
#include "online/LeaderboardScene.h"
#include "online/LoginDialog.h"
#include "online/OnlineRequest.h"
#include "slot/GameScene.h"
#include "state/gameData.h"
#include "game/app/DesignSize.h"
#include "tests/common/FrameStepper.h"
#include "ui/gameSound.h"
#include "tests/common/TempFolder.h"

namespace quenvar::test {
namespace {

// What the first test installed, kept where the second can see whether it is still called.
int g_sinkLines = 0, g_inputs = 0, g_requests = 0, g_captures = 0, g_clockReads = 0;

// The first test installs counting callbacks and changes settings, and the second copies the
// counters, uses the same services and expects the counts to stand still. The counters, the
// installed objects and the folder name are globals because they have to outlive the first test.
// The order is essential: both tests must run in one process with the changing one first, since
// the second on its own has nothing left over to find. Neither test calls the reset itself; it
// runs around every test.
class CountingSink : public eng::LogSink {
public:
    void debugLine(const std::string&) override { ++g_sinkLines; }
    void priorityLine(int, const std::string&, const std::string&) override { ++g_sinkLines; }
};

// Works exactly like the headless backend apart from its name, which is how the second test tells
// whether it is still installed.
class NamedBackend : public eng::HeadlessBackend {
public:
    const char* name() const override { return "installed by a test"; }
};

// Has nothing to do when called; the test only needs some application object to install and later
// find gone.
class IdleApp : public eng::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The engine is handed plain pointers to these objects. If they were local to the first test, a
// skipped reset would leave the engine pointing at destroyed objects instead of failing a check.
CountingSink g_sink;
NamedBackend g_backend;
IdleApp g_app;
std::string g_folder;

// Only the address is used, as the identity of an observer and of a sender; the value means
// nothing.
const int kObserverTag = 0;

TEST(ProcessReset, AFirstTestChangesEveryProcessWideInstance) {
    g_folder = quenvar::test::makeTempFolder("quenvar_reset_");
    ASSERT_FALSE(g_folder.empty());
    // No fixture of its own: what it changes is undone by the reset around every test.
    eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
    eng::FileResolver::shared().setSearchPaths({"gfx"});
    ASSERT_TRUE(eng::SettingsStore::shared().open(g_folder + "/settings.json"));
    ASSERT_TRUE(eng::CredentialStore::shared().open(g_folder + "/credentials"));
    eng::SettingsStore::shared().setInt("probe", 1);
    eng::SettingsStore::shared().setWriteListener([](const std::string&, const eng::SettingsStore::Value&) {});
    ASSERT_TRUE(eng::CredentialStore::shared().set("probe", "secret"));

    // Screens: a running scene with a focused edit box, and both background score clients.
    eng::Scene* scene = eng::Scene::create();
    eng::EditBox* box = eng::EditBox::create({200, 40}, "coins_icon.png");
    scene->addChild(box);
    eng::Director::shared().runWithScene(scene);
    // A few frames make the scene the running one and leave the frame count above zero, so the
    // second test's check for 0 means something.
    for (int i = 0; i < 3; ++i) eng::Director::shared().stepFrame(kFrame);
    box->focus();
    ASSERT_EQ(eng::EditBox::focused(), box);
    SplashScene::leaderboard = LeaderboardScene::create();
    // The static pointer needs a reference of its own, because a newly created object is otherwise
    // held only by the autorelease pool. The reset has to give this reference back as well as
    // clear the pointer.
    SplashScene::leaderboard->retain();
    GameScene::leaderboardObj = LeaderboardScene::create();
    GameScene::leaderboardObj->retain();

    // The game's state and switches.
    gameData::getData()->score = 123456;
    // Every value set in this block differs from the one the second test expects, for example a
    // market of 7 against 1, so a switch that is not reset cannot pass by chance.
    gameData::bAdSupported = false;
    gameData::DownloadMarket = 7;
    gameSound::bSound = gameSound::bEffect = gameSound::bMusic = false;
    gameSound::pref = "elsewhere/";
    CrossAds::orientation = 0;
    LeaderboardScene::UIType = 3;
    GameScene::bFirst = false;
    LoginDialog::modulus = LoginDialog::delement = "changed by a test";

    // The engine's services and seams.
    ASSERT_NE(eng::TextureCache::shared().addImage("coins_icon.png"), nullptr);
    eng::NotificationCenter::shared().addObserver(&kObserverTag, "probe", [](eng::Ref*) {});
    eng::NotificationCenter::shared().setPostListener([](const std::string&, eng::Ref*) {});
    eng::AudioEngine::shared().playBackgroundMusic("sfx/music.mp3");
    // The capture is only requested here and is left pending. The second test completes pending
    // captures and expects this callback not to run.
    eng::captureScreen([](bool, const std::string&) { ++g_captures; }, g_folder + "/never.png");
    // The comma operator counts the reading first and then returns the fixed time of 42.
    eng::setWallClock([] { return ++g_clockReads, int64_t(42); });
    eng::setRandomSource([] { return 7u; });
    eng::setLogSink(&g_sink);
    eng::setApplication(&g_app);
    eng::setBackend(&g_backend);
    eng::setInputObserver([](const eng::InputEvent&) { ++g_inputs; });
    OnlineRequest::setListener([](const std::string&, const std::string&, const std::string&) { ++g_requests; });
    setHostTrafficObserver({[](const char*, const HostValue&, const std::string&) {}, {}});
    // The result is dropped on purpose: the new object stays in the autorelease pool, which the
    // next test must find empty.
    eng::Text::createWithString("pooled");
    BackupLine::shared().send(&kObserverTag, "{}");
    BackupLine::shared().send(&kObserverTag, "{}");  // waits behind the first

    // These checks make sure that the changes really took effect; without them the second test
    // could pass because nothing had been installed.
    EXPECT_TRUE(hostTrafficObserved());
    EXPECT_EQ(eng::wallClockSeconds(), 42);
    EXPECT_EQ(eng::AutoreleasePool::current().size() > 0, true);
    EXPECT_EQ(BackupLine::shared().waiting(), 1u);
}

TEST(ProcessReset, TheNextTestFindsEveryInstanceAsTheGameStartsIt) {
    // The counters themselves are not reset, and the clock's is already above zero from the
    // reading in the first test. The later checks therefore compare with these copies and not with
    // 0.
    const int sinkLines = g_sinkLines, inputs = g_inputs, requests = g_requests, clockReads = g_clockReads;

    eng::Director& director = eng::Director::shared();
    EXPECT_EQ(director.runningScene(), nullptr);
    EXPECT_EQ(director.sceneCount(), 0u);
    EXPECT_EQ(director.frameCount(), 0u);
    EXPECT_EQ(director.designSize(), eng::Size(kDesignWidth, kDesignHeight));  // the fixture's
    EXPECT_EQ(eng::EditBox::focused(), nullptr);
    EXPECT_EQ(SplashScene::leaderboard, nullptr);
    EXPECT_EQ(GameScene::leaderboardObj, nullptr);

    EXPECT_EQ(gameData::mydata, nullptr);
    EXPECT_TRUE(gameData::bAdSupported);
    EXPECT_EQ(gameData::DownloadMarket, 1);
    EXPECT_TRUE(gameSound::bSound && gameSound::bEffect && gameSound::bMusic);
    EXPECT_EQ(gameSound::pref, "sfx/");
    EXPECT_EQ(CrossAds::orientation, 1);
    EXPECT_EQ(LeaderboardScene::UIType, 0);
    EXPECT_TRUE(GameScene::bFirst);
    // The check is only that the first test's marker is gone; the values the dialog starts with
    // are not spelled out here.
    EXPECT_NE(LoginDialog::modulus, "changed by a test");
    EXPECT_NE(LoginDialog::delement, "changed by a test");

    EXPECT_EQ(eng::TextureCache::shared().count(), 0u);
    EXPECT_EQ(eng::FileResolver::shared().assetRoot(), ".");
    EXPECT_TRUE(eng::FileResolver::shared().searchPaths().empty());
    EXPECT_EQ(eng::NotificationCenter::shared().observerCount("probe"), 0u);
    EXPECT_FALSE(eng::AudioEngine::shared().isMusicPlaying());
    EXPECT_TRUE(eng::SettingsStore::shared().path().empty());
    EXPECT_FALSE(eng::SettingsStore::shared().has("probe"));
    EXPECT_FALSE(eng::SettingsStore::shared().isWriteThrough());
    EXPECT_FALSE(eng::CredentialStore::shared().has("probe"));
    // Checked before the calls further down, which may put new objects into the pool.
    EXPECT_EQ(eng::AutoreleasePool::current().size(), 0u);
    EXPECT_STREQ(eng::backend().name(), "headless");
    EXPECT_EQ(eng::application(), nullptr);
    EXPECT_FALSE(hostTrafficObserved());
    EXPECT_EQ(BackupLine::shared().waiting(), 0u);
    EXPECT_EQ(eng::NotificationCenter::shared().observerCount("httpresponse"), 1u);  // the line's own

    // What the first test installed is no longer called.
    eng::wallClockSeconds();
    EXPECT_EQ(g_clockReads, clockReads);
    eng::log("a line for whatever sink is installed");
    EXPECT_EQ(g_sinkLines, sinkLines);
    eng::notifyInput(eng::InputEvent{});
    EXPECT_EQ(g_inputs, inputs);
    OnlineRequest::send("probe", "/probe", "{}");
    EXPECT_EQ(g_requests, requests);
    eng::completePendingCaptures();
    // Compared with 0 directly, since the first test never let its capture complete.
    EXPECT_EQ(g_captures, 0);

    std::error_code ignored;
    // The error code overload reports a failure instead of throwing, so a folder that cannot be
    // removed does not fail the test.
    std::filesystem::remove_all(g_folder, ignored);
}

}  // namespace
}  // namespace quenvar::test
