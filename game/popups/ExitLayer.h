// The one popup class of the slot machine screen. An empty ExitLayer is filled by one builder:
// the award popup (getPopUpLayer), the gamble card game (getGambleLayer), the drop menu
// (getDropMenuLayer), the ad-consent settings popup (getSettingsLayer) or the autoplay menu
// (getAutoplayMenuLayer).
//
// Every popup that pays or closes lowers its parent's `popupOpen` before removing itself.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Sprite.h"
#include "ui/GraphicsBase.h"

class card;

class ExitLayer : public GraphicsBase {
public:
    // --- Gamble rules ----------------------------------------------------------------
    static constexpr int kGambleStake = 2000;  // coins per turned card
    static constexpr int kGamblePrize = 8000;  // coins a win collects
    static constexpr int kAceValue = 13;       // the open card is never an ace
    static constexpr int kDeckSize = 52;

    // Every picture a popup of this class can show (the screens that open them load these
    // before their first frame).
    static std::vector<std::string> picturesShown();

    // --- Fields (each popup kind uses some of them) ------------------------------------
    int popupType = 0;
    bool cardPicked = false;
    int coins = 0;
    int freeSpins = 0;
    int multiplier = 0;
    int dealerValue = 0;
    bool adPending = false;
    eng::Sprite* soundSwitch = nullptr;         // not owned
    eng::ImageButton* collectButton = nullptr;  // not owned
    eng::ImageButton* continueButton = nullptr; // not owned
    eng::BitmapLabel* amountLabel = nullptr;    // not owned: the award's coins, once the zoom-in is over
    eng::Array* deck = nullptr;                 // owned: the cards left to draw
    card* drawnCard = nullptr;                  // not owned: the turned card (it stays in `deck`); null before a turn
    eng::RefPtr<ExitLayer> settingsPopup;       // drop menu: the settings popup it opened, while shown

    static ExitLayer* create();  // auto-released, or null
    bool init() override;
    const char* screenName() const override { return "ExitLayer"; }
    ~ExitLayer() override;

    // --- Award popup (types 1 level-up, 2 big win, 4 free-spin award) --------------------
    ExitLayer* getPopUpLayer(GraphicsBase* parent, int type, int coins, int freeSpins, int multiplier);
    void actionDone(eng::Node* node);
    void collectCallback(eng::Ref* sender);
    void shareCallback(eng::Ref* sender);

    // --- Gamble card game ----------------------------------------------------------------
    ExitLayer* getGambleLayer(GraphicsBase* parent, int kind);
    void initDeck();
    void cardClicked(eng::Ref* sender);
    void gambleCollect(eng::Ref* sender);
    void gambleDouble(eng::Ref* sender);

    // --- Drop menu and ad-consent settings -------------------------------------------------
    ExitLayer* getDropMenuLayer(GraphicsBase* parent, int kind);
    void soundCallback(eng::Ref* sender);
    void settingsCallback(eng::Ref* sender);
    ExitLayer* getSettingsLayer(GraphicsBase* parent, int kind);
    void closeReferral(eng::Ref* sender);
    void showConsent(eng::Ref* sender);
    // The settings popup's text for a consent code from the host.
    static const char* consentText(const char* code);

    // --- Autoplay menu ----------------------------------------------------------------
    ExitLayer* getAutoplayMenuLayer(GraphicsBase* parent, int kind);
    void autoSpin(eng::Ref* sender);
    // The number of auto spins an autoplay button's tag stands for.
    static int autoSpinCount(int tag);

protected:
    ExitLayer() = default;
};
