// What the player has won and not yet collected: coins shown in an open popup (a Big Win, a
// level-up, a free-spin award, a gamble prize), the free spins still to play, and the spin
// whose reels are still turning. Each is in the settings store from the moment it is decided,
// written in the same frame (so the same store flush) as the stake or the step that decided
// it; the next launch credits whatever a killed app left here, exactly once.
//
// Keys: "owed" (double, coins), "freespins" (string: awards oldest first, "SPINSxMULT"
// separated by spaces, e.g. "4x2 10x3"), "spin" (string: "WIN EXPERIENCE SPINS MULT" of the
// spin under way, "" when none). A key is written only when its value changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "slotmath/Scatter.h"

namespace eng { class SettingsStore; }

class AwardLedger {
public:
    // A spin's result, decided as it starts.
    struct SpinInFlight {
        int win = 0;         // coins the spin pays (c)
        int experience = 0;  // level points its evaluation grants
        slotmath::ScatterAward award;  // free spins it wins

        bool operator==(const SpinInFlight&) const = default;
    };

    static constexpr int kMaxQueuedAwards = 1000;   // far beyond any chain of retriggers
    static constexpr int kMaxSpinWin = 100000000;   // above any spin's pay (20 lines x 5000 x 5 x 3)

    double owed = 0;                                 // coins decided, not yet in the balance
    std::vector<slotmath::ScatterAward> freeSpins;   // free spins left, oldest award first
    std::optional<SpinInFlight> spin;                // the spin under way

    // Reads the three keys; a value that does not read, or is out of range, is dropped with a
    // log line (a spin record that cannot be read pays nothing rather than anything).
    void load(const eng::SettingsStore& store);
    // Writes the keys whose value differs from what the store holds.
    void save(eng::SettingsStore& store) const;

    void owe(double coins);
    // Coins collected: they leave the owed sum (never below 0).
    void paid(double coins);
    int freeSpinsLeft() const;

    static std::string freeSpinsText(const std::vector<slotmath::ScatterAward>& awards);
    static bool parseFreeSpins(const std::string& text, std::vector<slotmath::ScatterAward>& out);
    static std::string spinText(const std::optional<SpinInFlight>& spin);
    static bool parseSpin(const std::string& text, std::optional<SpinInFlight>& out);
};
