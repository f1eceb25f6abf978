// Text labels. `TextLabel` is the system-font label (a font name and a point size, optional
// fixed box and alignment); `BitmapLabel` draws a BMFont at its natural size (scale it).
// Both have a centre anchor and a content size from the laid-out text.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace eng {

class BitmapFont;
class NineSliceSprite;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class LabelBase : public Node {
public:
    const char* kind() const override { return "label"; }
    virtual void setString(const std::string& text);
    const std::string& string() const { return text_; }
    // Where the laid-out text stands in the label's own space: the union of its line boxes
    // (line height by width); an empty rect for an empty label.
    Rect textBounds() const;
    // Where the drawn text stands: the line boxes' width, and for a bitmap font the rows its
    // glyphs cover (the line box keeps a descender's room below capitals, so text set in it
    // sits high); the line boxes for a system font.
    virtual Rect inkBounds() const { return textBounds(); }
    // A panel behind the text (floating text over busy pictures): the nine-slice picture is
    // drawn around the ink bounds, `padding` wider on every side. Drawing only: the label's
    // content size and the node tree stay as they are. An empty name takes it away.
    void setBacking(const std::string& nineSlicePicture, Size padding);
    bool hasBacking() const { return backing_.get() != nullptr; }
    // The backing's box in the label's space (empty without a backing or text).
    Rect backingBounds() const;

protected:
    LabelBase();
    ~LabelBase() override;
    virtual void relayout() = 0;
    void drawBacking(Renderer& renderer, const Transform& world, uint8_t opacity);
    // The text bounds narrowed to the rows the glyphs of `font` cover, drawn `scale` times their
    // size and `offsetY` font pixels lower; the text bounds when no line has a drawn glyph.
    Rect glyphBounds(const BitmapFont& font, float scale, float offsetY) const;

    // One laid-out line, in the label's space: left edge, top edge and width.
    struct Line {
        std::string text;
        float x = 0;
        float top = 0;
        float width = 0;
    };
    // Splits the text on '\n' (and wraps at `wrapWidth` when it is above 0), measures each line
    // with `measure`, sets the content size (a side of `box` above 0 is kept as given) and places
    // the lines with the alignment.
    template <class Measure>
    void layoutLines(Measure measure, float lineHeight, float wrapWidth, Size box, HAlign h, VAlign v);

    std::string text_;
    std::vector<Line> lines_;
    float lineHeight_ = 0;
    RefPtr<NineSliceSprite> backing_;
    Size backingPadding_;
};

class TextLabel : public LabelBase {
public:
    // dimensions (0, 0) = fit the text. A ".fnt" font draws with that bitmap font scaled to
    // the point size; a ".ttf" font is drawn by the backend (metrics estimated headless).
    static TextLabel* create(const std::string& text, const std::string& font, float size,
                             Size dimensions = Size(), HAlign h = HAlign::Center, VAlign v = VAlign::Top);
    const std::string& fontName() const { return font_; }
    float fontSize() const { return fontSize_; }
    Size dimensions() const { return dimensions_; }
    HAlign hAlign() const { return hAlign_; }
    VAlign vAlign() const { return vAlign_; }
    void setDimensions(Size d) { dimensions_ = d; relayout(); }
    void setAlignment(HAlign h, VAlign v) { hAlign_ = h; vAlign_ = v; relayout(); }
    void setFontSize(float size) { fontSize_ = size; relayout(); }
    // Shrink to fit: when the text, wrapped at `area`'s width, does not fit `area` at the font
    // size, it is laid out smaller, step by step down to `smallest` points, until it does. The
    // area is aligned inside the label's box like the text (centred for centred text, at the
    // top for top-aligned text), so it keeps a margin from the box's edges; the box itself
    // (the content size) stays. A zero area turns it off.
    void setShrinkToFit(Size area, float smallest);
    Size fitArea() const { return fitArea_; }
    // The point size the text is drawn at now (the font size unless shrunk to fit).
    float shownFontSize() const { return shownSize_; }
    Rect inkBounds() const override;
    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

protected:
    TextLabel() = default;
    void relayout() override;
    void layoutAt(float size);
    std::string font_;
    float fontSize_ = 12;
    float shownSize_ = 12;
    Size fitArea_;
    float smallestSize_ = 0;
    Size dimensions_;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Top;
    const BitmapFont* bmFont_ = nullptr;
};

class BitmapLabel : public LabelBase {
public:
    // width 0 = no wrapping; imageOffset is the BMFont image offset (normally 0, 0).
    static BitmapLabel* create(const std::string& text, const std::string& fntFile, float width = 0,
                               HAlign align = HAlign::Left, Vec2 imageOffset = Vec2());
    const std::string& fontFile() const { return fntFile_; }
    Rect inkBounds() const override;
    void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

protected:
    BitmapLabel() = default;
    void relayout() override;
    std::string fntFile_;
    float width_ = 0;
    HAlign align_ = HAlign::Left;
    const BitmapFont* font_ = nullptr;
    Vec2 imageOffset_;
};

}  // namespace eng
