// A picture from the texture cache; an unknown picture gives an empty sprite of size 0.
#include "engine/scene/Sprite.h"

#include "engine/platform/Backend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TextureCache.h"

namespace eng {

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }
Sprite::~Sprite() = default;

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = new Sprite();
    s->setPicture(file);
    s->autorelease();
    return s;
}

Sprite* Sprite::create() {
    Sprite* s = new Sprite();
    s->autorelease();
    return s;
}

void Sprite::setPicture(const std::string& file) {
    setTexture(file.empty() ? nullptr : TextureCache::shared().addImage(file));
    file_ = file;  // kept even when missing, so a frame animation can restore it
}

void Sprite::setTexture(Texture* texture) {
    texture_.reset(texture);
    file_ = texture ? texture->name() : std::string();
    setContentSize(texture ? texture->size() : Size());
}

void Sprite::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (!texture_) return;
    float w = contentSize_.width, h = contentSize_.height;
    Quad q;
    q.texture = texture_.get();
    q.src = Rect(0, 0, texture_->size().width, texture_->size().height);
    Vec2 bl = world.apply({0, 0}), br = world.apply({w, 0}), tr = world.apply({w, h}), tl = world.apply({0, h});
    if (coversView_) {  // world coordinates are the view's design points
        const Director& director = Director::shared();
        const Vec2 o = director.visibleOrigin();
        const Size v = director.visibleSize();
        bl = o, br = {o.x + v.width, o.y}, tr = {o.x + v.width, o.y + v.height}, tl = {o.x, o.y + v.height};
    }
    // A mirrored sprite maps the picture's left edge to the right side of the box.
    if (flipX_) {
        q.corners[0] = br, q.corners[1] = bl, q.corners[2] = tl, q.corners[3] = tr;
    } else {
        q.corners[0] = bl, q.corners[1] = br, q.corners[2] = tr, q.corners[3] = tl;
    }
    q.color = color_;
    q.opacity = opacity;
    renderer.drawQuad(q);
}

}  // namespace eng
