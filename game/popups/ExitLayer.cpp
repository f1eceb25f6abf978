// The popups of the slot machine screen, one ExitLayer filled by one builder each.
//
// Sections:
//   1. creation
//   2. award popup (level-up, big win, free-spin award)
//   3. gamble card game
//   4. drop menu and the sound switch
//   5. ad-consent settings popup
//   6. autoplay menu
//
// Every popup talks back to the screen that opened it through `parentScreen`; the opener is
// the slot machine screen, so calls go to GameScene when the parent is one. A popup that pays
// or closes lowers the parent's `popupOpen` before it removes itself.
#include "popups/ExitLayer.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Seams.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "host/javaInvoke.h"
#include "popups/card.h"
#include "slot/GameScene.h"
#include "app/DesignSize.h"
#include "state/gameData.h"
#include "ui/gameSound.h"

namespace {

constexpr float kDesignW = kDesignWidth;
constexpr float kDesignH = kDesignHeight;
constexpr int kResultTag = 9001;  // the gamble's one result label ("You Win!", "Could not win!", ...)
// The words the gamble writes over its green table sit on a plate of their own, so that they
// read as one message above the card row and "Coins added!" covers "You Win!" as it floats up.
constexpr const char* kTextPlate = "gamble/text_plate.png";
const eng::Size kResultPlatePadding(16, 8);
const eng::Size kBubblePlatePadding(20, 10);

GameScene* gameScreen(GraphicsBase* parent) { return dynamic_cast<GameScene*>(parent); }

// The "0" text the screen's callbacks take (their argument is not read).
eng::Text* zeroText() { return eng::Text::createWithString("0"); }

int unitSize(float k) { return static_cast<int>(GraphicsBase::textUnit() * k); }

}  // namespace

// ===================================================================================== 1

