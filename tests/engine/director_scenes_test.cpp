// Director: scene changes at the start of the next frame, the push/pop stack, ending, the
// stopped frame loop, and what one frame does in which order.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/ProcessReset.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/ScreenCapture.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/DesignSize.h"
#include "tests/common/FrameStepper.h"
#include "tests/common/TempFolder.h"

namespace {

using namespace eng;
using quenvar::test::FrameStepper;

class DirectorScenes : public ::testing::Test {
protected:
    Director& d = Director::shared();
    FrameStepper step;  // resets the director
    std::vector<Scene*> told;
    void SetUp() override {
        d.setSceneListener([this](Scene* s) { told.push_back(s); });
    }
};

TEST_F(DirectorScenes, ASceneChangeTakesEffectAtTheStartOfTheNextFrame) {
    RefPtr<Scene> first(Scene::create()), second(Scene::create());
    d.runWithScene(first.get());
    EXPECT_EQ(d.runningScene(), nullptr);
    step.frames(1);
    EXPECT_EQ(d.runningScene(), first.get());
    EXPECT_TRUE(first->isRunning());

    // Asked for inside a frame: the old scene runs the rest of that frame.
    std::vector<Scene*> seenLaterInFrame;
    first->scheduleOnce([&](float) { d.replaceScene(second.get()); }, 0, "swap");
    d.scheduler().schedule([&](float) { seenLaterInFrame.push_back(d.runningScene()); }, this, "watch");
    step.frames(1);
    EXPECT_EQ(seenLaterInFrame, (std::vector<Scene*>{first.get()}));
    EXPECT_EQ(d.runningScene(), first.get());
    step.frames(1);
    EXPECT_EQ(d.runningScene(), second.get());
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(d.sceneCount(), 1u);
    EXPECT_EQ(told, (std::vector<Scene*>{first.get(), second.get()}));
}

TEST_F(DirectorScenes, PushAndPopKeepTheSceneBelowAndPoppingTheLastEnds) {
    RefPtr<Scene> game(Scene::create()), board(Scene::create());
    d.runWithScene(game.get());
    step.frames(1);
    d.pushScene(board.get());
    step.frames(1);
    EXPECT_EQ(d.sceneCount(), 2u);
    EXPECT_EQ(d.runningScene(), board.get());
    EXPECT_FALSE(game->isRunning());
    d.popScene();
    step.frames(1);
    EXPECT_EQ(d.runningScene(), game.get());
    EXPECT_TRUE(game->isRunning());
    EXPECT_FALSE(board->isRunning());
    d.popScene();
    step.frames(1);
    EXPECT_TRUE(d.hasEnded());
    EXPECT_EQ(d.sceneCount(), 0u);
    EXPECT_EQ(told, (std::vector<Scene*>{game.get(), board.get(), game.get(), nullptr}));
}

TEST_F(DirectorScenes, EndEmptiesTheStackNextFrameAndStopsTheLoop) {
    RefPtr<Scene> a(Scene::create()), b(Scene::create());
    d.runWithScene(a.get());
    step.frames(1);
    d.pushScene(b.get());
    step.frames(1);
    int ticks = 0;
    d.scheduler().schedule([&](float) { ++ticks; }, this, "tick");
    d.end();
    d.replaceScene(a.get());  // too late: ending wins
    EXPECT_EQ(d.sceneCount(), 2u);
    step.frames(3);
    EXPECT_TRUE(d.hasEnded());
    EXPECT_EQ(d.sceneCount(), 0u);
    EXPECT_EQ(d.runningScene(), nullptr);
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(told.back(), nullptr);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(d.frameCount(), 2u);
}

TEST_F(DirectorScenes, NothingHappensWhileTheFrameLoopIsStopped) {
    RefPtr<Scene> a(Scene::create());
    d.runWithScene(a.get());
    int ticks = 0;
    d.scheduler().schedule([&](float) { ++ticks; }, this, "tick");
    d.stopFrameLoop();
    step.frames(5);
    EXPECT_EQ(d.runningScene(), nullptr);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(d.frameCount(), 0u);
    d.startFrameLoop();
    step.frames(2);
    EXPECT_EQ(d.runningScene(), a.get());
    EXPECT_EQ(ticks, 2);
    EXPECT_DOUBLE_EQ(d.elapsed(), 2.0 * static_cast<double>(quenvar::test::kFrame));
}

// One frame: actions, then timers, then drawing and captures, then the store's flush, then the pool.
TEST_F(DirectorScenes, AFrameRunsActionsTimersCaptureFlushAndDrainInThatOrder) {
    const std::string dir = quenvar::test::makeTempFolder("quenvar-director-");
    ASSERT_FALSE(dir.empty());
    const std::string store = std::string(dir) + "/settings.txt";
    const std::string shot = std::string(dir) + "/shot.png";
    ASSERT_TRUE(SettingsStore::shared().open(store));

    RefPtr<Scene> scene(Scene::create());
    d.runWithScene(scene.get());
    std::vector<std::string> order;
    scene->runAction(CallFunc::create([&] { order.push_back("action"); }));
    scene->scheduleOnce(
        [&](float) {
            order.push_back("timer");
            SettingsStore::shared().setInt("coins", 7);
            captureScreen([&](bool ok, const std::string& path) {
                order.push_back(std::string("capture ") + (ok ? "ok " : "failed ") + path);
                order.push_back(SettingsStore::shared().hasPendingWrites() ? "store not yet flushed" : "store flushed");
            }, shot);
            Node::create();  // only the pool holds it: gone at the end of the frame
        },
        0, "once");
    step.frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"action", "timer", "capture ok " + shot, "store not yet flushed"}));
    EXPECT_FALSE(SettingsStore::shared().hasPendingWrites());
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
    struct stat st {};
    EXPECT_EQ(stat(shot.c_str(), &st), 0);

    SettingsStore::shared().close();
    ASSERT_TRUE(SettingsStore::shared().open(store));
    EXPECT_EQ(SettingsStore::shared().getInt("coins"), 7);
    SettingsStore::shared().close();
    unlink(shot.c_str());
    unlink(store.c_str());
    rmdir(dir.c_str());
}

// The engine has no design size of its own: a screen laid out before whoever starts the engine
// handed one over stops the process with the reason, instead of placing nodes on an empty view.
TEST(DirectorDesign, LayingOutWithoutADesignSizeStopsWithTheReason) {
    EXPECT_DEATH(
        {
            eng::resetProcess();
            Scene::create();
        },
        "asked for the design size before one was set");
    EXPECT_DEATH(Director::shared().setDesignResolution(Size(0, 800), ResolutionPolicy::ExactFit),
                 "design size of 0.* cannot be laid out on");
    // The fixture's size stays for the test itself.
    EXPECT_EQ(Director::shared().winSize(), Size(kDesignWidth, kDesignHeight));
}

}  // namespace
