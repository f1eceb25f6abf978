// Test fixture for the slot machine screen: a clean process stepped by hand, a settings
// store in a fresh folder, a scripted random source and wall clock, and records of the
// effects played and the keys written. Random draws default to 0, which leaves every strip
// in id order and sends each reel to target 0 (stop 11).
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/Seams.h"
#include "engine/runtime/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "slot/BetLine.h"
#include "slot/GameScene.h"
#include "slot/wheelLayer.h"
#include "state/gameData.h"
#include "tests/common/FrameStepper.h"
#include "ui/gameSound.h"
#include "tests/common/TempFolder.h"

namespace quenvar::test {

class SlotScreenTest : public ::testing::Test {
protected:
    FrameStepper step;
    CapturingLogSink logs;
    std::string dir;
    std::deque<uint32_t> randoms;
    uint32_t fallbackRandom = 0;
    int64_t clock = 1'700'000'000;
    std::vector<std::string> effects;
    std::vector<std::string> writes;  // keys, in order
    GameScene* game = nullptr;

    void SetUp() override {
        dir = quenvar::test::makeTempFolder("quenvar_slot_");
        eng::setLogSink(&logs);  // again after a TearDown within a test
        eng::SettingsStore::shared().open(dir + "/settings.json");
        eng::setRandomSource([this] {
            if (randoms.empty()) return fallbackRandom;
            const uint32_t v = randoms.front();
            randoms.pop_front();
            return v;
        });
        eng::setWallClock([this] { return clock; });
        eng::AudioEngine::shared().setListener([this](const eng::AudioEvent& e) {
            if (e.kind == "effect") effects.push_back(e.file);
        });
        eng::SettingsStore::shared().setWriteListener(
            [this](const std::string& key, const eng::SettingsStore::Value&) { writes.push_back(key); });
#ifdef QUENVAR_ASSETS_DIR
        eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
        eng::FileResolver::shared().setSearchPaths({"ads1", "gfx", "fonts"});
#endif
        GameScene::bFirst = false;
    }

    void TearDown() override {
        game = nullptr;
        step.reset();  // before the folder of the settings file goes
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Loads the game state, lets `prepare` change it, then runs the game screen.
    void openGame(const std::function<void(gameData*)>& prepare = {}) {
        gameData* data = gameData::getData();
        if (prepare) prepare(data);
        eng::Scene* scene = GameScene::scene();
        game = static_cast<GameScene*>(scene->children().at(0));
        eng::Director::shared().runWithScene(scene);
        step.frames(1);
        effects.clear();
        writes.clear();
    }

    gameData* state() const { return gameData::getData(); }

    // Puts every reel at rest with these bottom-row strip entries (strips stay in id order
    // with the default draws, so the entry is also the symbol id).
    void setStops(std::array<int, 5> stops) {
        for (int j = 0; j < 5; ++j) {
            game->reel(j)->stopIndex = stops[static_cast<size_t>(j)];
            game->reel(j)->stopped = true;
        }
    }

    // Runs frames until the spin under way has been evaluated.
    void finishSpin() {
        for (int i = 0; i < 200 && game->isSpinning; ++i) step.frames(1);
    }

    int count(const std::vector<std::string>& list, const std::string& item) const {
        int n = 0;
        for (const auto& s : list) n += s == item ? 1 : 0;
        return n;
    }

    // Zero-based index of the one line picture shown, -1 for none, -2 for several.
    int shownLine() const {
        int shown = -1;
        for (size_t i = 0; i < game->betLines->count(); ++i) {
            if (!game->betLines->at<BetLine>(i)->lineSprite->isVisible()) continue;
            shown = shown == -1 ? static_cast<int>(i) : -2;
        }
        return shown;
    }

    bool showsText(const std::string& text) const {
        for (eng::Node* child : game->children()) {
            auto* label = dynamic_cast<eng::LabelBase*>(child);
            if (label != nullptr && label->isVisible() && label->string() == text) return true;
        }
        return false;
    }
};

}  // namespace quenvar::test
