// FreeType glyph rendering and the label helper built on it.
#include "typeface.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "drawing.h"

namespace artpack {

// Draws text in two separate ways from one TrueType file. The glyph, metric and mask methods
// rasterise through the object's own FreeType face, whose pixel size each of them sets again,
// because that size is state shared by all calls. drawText instead takes outlines from cairo,
// through a second FreeType face that cairoFace opens on first use and cairo later releases.
// Metric and glyph calls need a loaded face, so ok() has to be true before they are used.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xe0 ? 1 : c < 0xf0 ? 2 : 3;
        // The lead byte gives its low bits and each following byte six more: C3 A9 becomes (3 <<
        // 6) | 0x29 = 0xE9. A sequence cut off by the end of the string stops there without
        // reading on.
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3f);
        out += cp;
        i += 1 + extra;
    }
    return out;
}

Typeface::Typeface(const std::string& ttfPath) : path_(ttfPath) {
    if (FT_Init_FreeType(&lib_) != 0) {
        lib_ = nullptr;
        return;
    }
    // A null face_ is what makes ok() false; lib_ stays set and is still freed by the destructor.
    if (FT_New_Face(lib_, ttfPath.c_str(), 0, &face_) != 0) face_ = nullptr;
}

namespace {

// cairo may keep a font face cached after its last user lets go; the FreeType face it draws
// with lives until cairo says so.
// Its FreeType library is one for the whole run (opening faces is serialised) and outlives
// every face cairo still holds.
const cairo_user_data_key_t kFaceKey{};
std::mutex cairoLibraryLock;

// Called by cairo when it drops the font face. Closing a face changes the shared library's list of
// faces, hence the lock; calling this with the lock already held would deadlock.
void releaseFace(void* face) {
    std::lock_guard<std::mutex> g(cairoLibraryLock);
    FT_Done_Face(static_cast<FT_Face>(face));
}

FT_Library cairoLibrary() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return lib;
}

}  // namespace

cairo_font_face_t* Typeface::cairoFace() {
    // The face is created once and then reused. A failed attempt stores nothing, so the next call
    // tries again.
    if (cairoFace_ || !lib_) return cairoFace_;
    FT_Face own = nullptr;
    {
        // The lock covers only the opening and ends before the cairo calls, which can run
        // releaseFace and take the same mutex.
        std::lock_guard<std::mutex> g(cairoLibraryLock);
        if (!cairoLibrary() || FT_New_Face(cairoLibrary(), path_.c_str(), 0, &own) != 0) return nullptr;
    }
    cairoFace_ = cairo_ft_font_face_create_for_ft_face(own, 0);
    // From here on cairo owns the FreeType face, so the destructor below drops only its cairo
    // reference and never closes this face itself.
    if (cairo_font_face_set_user_data(cairoFace_, &kFaceKey, own, releaseFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace_);
        FT_Done_Face(own);
        cairoFace_ = nullptr;
    }
    return cairoFace_;
}

Typeface::~Typeface() {
    if (cairoFace_) cairo_font_face_destroy(cairoFace_);
    // The face has to go before its library, because FT_Done_FreeType also closes any faces still
    // open in it.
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
    // FreeType metrics count 1/64 pixel, so the shift by 6 gives whole pixels.
    return int(face_->size->metrics.ascender >> 6);
}

int Typeface::lineHeight(int pixelSize) {
    FT_Set_Pixel_Sizes(face_, 0, pixelSize);
    // Adding 63 rounds up, so lines never overlap by a fraction: 1217/64 is 19.02 and gives 20.
    return int((face_->size->metrics.height + 63) >> 6);
}

