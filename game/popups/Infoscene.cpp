// The pay-table and rules pages: page 1 to 4, the left arrow disabled on page 1 and the right
// arrow on page 4; every arrow tap refreshes both page pictures and the counter.
#include "popups/Infoscene.h"
#include "app/DesignSize.h"

#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "host/javaInvoke.h"
#include "state/gameData.h"

// Builds the whole screen once in init; after that the arrow callbacks only move `page` and switch
// the arrows, and refreshPage derives both pictures and the counter from `page`. Closing, by
// button or Back key, pops the scene, so the caller must have pushed it. When init fails the
// half-built layer is released here and the caller gets null.
Infoscene* Infoscene::create() {
    auto* layer = new Infoscene();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Infoscene::init() {
    if (!initBase(kDesignWidth, kDesignHeight)) return false;
    setKeyboardEnabled(true);
    setTouchEnabled(true);
    page = 1;
    const int w = screenWidth;
    const int h = screenHeight;

    addGraphics(0, 0, "main_back.jpg");
    addGraphics(0, -50, eng::Text::create("Info/%s", "info_back.png")->c_str());  // top edge above the screen
    pageImage = addGraphics(0, 0, eng::Text::create("Info/%s", "info_1_01.png")->c_str());
    pageOverlay = addGraphics(0, 0, eng::Text::create("Info/%s", "info_1_02.png")->c_str());

    const float arrowY = static_cast<float>(h / 2 - 40);
    leftArrow = addButton(0, arrowY, "Info/buttons/info_arrow_01.png", "Info/buttons/info_arrow_02.png",
                          "Info/buttons/info_arrow_04.png", [this](eng::Ref* s) { leftCallback(s); });
    rightArrow = addButton(static_cast<float>(w - 105), arrowY, "Info/buttons/info_arrow_05.png",
                           "Info/buttons/info_arrow_06.png", "Info/buttons/info_arrow_08.png",
                           [this](eng::Ref* s) { rightCallback(s); });
    // The text is written out for page 1 of 4, while refreshPage uses kPageCount, so a change of
    // that constant must be made here too.
    pageCounter = addBMLabel(static_cast<float>(w / 2), static_cast<float>(h - 42), "1 | 4",
                             static_cast<int>(textUnit() * 0.75f));
    // leftCallback disables this arrow only on the way back to page 1, so the starting page needs
    // it done here.
    leftArrow->setEnabled(false);
    leftArrow->setScale(0.75f);
    rightArrow->setScale(0.75f);

    eng::ImageButton* close =
        addButton(static_cast<float>(w - 100), 10, "Info/buttons/close_button_01.png",
                  "Info/buttons/close_button_02.png", "Info/buttons/close_button_02.png",
                  [this](eng::Ref* s) { homeCallback(s); });
    close->setScale(0.75f);

    if (gameData::bAdSupported) {
        addButton(5, 40, "leaderboard/btprivacy.png", "leaderboard/btprivacy.png", "leaderboard/btprivacy.png",
                  [this](eng::Ref* s) { privacyCallback(s); });
    }
    return true;
}

void Infoscene::rightCallback(eng::Ref* /*sender*/) {
    // From page 3 a tap moves to 4 and disables this arrow; on page 4 nothing changes and
    // refreshPage sets the same pictures again. After a step right there is a page to go back to,
    // hence the left arrow's enabling.
    if (page <= kPageCount - 1) {
        ++page;
        if (page == kPageCount) rightArrow->setEnabled(false);
        leftArrow->setEnabled(true);
    }
    refreshPage();
}

void Infoscene::leftCallback(eng::Ref* /*sender*/) {
    if (page > 1) {
        --page;
        if (page == 1) leftArrow->setEnabled(false);
        rightArrow->setEnabled(true);
    }
    refreshPage();
}

void Infoscene::refreshPage() {
    // Page 3 shows info_3_01.png with info_3_02.png, so each page number needs both files.
    pageImage->setPicture(eng::Text::create("Info/info_%d_01.png", page)->str());
    pageOverlay->setPicture(eng::Text::create("Info/info_%d_02.png", page)->str());
    pageCounter->setString(eng::Text::create("%d | %d", page, kPageCount)->str());
}

void Infoscene::homeCallback(eng::Ref* /*sender*/) { eng::Director::shared().popScene(); }

void Infoscene::onKeyReleased(eng::KeyCode key) {
    // The callback ignores its sender, so null will do.
    if (key == eng::KeyCode::Back) homeCallback(nullptr);
}

void Infoscene::privacyCallback(eng::Ref* /*sender*/) { javaInvoke::showPrivacy(); }
