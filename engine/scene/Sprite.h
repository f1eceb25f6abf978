// Sprite: a picture from the texture cache. A missing picture gives an empty sprite of size 0.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace eng {

class Texture;

class Sprite : public Node {
public:
    static Sprite* create(const std::string& file);  // auto-released; never null
    static Sprite* create();                          // empty sprite
    ~Sprite() override;
    const char* kind() const override { return "sprite"; }

    // Shows another picture (frame animations); the content size follows the picture.
    void setPicture(const std::string& file);
    void setTexture(Texture* texture);  // null empties the sprite
    Texture* texture() const { return texture_.get(); }
    // The picture's name as requested ("" when empty).
    const std::string& file() const { return file_; }
    void setFlippedX(bool f) { flipX_ = f; }
    bool isFlippedX() const { return flipX_; }
    // A backdrop (the dim behind a dialog): the picture is drawn stretched over the whole
    // view, wherever the node stands and whatever its size; its place and content size stay
    // as set for everything else (layout, touches, what lists the node).
    void setCoversView(bool covers) { coversView_ = covers; }
    bool coversView() const { return coversView_; }

    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

protected:
    Sprite();
    RefPtr<Texture> texture_;
    std::string file_;
    bool flipX_ = false;
    bool coversView_ = false;
};

}  // namespace eng
