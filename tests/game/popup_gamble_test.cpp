// The gamble card game: the deck, the open card (never an ace), one turned card per popup
// with its stake, the prize and its collect, the two-stage continue, and the balance a turn
// needs.
#include <set>

#include "popup_helpers.h"
#include "popups/card.h"
#include "slot_GameSceneFixture.h"

namespace {

using namespace quenvar::test;

// Each test opens the gamble with the screen's own button and scripts the random draws, so it
// knows which card lies open and which one a tap will turn. The open card leaves the 52-card deck,
// and a turn draws from the 51 that remain. Turning takes a stake of 2000 at once; a win is worth
// 8000, paid by collect or, failing that, by the next continue. The first continue only uses up
// the pending ad and the second closes the popup.
constexpr const char* kBack = "videopoker/cardback1.png";

class Gamble : public SlotScreenTest {
protected:
    ExitLayer* popup = nullptr;
    // Deck position of the open card, set when the gamble opens; turn() needs it to work out the
    // draw.
    int openIndex = -1;

    // Opens the gamble from the screen's gamble button with the open card at deck position
    // `open` (not an ace).
    void openGamble(double score, int open) {
        openGame([score](gameData* d) { d->score = score; });
        // One scripted number is enough because the open card is not an ace; an ace would be
        // rejected and need another draw.
        randoms = {static_cast<uint32_t>(open)};
        game->button_gamble(nullptr);
        const auto popups = popupsOf(game);
        ASSERT_EQ(popups.size(), 1u);
        popup = popups[0];
        openIndex = open;
        // Cleared last, so that later counts hold only what the test itself causes and nothing
        // from opening the popup.
        effects.clear();
        writes.clear();
    }
    // Turns the face-down card at place `place` (0 to 3), drawing deck position `index`.
    void turn(int place, int index) {
        // Removing the open card moves every later card down by one. With position 5 open, the
        // card from position 18 is now drawn with 17, while with position 10 open, position 2 is
        // still drawn with 2.
        randoms = {static_cast<uint32_t>(index < openIndex ? index : index - 1)};
        faceDown().at(static_cast<size_t>(place))->activate();
    }
    std::vector<eng::ImageButton*> faceDown() const {
        std::vector<eng::ImageButton*> cards;
        for (eng::ImageButton* b : buttonsIn(popup)) {
            // The disabled picture stays the card back even after a turn, which changes only the
            // normal picture. The list therefore keeps all four cards, and a place means the same
            // card before and after the turn.
            if (b->disabledImage()->file() == kBack) cards.push_back(b);
        }
        return cards;
    }
    void pressContinue() { popup->continueButton->activate(); }
    void pressCollect() { popup->collectButton->activate(); }
    bool isOpen() const { return popup->parent() == game; }
};

TEST(GambleDeck, FiftyTwoCardsInSuitOrderWithRanksAndPictures) {
    struct Case { int index; int value; const char* rank; const char* suit; const char* image; };
    // A position is 13 times the suit's place plus the value minus 1. Position 30 is 2 * 13 + 4,
    // so it is the third suit with value 5 and rank 6, and its picture is c36: suit number, then
    // rank.
    const Case cases[] = {
        {0, 1, "2", "Spades", "videopoker/c12.png"},     {5, 6, "7", "Spades", "videopoker/c17.png"},
        {12, 13, "14", "Spades", "videopoker/c114.png"}, {13, 1, "2", "Hearts", "videopoker/c22.png"},
        {30, 5, "6", "Clubs", "videopoker/c36.png"},     {39, 1, "2", "Diamonds", "videopoker/c42.png"},
        {51, 13, "14", "Diamonds", "videopoker/c414.png"},
    };
    FrameStepper step;
    ExitLayer* layer = ExitLayer::create();
    ASSERT_NE(layer, nullptr);
    layer->initDeck();
    ASSERT_EQ(layer->deck->count(), 52u);
    // A set keeps one copy of each name, so 52 entries at the end mean that no two cards share a
    // picture.
    std::set<std::string> pictures;
    for (size_t i = 0; i < 52; ++i) {
        card* c = layer->deck->at<card>(i);
        EXPECT_EQ(c->index, static_cast<int>(i));
        // Values run from 1 to 13 and ranks from 2 to 14, which makes the ace the highest card.
        EXPECT_EQ(c->rank->intValue(), c->value + 1);
        pictures.insert(c->image->str());
    }
    EXPECT_EQ(pictures.size(), 52u);
    for (const Case& k : cases) {
        card* c = layer->deck->at<card>(static_cast<size_t>(k.index));
        EXPECT_EQ(c->value, k.value) << k.index;
        EXPECT_EQ(c->rank->str(), k.rank) << k.index;
        EXPECT_EQ(c->suit->str(), k.suit) << k.index;
        EXPECT_EQ(c->image->str(), k.image) << k.index;
    }
    // Building again starts a fresh deck.
    layer->deck->removeAt(0);
    // One card was just taken out, leaving 51. Adding to the old deck would give 103 cards, so a
    // count of 52 shows that it was emptied first.
    layer->initDeck();
    EXPECT_EQ(layer->deck->count(), 52u);
}

TEST_F(Gamble, OpenCardIsDrawnAgainWhileItIsAnAce) {
    openGame();
    randoms = {12, 25, 51, 3};  // three aces, then the five of spades
    game->button_gamble(nullptr);
    ASSERT_EQ(popupsOf(game).size(), 1u);
    popup = popupsOf(game)[0];
    // All four scripted numbers are used up: one for each rejected ace and one for the card that
    // was kept.
    EXPECT_TRUE(randoms.empty());
    EXPECT_EQ(popup->dealerValue, 4);
    EXPECT_TRUE(game->popupOpen);
    ASSERT_EQ(picturesShowing(popup, "videopoker/c15.png").size(), 1u);
    EXPECT_FLOAT_EQ(picturesShowing(popup, "videopoker/c15.png")[0]->scale(), 2.0f);
    ASSERT_EQ(popup->deck->count(), 51u);
    // Only the open card has left the deck; the rejected aces are still in it and can be turned
    // later.
    for (eng::Ref* r : *popup->deck) EXPECT_NE(static_cast<card*>(r)->index, 3);
    EXPECT_EQ(faceDown().size(), 4u);
    for (eng::ImageButton* b : faceDown()) EXPECT_EQ(b->tag(), 0);
    EXPECT_FALSE(popup->collectButton->isEnabled());
    EXPECT_TRUE(popup->continueButton->isEnabled());
    EXPECT_TRUE(popup->adPending);
    EXPECT_FALSE(popup->cardPicked);
}

// The comparison is strict, so equal values lose. Position 18 is 13 + 5, which has value 6 just
// like position 5, and that turn does not win. The stake is gone in every case, and a win only
// enables collect without paying yet.
TEST_F(Gamble, TurnedCardWinsOnlyWhenHigher) {
    struct Case { int open; int turned; const char* text; bool won; };
    const Case cases[] = {
        {0, 14, "You Win!", true},         // two against three
        {5, 18, "Could not win!", false},  // seven against seven of another suit
        {10, 2, "Could not win!", false},  // queen against four
        {11, 12, "You Win!", true},        // king against ace
    };
    for (const Case& c : cases) {
        openGamble(5000, c.open);
        turn(1, c.turned);
        eng::ImageButton* turned = faceDown().at(1);
        EXPECT_EQ(turned->tag(), 1);
        EXPECT_EQ(turned->normalImage()->file(), popup->drawnCard->image->str());
        EXPECT_EQ(popup->drawnCard->index, c.turned);
        // 5000 less the stake of 2000, for a win and a loss alike.
        EXPECT_EQ(state()->score, 3000) << c.open << " " << c.turned;
        EXPECT_EQ(game->coinLabel->string(), "3000");
        EXPECT_EQ(eng::SettingsStore::shared().getDouble("score", 0), 3000);
        EXPECT_EQ(countText(popup, c.text), 1) << c.open << " " << c.turned;
        EXPECT_EQ(popup->collectButton->isEnabled(), c.won);
        EXPECT_EQ(count(effects, "sfx/notify.mp3"), c.won ? 1 : 0);
        EXPECT_TRUE(isOpen());
        // Each case needs a fresh screen and popup, so the fixture is taken down and set up by
        // hand. The order matters: the last SetUp() is matched by the TearDown() that the test
        // framework runs after the body.
        TearDown();
        SetUp();
    }
}

TEST_F(Gamble, OnlyOneCardTurnsAndTheWinIsCollectedOnce) {
    openGamble(5000, 0);
    turn(2, 14);
    ASSERT_EQ(state()->score, 3000);
    // Another face-down card, and the turned card again: nothing happens.
    randoms = {20, 21};
    faceDown().at(0)->activate();
    faceDown().at(2)->activate();
    // Calling the handler directly skips the button, so the refusal has to come from the popup's
    // own record that a card was picked.
    popup->cardClicked(faceDown().at(3));
    EXPECT_EQ(state()->score, 3000);
    EXPECT_EQ(faceDown().at(0)->normalImage()->file(), kBack);
    EXPECT_EQ(faceDown().at(3)->tag(), 0);
    EXPECT_EQ(countText(popup, "You Win!"), 1);

    pressCollect();
    // 3000 left after the stake plus the prize of 8000.
    EXPECT_EQ(state()->score, 11000);
    EXPECT_EQ(eng::SettingsStore::shared().getDouble("score", 0), 11000);
    EXPECT_FALSE(popup->collectButton->isEnabled());
    EXPECT_EQ(countText(popup, "Coins added!"), 1);
    // The button is disabled by now, so the handler is called directly to show that it refuses to
    // pay twice by itself.
    popup->gambleCollect(popup->collectButton);
    EXPECT_EQ(state()->score, 11000);
    EXPECT_TRUE(isOpen());
}

// Every case is a script of steps with exactly two continues. The score is checked after the
// first, when the popup must still be open, and again after the second, when it must be gone.
TEST_F(Gamble, ContinueShowsTheAdFirstThenCloses) {
    enum Step { Pick, PickWin, Collect, Continue };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        double scoreAfterAd;  // after the first continue
        double scoreAtClose;
    };
    // Start 5000; open card the two of spades; a win turns the three of hearts, a loss the two
    // of hearts.
    const Case cases[] = {
        {"before any pick, then a paid pick", {Continue, Pick, Continue}, 5000, 3000},
        {"win not collected: continue pays", {PickWin, Continue, Continue}, 11000, 11000},
        {"win collected, then the ad pays nothing", {PickWin, Collect, Continue, Continue}, 11000, 11000},
        {"win after the ad, collected", {Continue, PickWin, Collect, Continue}, 5000, 11000},
        {"win after the ad, not collected: paid as it closes", {Continue, PickWin, Continue}, 5000, 11000},
    };
    for (const Case& c : cases) {
        openGamble(5000, 0);
        int continues = 0;
        for (Step s : c.steps) {
            // Position 13 has value 1, the same as the open card, so this turn is a tie and loses;
            // position 14 has value 2 and wins.
            if (s == Pick) turn(0, 13);
            if (s == PickWin) turn(0, 14);
            if (s == Collect) pressCollect();
            if (s != Continue) continue;
            ASSERT_TRUE(isOpen()) << c.name;
            // Emptied before each press so that the writes counted below come from this continue
            // and not from the turn or the collect.
            writes.clear();
            pressContinue();
            ++continues;
            if (continues == 1) {
                EXPECT_FALSE(popup->adPending) << c.name;
                EXPECT_EQ(state()->score, c.scoreAfterAd) << c.name;
                EXPECT_TRUE(isOpen()) << c.name;
                EXPECT_TRUE(game->popupOpen) << c.name;
                // The counters are written even when nothing was paid.
                EXPECT_GE(count(writes, "levelprog"), 1) << c.name;
                EXPECT_GE(count(writes, "games"), 1) << c.name;
                // The fallback of -1 matches no expected score, so a missing entry cannot pass.
                EXPECT_EQ(eng::SettingsStore::shared().getDouble("score", -1), c.scoreAfterAd) << c.name;
            }
        }
        EXPECT_EQ(continues, 2) << c.name;
        EXPECT_FALSE(isOpen()) << c.name;
        EXPECT_FALSE(game->popupOpen) << c.name;
        // In the last case the score goes from 5000 to 3000 at the turn, which comes after the ad,
        // and the closing continue adds the 8000.
        EXPECT_EQ(state()->score, c.scoreAtClose) << c.name;
        // The cast to int drops the decimals that to_string would print for a double.
        EXPECT_EQ(game->coinLabel->string(), std::to_string(static_cast<int>(c.scoreAtClose))) << c.name;
        TearDown();
        SetUp();
    }
}

