// BMFont text-format parser and the font cache. Page pictures load through the texture cache
// from the folder of the .fnt file.
#include "engine/scene/BitmapFont.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/ProcessWide.h"
#include "engine/base/Text.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/TextureCache.h"

namespace eng {
namespace {

// One line of the text format: a tag and key=value pairs (values may be quoted).
struct FntLine {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> values;

    // Held within +-BitmapFont::kMaxMetric: the file may be damaged, and sizes, advances and
    // kernings are added up.
    int integer(const char* key, int fallback = 0) const {
        for (const auto& kv : values)
            if (kv.first == key) {
                // strtol reads the leading digits, so "12px" gives 12 and a value with no digits
                // gives 0, not the fallback, which is for a missing key only. The clamp works on
                // the long, before the cast can lose bits: 5000000 becomes 1048576.
                const long value = std::strtol(kv.second.c_str(), nullptr, 10);
                return static_cast<int>(std::clamp<long>(value, -BitmapFont::kMaxMetric, BitmapFont::kMaxMetric));
            }
        return fallback;
    }
    // A character number: false when missing or no Unicode code point.
    bool codepoint(const char* key, uint32_t& out) const {
        for (const auto& kv : values)
            if (kv.first == key) {
                // Not read through integer(): its clamp at 1048576 (0x100000) would fold the valid
                // code points above that, up to 0x10FFFF, into one.
                const long value = std::strtol(kv.second.c_str(), nullptr, 10);
                if (value < 0 || value > 0x10FFFF) return false;
                out = static_cast<uint32_t>(value);
                return true;
            }
        return false;
    }
    std::string text(const char* key) const {
        for (const auto& kv : values)
            if (kv.first == key) return kv.second;
        return {};
    }
};

// Walks the line once with index i. The line `page id=0 file="a b.png"` gives the tag page and the
// pairs id/0 and file/a b.png; a word without '=' is kept as a key with an empty value.
FntLine splitLine(const std::string& line) {
    FntLine out;
    size_t i = 0, n = line.size();
    auto skipSpace = [&] { while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i; };
    skipSpace();
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') out.tag += line[i++];
    // Ends because each pass moves i: after the blanks, the next character either joins the key or
    // is the '=' stepped over below.
    while (true) {
        skipSpace();
        if (i >= n) break;
        std::string key, value;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') key += line[i++];
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                while (i < n && line[i] != '"') value += line[i++];
                if (i < n) ++i;
            } else {
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') value += line[i++];
            }
        }
        out.values.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::map<std::string, std::unique_ptr<BitmapFont>>& cache() {
    // Before the texture cache's reset: a font's pages are its textures.
    static ProcessWide<std::map<std::string, std::unique_ptr<BitmapFont>>> fonts(ResetStage::Fonts, "bitmap fonts");
    return *fonts;
}

}  // namespace

BitmapFont::~BitmapFont() = default;

// Takes the lines in whatever order they come, ignoring unknown tags, and loads the page pictures
// only after the checks at the end, so a rejected file loads none.
std::unique_ptr<BitmapFont> BitmapFont::parse(const std::string& content, const std::string& fntPath) {
    auto font = std::make_unique<BitmapFont>();
    bool sawCommon = false;
    std::istringstream lines(content);
    std::string raw;
    while (std::getline(lines, raw)) {
        FntLine line = splitLine(raw);
        if (line.tag == "info") {
            font->size_ = std::abs(line.integer("size"));  // some tools write negative sizes
        } else if (line.tag == "common") {
            sawCommon = true;
            font->lineHeight_ = line.integer("lineHeight");
            font->base_ = line.integer("base");
        } else if (line.tag == "page") {
            int id = line.integer("id");
            // The id becomes a vector index, so its range bounds the resize below. If id 2 comes
            // first, the list grows to three with 0 and 1 left empty.
            if (id < 0 || id > 255) continue;
            if (font->pageFiles_.size() <= size_t(id)) font->pageFiles_.resize(size_t(id) + 1);
            font->pageFiles_[size_t(id)] = line.text("file");
        } else if (line.tag == "char") {
            uint32_t id = 0;
            if (!line.codepoint("id", id)) continue;
            Glyph g;
            g.x = line.integer("x");
            g.y = line.integer("y");
            g.width = line.integer("width");
            g.height = line.integer("height");
            g.xOffset = line.integer("xoffset");
            g.yOffset = line.integer("yoffset");
            g.xAdvance = line.integer("xadvance");
            g.page = line.integer("page");
            font->glyphs_[id] = g;
        } else if (line.tag == "kerning") {
            uint32_t first = 0, second = 0;
            if (!line.codepoint("first", first) || !line.codepoint("second", second)) continue;
            // Widened before the shift, as shifting a 32-bit value by 32 is undefined. The pair
            // 65, 86 packs to 0x4100000056, so the order of the two matters; kerning() must build
            // its key the same way.
            font->kerning_[(uint64_t(first) << 32) | second] = line.integer("amount");
        }
    }
    if (!sawCommon || font->glyphs_.empty()) return nullptr;
    if (font->size_ == 0) font->size_ = font->lineHeight_;
    std::string folder = folderOf(fntPath);
    // Empty names still add a null entry, which keeps each index in pages_ equal to the page id in
    // the glyphs.
    for (const std::string& file : font->pageFiles_)
        font->pages_.emplace_back(file.empty() ? nullptr : TextureCache::shared().addImage(folder + file));
    return font;
}

const BitmapFont* BitmapFont::load(const std::string& fntFile) {
    auto& fonts = cache();
    auto it = fonts.find(fntFile);
    // Only successes are stored, so a font that failed is looked up and logged again on the next
    // call.
    if (it != fonts.end()) return it->second.get();
    std::string path = FileResolver::shared().fullPathFor(fntFile);
    std::string content;
    if (path.empty() || !FileResolver::shared().readFile(fntFile, content)) {
        log("font not found: %s", fntFile.c_str());
        return nullptr;
    }
    // Pages sit beside the .fnt file as it was found, whichever search path found it.
    std::unique_ptr<BitmapFont> font = parse(content, path);
    if (!font) {
        log("font not readable: %s", fntFile.c_str());
        return nullptr;
    }
    return fonts.emplace(fntFile, std::move(font)).first->second.get();
}

// Destroys the fonts, so pointers that load() returned earlier must not be used afterwards.
void BitmapFont::clearCache() { cache().clear(); }

const Glyph* BitmapFont::glyph(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(uint32_t first, uint32_t second) const {
    if (kerning_.empty()) return 0;
    auto it = kerning_.find((uint64_t(first) << 32) | second);
    return it == kerning_.end() ? 0 : it->second;
}

Texture* BitmapFont::page(int index) const {
    // The index may come straight from a glyph in the file, so it is checked; the negative test
    // comes before the cast to size_t, which would turn -1 into a huge number.
    return index >= 0 && size_t(index) < pages_.size() ? pages_[size_t(index)].get() : nullptr;
}

float BitmapFont::lineWidth(const std::string& utf8Line) const {
    float width = 0;
    uint32_t previous = 0;
    for (size_t pos = 0; pos < utf8Line.size();) {
        uint32_t cp = utf8Next(utf8Line, pos);
        // Advances of 10 and 12 with a kerning of -2 give 20. A character with no glyph adds no
        // width but still becomes previous; 0 in previous marks the line's start, where no kerning
        // applies.
        if (const Glyph* g = glyph(cp)) width += float(g->xAdvance + (previous ? kerning(previous, cp) : 0));
        previous = cp;
    }
    return width;
}

}  // namespace eng