GlyphBitmap Typeface::glyph(uint32_t codepoint, int pixelSize) {
    GlyphBitmap g;
    FT_Set_Pixel_Sizes(face_, 0, pixelSize);
    // A character that fails to load gives an empty glyph with no advance, which render() passes
    // over without moving the pen.
    if (FT_Load_Char(face_, codepoint, FT_LOAD_RENDER) != 0) return g;
    FT_GlyphSlot slot = face_->glyph;
    g.width = int(slot->bitmap.width);
    g.height = int(slot->bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Rounded to the nearest pixel: 650/64 is 10.16 and gives 10, while 672/64 is 10.5 and gives
    // 11.
    g.advance = int((slot->advance.x + 32) >> 6);
    g.alpha.resize(size_t(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        // Rows in FreeType's buffer are pitch bytes apart, which may exceed the width, so they are
        // copied one by one into a tight array. The copy is needed because the next load reuses
        // the slot.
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
        // Counting the advance as well as the ink keeps the width of a trailing space.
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
    // The descender is negative below the baseline, so -320 gives 5 pixels. It is valid for this
    // size, even for empty text, because the ascender() call just before has set the pixel size.
    int desc = std::max(int(-(face_->size->metrics.descender >> 6)), maxBottom);
    TextMask m;
    // Empty text still gives a mask one pixel wide and a full line high.
    m.width = std::max(1, maxX - minX);
    m.height = asc + desc;
    m.baseline = asc;
    m.alpha.assign(size_t(m.width) * m.height, 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphBitmap& g = glyphs[i];
        // Subtracting minX moves ink left of the first pen position into the mask: with left = -2
        // and minX = -2 the glyph starts at column 0.
        int ox = pens[i] + g.left - minX, oy = asc - g.top;
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                int tx = ox + x, ty = oy + y;
                if (tx < 0 || ty < 0 || tx >= m.width || ty >= m.height) continue;
                uint8_t& d = m.alpha[size_t(ty) * m.width + tx];
                // Where kerned glyphs overlap, the stronger coverage wins; a sum could overflow
                // the byte.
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
        // Empty pieces are kept, so "A||B" gives a blank middle line, and the result has at least
        // one entry.
        lines.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return lines;
}

}  // namespace

void drawText(Canvas& canvas, Typeface& face, const std::string& text, int pixelSize, float cx,
              float cy, float maxWidth, float maxHeight, const TextStyle& style) {
    cairo_font_face_t* cf = face.cairoFace();
    if (text.empty() || !cf) return;
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_set_font_face(cr, cf);
    std::vector<std::string> lines = splitLines(text);
    // The stroke is centred on the letter edge, so outlineWidth sticks out on either side.
    const double pad = style.outline.a ? 2.0 * style.outlineWidth : 0.0;
    double size = pixelSize;
    cairo_font_extents_t fe{};
    std::vector<cairo_text_extents_t> ext(lines.size());
    while (true) {
        cairo_set_font_size(cr, size);
        cairo_font_extents(cr, &fe);
        double widest = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            cairo_text_extents(cr, lines[i].c_str(), &ext[i]);
            widest = std::max(widest, ext[i].x_advance);
        }
        double total = (fe.ascent + fe.descent) * lines.size();
        // Each failed try shrinks the size by 6%, as in 40, 37.6, 35.3. At 8 or below the text is
        // drawn even if it does not fit.
        if ((widest + pad <= maxWidth && total + pad <= maxHeight) || size <= 8) break;
        size = std::max(8.0, size * 0.94);
    }
    const double lineH = fe.ascent + fe.descent;
    double top = cy - lineH * lines.size() / 2.0;
    cairo_new_path(cr);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Centres the ink, not the advance: with cx 100, bearing 2 and width 40, x is 78 and the
        // ink spans 80 to 120.
        double x = cx - ext[i].x_bearing - ext[i].width / 2.0, baseline = top + fe.ascent + i * lineH;
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, lines[i].c_str());
    }
    // Shadow, outline and fill all reuse this copy. The current path is cleared because cairo_save
    // does not cover it.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    if (style.shadow.a) {
        AlphaLayer shadow(canvas.width(), canvas.height());
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // The copied path is in user coordinates, so the layer needs the same matrix to line up
        // with the canvas.
        cairo_set_matrix(shadow.cr(), &m);
        cairo_append_path(shadow.cr(), path);
        if (style.outline.a) {
            cairo_set_line_width(shadow.cr(), 2.0 * style.outlineWidth);
            cairo_set_line_join(shadow.cr(), CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(shadow.cr());
        }
        cairo_fill(shadow.cr());
        shadow.blur(float(std::max(1.5, size * 0.05 * m.xx)));
        cairo_save(cr);
        // The layer already holds device pixels, so it is painted untransformed; that is why blur
        // and offset are multiplied by the matrix scale.
        cairo_identity_matrix(cr);
        shadow.paintOnto(cr, style.shadow, 0, std::max(1.5, size * 0.06 * m.yy));
        cairo_restore(cr);
    }
    if (style.outline.a) {
        cairo_append_path(cr, path);
        setColour(cr, style.outline);
        cairo_set_line_width(cr, 2.0 * style.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Stroked before the fill, which then covers the inner half of the line.
        cairo_stroke(cr);
    }
    cairo_append_path(cr, path);
    const Rgba c = style.colour;
    // Weighted brightness out of 255: (255, 200, 60) gives about 201 and counts as light, pure red
    // about 76 and does not.
    const bool light = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 170;
    if (style.sheen && light && c.a == 255) {
        // Lit from above: the upper half a touch brighter, the feet a touch deeper.
        useSource(cr, linearGradient(0, top, 0, top + lineH * lines.size(),
                                     {{0.0, shade(c, 0.45f)}, {0.5, c}, {1.0, shade(c, -0.12f)}}));
    } else {
        setColour(cr, c);
    }
    cairo_fill(cr);
    cairo_path_destroy(path);
    cairo_restore(cr);
}

}  // namespace artpack
