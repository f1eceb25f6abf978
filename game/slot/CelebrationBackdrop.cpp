// The celebration's place under an award popup's panel (see CelebrationBackdrop.h).
#include "slot/CelebrationBackdrop.h"

#include "slot/WinShow.h"

CelebrationBackdrop* CelebrationBackdrop::create(WinShow* show) {
    auto* backdrop = new CelebrationBackdrop(show);
    backdrop->autorelease();
    return backdrop;
}

void CelebrationBackdrop::visit(eng::Renderer& renderer, const eng::Transform& /*parentToWorld*/,
                                uint8_t parentOpacity) {
    if (isVisible() && show_ != nullptr) show_->drawCelebration(renderer, parentOpacity);
}
