// Awards not yet collected: the stored texts read back exactly or not at all, and a load pays
// what an ended game left pending exactly once (the spin under way with its experience and
// level-up, the coins owed), while free spins stay queued.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"
#include "state/AwardLedger.h"
#include "state/gameData.h"

namespace {

// Checks two layers of pending awards: the text form that AwardLedger writes and parses, and the
// payout that happens when gameData loads. The first two tests feed parseFreeSpins and parseSpin
// good and bad texts and turn accepted ones back into text. The PendingAwards tests put records
// into the shared SettingsStore first and then call gameData::getData, because the load is what
// pays them. Destroying the record and loading again shows that the store was settled during the
// first load.
TEST(AwardLedgerText, FreeSpinsReadBackOrNotAtAll) {
    struct Case { const char* text; bool ok; size_t awards; };
    const Case cases[] = {
        {"", true, 0},          {"5x2", true, 1},      {"4x2 10x3", true, 2}, {"10x3  1x2", true, 2},
        {"11x3", false, 0},     {"0x2", false, 0},     {"5x4", false, 0},     {"5x0", false, 0},
        {"5", false, 0},        {"x2", false, 0},      {"-5x2", false, 0},    {"5x2 junk", false, 0},
        {"0x5x2", false, 0},    {"999999999999x2", false, 0},
    };
    for (const Case& c : cases) {
        // The list starts with one award so that a refused text has to empty it; an untouched list
        // would leave size 1 where 0 is expected.
        std::vector<slotmath::ScatterAward> out{{1, 1}};
        EXPECT_EQ(AwardLedger::parseFreeSpins(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out.size(), c.awards) << c.text;
        if (c.ok) {
            EXPECT_EQ(AwardLedger::freeSpinsText(out).empty(), c.awards == 0);
        }
    }
    std::vector<slotmath::ScatterAward> out;
    ASSERT_TRUE(AwardLedger::parseFreeSpins("4x2 10x3", out));
    EXPECT_EQ(AwardLedger::freeSpinsText(out), "4x2 10x3");
    std::string many;
    // The loop adds kMaxQueuedAwards + 1 awards, one over the limit.
    for (int i = 0; i <= AwardLedger::kMaxQueuedAwards; ++i) many += "5x2 ";
    EXPECT_FALSE(AwardLedger::parseFreeSpins(many, out));
}

TEST(AwardLedgerText, ASpinRecordReadsBackOrPaysNothing) {
    struct Case { const char* text; bool ok; int win; };
    // The four numbers are the win, the level progress and the two halves of a free-spin award (10
    // 3 becomes 10x3). The halves are either both zero or both set, so 5 0 and 0 2 are refused;
    // progress of 125 passes while 126 does not.
    const Case cases[] = {
        {"", true, -1},           {"2542 8 0 0", true, 2542}, {"0 3 5 2", true, 0}, {"8377 125 10 3", true, 8377},
        {"2542 8 5 0", false, -1}, {"2542 8 0 2", false, -1}, {"2542 126 0 0", false, -1},
        {"-1 3 0 0", false, -1},  {"1e9 3 0 0", false, -1},   {"2542 8 0", false, -1},
        {"2542 8 0 0 0", false, -1}, {"100000001 3 0 0", false, -1},
    };
    for (const Case& c : cases) {
        // Starts filled for the same reason as the list above: a refused text must leave no spin,
        // shown as -1, since 0 is a valid win.
        std::optional<AwardLedger::SpinInFlight> spin = AwardLedger::SpinInFlight{};
        EXPECT_EQ(AwardLedger::parseSpin(c.text, spin), c.ok) << c.text;
        EXPECT_EQ(spin ? spin->win : -1, c.win) << c.text;
        if (c.ok) {
            EXPECT_EQ(AwardLedger::spinText(spin), c.text);
        }
    }
}

class PendingAwards : public ::testing::Test {
protected:
    eng::SettingsStore& store() { return eng::SettingsStore::shared(); }
};

TEST_F(PendingAwards, ALoadPaysTheSpinUnderWayAndTheCoinsOwedOnce) {
    struct Case {
        const char* name;
        double owed;
        const char* spin;
        int levelprog;
        double score, creditedAtLaunch;
        int level, levelAfter;
        const char* freeSpinsAfter;
    };
    // In the last case 480 + 8000 + 2542 gives 11022, and creditedAtLaunch holds the paid part,
    // 10542. Progress goes from 100 to 108.
    const Case cases[] = {
        {"nothing pending", 0, "", 100, 480, 0, 1, 100, "5x2"},
        {"a popup's coins", 32430, "", 100, 32910, 32430, 1, 100, "5x2"},
        {"a spin under way", 0, "2542 8 0 0", 100, 3022, 2542, 1, 108, "5x2"},
        {"a spin that wins free spins", 0, "1665 6 10 3", 100, 2145, 1665, 1, 106, "5x2 10x3"},
        // 2495 + 6 fills the bar: the level-up the evaluation would have opened, with its 10000.
        {"a spin that fills the level bar", 0, "1665 6 0 0", 2495, 12145, 11665, 2, 0, "5x2"},
        {"both", 8000, "2542 8 0 0", 100, 11022, 10542, 1, 108, "5x2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameData::destroyForTests();
        store().close();
        store().setDouble("score", 480);
        store().setInt("levelprog", c.levelprog);
        store().setDouble("owed", c.owed);
        store().setString("spin", c.spin);
        store().setString("freespins", "5x2");
        gameData* d = gameData::getData();
        EXPECT_EQ(d->score, c.score);
        EXPECT_EQ(d->creditedAtLaunch, c.creditedAtLaunch);
        EXPECT_EQ(d->levelprog, c.levelAfter);
        EXPECT_EQ(d->level, c.level);
        EXPECT_EQ(AwardLedger::freeSpinsText(d->awards.freeSpins), c.freeSpinsAfter);
        // Paid into the store at once: a second load pays nothing more.
        EXPECT_EQ(store().getDouble("score", 0), c.score);
        // The defaults -1 and ? differ from the settled values, so a key that was merely missing
        // would fail here.
        EXPECT_EQ(store().getDouble("owed", -1), 0);
        EXPECT_EQ(store().getString("spin", "?"), "");
        gameData::destroyForTests();
        gameData* again = gameData::getData();
        EXPECT_EQ(again->score, c.score);
        EXPECT_EQ(again->creditedAtLaunch, 0);
    }
}

TEST_F(PendingAwards, UnreadableRecordsPayNothing) {
    store().setDouble("score", 480);
    // Each record breaks a different rule: a negative debt, a win beyond the limit, and a second
    // free-spin number of 9 where 4 is already refused.
    store().setDouble("owed", -5);
    store().setString("spin", "99999999999 0 0 0");
    store().setString("freespins", "5x9");
    gameData* d = gameData::getData();
    EXPECT_EQ(d->score, 480);
    EXPECT_TRUE(d->awards.freeSpins.empty());
    EXPECT_FALSE(d->awards.spin.has_value());
}

}  // namespace
