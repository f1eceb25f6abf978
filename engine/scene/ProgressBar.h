// Horizontal progress bar: shows the left `percentage` percent of a picture.
#pragma once

#include "engine/scene/Sprite.h"

namespace eng {

class ProgressBar : public Node {
public:
    static ProgressBar* create(Sprite* bar);  // retains the sprite; auto-released
    const char* kind() const override { return "sprite"; }
    void setPercentage(float percent);  // clamped to 0..100
    float percentage() const { return percent_; }
    Sprite* sprite() const { return sprite_; }
    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

private:
    ProgressBar() = default;
    float percent_ = 0;
    Sprite* sprite_ = nullptr;  // retained, not a child
public:
    ~ProgressBar() override;
};

}  // namespace eng
