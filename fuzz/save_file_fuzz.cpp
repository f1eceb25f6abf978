// The game's save (the settings file) as the game finds it at launch, damaged or edited by hand:
// the state loads from it within its bounds (awards left from an interrupted spin settled), and
// what the game then saves loads back as the same state. (The slot machine screen is not opened
// here: building its spin table takes a third of a second a run.)
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzGame.h"
#include "engine/storage/SettingsStore.h"
#include "state/gameData.h"
#include "tests/common/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quenvar::fuzz;
    setUpGameOnce();
    static std::string folder;
    if (folder.empty()) {
        folder = quenvar::test::makeTempFolder("quenvar_fuzz_save_");
        if (folder.empty()) return 0;
    }
    const std::string path = folder + "/settings.json";
    eng::SettingsStore& store = eng::SettingsStore::shared();
    store.close();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove(entry.path(), ignored);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    store.open(path);

    gameData* state = gameData::getData();
    state->load();
    if (state->bet < gameData::kMinBet || state->bet > gameData::kMaxBet) __builtin_trap();
    if (state->level < 1 || state->level > gameData::kMaxLevel) __builtin_trap();
    if (!(state->score >= 0 && state->score <= gameData::kMaxScore)) __builtin_trap();
    if (!(state->musicvol >= 0 && state->musicvol <= 1 && state->effectvol >= 0 && state->effectvol <= 1))
        __builtin_trap();

    // What the game saves from that state loads back as the same state.
    struct Numbers {
        int bet, level, levelprog, games;
        double score, bonustime;
        size_t freeSpins;
        bool operator!=(const Numbers& o) const {
            return bet != o.bet || level != o.level || levelprog != o.levelprog || games != o.games ||
                   score != o.score || bonustime != o.bonustime || freeSpins != o.freeSpins;
        }
    };
    auto numbers = [state] {
        return Numbers{state->bet,   state->level,     state->levelprog,
                       state->games, state->score,     state->bonustime,
                       state->awards.freeSpins.size()};
    };
    const Numbers loaded = numbers();
    state->save();
    state->load();
    if (numbers() != loaded) __builtin_trap();
    endRun();
    return 0;
}
