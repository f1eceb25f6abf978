// Nine-slice sprite: a picture stretched to a preferred size with its corners kept.
#pragma once

#include "engine/scene/Sprite.h"

namespace eng {

class NineSliceSprite : public Sprite {
public:
    // capInsets: the stretchable centre in picture pixels (top-left origin); an empty rect
    // means the middle third in each direction.
    static NineSliceSprite* create(const std::string& file, Rect capInsets = Rect());
    const char* kind() const override { return "sprite"; }
    void setPreferredSize(Size size) { setContentSize(size); }
    Rect capInsets() const { return insets_; }
    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

private:
    NineSliceSprite() = default;
    Rect insets_;
};

}  // namespace eng
