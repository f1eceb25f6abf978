// The application's call-ins without a Java VM: the launch's view, design size, frame
// interval and search paths; going to the background (state saved and on disk before the
// frame loop stops, music and effects paused) and back (music resumed, effects left paused);
// and the end of the application object (state saved, audio shut down).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/GameApp.h"
#include "host/javaInvoke.h"
#include "slot_GameSceneFixture.h"

namespace {

using namespace quenvar::test;

class AppLifecycle : public SlotScreenTest {
protected:
    eng::RecordingAudioBackend backend;
    std::vector<std::string> audio;                       // every audio request, in order
    std::vector<std::pair<std::string, bool>> keyWrites;  // key, frame loop running at the time

    void SetUp() override {
        SlotScreenTest::SetUp();
        ASSERT_EQ(javaInvoke::javaVM(), nullptr);
        eng::AudioEngine::shared().setBackend(&backend);
        eng::AudioEngine::shared().setListener([this](const eng::AudioEvent& e) { audio.push_back(e.kind); });
        eng::SettingsStore::shared().setWriteListener([this](const std::string& key, const eng::SettingsStore::Value&) {
            keyWrites.emplace_back(key, eng::Director::shared().isFrameLoopRunning());
        });
    }

    // What the settings file holds for "score" (the in-memory copy is dropped first).
    double scoreOnDisk() {
        eng::SettingsStore& store = eng::SettingsStore::shared();
        const std::string path = store.path();
        store.close();
        EXPECT_TRUE(store.open(path));
        return store.getDouble("score", -1);
    }
    bool wrote(const std::string& key) const {
        return std::any_of(keyWrites.begin(), keyWrites.end(), [&](const auto& w) { return w.first == key; });
    }
    const char* runningScreen() const {
        eng::Scene* s = eng::Director::shared().runningScene();
        if (s == nullptr || s->children().empty()) return "";
        auto* layer = dynamic_cast<GraphicsBase*>(s->children().at(0));
        return layer != nullptr ? layer->screenName() : "";
    }
};

TEST_F(AppLifecycle, LaunchSetsUpTheViewAndAsksTheHostBeforeTheStateExists) {
    GameApp app;
    ASSERT_EQ(gameData::mydata, nullptr);
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    eng::Director& director = eng::Director::shared();
    EXPECT_TRUE(director.hasView());
    EXPECT_EQ(director.viewTitle(), "My Game");
    EXPECT_EQ(director.frameSize().width, 1422);
    EXPECT_EQ(director.frameSize().height, 800);
    EXPECT_EQ(director.designSize().width, 1422);
    EXPECT_EQ(director.designSize().height, 800);
    EXPECT_EQ(director.frameInterval(), static_cast<double>(1.0f / 60));
    EXPECT_EQ(eng::FileResolver::shared().searchPaths(), (std::vector<std::string>{"", "ads1", "gfx", "fonts"}));

    // No VM: getFileDir, isAppOpenAdEnabled, then the state loads, then QueryConsent.
    std::vector<std::string> order;
    for (const std::string& line : logs.lines) {
        if (line.find("Failed to get JNIEnv.") != std::string::npos) order.push_back("host");
        if (line.rfind("score:", 0) == 0) order.push_back(line);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"host", "host", "score:500", "host"}));
    EXPECT_FALSE(gameData::getData()->appOpenAdEnabled);
    step.frames(1);
    EXPECT_STREQ(runningScreen(), "CrossAds");  // consent "" and no app-open ad
}

