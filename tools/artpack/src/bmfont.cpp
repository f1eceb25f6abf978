// Glyph packing in shelf rows and the BMFont text writer.
#include "bmfont.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "writers.h"

namespace artpack {

namespace {

// The glyph's coverage grown by a disc of radius r: its dark outline, r pixels wider all round.
std::vector<uint8_t> outlineOf(const GlyphBitmap& g, int r) {
    // The result is r pixels larger on each side, so the glyph's pixel (x, y) has its centre at (x
    // + r, y + r) and every offset of the disc stays inside the buffer.
    const int w = g.width + 2 * r, h = g.height + 2 * r;
    std::vector<uint8_t> out(size_t(w) * size_t(h), 0);
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            const float d = std::sqrt(float(dx * dx + dy * dy));
            // With r = 2, offsets up to distance 1.5 count in full, distance 2 counts half, and
            // the corner (2, 2) at about 2.83 is dropped.
            if (d > r + 0.5f) continue;
            const float edge = std::min(1.0f, r + 0.5f - d);  // soft rim
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    uint8_t& o = out[size_t(y + r + dy) * size_t(w) + size_t(x + r + dx)];
                    // Taking the maximum, not the sum, keeps overlapping discs from overflowing
                    // the byte and the result independent of the loop order.
                    o = std::max(o, uint8_t(g.alpha[size_t(y) * size_t(g.width) + size_t(x)] * edge));
                }
            }
        }
    }
    return out;
}

}  // namespace

// Packs and paints the glyphs first, while the char lines collect in memory, and touches the disk
// only after all of them fit. A page that is too small therefore leaves existing files unchanged.
bool buildBitmapFont(Typeface& face, const BitmapFontLayout& layout, std::string& error) {
    constexpr int kFirst = 32, kLast = 126, kPad = 2;
    const int size = layout.pixelSize;
    const int ascender = face.ascender(size);
    const int lineHeight = face.lineHeight(size);
    Canvas page(layout.pageWidth, layout.pageHeight);
    std::ostringstream chars;
    int x = kPad, y = kPad, rowHeight = 0;
    std::vector<std::pair<std::vector<uint8_t>, GlyphBitmap>> outlined;
    // Every glyph carries a dark outline (the game tints the white letter; the outline stays
    // dark under any tint), so text reads over symbols, bars and bright pictures alike. The
    // advance stays the letter's own: the outline overlaps its neighbours' and no layout moves.
    const int r = layout.outline;
    for (int cp = kFirst; cp <= kLast; ++cp) {
        GlyphBitmap g = face.glyph(uint32_t(cp), size);
        // A glyph without pixels, such as the space, gets no outline but still gets its char line,
        // because its advance is needed.
        if (r > 0 && g.width > 0 && g.height > 0) {
            std::vector<uint8_t> ring = outlineOf(g, r);
            GlyphBitmap o;
            o.width = g.width + 2 * r;
            o.height = g.height + 2 * r;
            // The box grows around a letter that stays where it was: with r = 2, a 10x12 glyph
            // with left 1 and top 12 becomes 14x16 with left -1 and top 14.
            o.left = g.left - r;
            o.top = g.top + r;
            o.advance = g.advance;
            // Left blank because an outlined glyph is painted from the ring and the letter in the
            // pair, not from this bitmap.
            o.alpha.assign(ring.size(), 0);
            outlined.push_back({std::move(ring), g});
            g = std::move(o);
        } else {
            outlined.push_back({{}, g});
        }
        // The right-hand gap counts too: on a 512 page at x = 480, a width of 30 still fits, while
        // 31 starts a new row below the tallest glyph of this one.
        if (x + g.width + kPad > layout.pageWidth) {
            x = kPad;
            y += rowHeight + kPad;
            rowHeight = 0;
        }
        if (y + g.height + kPad > layout.pageHeight) {
            error = "glyphs do not fit a " + std::to_string(layout.pageWidth) + "x" +
                    std::to_string(layout.pageHeight) + " page";
            return false;
        }
        const auto& [ring, letter] = outlined.back();
        if (!ring.empty()) {
            // The ring goes down first and the white letter over it, shifted by r to sit in its
            // middle.
            page.mask(ring, g.width, g.height, x, y, Rgba{0x1a, 0x10, 0x2e, 235});
            page.mask(letter.alpha, letter.width, letter.height, x + r, y + r, Rgba{255, 255, 255, 255});
        } else {
            page.mask(g.alpha, g.width, g.height, x, y, Rgba{255, 255, 255, 255});
        }
        // BMFont measures yoffset down from the top of the line, while top is measured up from the
        // baseline: ascender 50 and top 38 give 12.
        chars << "char id=" << cp << " x=" << x << " y=" << y << " width=" << g.width
              << " height=" << g.height << " xoffset=" << g.left << " yoffset=" << ascender - g.top
              << " xadvance=" << g.advance << " page=0 chnl=15\n";
        x += g.width + kPad;
        rowHeight = std::max(rowHeight, g.height);
    }
    std::ostringstream kern;
    int kernCount = 0;
    if (face.hasKerning()) {
        // Tries all 95 x 95 = 9025 ordered pairs. The lines are buffered because their count has
        // to be written before them.
        for (int a = kFirst; a <= kLast; ++a) {
            for (int b = kFirst; b <= kLast; ++b) {
                int k = face.kerning(uint32_t(a), uint32_t(b), size);
                if (k != 0) {
                    kern << "kerning first=" << a << " second=" << b << " amount=" << k << "\n";
                    ++kernCount;
                }
            }
        }
    }
    std::ostringstream fnt;
    fnt << "info face=\"" << face.familyName() << "\" size=" << size
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0"
        << " spacing=" << kPad << "," << kPad << " outline=" << layout.outline << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << ascender << " scaleW=" << layout.pageWidth
        << " scaleH=" << layout.pageHeight
        << " pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
    fnt << "page id=0 file=\"" << layout.pageFile << "\"\n";
    fnt << "chars count=" << (kLast - kFirst + 1) << "\n" << chars.str();
    if (kernCount) fnt << "kernings count=" << kernCount << "\n" << kern.str();

    if (!makeParentDirs(layout.fntPath) || !makeParentDirs(layout.pagePath)) {
        error = "cannot create folders";
        return false;
    }
    std::ofstream out(layout.fntPath);
    out << fnt.str();
    // This also catches a file that could not be opened, since writing to a failed stream leaves
    // it failed.
    if (!out) {
        error = "cannot write " + layout.fntPath;
        return false;
    }
    // By now the .fnt has been written, so a failure here leaves it on disk without a matching new
    // page.
    if (!writePng(layout.pagePath, page)) {
        error = "cannot write " + layout.pagePath;
        return false;
    }
    return true;
}

}  // namespace artpack
