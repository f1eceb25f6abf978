// Text drawn with FreeType from a TrueType face: measuring, single glyphs for the bitmap font,
// and centred, fitted labels painted onto a canvas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct _cairo_font_face cairo_font_face_t;
typedef struct FT_FaceRec_* FT_Face;

namespace artpack {

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0;     // pen to the bitmap's left edge
    int top = 0;      // baseline up to the bitmap's top edge
    int advance = 0;  // whole pixels
    std::vector<uint8_t> alpha;
};

struct TextMask {
    int width = 0, height = 0;
    int baseline = 0;  // from the mask's top
    std::vector<uint8_t> alpha;
};

// One face, one thread: FreeType faces are not shared between threads.
class Typeface {
public:
    explicit Typeface(const std::string& ttfPath);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    bool ok() const { return face_ != nullptr; }
    std::string familyName() const;
    // Line metrics at a pixel size: ascender and line height in whole pixels.
    int ascender(int pixelSize);
    int lineHeight(int pixelSize);
    GlyphBitmap glyph(uint32_t codepoint, int pixelSize);
    int kerning(uint32_t left, uint32_t right, int pixelSize);
    bool hasKerning() const;
    // One line of UTF-8 text, kerned.
    TextMask render(const std::string& utf8, int pixelSize);
    // The same face for cairo's text calls (its own FreeType face, released by cairo).
    cairo_font_face_t* cairoFace();

private:
    std::string path_;
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    cairo_font_face_t* cairoFace_ = nullptr;
};

std::u32string decodeUtf8(const std::string& s);

struct TextStyle {
    Rgba colour{255, 255, 255, 255};
    Rgba shadow{0, 0, 0, 0};     // a soft shadow below the letters when its alpha is not 0
    Rgba outline{0, 0, 0, 0};    // a stroke around the letters when alpha is not 0
    int outlineWidth = 2;
    bool sheen = true;           // light colours get a top-lit gradient
};

// Draws text centred on (cx, cy) with cairo, shrinking the size until it fits maxWidth x
// maxHeight. Several lines are separated by '|'.
void drawText(Canvas& canvas, Typeface& face, const std::string& text, int pixelSize, float cx,
              float cy, float maxWidth, float maxHeight, const TextStyle& style);

}  // namespace artpack
