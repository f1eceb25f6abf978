// Text labels: line splitting, wrapping, alignment and content size; bitmap glyph quads.
// Bitmap fonts are measured exactly; system fonts through the backend's text metrics.
#include "engine/scene/Label.h"

#include <algorithm>

#include "engine/base/Text.h"
#include "engine/platform/Backend.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/NineSliceSprite.h"

namespace eng {
namespace {

// Turns a label's string into positioned lines and draws them, over an optional backing panel. A
// change of text or layout setting goes through the virtual relayout, which calls layoutLines with
// a measuring function; that wraps the text, fills `lines_` and sets the content size. Drawing and
// the bounds methods only read `lines_`, so a setting that affects layout must trigger relayout
// before it shows. Label space has y pointing up, and each line is stored by its top edge. In
// TextLabel the case-sensitive ".fnt" ending of the font name chooses between glyph quads and text
// runs drawn by the renderer.
bool endsWith(const std::string& s, const char* suffix) {
    std::string_view sv(s), suf(suffix);
    return sv.size() >= suf.size() && sv.substr(sv.size() - suf.size()) == suf;
}

// Greedy word wrap of one paragraph: words are kept whole, a word wider than the box stands alone.
template <class Measure>
void wrapParagraph(const std::string& paragraph, float wrapWidth, Measure& measure, std::vector<std::string>& out) {
    // A width of 0 or less turns wrapping off. An empty paragraph that measures 0 also leaves here
    // as one empty line, which is how blank lines keep their height.
    if (wrapWidth <= 0 || measure(paragraph) <= wrapWidth) {
        out.push_back(paragraph);
        return;
    }
    std::string current;
    size_t pos = 0;
    // The bound is inclusive so that an empty word after a trailing space is still handled; find
    // and substr both accept a position equal to the size. For "ab cd" the words start at 0 and 3,
    // then `pos` becomes 6 and the loop stops.
    while (pos <= paragraph.size()) {
        size_t space = paragraph.find(' ', pos);
        if (space == std::string::npos) space = paragraph.size();
        std::string word = paragraph.substr(pos, space - pos);
        std::string candidate = current.empty() ? word : current + " " + word;
        // The width test is skipped while `current` is empty, so an overlong word is accepted
        // instead of pushing an empty line first. With a width of 100, if "aaa bbb" measures 110,
        // "aaa" is pushed and "bbb" starts the next line; the space between them is dropped.
        // Leading spaces also vanish here, though the unwrapped path above keeps them.
        if (!current.empty() && measure(candidate) > wrapWidth) {
            out.push_back(current);
            current = word;
        } else {
            current = candidate;
        }
        pos = space + 1;
    }
    // The last line is still pending when the loop ends.
    out.push_back(current);
}

// Glyph quads of laid-out lines; `scale` maps font pixels to label units.
void drawGlyphs(Renderer& renderer, const Transform& world, const BitmapFont& font, float scale,
                Color3B color, uint8_t opacity, Vec2 offset,
                const std::string& text, float x, float top) {
    float cursor = x;
    uint32_t previous = 0;
    for (size_t pos = 0; pos < text.size();) {
        uint32_t cp = utf8Next(text, pos);
        const Glyph* g = font.glyph(cp);
        // A character missing from the font takes no room and breaks the kerning pair, since 0 in
        // `previous` means there is no left neighbour.
        if (!g) {
            previous = 0;
            continue;
        }
        if (previous) cursor += float(font.kerning(previous, cp)) * scale;
        previous = cp;
        Texture* page = font.page(g->page);
        // Glyphs without a picture, such as a space, get no quad but still advance the cursor
        // below.
        if (page && g->width > 0 && g->height > 0) {
            // Glyph offsets count downwards from the line's top while label y points up, hence the
            // subtraction. With `top` 40, a yOffset of 4, a height of 20, no extra offset and
            // scale 0.5, y1 is 38 and y0 is 28.
            float x0 = cursor + (float(g->xOffset) + offset.x) * scale;
            float y1 = top - (float(g->yOffset) + offset.y) * scale;
            float x1 = x0 + float(g->width) * scale, y0 = y1 - float(g->height) * scale;
            Quad q;
            q.texture = page;
            q.src = Rect(float(g->x), float(g->y), float(g->width), float(g->height));
            world.applyToBox(x0, y0, x1, y1, q.corners);
            q.color = color;
            q.opacity = opacity;
            renderer.drawQuad(q);
        }
        cursor += float(g->xAdvance) * scale;
    }
}

}  // namespace

// --- LabelBase -------------------------------------------------------------------------------

LabelBase::LabelBase() { anchor_ = {0.5f, 0.5f}; }
// Defined here because the header only forward-declares NineSliceSprite, and destroying `backing_`
// should see the complete type.
LabelBase::~LabelBase() = default;

Rect LabelBase::textBounds() const {
    bool any = false;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const Line& line : lines_) {
        // Empty lines add nothing themselves, so a trailing blank line does not enlarge the
        // bounds, while one between two texts is covered by their union.
        if (line.text.empty()) continue;
        const float left = line.x, right = line.x + line.width, top = line.top, bottom = line.top - lineHeight_;
        // The first line seeds the box; starting from the zeros would wrongly pull the label's
        // origin into the union.
        if (!any) {
            x0 = left, x1 = right, y0 = bottom, y1 = top;
            any = true;
        } else {
            x0 = std::min(x0, left), x1 = std::max(x1, right), y0 = std::min(y0, bottom), y1 = std::max(y1, top);
        }
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

// No relayout is needed, as the panel's box is worked out from the ink bounds at each draw.
void LabelBase::setBacking(const std::string& nineSlicePicture, Size padding) {
    backing_.reset(nineSlicePicture.empty() ? nullptr : NineSliceSprite::create(nineSlicePicture));
    backingPadding_ = padding;
}

// Only the vertical extent comes from the glyphs; left edge and width stay those of the line
// boxes.
Rect LabelBase::glyphBounds(const BitmapFont& font, float scale, float offsetY) const {
    const Rect text = textBounds();
    bool any = false;
    float y0 = 0, y1 = 0;
    for (const Line& line : lines_) {
        for (size_t pos = 0; pos < line.text.size();) {
            const Glyph* g = font.glyph(utf8Next(line.text, pos));
            if (!g || g->width <= 0 || g->height <= 0) continue;
            // This repeats the vertical arithmetic of drawGlyphs and must stay in step with it, or
            // the backing no longer fits the drawn text.
            const float top = line.top - (float(g->yOffset) + offsetY) * scale;
            const float bottom = top - float(g->height) * scale;
            y0 = any ? std::min(y0, bottom) : bottom;
            y1 = any ? std::max(y1, top) : top;
            any = true;
        }
    }
    return any ? Rect(text.minX(), y0, text.size.width, y1 - y0) : text;
}

Rect LabelBase::backingBounds() const {
    const Rect text = inkBounds();
    if (!backing_ || text.size.width <= 0) return Rect();
    // Ink of 100 by 20 at (0, 0) with padding (8, 4) gives a box at (-8, -4) of 116 by 28.
    return Rect(text.minX() - backingPadding_.width, text.minY() - backingPadding_.height,
                text.size.width + 2 * backingPadding_.width, text.size.height + 2 * backingPadding_.height);
}

void LabelBase::drawBacking(Renderer& renderer, const Transform& world, uint8_t opacity) {
    const Rect box = backingBounds();
    // This also covers a missing backing, for which backingBounds returns an empty rect, so
    // `backing_` is not null below.
    if (box.size.width <= 0) return;
    backing_->setContentSize(box.size);
    // The panel is not a child node, so its position is supplied here: its lower-left corner is
    // moved to that of the box before the label's own transform applies.
    Transform shift;
    shift.tx = box.minX();
    shift.ty = box.minY();
    backing_->draw(renderer, world * shift, opacity);
}

void LabelBase::setString(const std::string& text) {
    text_ = text;
    relayout();
}

// The template is defined in this source file, so subclasses elsewhere cannot instantiate it. It
// works in two passes, because centre and right alignment need the final width, which may depend
// on the widest line.
template <class Measure>
void LabelBase::layoutLines(Measure measure, float lineHeight, float wrapWidth, Size box, HAlign h, VAlign v) {
    std::vector<std::string> texts;
    // An empty string gives no lines at all, so each side of the content size is the box's side or
    // 0.
    if (!text_.empty()) {
        size_t start = 0;
        while (true) {
            size_t nl = text_.find('\n', start);
            wrapParagraph(text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start), wrapWidth,
                          measure, texts);
            // A final '\n' still yields one more, empty, paragraph: "a\n" becomes two lines.
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }
    lines_.clear();
    lineHeight_ = lineHeight;
    float widest = 0;
    for (std::string& t : texts) {
        Line line;
        // The text must be measured before it is moved into the line.
        line.width = measure(t);
        line.text = std::move(t);
        widest = std::max(widest, line.width);
        lines_.push_back(std::move(line));
    }
    float textHeight = lineHeight * float(lines_.size());
    Size size(box.width > 0 ? box.width : widest, box.height > 0 ? box.height : textHeight);
    // `blockTop` is the top edge of the first line, measured up from the bottom of the box. Three
    // lines of height 10 in a box 50 high start at 50 for Top, 40 for Center and 30 for Bottom.
    float blockTop = v == VAlign::Top ? size.height
                     : v == VAlign::Center ? (size.height + textHeight) / 2
                                           : textHeight;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        // A line wider than a fixed box is not clipped: centred, a line of 120 in a box of 100
        // starts at -10 and overhangs both sides equally.
        line.x = h == HAlign::Left ? 0 : h == HAlign::Center ? (size.width - line.width) / 2 : size.width - line.width;
        line.top = blockTop - lineHeight * float(i);
    }
    setContentSize(size);
}

// --- TextLabel ------------------------------------------------------------------------------------

TextLabel* TextLabel::create(const std::string& text, const std::string& font, float size, Size dimensions,
                             HAlign h, VAlign v) {
    TextLabel* label = new TextLabel();
    label->font_ = font;
    label->fontSize_ = size;
    label->dimensions_ = dimensions;
    label->hAlign_ = h;
    label->vAlign_ = v;
    // The font is loaded before setString, whose relayout already measures with it.
    if (endsWith(font, ".fnt")) label->bmFont_ = BitmapFont::load(font);  // null when missing: logged
    label->setString(text);
    label->autorelease();
    return label;
}

void TextLabel::setShrinkToFit(Size area, float smallest) {
    fitArea_ = area;
    smallestSize_ = smallest;
    relayout();
}

void TextLabel::relayout() {
    shownSize_ = fontSize_;
    if (fitArea_.width <= 0 || fitArea_.height <= 0) {
        layoutAt(fontSize_);
        return;
    }
    // Steps of 4 % of the font size: a handful of layouts for the usual overflows.
    const float smallest = std::min(fontSize_, std::max(1.0f, smallestSize_));
    const float step = std::max(0.5f, fontSize_ * 0.04f);
    // Clamping to `smallest` makes the loop land on it exactly and stop. A 20 point font with a
    // floor of 12 goes 20, 19.2, 18.4 and so on in steps of 0.8. If even the floor does not fit,
    // that last layout stays and the text overflows the area.
    for (float size = fontSize_;; size = std::max(smallest, size - step)) {
        shownSize_ = size;
        layoutAt(size);
        // The width is taken from the lines, since the content size may be the fixed box instead
        // of the text's extent.
        float widest = 0;
        for (const Line& line : lines_) widest = std::max(widest, line.width);
        const bool fits = widest <= fitArea_.width && lineHeight_ * float(lines_.size()) <= fitArea_.height;
        if (fits || size <= smallest) return;
    }
}

void TextLabel::layoutAt(float size) {
    // A shrinking label wraps inside its fit area, else inside its box.
    const bool fitting = fitArea_.width > 0 && fitArea_.height > 0;
    const float wrapWidth = fitting ? fitArea_.width : dimensions_.width;
    if (endsWith(font_, ".fnt")) {
        if (!bmFont_) {  // missing font: an empty label of size 0 (unless given a box)
            lines_.clear();
            setContentSize(dimensions_);
            return;
        }
        // The bitmap font is drawn at its info size; scale it to the point size.
        float k = bmFont_->size() > 0 ? size / float(bmFont_->size()) : 1.0f;
        const BitmapFont* font = bmFont_;
        layoutLines([font, k](const std::string& s) { return font->lineWidth(s) * k; },
                    float(bmFont_->lineHeight()) * k, wrapWidth, dimensions_, hAlign_, vAlign_);
        return;
    }
    Backend& b = backend();
    // The empty string is measured for its height alone, which then serves every line.
    float lineHeight = b.measureText(font_, size, "").height;
    layoutLines([&](const std::string& s) { return b.measureText(font_, size, s).width; }, lineHeight, wrapWidth,
                dimensions_, hAlign_, vAlign_);
}

Rect TextLabel::inkBounds() const {
    if (!bmFont_) return textBounds();
    return glyphBounds(*bmFont_, bmFont_->size() > 0 ? shownSize_ / float(bmFont_->size()) : 1.0f, 0);
}

void TextLabel::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    // The backing goes first so that the text lands on top of it.
    drawBacking(renderer, world, opacity);
    if (bmFont_) {
        float k = bmFont_->size() > 0 ? shownSize_ / float(bmFont_->size()) : 1.0f;
        for (const Line& line : lines_)
            drawGlyphs(renderer, world, *bmFont_, k, color_, opacity, Vec2(), line.text, line.x, line.top);
        return;
    }
    if (endsWith(font_, ".fnt")) return;  // missing bitmap font
    for (const Line& line : lines_) {
        // Blank lines only take up height; there is nothing to hand to the renderer.
        if (line.text.empty()) continue;
        TextRun run;
        run.font = font_;
        run.size = shownSize_;
        run.text = line.text;
        float x0 = line.x, x1 = line.x + line.width, y1 = line.top, y0 = line.top - lineHeight_;
        world.applyToBox(x0, y0, x1, y1, run.corners);
        run.color = color_;
        run.opacity = opacity;
        renderer.drawText(run);
    }
}

