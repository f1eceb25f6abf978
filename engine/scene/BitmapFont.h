// A bitmap font in the BMFont text format (".fnt" with its page pictures), parsed once and
// cached. Text labels whose font is a ".fnt" file draw with it too.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Texture;

struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the page picture, top-left origin
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

class BitmapFont {
public:
    // The largest size, position, advance or kerning read from a file (either sign): far beyond
    // any page picture, and far enough below overflow for a line's sums.
    static constexpr int kMaxMetric = 1 << 20;

    // Parsed and cached by name; null when the file is missing or malformed (logged).
    static const BitmapFont* load(const std::string& fntFile);
    static void clearCache();

    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    int size() const { return size_; }  // the "info size" the glyphs were drawn at
    const Glyph* glyph(uint32_t codepoint) const;
    int kerning(uint32_t first, uint32_t second) const;
    Texture* page(int index) const;
    // Width of one line of text in font pixels (no wrapping).
    float lineWidth(const std::string& utf8Line) const;

    // Parses the text format; `pageLoader` maps a page file name (relative to the .fnt) to a texture.
    static std::unique_ptr<BitmapFont> parse(const std::string& content, const std::string& fntPath);

private:
    int lineHeight_ = 0, base_ = 0, size_ = 0;
    std::map<uint32_t, Glyph> glyphs_;
    std::map<uint64_t, int> kerning_;
    std::vector<RefPtr<Texture>> pages_;
    std::vector<std::string> pageFiles_;
    friend class BitmapFontLoader;
public:
    ~BitmapFont();
};

}  // namespace eng
