// The pay-table and rules screen: four pages of pictures leafed through with two arrows, a
// page counter, a close button back to the slot machine screen and, when ads are supported,
// a privacy-policy button. Pushed over the slot machine screen and popped on close.
#pragma once

#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "ui/GraphicsBase.h"

class Infoscene : public GraphicsBase {
public:
    static constexpr int kPageCount = 4;

    eng::BitmapLabel* pageCounter = nullptr;  // not owned: "%d | 4"
    eng::Sprite* pageImage = nullptr;         // not owned
    eng::Sprite* pageOverlay = nullptr;       // not owned, drawn above pageImage
    eng::ImageButton* leftArrow = nullptr;    // not owned
    eng::ImageButton* rightArrow = nullptr;   // not owned
    int page = 1;                             // 1 to kPageCount

    static Infoscene* create();  // auto-released with page 1, or null
    bool init() override;
    const char* screenName() const override { return "Infoscene"; }

    void leftCallback(eng::Ref* sender);
    void rightCallback(eng::Ref* sender);
    void homeCallback(eng::Ref* sender);
    void privacyCallback(eng::Ref* sender);
    // The Back key closes the pages like the close button.
    void onKeyReleased(eng::KeyCode key) override;

protected:
    Infoscene() = default;

private:
    void refreshPage();
};