ExitLayer* ExitLayer::create() {
    auto* layer = new ExitLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ExitLayer::init() { return initBase(); }

std::vector<std::string> ExitLayer::picturesShown() {
    std::vector<std::string> names = {
        "pause.png", "level_up.png", "you_win_after_bonus.png", "big_win.png", "coins_icon.png",
        "multiplier_text.png", "freespins_text.png", "collect.png", "collect1.png", "collect2.png",
        "collect_button_01.png", "collect_button_02.png", "continue.png", "continue1.png",
        "share_button_01.png", "share_button_02.png", "gamble/gamble_back.png", "gamble/gamble_texts.png",
        "videopoker/cardback1.png", "drop_menu/drop_menu_back.png", "drop_menu/close_button_01.png",
        "drop_menu/close_button_02.png", "drop_menu/manageconsent1.png", "drop_menu/manageconsent2.png",
        "drop_menu/settings_back.png", "drop_menu/settings_button_01.png", "drop_menu/settings_button_02.png",
        "drop_menu/sound_button_01.png", "drop_menu/sound_button_02.png", "drop_menu/switch_button_off.png",
        "drop_menu/switch_button_on.png", "autoplay_5_01.png", "autoplay_5_02.png", "autoplay_10_01.png",
        "autoplay_10_02.png", "autoplay_25_01.png", "autoplay_25_02.png",
    };
    for (int i = 0; i < kDeckSize; ++i) names.push_back(card::create(i)->image->str());
    return names;
}

ExitLayer::~ExitLayer() {
    if (deck != nullptr) deck->release();
}

// ===================================================================================== 2

ExitLayer* ExitLayer::getPopUpLayer(GraphicsBase* parent, int type, int awardCoins, int awardFreeSpins,
                                    int awardMultiplier) {
    initBase(kDesignW, kDesignH);
    popupType = type;
    parentScreen = parent;
    addGraphics(0, 0, "pause.png");
    const char* picture = type == 1 ? "level_up.png" : type == 4 ? "you_win_after_bonus.png" : "big_win.png";
    eng::Sprite* banner = addGraphics(0, 0, picture);
    coins = awardCoins;
    freeSpins = awardFreeSpins;
    multiplier = awardMultiplier;
    // The buttons only exist once the zoom-in is over, so nothing can be tapped before.
    banner->setScale(0.05f);
    banner->runAction(eng::Sequence::create({
        eng::ScaleTo::create(1.0f, 1.0f),
        eng::CallFunc::create([this, banner] { actionDone(banner); }),
    }));
    return this;
}

void ExitLayer::actionDone(eng::Node* /*node*/) {
    const float half = static_cast<float>(screenWidth / 2);
    const float h = static_cast<float>(screenHeight);
    // Every y carries the layout's constant + 95.
    struct Row { float buttonX, buttonY, scale, coinY, amountY; };
    const Row row = popupType == 1   ? Row{half - 245, h - 310 + 95, 0.8f, h - 410 + 95, h - 390 + 95}
                    : popupType == 4 ? Row{half - 260, h - 290 + 95, 0.7f, h - 600 + 95, h - 585 + 95}
                                     : Row{half - 255, h - 325 + 95, 0.8f, h - 410 + 95, h - 390 + 95};

    collectButton = addButton(row.buttonX, row.buttonY, "collect_button_01.png", "collect_button_02.png",
                              "collect_button_02.png", [this](eng::Ref* s) { collectCallback(s); });
    collectButton->setScale(row.scale);
    eng::ImageButton* share = addButton(half - 20, row.buttonY, "share_button_01.png", "share_button_02.png",
                                        "share_button_02.png", [this](eng::Ref* s) { shareCallback(s); });
    share->setScale(row.scale);

    const int labelSize = unitSize(1.35f);
    addGraphics(half - 235, row.coinY, "coins_icon.png");
    amountLabel = addBMLabel(half, row.amountY, eng::Text::create("%d", coins)->c_str(), labelSize);
    if (popupType == 4) {
        addGraphics(half - 50, h - 520 + 95, "multiplier_text.png")->setScale(0.75f);
        addBMLabel(half - 150, h - 460 + 95, eng::Text::create("X %d", multiplier)->c_str(), labelSize);
        addGraphics(half - 50, h - 400 + 95, "freespins_text.png")->setScale(0.75f);
        addBMLabel(half - 150, h - 340 + 95, eng::Text::create("%d", freeSpins)->c_str(), labelSize);
    }
}

void ExitLayer::collectCallback(eng::Ref* /*sender*/) {
    // Pays once: the button is disabled before anything else can run again.
    if (collectButton == nullptr || !collectButton->isEnabled()) return;
    collectButton->setEnabled(false);
    eng::RefPtr<ExitLayer> keep(this);
    gameData* data = gameData::getData();
    data->score += coins;
    data->awards.paid(coins);  // credited and no longer owed, in one save
    data->save();
    if (parentScreen != nullptr) {
        parentScreen->popupOpen = false;
        if (GameScene* screen = gameScreen(parentScreen)) {
            screen->scoreupdateCallback(zeroText());
            if (popupType == 4) screen->startFreeSpins();
        }
    }
    removeFromParent();
}

void ExitLayer::shareCallback(eng::Ref* /*sender*/) {
    if (GameScene* screen = gameScreen(parentScreen)) screen->shareAchievementCallback(zeroText());
}

// ===================================================================================== 3

ExitLayer* ExitLayer::getGambleLayer(GraphicsBase* parent, int kind) {
    initBase(kDesignW, kDesignH);
    popupType = kind;
    parentScreen = parent;
    const float w2 = static_cast<float>(screenWidth / 2);
    const float h2 = static_cast<float>(screenHeight / 2);
    addGraphics(0, 0, "pause.png");
    adPending = true;
    addGraphics(w2 - 524, h2 - 325, "gamble/gamble_back.png");
    addGraphics(w2 - 524, h2 - 325, "gamble/gamble_texts.png");
    collectButton = addButton(w2 - 240, h2 + 235, "collect1.png", "collect.png", "collect2.png",
                              [this](eng::Ref* s) { gambleCollect(s); });
    continueButton = addButton(w2 + 70, h2 + 235, "continue.png", "continue1.png", "continue1.png",
                               [this](eng::Ref* s) { gambleDouble(s); });
    collectButton->setEnabled(false);
    collectButton->setScale(0.9f);
    continueButton->setScale(0.9f);

    initDeck();
    cardPicked = false;

    const float y = h2 - 175;
    const float x0 = w2 - 394;
    // The open card: redrawn until it is not an ace, so the player can always beat it.
    do {
        drawnCard = deck->at<card>(eng::random32() % deck->count());
        dealerValue = drawnCard->value;
    } while (dealerValue == kAceValue);
    addGraphics(x0, y, drawnCard->image->c_str())->setScale(2.0f);
    // The open card leaves the deck, which was its only owner: keep no pointer to it.
    deck->remove(drawnCard);
    drawnCard = nullptr;
    for (int place = 1; place < 5; ++place) {
        eng::ImageButton* back = addButton(x0 + 180.0f * static_cast<float>(place), y, "videopoker/cardback1.png",
                                           "videopoker/cardback1.png", "videopoker/cardback1.png",
                                           [this](eng::Ref* s) { cardClicked(s); });
        back->setScale(2.0f);
        back->setTag(0);
    }
    return this;
}

void ExitLayer::initDeck() {
    if (deck != nullptr) deck->release();
    deck = eng::Array::create();
    deck->retain();
    for (int i = 0; i < kDeckSize; ++i) deck->add(card::create(i));
}

void ExitLayer::cardClicked(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::ImageButton*>(sender);
    if (cardPicked || button == nullptr || button->tag() != 0) return;
    const float x = static_cast<float>(screenWidth / 2);
    const float y = static_cast<float>(screenHeight / 2 + 10);
    gameData* data = gameData::getData();
    if (data->score < kGambleStake) {
        // The stake cannot be paid: the card stays face down and can be tried again later.
        if (childByTag(kResultTag) == nullptr) {
            eng::BitmapLabel* note = addBMLabel(x, y, "Not enough coins", unitSize(0.8f));
            note->setTag(kResultTag);
            note->setBacking(kTextPlate, kResultPlatePadding);
        }
        return;
    }
    cardPicked = true;
    button->setTag(1);
    drawnCard = deck->at<card>(eng::random32() % deck->count());
    button->normalImage()->setPicture(drawnCard->image->str());
    button->selectedImage()->setPicture(drawnCard->image->str());

    const bool won = drawnCard->value > dealerValue;
    data->score -= kGambleStake;
    // A won prize is owed until collected, saved with the stake.
    if (won) data->awards.owe(kGamblePrize);
    data->save();
    if (GameScene* screen = gameScreen(parentScreen)) screen->scoreupdateCallback(zeroText());

    if (eng::Node* old = childByTag(kResultTag)) old->removeFromParent();
    if (won) gameSound::playEffect("notify");
    eng::BitmapLabel* result = addBMLabel(x, y, won ? "You Win!" : "Could not win!", unitSize(0.8f));
    result->setTag(kResultTag);
    result->setBacking(kTextPlate, kResultPlatePadding);
    javaInvoke::SpeakOut(won ? "You win" : "Try again");
    if (won) {
        collectButton->setEnabled(true);
        continueButton->setEnabled(true);
    }
}

void ExitLayer::gambleCollect(eng::Ref* /*sender*/) {
    if (collectButton == nullptr || !collectButton->isEnabled()) return;  // one prize per win
    gameData* data = gameData::getData();
    data->score += kGamblePrize;
    data->awards.paid(kGamblePrize);
    data->save();
    // The coin label shows the new balance in the same frame.
    if (GameScene* screen = gameScreen(parentScreen)) screen->scoreupdateCallback(zeroText());
    collectButton->setEnabled(false);
    showMessageBubble(static_cast<float>(screenWidth / 2), static_cast<float>(screenHeight / 2), "Coins added!",
                      unitSize(1.0f), 100)
        ->setBacking(kTextPlate, kBubblePlatePadding);
    javaInvoke::SpeakOut("Coins added");
}

void ExitLayer::gambleDouble(eng::Ref* /*sender*/) {
    if (adPending) {
        // First continue: pay a won prize not yet collected, keep the counters, show the ad.
        if (collectButton->isEnabled()) gambleCollect(collectButton);
        adPending = false;
        gameData* data = gameData::getData();
        eng::SettingsStore& store = eng::SettingsStore::shared();
        store.setInt("levelprog", data->levelprog);
        store.setInt("games", data->games);
        store.setDouble("score", data->score);
        javaInvoke::showAd(1);
        return;
    }
    eng::RefPtr<ExitLayer> keep(this);
    // A prize won after the ad and not collected is paid as the gamble closes: won is won.
    if (collectButton->isEnabled()) gambleCollect(collectButton);
    if (parentScreen != nullptr) {
        parentScreen->popupOpen = false;
        if (GameScene* screen = gameScreen(parentScreen)) screen->scoreupdateCallback(zeroText());
    }
    removeFromParent();
}

// ===================================================================================== 4

ExitLayer* ExitLayer::getDropMenuLayer(GraphicsBase* parent, int /*kind*/) {
    initBase(kDesignW, kDesignH);
    parentScreen = parent;
    addGraphics(0, 0, "pause.png");
    addGraphics(1112, 84, "drop_menu/drop_menu_back.png");
    addButton(1130, 130, "drop_menu/sound_button_01.png", "drop_menu/sound_button_02.png",
              "drop_menu/sound_button_02.png", [this](eng::Ref* s) { soundCallback(s); });
    soundSwitch = addGraphics(1303, 144, "drop_menu/switch_button_on.png");
    if (javaInvoke::QueryConsent() != "3") {
        addButton(1130, 220, "drop_menu/settings_button_01.png", "drop_menu/settings_button_02.png",
                  "drop_menu/settings_button_02.png", [this](eng::Ref* s) { settingsCallback(s); });
    }
    soundSwitch->setPicture(gameData::getData()->sound ? "drop_menu/switch_button_on.png"
                                                       : "drop_menu/switch_button_off.png");
    return this;
}

void ExitLayer::soundCallback(eng::Ref* /*sender*/) {
    gameData* data = gameData::getData();
    data->sound = !data->sound;
    soundSwitch->setPicture(data->sound ? "drop_menu/switch_button_on.png" : "drop_menu/switch_button_off.png");
    gameSound::bSound = data->sound;
    eng::SettingsStore::shared().setBool("sound", data->sound);
    // Off silences the music and every playing effect at once; on restarts nothing until the
    // next request for a sound.
    if (!data->sound) eng::AudioEngine::shared().end();
    data->save();
}

void ExitLayer::settingsCallback(eng::Ref* /*sender*/) {
    // One settings popup at a time: a second tap while it is shown does nothing.
    if (settingsPopup && settingsPopup->parent() != nullptr) return;
    eng::Scene* running = eng::Director::shared().runningScene();
    if (running == nullptr) return;
    ExitLayer* popup = ExitLayer::create();
    if (popup == nullptr) return;
    settingsPopup = popup;
    popup->getSettingsLayer(parentScreen, 0);
    running->addChild(popup, static_cast<int>(running->childCount()) + 1);
    popup->setPosition(static_cast<float>(screenWidth / 2 - popup->screenWidth / 2),
                       static_cast<float>(screenHeight / 2 - popup->screenHeight / 2));
}

// ===================================================================================== 5

const char* ExitLayer::consentText(const char* code) {
    const std::string c = code != nullptr ? code : "";
    if (c == "1") return "Ad Personalization - Personalized ads";
    if (c == "2") return "Ad Personalization - NON Personalized ads";
    return "Ad Personalization - No response";
}

ExitLayer* ExitLayer::getSettingsLayer(GraphicsBase* parent, int kind) {
    initBase(kDesignW, kDesignH);
    popupType = kind;
    parentScreen = parent;
    const float w2 = static_cast<float>(screenWidth / 2);
    const float h2 = static_cast<float>(screenHeight / 2);
    addGraphics(0, 0, "pause.png");
    addGraphics(w2 - 372, h2 - 351, "drop_menu/settings_back.png");
    addButton(w2 + 277, h2 - 346, "drop_menu/close_button_02.png", "drop_menu/close_button_01.png",
              "drop_menu/close_button_01.png", [this](eng::Ref* s) { closeReferral(s); });
    const std::string code = javaInvoke::QueryConsent();
    const int size = unitSize(0.6f);
    addBMLabel(w2, h2 - 100, consentText(code.c_str()), size);
    addBMLabel(w2, h2, "Do you want to change consent ?", size);
    addButton(w2 - 139, h2 + 241, "drop_menu/manageconsent1.png", "drop_menu/manageconsent2.png",
              "drop_menu/manageconsent2.png", [this](eng::Ref* s) { showConsent(s); });
    return this;
}

void ExitLayer::closeReferral(eng::Ref* /*sender*/) {
    eng::RefPtr<ExitLayer> keep(this);
    if (parentScreen != nullptr) parentScreen->popupOpen = false;
    gameSound::playEffect("positive");
    removeFromParent();
    stopAllActions();
}

void ExitLayer::showConsent(eng::Ref* sender) {
    eng::RefPtr<ExitLayer> keep(this);
    if (auto* button = dynamic_cast<eng::ImageButton*>(sender)) button->setEnabled(false);
    if (parentScreen != nullptr) parentScreen->popupOpen = false;
    gameSound::playEffect("positive");
    removeFromParent();
    stopAllActions();
    javaInvoke::ShowConsent();
}

// ===================================================================================== 6

int ExitLayer::autoSpinCount(int tag) { return tag == 1 ? 10 : tag == 2 ? 25 : 5; }

ExitLayer* ExitLayer::getAutoplayMenuLayer(GraphicsBase* parent, int kind) {
    initBase(kDesignW, kDesignH);
    popupType = kind;
    parentScreen = parent;
    const float x = static_cast<float>(screenWidth - 270);
    struct Choice { const char* normal; const char* pressed; int dy; };
    const Choice choices[3] = {{"autoplay_5_01.png", "autoplay_5_02.png", 220},
                               {"autoplay_10_01.png", "autoplay_10_02.png", 290},
                               {"autoplay_25_01.png", "autoplay_25_02.png", 360}};
    for (int tag = 0; tag < 3; ++tag) {
        const Choice& c = choices[tag];
        eng::ImageButton* button = addButton(x, static_cast<float>(screenHeight - c.dy), c.normal, c.pressed,
                                             c.pressed, [this](eng::Ref* s) { autoSpin(s); });
        button->setScale(0.8f);
        button->setTag(tag);
    }
    return this;
}

void ExitLayer::autoSpin(eng::Ref* sender) {
    eng::RefPtr<ExitLayer> keep(this);
    auto* node = dynamic_cast<eng::Node*>(sender);
    const int tag = node != nullptr ? node->tag() : -1;
    if (tag >= 0 && parentScreen != nullptr) {
        if (GameScene* screen = gameScreen(parentScreen)) screen->autoSpin(autoSpinCount(tag));
        gameSound::playEffect("button");
    }
    if (parentScreen != nullptr) parentScreen->popupOpen = false;
    removeFromParent();
}
