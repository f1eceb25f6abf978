// The win presentation over the slot machine screen: the count-ups run over the win label and
// over an award popup's coins without changing their text, and tick while they run; the pay
// badge and celebration stay out of the screen's node list, and nothing of it ever takes a
// touch.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/ScreenCapture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "popup_helpers.h"
#include "slot/WinShow.h"
#include "slot_GameSceneFixture.h"

namespace {

using namespace quenvar::test;

// Keeps the quads a node draws.
class QuadRecorder : public eng::Renderer {
public:
    void drawQuad(const eng::Quad& q) override { quads.push_back(q); }
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    std::vector<eng::Quad> quads;
};

class WinShowTest : public SlotScreenTest {
protected:
    eng::RecordingAudioBackend audio;
    void SetUp() override {
        SlotScreenTest::SetUp();
        eng::AudioEngine::shared().setBackend(&audio);
    }
    void TearDown() override {
        SlotScreenTest::TearDown();
        eng::AudioEngine::shared().setBackend(nullptr);
    }

    // The number the show draws in the game's bitmap font this frame, read back glyph by
    // glyph ("" when it draws no text; '?' for a glyph that is not a digit).
    std::string numberDrawn() const {
        QuadRecorder reference;
        eng::RefPtr<eng::BitmapLabel> digits(eng::BitmapLabel::create("0123456789", "fonts/font.fnt"));
        digits->visit(reference, eng::Transform(), 255);
        EXPECT_EQ(reference.quads.size(), 10u) << "one quad a digit";
        if (reference.quads.size() != 10u) return "";
        QuadRecorder drawn;
        show()->visit(drawn, game->nodeToWorldTransform(), 255);
        std::string number;
        for (const eng::Quad& q : drawn.quads) {
            if (q.texture != reference.quads[0].texture) continue;
            char c = '?';
            for (int d = 0; d < 10; ++d) {
                const eng::Rect& r = reference.quads[size_t(d)].src;
                if (q.src.origin.x == r.origin.x && q.src.origin.y == r.origin.y) c = char('0' + d);
            }
            number += c;
        }
        return number;
    }