TEST_F(AppLifecycle, WithoutAdsTheConsentIsNotAskedAndTheSplashLeadsToTheGame) {
    struct Case {
        bool adSupported;
        int hostCalls;  // getFileDir, isAppOpenAdEnabled [, QueryConsent]
        const char* first;
    };
    for (const Case& c : {Case{true, 3, "CrossAds"}, Case{false, 2, "SplashScene"}}) {
        SCOPED_TRACE(c.adSupported);
        eng::SettingsStore::shared().setString("devid", "K1");  // no key request to count
        logs.lines.clear();
        gameData::bAdSupported = c.adSupported;
        GameApp app;
        app.applicationDidFinishLaunching();
        gameData::bAdSupported = true;
        step.frames(1);
        EXPECT_EQ(std::count_if(logs.lines.begin(), logs.lines.end(),
                                [](const std::string& l) { return l.find("Failed to get JNIEnv.") != std::string::npos; }),
                  c.hostCalls);
        EXPECT_STREQ(runningScreen(), c.first);
        if (!c.adSupported) {
            // The app-open ad is off (no host): the first poll, at 2 s, goes to the game.
            step.seconds(1.9);
            EXPECT_STREQ(runningScreen(), "SplashScene");
            step.seconds(0.2);
            EXPECT_STREQ(runningScreen(), "GameScene");
        }
        TearDown();
        SetUp();
    }
}

TEST_F(AppLifecycle, BackgroundSavesFirstAndForegroundResumesOnlyTheMusic) {
    GameApp app;
    app.applicationDidFinishLaunching();
    step.frames(1);
    gameData* data = gameData::getData();
    data->score = 4321;
    eng::AudioEngine::shared().playBackgroundMusic("sfx/music.mp3");
    eng::AudioEngine::shared().playEffect("sfx/notify.mp3");
    keyWrites.clear();
    audio.clear();

    app.applicationDidEnterBackground();
    ASSERT_TRUE(wrote("score"));
    ASSERT_TRUE(wrote("level"));
    for (const auto& w : keyWrites) EXPECT_TRUE(w.second) << w.first << " written after the loop stopped";
    EXPECT_FALSE(eng::SettingsStore::shared().hasPendingWrites());
    EXPECT_FALSE(data->inForeground);
    EXPECT_FALSE(eng::Director::shared().isFrameLoopRunning());
    EXPECT_TRUE(backend.musicPaused);
    EXPECT_TRUE(backend.effectsPaused);
    EXPECT_EQ(audio, (std::vector<std::string>{"music-pause", "effects-pause"}));
    const uint64_t frames = eng::Director::shared().frameCount();
    step.frames(30);
    EXPECT_EQ(eng::Director::shared().frameCount(), frames);  // nothing runs while away
    EXPECT_EQ(scoreOnDisk(), 4321);

    audio.clear();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(data->inForeground);
    EXPECT_TRUE(eng::Director::shared().isFrameLoopRunning());
    EXPECT_FALSE(backend.musicPaused);
    EXPECT_TRUE(backend.effectsPaused);
    EXPECT_EQ(audio, std::vector<std::string>{"music-resume"});
    step.frames(1);
    EXPECT_EQ(eng::Director::shared().frameCount(), frames + 1);
}

TEST_F(AppLifecycle, EndOfTheApplicationSavesAndShutsTheAudioDown) {
    {
        GameApp app;
        app.applicationDidFinishLaunching();
        step.frames(1);
        gameData::getData()->score = 777;
        gameData::getData()->bet = 4;
        keyWrites.clear();
        audio.clear();
    }
    EXPECT_TRUE(wrote("score"));
    EXPECT_TRUE(wrote("bet"));
    EXPECT_FALSE(eng::SettingsStore::shared().hasPendingWrites());
    EXPECT_EQ(audio.back(), "audio-end");
    EXPECT_EQ(backend.shutdowns, 1u);
    EXPECT_EQ(scoreOnDisk(), 777);
    EXPECT_EQ(eng::SettingsStore::shared().getInt("bet", 0), 4);

    // An application that ends before any state exists writes nothing and creates none.
    gameData::destroyForTests();
    keyWrites.clear();
    { GameApp idle; }
    EXPECT_EQ(gameData::mydata, nullptr);
    EXPECT_TRUE(keyWrites.empty());
    EXPECT_EQ(backend.shutdowns, 2u);
}

}  // namespace