TEST_F(Gamble, ATurnNeedsTheWholeStake) {
    struct Case { double score; bool turns; };
    // One coin short, nothing, a debt, and exactly the stake. The last one turns the card and
    // leaves a score of 0.
    const Case cases[] = {{1999, false}, {0, false}, {-500, false}, {2000, true}};
    for (const Case& c : cases) {
        openGamble(c.score, 0);
        turn(0, 14);
        eng::ImageButton* first = faceDown().at(0);
        EXPECT_EQ(popup->cardPicked, c.turns) << c.score;
        EXPECT_EQ(first->tag(), c.turns ? 1 : 0) << c.score;
        EXPECT_EQ(first->normalImage()->file(), c.turns ? "videopoker/c23.png" : kBack) << c.score;
        EXPECT_EQ(state()->score, c.turns ? c.score - 2000 : c.score) << c.score;
        EXPECT_EQ(countText(popup, "Not enough coins"), c.turns ? 0 : 1) << c.score;
        EXPECT_EQ(countText(popup, "You Win!"), c.turns ? 1 : 0) << c.score;
        if (!c.turns) {
            // Asking again shows the message once, and continue still closes the popup.
            faceDown().at(1)->activate();
            EXPECT_EQ(countText(popup, "Not enough coins"), 1);
            EXPECT_FALSE(popup->collectButton->isEnabled());
            pressContinue();
            // The first press uses up the ad and the second closes, the same two stages as when a
            // card was turned.
            pressContinue();
            EXPECT_FALSE(isOpen());
            EXPECT_FALSE(game->popupOpen);
            // A refused turn costs nothing and continue pays nothing, so even the debt of -500 is
            // left as it was.
            EXPECT_EQ(state()->score, c.score);
        }
        TearDown();
        SetUp();
    }
}

}  // namespace