    ExitLayer* openAward(int type, int coins) {
        ExitLayer* popup = ExitLayer::create();
        popup->getPopUpLayer(game, type, coins, 10, 3);
        presentOver(game, popup);
        return popup;
    }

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

// The pay badge (170 x 56) of every win line stays inside the reel window and off the line's
// last stretch, from the fourth reel's symbol to the fifth's, so the line reads to its end.
TEST(WinShowPay, TheBadgeKeepsOffTheLinesLastStretch) {
    const float rowY[3] = {381, 572, 190};  // middle, bottom, top row centres
    for (int line = 0; line < 20; ++line) {
        const eng::Vec2 c = WinShow::payBadgeCentre(line);
        const eng::Rect badge(c.x - 85, c.y - 28, 170, 56);
        EXPECT_GE(badge.minY(), 100) << "line " << line + 1;
        EXPECT_LE(badge.maxY(), 660) << "line " << line + 1;
        const float y3 = rowY[GameScene::arrIndex[size_t(line) * 5 + 3]];
        const float y4 = rowY[GameScene::arrIndex[size_t(line) * 5 + 4]];
        int crossed = 0;
        for (int k = 0; k <= 50; ++k) {
            const float t = float(k) / 50;
            crossed += badge.contains(eng::Vec2(915 + 204 * t, y3 + (y4 - y3) * t));
        }
        EXPECT_EQ(crossed, 0) << "line " << line + 1 << "'s pay covers the line";
    }
}

TEST(CountUpPace, RisesQuicklyThenSettlesOnTheSum) {
    struct Case {
        int coins;
        float minSeconds, maxSeconds;
    };
    for (const Case& c : {Case{12, 0.6f, 0.9f}, Case{2542, 1.5f, 1.8f}, Case{32430, 1.9f, 2.0f}, Case{900000000, 2.0f, 2.0f}}) {
        const float d = CountUp::seconds(c.coins);
        EXPECT_GE(d, c.minSeconds) << c.coins;
        EXPECT_LE(d, c.maxSeconds) << c.coins;
        EXPECT_EQ(CountUp::valueAt(c.coins, 0), 0);
        EXPECT_EQ(CountUp::valueAt(c.coins, d), c.coins);
        EXPECT_EQ(CountUp::valueAt(c.coins, d + 5), c.coins);
        EXPECT_GT(CountUp::valueAt(c.coins, d / 2), c.coins / 2);  // eased out: past half at half time
        int last = 0;
        for (float t = 0; t <= d; t += d / 50) {
            const int v = CountUp::valueAt(c.coins, t);
            EXPECT_GE(v, last);
            EXPECT_LE(v, c.coins);
            last = v;
        }
    }
    EXPECT_EQ(CountUp::seconds(0), 0.0f);
    EXPECT_EQ(CountUp::valueAt(0, 1), 0);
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
    EXPECT_EQ(count(effects, "sfx/count_up.wav"), 1);
    EXPECT_EQ(audio.loopsPlaying.size(), 1u) << "it ticks while it counts";
    step.seconds(CountUp::seconds(game->lastWin) + 0.1);
    EXPECT_FALSE(s->countingUp());
    EXPECT_TRUE(audio.loopsPlaying.empty()) << "the ticking stops with the count";
    EXPECT_EQ(game->winLabel->opacity(), 255);
    EXPECT_EQ(game->winLabel->string(), std::to_string(game->lastWin));
}

// Each award popup counts its coins up from 0 once its zoom-in is over, drawn over its amount
// label, which keeps the sum; the count ticks, ends by itself and leaves the popup waiting.
TEST_F(WinShowTest, AnAwardPopupsCoinsCountUpOverItsLabelAndTickUntilTheSum) {
    struct Case {
        int type, coins;
    };
    openGame([](gameData* d) { d->score = 5000; });
    WinShow* s = show();
    ASSERT_NE(s, nullptr);
    for (const Case& c : {Case{1, 10000}, Case{2, 1500}, Case{4, 20000}}) {
        SCOPED_TRACE(c.type);
        effects.clear();
        ExitLayer* popup = openAward(c.type, c.coins);
        step.seconds(0.9);
        EXPECT_FALSE(s->awardCount().running()) << "nothing counts during the zoom-in";
        EXPECT_TRUE(audio.loopsPlaying.empty());
        step.seconds(0.15);
        ASSERT_NE(popup->amountLabel, nullptr);
        const std::string sum = std::to_string(c.coins);
        ASSERT_TRUE(s->awardCount().running());
        EXPECT_EQ(s->awardCount().label(), popup->amountLabel);
        EXPECT_EQ(popup->amountLabel->opacity(), 0);
        EXPECT_EQ(count(effects, "sfx/count_up.wav"), 1);
        EXPECT_EQ(audio.loopsPlaying.size(), 1u);
        std::vector<int> drawn;
        for (int frame = 0; frame < 180 && s->awardCount().running(); ++frame) {
            EXPECT_EQ(popup->amountLabel->string(), sum);
            const std::string number = numberDrawn();
            ASSERT_FALSE(number.empty());
            ASSERT_EQ(number.find('?'), std::string::npos) << number;
            drawn.push_back(std::stoi(number));
            step.frames(1);
        }
        EXPECT_FALSE(s->awardCount().running()) << "the count ends by itself";
        ASSERT_GT(drawn.size(), 30u);
        EXPECT_LT(drawn.front(), c.coins / 4);
        EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
        EXPECT_GE(drawn.back(), c.coins * 99 / 100);
        EXPECT_LE(drawn.back(), c.coins);
        EXPECT_LE(drawn.size(), size_t(CountUp::seconds(c.coins) * 60) + 2);
        // Done: the label itself shows the sum, nothing is drawn over it, the ticking stopped,
        // and the popup still waits for Collect.
        EXPECT_EQ(numberDrawn(), "");
        EXPECT_EQ(popup->amountLabel->opacity(), 255);
        EXPECT_EQ(popup->amountLabel->string(), sum);
        EXPECT_TRUE(audio.loopsPlaying.empty());
        EXPECT_EQ(popup->parent(), game);
        step.seconds(1.0);
        EXPECT_FALSE(s->awardCount().running()) << "a popup counts once";
        EXPECT_EQ(count(effects, "sfx/count_up.wav"), 1);
        popup->removeFromParent();
        game->popupOpen = false;
        step.frames(1);
    }
}

// A tap on Collect while the coins count is taken: the popup pays and closes, and the count and
// its ticking end with it.
TEST_F(WinShowTest, CollectDuringTheCountUpPaysAndStopsTheTicking) {
    openGame([](gameData* d) { d->score = 700; });
    WinShow* s = show();
    ASSERT_NE(s, nullptr);
    eng::RefPtr<ExitLayer> popup(openAward(2, 1500));
    step.seconds(1.1);
    ASSERT_TRUE(s->awardCount().running());
    ASSERT_EQ(audio.loopsPlaying.size(), 1u);
    // Collect, where the player taps it (design point (566, 615), top-left origin).
    eng::EventDispatcher& input = eng::Director::shared().eventDispatcher();
    input.touchBegan(0, eng::Vec2(566, 800 - 615));
    input.touchEnded(0, eng::Vec2(566, 800 - 615));
    EXPECT_EQ(state()->score, 2200);
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_FALSE(game->popupOpen);
    step.frames(1);
    EXPECT_FALSE(s->awardCount().running());
    EXPECT_FALSE(s->ticking());
    EXPECT_TRUE(audio.loopsPlaying.empty());
    EXPECT_EQ(popup->amountLabel->string(), "1500");
}

// Sharing while an award popup's coins still count: the picture is taken with the credited sum
// on the popup, not a number on its way there, and the ticking stops with the count.
TEST_F(WinShowTest, ASharedPictureShowsTheCreditedSumEvenMidCount) {
    struct Case {
        int type, coins;
    };
    openGame([](gameData* d) { d->score = 5000; });
    WinShow* s = show();
    ASSERT_NE(s, nullptr);
    const std::string path = ::testing::TempDir() + "/mid_count_share.png";
    for (const Case& c : {Case{2, 32430}, Case{1, 10000}, Case{4, 20000}}) {
        SCOPED_TRACE(c.type);
        effects.clear();
        eng::RefPtr<ExitLayer> popup(openAward(c.type, c.coins));
        step.seconds(1.4);
        ASSERT_TRUE(s->awardCount().running());
        const std::string midway = numberDrawn();
        ASSERT_FALSE(midway.empty());
        ASSERT_LT(std::stoi(midway), c.coins) << "the share must come while the count runs";

        game->sharePicture(path);
        // Served after the same frame as the share's own capture: what that frame drew.
        bool captured = false;
        std::string drawnOver;
        uint8_t labelOpacity = 0;
        eng::captureScreen(
            [&](bool, const std::string&) {
                captured = true;
                drawnOver = numberDrawn();
                labelOpacity = popup->amountLabel->opacity();
            },
            path);
        step.frames(1);
        ASSERT_TRUE(captured);
        EXPECT_EQ(drawnOver, "") << "a count drawn over the sum in the shared picture";
        EXPECT_EQ(labelOpacity, 255);
        EXPECT_EQ(popup->amountLabel->string(), std::to_string(c.coins));
        EXPECT_TRUE(audio.loopsPlaying.empty()) << "the ticking goes on after the count showed its sum";
        // The popup waits for Collect as before, and its count does not start again.
        step.seconds(1.0);
        EXPECT_EQ(popup->parent(), game);
        EXPECT_FALSE(s->awardCount().running());
        EXPECT_EQ(count(effects, "sfx/count_up.wav"), 1);
        popup->removeFromParent();
        game->popupOpen = false;
        step.frames(1);
    }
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

// The coin shower of a celebrated popup falls behind the popup's panel, so no coin ever
// crosses its words or its Collect and Share buttons; the burst shines behind it too, over the
// dimmed screen. Coins still falling when the popup closes go on falling over the screen.
TEST_F(WinShowTest, TheCoinShowerFallsBehindThePopupsPanelAndButtons) {
    openGame([](gameData* d) { d->score = 5000; });
    WinShow* s = show();
    ASSERT_NE(s, nullptr);
    struct Drawn {
        int dim = -1, burst = -1, banner = -1, firstButton = -1, lastButton = -1;
        std::vector<int> coins;  // every quad of the coin picture
    };
    // The show keeps its coin and burst pictures loaded, so these stay the textures it draws.
    eng::RefPtr<eng::Sprite> coinPicture(eng::Sprite::create("coins_icon.png"));
    eng::RefPtr<eng::Sprite> burstPicture(eng::Sprite::create("fx/burst.png"));
    const eng::Texture* coin = coinPicture->texture();
    const eng::Texture* burst = burstPicture->texture();
    for (int type : {2, 1, 4}) {
        SCOPED_TRACE(type);
        ExitLayer* popup = openAward(type, 1500);
        const eng::Texture *banner = nullptr, *dim = nullptr;
        for (eng::Node* child : popup->children())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child))
                (sprite->file() == "pause.png" ? dim : banner) = sprite->texture();
        ASSERT_NE(banner, nullptr);
        ASSERT_NE(dim, nullptr);
        std::set<const eng::Texture*> buttons;
        int framesSeen = 0;
        for (int frame = 0; frame < 90; ++frame) {
            step.frames(1);
            if (buttons.empty() && popup->collectButton) {
                for (eng::ImageButton* b : buttonsIn(popup)) buttons.insert(b->normalImage()->texture());
            }
            if (buttons.empty()) continue;  // the zoom-in: no buttons yet
            QuadRecorder r;
            eng::Director::shared().runningScene()->visit(r, eng::Transform(), 255);
            Drawn d;
            for (int i = 0; i < int(r.quads.size()); ++i) {
                const eng::Texture* t = r.quads[size_t(i)].texture;
                if (t == dim && d.dim < 0 && d.banner < 0) d.dim = i;
                if (t == burst && d.burst < 0) d.burst = i;
                if (t == banner && d.banner < 0) d.banner = i;
                if (buttons.count(t)) {
                    if (d.firstButton < 0) d.firstButton = i;
                    d.lastButton = i;
                }
                if (t == coin) d.coins.push_back(i);
            }
            ASSERT_GE(d.banner, 0);
            ASSERT_GE(d.firstButton, 0);
            ASSERT_GE(d.burst, 0);
            const long before = std::count_if(d.coins.begin(), d.coins.end(), [&](int i) { return i < d.banner; });
            const long after = long(d.coins.size()) - before;
            EXPECT_GT(before, 10) << "frame " << frame << ": the shower falls";
            EXPECT_LE(after, 1) << "frame " << frame << ": coins drawn over the panel (the popup's own coin is one)";
            EXPECT_GT(d.burst, d.dim) << "the burst is dimmed";
            EXPECT_LT(d.burst, d.banner) << "the burst shines over the panel";
            EXPECT_GT(d.firstButton, d.banner);
            ++framesSeen;
        }
        EXPECT_GT(framesSeen, 20);
        // Closed: the popup goes, and the coins in the air fall on over the screen.
        popup->removeFromParent();
        game->popupOpen = false;
        step.frames(1);
        QuadRecorder r;
        eng::Director::shared().runningScene()->visit(r, eng::Transform(), 255);
        EXPECT_GT(std::count_if(r.quads.begin(), r.quads.end(), [&](const eng::Quad& q) { return q.texture == coin; }), 5);
        step.seconds(6);
        step.frames(1);
    }
}

}  // namespace
