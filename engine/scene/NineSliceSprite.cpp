// Nine-slice drawing: corners keep their picture size, edges stretch one way, the centre both.
#include "engine/scene/NineSliceSprite.h"

#include <algorithm>

#include "engine/platform/Backend.h"
#include "engine/runtime/Texture.h"

namespace eng {

NineSliceSprite* NineSliceSprite::create(const std::string& file, Rect capInsets) {
    NineSliceSprite* s = new NineSliceSprite();
    s->setPicture(file);
    Size t = s->texture() ? s->texture()->size() : Size();
    if (capInsets.size.width <= 0 || capInsets.size.height <= 0)
        capInsets = Rect(t.width / 3, t.height / 3, t.width / 3, t.height / 3);
    s->insets_ = capInsets;
    s->autorelease();
    return s;
}

void NineSliceSprite::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (!texture_) return;
    Size t = texture_->size();
    // Picture columns/rows (top-left origin) and box columns/rows (bottom-left origin).
    float sx[4] = {0, insets_.minX(), insets_.maxX(), t.width};
    float sy[4] = {0, insets_.minY(), insets_.maxY(), t.height};
    float left = sx[1], right = t.width - sx[2], top = sy[1], bottom = t.height - sy[2];
    float w = contentSize_.width, h = contentSize_.height;
    // A box smaller than its corners shrinks the corners proportionally.
    float kx = left + right > w && left + right > 0 ? w / (left + right) : 1.0f;
    float ky = top + bottom > h && top + bottom > 0 ? h / (top + bottom) : 1.0f;
    float bx[4] = {0, left * kx, w - right * kx, w};
    float by[4] = {h, h - top * ky, bottom * ky, 0};  // by[i] is the box y of picture row sy[i]
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (sx[col + 1] <= sx[col] || sy[row + 1] <= sy[row]) continue;
            Quad q;
            q.texture = texture_.get();
            q.src = Rect(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            float x0 = bx[col], x1 = bx[col + 1], yTop = by[row], yBottom = by[row + 1];
            world.applyToBox(x0, yBottom, x1, yTop, q.corners);
            q.color = color_;
            q.opacity = opacity;
            renderer.drawQuad(q);
        }
    }
}

}  // namespace eng
