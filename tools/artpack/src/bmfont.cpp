// Glyph packing in shelf rows and the BMFont text writer.
#include "bmfont.h"

#include <fstream>
#include <sstream>

#include "writers.h"

namespace artpack {

bool buildBitmapFont(Typeface& face, const BitmapFontLayout& layout, std::string& error) {
    constexpr int kFirst = 32, kLast = 126, kPad = 2;
    const int size = layout.pixelSize;
    const int ascender = face.ascender(size);
    const int lineHeight = face.lineHeight(size);
    Canvas page(layout.pageWidth, layout.pageHeight);
    std::ostringstream chars;
    int x = kPad, y = kPad, rowHeight = 0;
    for (int cp = kFirst; cp <= kLast; ++cp) {
        GlyphBitmap g = face.glyph(uint32_t(cp), size);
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
        page.mask(g.alpha, g.width, g.height, x, y, Rgba{255, 255, 255, 255});
        chars << "char id=" << cp << " x=" << x << " y=" << y << " width=" << g.width
              << " height=" << g.height << " xoffset=" << g.left << " yoffset=" << ascender - g.top
              << " xadvance=" << g.advance << " page=0 chnl=15\n";
        x += g.width + kPad;
        rowHeight = std::max(rowHeight, g.height);
    }
    std::ostringstream kern;
    int kernCount = 0;
    if (face.hasKerning()) {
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
        << " spacing=" << kPad << "," << kPad << " outline=0\n";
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
    if (!out) {
        error = "cannot write " + layout.fntPath;
        return false;
    }
    if (!writePng(layout.pagePath, page)) {
        error = "cannot write " + layout.pagePath;
        return false;
    }
    return true;
}

}  // namespace artpack
