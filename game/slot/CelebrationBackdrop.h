// The place, inside a celebrated award popup, where the celebration's burst of light and coin
// shower are drawn: over the popup's dim, under its panel, so the light and the coins frame
// the panel and never cross its words or its buttons. A childless node of no kind the screen
// lists; what it draws belongs to the WinShow that placed it.
#pragma once

#include "engine/scene/Node.h"

class WinShow;

class CelebrationBackdrop : public eng::Node {
public:
    static CelebrationBackdrop* create(WinShow* show);  // auto-released
    // The show goes: nothing more is drawn here.
    void detach() { show_ = nullptr; }
    void visit(eng::Renderer& renderer, const eng::Transform& parentToWorld, uint8_t parentOpacity) override;

private:
    explicit CelebrationBackdrop(WinShow* show) : show_(show) {}
    WinShow* show_;  // not owned; the show clears it before it goes
};
