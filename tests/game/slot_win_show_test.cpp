// The win presentation over the slot machine screen: the count-up runs over the win label
// without changing its text, the pay badge and celebration stay out of the screen's node list,
// and nothing of it ever takes a touch.
#include <algorithm>
#include <functional>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "slot/WinShow.h"
#include "slot_GameSceneFixture.h"

namespace {

using namespace quenvar::test;

class WinShowTest : public SlotScreenTest {
protected:
    WinShow* show() const {
        for (eng::Node* child : game->children())
            if (auto* s = dynamic_cast<WinShow*>(child)) return s;
        return nullptr;
    }
    // Every node below the screen, depth first.
    static void each(eng::Node* node, const std::function<void(eng::Node*)>& visit) {
        visit(node);
        for (eng::Node* child : node->children()) each(child, visit);
    }
};

TEST(WinShowCountUp, RisesQuicklyThenSettlesOnTheSum) {
    struct Case {
        int coins;
        float minSeconds, maxSeconds;
    };
    for (const Case& c : {Case{12, 0.6f, 0.9f}, Case{2542, 1.5f, 1.8f}, Case{32430, 1.9f, 2.0f}, Case{900000000, 2.0f, 2.0f}}) {
        const float d = WinShow::countUpSeconds(c.coins);
        EXPECT_GE(d, c.minSeconds) << c.coins;
        EXPECT_LE(d, c.maxSeconds) << c.coins;
        EXPECT_EQ(WinShow::countUpValue(c.coins, 0), 0);
        EXPECT_EQ(WinShow::countUpValue(c.coins, d), c.coins);
        EXPECT_EQ(WinShow::countUpValue(c.coins, d + 5), c.coins);
        EXPECT_GT(WinShow::countUpValue(c.coins, d / 2), c.coins / 2);  // eased out: past half at half time
        int last = 0;
        for (float t = 0; t <= d; t += d / 50) {
            const int v = WinShow::countUpValue(c.coins, t);
            EXPECT_GE(v, last);
            EXPECT_LE(v, c.coins);
            last = v;
        }
    }
    EXPECT_EQ(WinShow::countUpSeconds(0), 0.0f);
    EXPECT_EQ(WinShow::countUpValue(0, 1), 0);
}

TEST_F(WinShowTest, AWinCountsUpOverTheLabelWhichKeepsTheCreditedSum) {
    openGame([](gameData* d) { d->score = 5000; });
    WinShow* s = show();
    ASSERT_NE(s, nullptr);
    // The show draws its own pictures: nothing of it is a child the screen lists.
    EXPECT_TRUE(s->children().empty());
    randoms = {0, 0, 0, 5, 7};  // three GEMs and three SEVENs
    game->button_spin(nullptr);
    finishSpin();
    step.frames(1);
    ASSERT_GT(game->lastWin, 0);
    EXPECT_EQ(game->winLabel->string(), std::to_string(game->lastWin));  // credited at once
    EXPECT_TRUE(s->countingUp());
    EXPECT_EQ(game->winLabel->opacity(), 0);  // the count-up is drawn in its place
    step.seconds(WinShow::countUpSeconds(game->lastWin) + 0.1);
    EXPECT_FALSE(s->countingUp());
    EXPECT_EQ(game->winLabel->opacity(), 255);
    EXPECT_EQ(game->winLabel->string(), std::to_string(game->lastWin));
}

// A Big Win popup is celebrated over the screen, and its Collect button still takes the tap
// (these stops also award free spins: their popup follows, celebrated too).
TEST_F(WinShowTest, ABigWinIsCelebratedAndItsPopupStillTakesTheTap) {
    openGame([](gameData* d) { d->score = 5000; });
    WinShow* s = show();
    ASSERT_NE(s, nullptr);
    randoms = {10, 10, 10, 10, 10};
    game->button_spin(nullptr);
    step.seconds(2.7);
    ASSERT_TRUE(game->popupOpen) << "the scripted stops must land a Big Win";
    EXPECT_TRUE(s->celebrating());
    int highest = 0;
    for (eng::Node* child : game->children()) highest = std::max(highest, child->zOrder());
    EXPECT_EQ(s->zOrder(), highest);  // drawn over the popup while it celebrates
    // Collect, where the player taps it (design point (566, 615), top-left origin).
    eng::EventDispatcher& input = eng::Director::shared().eventDispatcher();
    input.touchBegan(0, eng::Vec2(566, 800 - 615));
    input.touchEnded(0, eng::Vec2(566, 800 - 615));
    step.seconds(1.0);
    bool bigWinShows = false, freeSpinsShow = false;
    each(game, [&](eng::Node* n) {
        auto* sprite = dynamic_cast<eng::Sprite*>(n);
        if (sprite && sprite->isVisible() && sprite->file() == "big_win.png") bigWinShows = true;
        if (sprite && sprite->isVisible() && sprite->file() == "you_win_after_bonus.png") freeSpinsShow = true;
    });
    EXPECT_FALSE(bigWinShows) << "Collect did not take the tap";
    EXPECT_EQ(s->celebrating(), freeSpinsShow);
}

}  // namespace
