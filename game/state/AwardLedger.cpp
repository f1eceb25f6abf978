// Awards not yet collected: their text forms in the settings store and the checks on reading.
#include "state/AwardLedger.h"

#include <cmath>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {

// Keeps uncollected winnings as one number and two short texts in the settings store, and checks
// them strictly when reading them back. Each value is judged separately in load, so one bad entry
// does not cost the others. The text writers and parsers mirror each other, so a change of format
// must be made on both sides. Changes through owe and paid stay in memory until save is called.
constexpr const char* kOwedKey = "owed";
constexpr const char* kFreeSpinsKey = "freespins";
constexpr const char* kSpinKey = "spin";
constexpr size_t kMaxText = 16 * 1024;  // a stored text longer than any the game writes is refused
constexpr double kMaxOwed = 9007199254740992.0;  // 2^53, as for the balance

// A whole decimal number made of digits only, within [low, high].
bool readCount(const std::string& token, int low, int high, int& out) {
    // Nine digits keep the value below 1,000,000,000, so the int arithmetic cannot overflow, while
    // kMaxSpinWin still fits.
    if (token.empty() || token.size() > 9) return false;
    int value = 0;
    for (char ch : token) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    if (value < low || value > high) return false;
    out = value;
    return true;
}

bool readAward(const std::string& token, slotmath::ScatterAward& out) {
    const size_t x = token.find('x');
    if (x == std::string::npos) return false;
    // Remaining spins of an award (at most ten) and the multipliers the game awards.
    return readCount(token.substr(0, x), 1, 10, out.spins) && readCount(token.substr(x + 1), 1, 3, out.multiplier);
}

}  // namespace

std::string AwardLedger::freeSpinsText(const std::vector<slotmath::ScatterAward>& awards) {
    std::string text;
    for (const slotmath::ScatterAward& a : awards) {
        if (!text.empty()) text += ' ';
        text += std::to_string(a.spins) + "x" + std::to_string(a.multiplier);
    }
    return text;
}

bool AwardLedger::parseFreeSpins(const std::string& text, std::vector<slotmath::ScatterAward>& out) {
    out.clear();
    if (text.size() > kMaxText) return false;
    std::istringstream words(text);
    std::string token;
    while (words >> token) {
        slotmath::ScatterAward award;
        // The size is tested before adding: 1000 awards are accepted, and a 1001st discards the
        // whole list.
        if (!readAward(token, award) || out.size() >= static_cast<size_t>(kMaxQueuedAwards)) {
            out.clear();
            return false;
        }
        out.push_back(award);
    }
    return true;
}

std::string AwardLedger::spinText(const std::optional<SpinInFlight>& spin) {
    if (!spin) return "";
    return std::to_string(spin->win) + " " + std::to_string(spin->experience) + " " +
           std::to_string(spin->award.spins) + " " + std::to_string(spin->award.multiplier);
}

bool AwardLedger::parseSpin(const std::string& text, std::optional<SpinInFlight>& out) {
    out.reset();
    if (text.empty()) return true;
    if (text.size() > 64) return false;
    std::istringstream words(text);
    std::string win, experience, spins, mult, extra;
    // Exactly four words must be present; a fifth makes the record invalid.
    if (!(words >> win >> experience >> spins >> mult) || (words >> extra)) return false;
    SpinInFlight spin;
    if (!readCount(win, 0, kMaxSpinWin, spin.win) || !readCount(experience, 0, 125, spin.experience) ||
        !readCount(spins, 0, 10, spin.award.spins) || !readCount(mult, 0, 3, spin.award.multiplier)) {
        return false;
    }
    // Spins and multiplier are both zero or both set: "200 5 0 0" passes, "200 5 10 0" does not.
    if ((spin.award.spins == 0) != (spin.award.multiplier == 0)) return false;
    out = spin;
    return true;
}

void AwardLedger::load(const eng::SettingsStore& store) {
    owed = store.getDouble(kOwedKey, 0);
    // NaN compares false with both bounds, so isfinite has to catch it.
    if (!std::isfinite(owed) || owed < 0 || owed > kMaxOwed) {
        eng::log("stored owed %g out of range, using 0", owed);
        owed = 0;
    }
    if (!parseFreeSpins(store.getString(kFreeSpinsKey, ""), freeSpins)) {
        eng::log("stored freespins unreadable, dropped");
    }
    if (!parseSpin(store.getString(kSpinKey, ""), spin)) {
        eng::log("stored spin unreadable, dropped");
    }
}

void AwardLedger::save(eng::SettingsStore& store) const {
    if (store.getDouble(kOwedKey, 0) != owed) store.setDouble(kOwedKey, owed);
    const std::string spinsNow = freeSpinsText(freeSpins);
    if (store.getString(kFreeSpinsKey, "") != spinsNow) store.setString(kFreeSpinsKey, spinsNow);
    const std::string spinNow = spinText(spin);
    if (store.getString(kSpinKey, "") != spinNow) store.setString(kSpinKey, spinNow);
}

void AwardLedger::owe(double coins) {
    // Zero, negative and NaN amounts fail the test and change nothing.
    if (coins > 0) owed = std::fmin(owed + coins, kMaxOwed);
}

void AwardLedger::paid(double coins) {
    // Paying 500 against 300 owed leaves 0, not -200.
    owed = coins >= owed ? 0 : owed - coins;
}

int AwardLedger::freeSpinsLeft() const {
    int left = 0;
    for (const slotmath::ScatterAward& a : freeSpins) left += a.spins;
    return left;
}
