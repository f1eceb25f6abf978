// The drop menu (sound switch, settings button), the ad-consent settings popup and the
// autoplay menu. Without a Java host the consent code reads as "" (no answer); the host's
// other codes are played through the scenarios.
#include "engine/runtime/Director.h"
#include "popup_helpers.h"
#include "slot_GameSceneFixture.h"

namespace {

using namespace quenvar::test;

// The tests reach the drop menu through the screen's settings button and the settings popup
// through the menu's own button, while the autoplay menu is built and presented by hand. The drop
// menu is a child of the game screen and the screen remembers it; the settings popup is looked up
// among the running scene's direct children. Neither of these two raises the popup flag, but the
// autoplay menu is opened with the flag raised and must lower it when it closes.
constexpr const char* kSettingsButton = "drop_menu/settings_button_01.png";
constexpr const char* kSoundButton = "drop_menu/sound_button_01.png";

class Menus : public SlotScreenTest {
protected:
    std::vector<std::string> audio;  // audio engine events, in order

    // The sound setting lives in two places, the game's state and the static switch, and both are
    // set here so that they agree before the menu is opened. The listener records the kind of
    // every audio event and also the file of each effect, since the tests check both lists.
    void openWithSound(bool on) {
        openGame([on](gameData* d) { d->sound = on; });
        gameSound::bSound = on;
        eng::AudioEngine::shared().setListener([this](const eng::AudioEvent& e) {
            audio.push_back(e.kind);
            if (e.kind == "effect") effects.push_back(e.file);
        });
    }
    // The settings popup, wherever it sits in the running scene.
    ExitLayer* settingsPopup() const {
        // Only direct children of the running scene are searched, and the drop menu is passed over
        // because it is the same class. The first match is returned, or null, which the tests read
        // as closed; a second popup would go unnoticed here.
        for (ExitLayer* p : popupsOf(eng::Director::shared().runningScene())) {
            if (p != game->dropMenu) return p;
        }
        return nullptr;
    }
};

TEST(ConsentText, EveryCodeHasItsText) {
    struct Case { const char* code; const char* text; };
    // The whole code has to match: "12" starts with a valid code but still counts as no response.
    // Null is accepted and treated the same way.
    const Case cases[] = {
        {"1", "Ad Personalization - Personalized ads"},
        {"2", "Ad Personalization - NON Personalized ads"},
        {"", "Ad Personalization - No response"},
        {"0", "Ad Personalization - No response"},
        {"3", "Ad Personalization - No response"},
        {"12", "Ad Personalization - No response"},
        {nullptr, "Ad Personalization - No response"},
    };
    // The failure message swaps a null code for the word, because a null character pointer must
    // not be written to a stream.
    for (const Case& c : cases) EXPECT_STREQ(ExitLayer::consentText(c.code), c.text) << (c.code ? c.code : "null");
}

TEST_F(Menus, SettingsButtonTogglesTheDropMenuWithoutRaisingThePopupFlag) {
    openWithSound(false);
    game->button_settings(nullptr);
    ExitLayer* menu = game->dropMenu;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parent(), game);
    EXPECT_FALSE(game->popupOpen);
    EXPECT_EQ(menu->soundSwitch->file(), "drop_menu/switch_button_off.png");
    ASSERT_NE(buttonShowing(menu, kSoundButton), nullptr);
    // No consent answer: the settings button is there.
    EXPECT_NE(buttonShowing(menu, kSettingsButton), nullptr);
    EXPECT_EQ(picturesShowing(menu, "drop_menu/drop_menu_back.png").size(), 1u);
    // The same button closes the menu again and clears the screen's pointer to it, so the menu
    // pointer taken above must not be used after this.
    game->button_settings(nullptr);
    EXPECT_EQ(game->dropMenu, nullptr);
    EXPECT_TRUE(popupsOf(game).empty());
}

TEST_F(Menus, SoundSwitchWritesTheSettingAndShutsTheAudioDown) {
    openWithSound(true);
    game->button_settings(nullptr);
    ExitLayer* menu = game->dropMenu;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->soundSwitch->file(), "drop_menu/switch_button_on.png");
    // Both lists are emptied after the menu has opened, so only the switch's own events are
    // counted.
    effects.clear();
    audio.clear();

    buttonShowing(menu, kSoundButton)->activate();
    EXPECT_FALSE(state()->sound);
    EXPECT_FALSE(gameSound::bSound);
    EXPECT_EQ(menu->soundSwitch->file(), "drop_menu/switch_button_off.png");
    // The fallback is the opposite of the expected value, here and in the check for switching on,
    // so a setting that was never written fails.
    EXPECT_FALSE(eng::SettingsStore::shared().getBool("sound", true));
    EXPECT_TRUE(eng::AudioEngine::shared().isShutDown());
    EXPECT_EQ(std::count(audio.begin(), audio.end(), "audio-end"), 1);
    // The switch makes no click in either direction, unlike the autoplay buttons.
    EXPECT_TRUE(effects.empty());

    audio.clear();
    buttonShowing(menu, kSoundButton)->activate();
    EXPECT_TRUE(state()->sound);
    EXPECT_TRUE(gameSound::bSound);
    EXPECT_EQ(menu->soundSwitch->file(), "drop_menu/switch_button_on.png");
    EXPECT_TRUE(eng::SettingsStore::shared().getBool("sound", false));
    EXPECT_EQ(std::count(audio.begin(), audio.end(), "audio-end"), 0);
    EXPECT_TRUE(effects.empty());
    // A reopened menu shows the stored state.
    game->button_settings(nullptr);
    game->button_settings(nullptr);
    // Read through the screen, because closing and reopening replaced the earlier menu.
    EXPECT_EQ(game->dropMenu->soundSwitch->file(), "drop_menu/switch_button_on.png");
}