// --- BitmapLabel ------------------------------------------------------------------------------------

BitmapLabel* BitmapLabel::create(const std::string& text, const std::string& fntFile, float width, HAlign align,
                                 Vec2 imageOffset) {
    BitmapLabel* label = new BitmapLabel();
    label->fntFile_ = fntFile;
    label->width_ = width;
    label->align_ = align;
    label->imageOffset_ = imageOffset;
    label->font_ = BitmapFont::load(fntFile);  // null when missing: logged
    // relayout runs inside this call and reads the font, width and alignment, so those are set
    // beforehand.
    label->setString(text);
    label->autorelease();
    return label;
}

void BitmapLabel::relayout() {
    if (!font_) {
        lines_.clear();
        setContentSize(Size());
        return;
    }
    const BitmapFont* font = font_;
    // `width_` is both the wrap width and the box width; at 0 the label neither wraps nor has a
    // fixed width. The height always follows the lines, so vertical alignment would make no
    // difference.
    layoutLines([font](const std::string& s) { return font->lineWidth(s); }, float(font_->lineHeight()), width_,
                Size(width_, 0), align_, VAlign::Top);
}

// Only the vertical image offset is passed, because glyphBounds takes the horizontal extent from
// the line boxes.
Rect BitmapLabel::inkBounds() const { return font_ ? glyphBounds(*font_, 1.0f, imageOffset_.y) : textBounds(); }

void BitmapLabel::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    if (!font_) return;
    drawBacking(renderer, world, opacity);
    for (const Line& line : lines_)
        drawGlyphs(renderer, world, *font_, 1.0f, color_, opacity, imageOffset_, line.text, line.x, line.top);
}

}  // namespace eng
