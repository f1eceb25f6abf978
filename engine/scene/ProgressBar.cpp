// Horizontal progress bar: draws the left part of its sprite's picture.
#include "engine/scene/ProgressBar.h"

#include <algorithm>

#include "engine/platform/Backend.h"
#include "engine/runtime/Texture.h"

namespace eng {

// Draws a cropped quad from a retained sprite's texture; the bar's size is copied once here, while
// the texture is read afresh at each draw.
ProgressBar* ProgressBar::create(Sprite* bar) {
    ProgressBar* p = new ProgressBar();
    p->anchor_ = {0.5f, 0.5f};
    if (bar) {
        bar->retain();
        p->sprite_ = bar;
        p->setContentSize(bar->contentSize());
    }
    p->autorelease();
    return p;
}

ProgressBar::~ProgressBar() {
    if (sprite_) sprite_->release();
}

void ProgressBar::setPercentage(float percent) { percent_ = std::clamp(percent, 0.0f, 100.0f); }

void ProgressBar::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (!sprite_ || !sprite_->texture() || percent_ <= 0) return;
    float k = percent_ / 100.0f;
    Size t = sprite_->texture()->size();
    // Box and source shrink by the same k, so the picture is cropped, not squeezed: at 25 percent,
    // a 200-wide picture in a 100-wide bar shows its left 50 across 25.
    float w = contentSize_.width * k, h = contentSize_.height;
    Quad q;
    q.texture = sprite_->texture();
    q.src = Rect(0, 0, t.width * k, t.height);
    world.applyToBox(0, 0, w, h, q.corners);
    // Tint comes from this node; the sprite's own colour, opacity and flip are not consulted.
    q.color = color_;
    q.opacity = opacity;
    renderer.drawQuad(q);
}

}  // namespace eng
