// Builds the game's bitmap font: printable ASCII rendered white (with an optional dark outline)
// on transparent into one page
// picture, described by a BMFont text file (info, common, page, chars, char, kernings).
#pragma once

#include <string>

#include "typeface.h"

namespace artpack {

struct BitmapFontLayout {
    std::string fntPath;     // where the .fnt goes
    std::string pagePath;    // where its page picture goes
    std::string pageFile;    // the page name written into the .fnt (relative to it)
    int pixelSize = 54;      // glyph size handed to FreeType
    int pageWidth = 512;
    int pageHeight = 512;
    int outline = 0;         // pixels of dark outline around every letter (0: plain white)
};

// False with a message when the glyphs do not fit the page or a file cannot be written.
bool buildBitmapFont(Typeface& face, const BitmapFontLayout& layout, std::string& error);

}  // namespace artpack