TEST_F(Menus, SettingsPopupOpensOverTheMenuAndClosesLeavingIt) {
    openWithSound(true);
    game->button_settings(nullptr);
    ExitLayer* menu = game->dropMenu;
    buttonShowing(menu, kSettingsButton)->activate();
    ExitLayer* settings = settingsPopup();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->parentScreen, game);
    EXPECT_EQ(settings->popupType, 0);
    EXPECT_FALSE(game->popupOpen);
    EXPECT_EQ(textsIn(settings), (std::vector<std::string>{"Ad Personalization - No response",
                                                           "Do you want to change consent ?"}));
    EXPECT_GT(settings->zOrder(), game->zOrder());

    buttonShowing(menu, kSettingsButton)->activate();  // tapped again: still one popup
    // Counted by hand because settingsPopup() stops at the first match and would hide a second
    // popup.
    int shown = 0;
    for (eng::Node* n : eng::Director::shared().runningScene()->children()) {
        auto* p = dynamic_cast<ExitLayer*>(n);
        shown += p != nullptr && p != menu && p->popupType == 0 && p->parentScreen == game ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);

    buttonShowing(settings, "drop_menu/close_button_02.png")->activate();
    EXPECT_EQ(settingsPopup(), nullptr);
    EXPECT_FALSE(game->popupOpen);
    EXPECT_EQ(menu->parent(), game);
    EXPECT_EQ(game->dropMenu, menu);
}

TEST_F(Menus, ManageConsentDisablesItsButtonAndCloses) {
    openWithSound(true);
    game->button_settings(nullptr);
    buttonShowing(game->dropMenu, kSettingsButton)->activate();
    ExitLayer* settings = settingsPopup();
    ASSERT_NE(settings, nullptr);
    // The popup removes itself when the button is used, and this reference keeps it and its button
    // alive for the checks that follow.
    eng::RefPtr<ExitLayer> held(settings);
    eng::ImageButton* manage = buttonShowing(settings, "drop_menu/manageconsent1.png");
    ASSERT_NE(manage, nullptr);
    manage->activate();
    EXPECT_FALSE(manage->isEnabled());
    EXPECT_EQ(settings->parent(), nullptr);
    EXPECT_EQ(settingsPopup(), nullptr);
    EXPECT_FALSE(game->popupOpen);
    EXPECT_EQ(game->dropMenu->parent(), game);
}

// Each button's tag selects the number of spins, and one tap starts the count, plays one click and
// closes the menu. Every case gets a fresh screen, so a count left from the previous one cannot
// pass for the new one.
TEST_F(Menus, AutoplayButtonsStartTheirCountAndClose) {
    struct Case { const char* picture; int tag; int spins; };
    const Case cases[] = {{"autoplay_5_01.png", 0, 5}, {"autoplay_10_01.png", 1, 10}, {"autoplay_25_01.png", 2, 25}};
    for (const Case& c : cases) {
        openWithSound(true);
        ExitLayer* menu = ExitLayer::create();
        menu->getAutoplayMenuLayer(game, 1);
        presentOver(game, menu);
        EXPECT_EQ(menu->popupType, 1);
        EXPECT_EQ(buttonsIn(menu).size(), 3u);
        eng::ImageButton* button = buttonShowing(menu, c.picture);
        ASSERT_NE(button, nullptr) << c.spins;
        EXPECT_EQ(button->tag(), c.tag);
        EXPECT_FLOAT_EQ(button->scale(), 0.8f);
        effects.clear();
        button->activate();
        EXPECT_EQ(game->autoSpinsLeft, c.spins);
        EXPECT_EQ(game->autoSpinLabel->string(), std::to_string(c.spins));
        EXPECT_EQ(count(effects, "sfx/click_btn.mp3"), 1);
        // presentOver() raised the flag, so this shows that choosing a count lowers it again.
        EXPECT_FALSE(game->popupOpen);
        EXPECT_TRUE(popupsOf(game).empty());
        TearDown();
        SetUp();
    }
}

TEST(AutoplayCount, TagsToSpins) {
    struct Case { int tag; int spins; };
    // Tags without a button of their own, such as 3 and 7, fall back to 5 spins.
    const Case cases[] = {{0, 5}, {1, 10}, {2, 25}, {3, 5}, {7, 5}};
    for (const Case& c : cases) EXPECT_EQ(ExitLayer::autoSpinCount(c.tag), c.spins) << c.tag;
}

}  // namespace
