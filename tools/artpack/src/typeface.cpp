// FreeType glyph rendering and the label helper built on it.
#include "typeface.h"

#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace artpack {

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xe0 ? 1 : c < 0xf0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3f);
        out += cp;
        i += 1 + extra;
    }
    return out;
}

Typeface::Typeface(const std::string& ttfPath) {
    if (FT_Init_FreeType(&lib_) != 0) {
        lib_ = nullptr;
        return;
    }
    if (FT_New_Face(lib_, ttfPath.c_str(), 0, &face_) != 0) face_ = nullptr;
}

Typeface::~Typeface() {
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
}

std::string Typeface::familyName() const {
    std::string name = face_->family_name ? face_->family_name : "Sans";
    if (face_->style_name && std::string(face_->style_name) != "Regular") {
        name += std::string(" ") + face_->style_name;
    }
    return name;
}

int Typeface::ascender(int pixelSize) {
    FT_Set_Pixel_Sizes(face_, 0, pixelSize);
    return int(face_->size->metrics.ascender >> 6);
}

int Typeface::lineHeight(int pixelSize) {
    FT_Set_Pixel_Sizes(face_, 0, pixelSize);
    return int((face_->size->metrics.height + 63) >> 6);
}

GlyphBitmap Typeface::glyph(uint32_t codepoint, int pixelSize) {
    GlyphBitmap g;
    FT_Set_Pixel_Sizes(face_, 0, pixelSize);
    if (FT_Load_Char(face_, codepoint, FT_LOAD_RENDER) != 0) return g;
    FT_GlyphSlot slot = face_->glyph;
    g.width = int(slot->bitmap.width);
    g.height = int(slot->bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = int((slot->advance.x + 32) >> 6);
    g.alpha.resize(size_t(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
        std::copy(row, row + g.width, g.alpha.begin() + size_t(y) * g.width);
    }
    return g;
}

bool Typeface::hasKerning() const { return FT_HAS_KERNING(face_); }

int Typeface::kerning(uint32_t left, uint32_t right, int pixelSize) {
    if (!FT_HAS_KERNING(face_)) return 0;
    FT_Set_Pixel_Sizes(face_, 0, pixelSize);
    FT_Vector k{};
    FT_Get_Kerning(face_, FT_Get_Char_Index(face_, left), FT_Get_Char_Index(face_, right),
                   FT_KERNING_DEFAULT, &k);
    return int(k.x >> 6);
}

TextMask Typeface::render(const std::string& utf8, int pixelSize) {
    std::u32string text = decodeUtf8(utf8);
    std::vector<GlyphBitmap> glyphs;
    std::vector<int> pens;
    int pen = 0, minX = 0, maxX = 0, maxTop = 0, maxBottom = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) pen += kerning(text[i - 1], text[i], pixelSize);
        GlyphBitmap g = glyph(text[i], pixelSize);
        minX = std::min(minX, pen + g.left);
        maxX = std::max(maxX, pen + g.left + g.width);
        maxX = std::max(maxX, pen + g.advance);
        maxTop = std::max(maxTop, g.top);
        maxBottom = std::max(maxBottom, g.height - g.top);
        pens.push_back(pen);
        pen += g.advance;
        glyphs.push_back(std::move(g));
    }
    // The box spans the face's ascender and descender so that labels of different words sit on
    // one baseline; glyphs that reach further still fit.
    int asc = std::max(ascender(pixelSize), maxTop);
    int desc = std::max(int(-(face_->size->metrics.descender >> 6)), maxBottom);
    TextMask m;
    m.width = std::max(1, maxX - minX);
    m.height = asc + desc;
    m.baseline = asc;
    m.alpha.assign(size_t(m.width) * m.height, 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphBitmap& g = glyphs[i];
        int ox = pens[i] + g.left - minX, oy = asc - g.top;
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                int tx = ox + x, ty = oy + y;
                if (tx < 0 || ty < 0 || tx >= m.width || ty >= m.height) continue;
                uint8_t& d = m.alpha[size_t(ty) * m.width + tx];
                d = std::max(d, g.alpha[size_t(y) * g.width + x]);
            }
        }
    }
    return m;
}

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        lines.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return lines;
}

// The mask grown by a disc of radius r (the outline around the letters), r pixels larger on
// every side.
TextMask dilate(const TextMask& m, int r) {
    TextMask out;
    out.width = m.width + 2 * r;
    out.height = m.height + 2 * r;
    out.alpha.assign(size_t(out.width) * out.height, 0);
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            if (dx * dx + dy * dy > r * r) continue;
            for (int y = 0; y < m.height; ++y) {
                const uint8_t* src = &m.alpha[size_t(y) * m.width];
                uint8_t* dst = &out.alpha[size_t(y + r + dy) * out.width + r + dx];
                for (int x = 0; x < m.width; ++x) dst[x] = std::max(dst[x], src[x]);
            }
        }
    }
    return out;
}

}  // namespace

void drawText(Canvas& canvas, Typeface& face, const std::string& text, int pixelSize, float cx,
              float cy, float maxWidth, float maxHeight, const TextStyle& style) {
    if (text.empty() || !face.ok()) return;
    std::vector<std::string> lines = splitLines(text);
    std::vector<TextMask> masks;
    int size = pixelSize;
    while (true) {
        masks.clear();
        int widest = 0, total = 0;
        for (const std::string& l : lines) {
            masks.push_back(face.render(l, size));
            widest = std::max(widest, masks.back().width);
            total += masks.back().height;
        }
        int pad = style.outline.a ? 2 * style.outlineWidth : 0;
        if ((widest + pad <= maxWidth && total + pad <= maxHeight) || size <= 8) break;
        size = std::max(8, int(size * 0.92f));
    }
    int total = 0;
    for (const TextMask& m : masks) total += m.height;
    float y = cy - total / 2.0f;
    for (const TextMask& m : masks) {
        int x0 = int(cx - m.width / 2.0f + 0.5f), y0 = int(y + 0.5f);
        if (style.shadow.a) canvas.mask(m.alpha, m.width, m.height, x0, y0 + 2, style.shadow);
        if (style.outline.a) {
            int r = style.outlineWidth;
            TextMask grown = dilate(m, r);
            canvas.mask(grown.alpha, grown.width, grown.height, x0 - r, y0 - r, style.outline);
        }
        canvas.mask(m.alpha, m.width, m.height, x0, y0, style.colour);
        y += m.height;
    }
}

}  // namespace artpack
