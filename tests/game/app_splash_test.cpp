// The splash screen's start-up score client: one per run, however often the splash screen is
// built, so that no second client answers the score service's replies again.
#include "app/SplashScene.h"
#include "online/LeaderboardScene.h"
#include "slot_GameSceneFixture.h"

namespace {

using namespace quenvar::test;

class SplashClient : public SlotScreenTest {};

TEST_F(SplashClient, OneStartUpClientPerRun) {
    gameData::getData()->devid = "K1";  // no key request (and no host to send it to)
    SplashScene::scene();
    LeaderboardScene* first = SplashScene::leaderboard;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LeaderboardScene::UIType, 3);
    eng::AutoreleasePool::current().drain();  // the splash screen is gone, the client stays
    EXPECT_EQ(SplashScene::leaderboard, first);
    EXPECT_FALSE(first->isRunning());  // still alive (the sanitizer build checks), never shown
    SplashScene::scene();
    EXPECT_EQ(SplashScene::leaderboard, first);
}

}  // namespace
