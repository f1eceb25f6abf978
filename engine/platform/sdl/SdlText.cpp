// System-font text: font files by name and size, measured and rendered with the same font.
#include "engine/platform/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/runtime/FileResolver.h"

namespace eng::sdl {
namespace {

// Turns a font name, a size and a string into a measured box or a white texture. measure() and
// line() both go through open(), which asks resolve() for the file, so the same name and size
// always meet the same font. Paths and fonts stay until the destructor, while textures are stamped
// with the frame counter that frameDone() advances; without that call once a frame, old lines
// would never go.
constexpr uint64_t kIdleFrames = 180;  // three seconds at 60 frames per second
constexpr const char* kGameFont = "fonts/advertregular.ttf";
constexpr const char* kSystemFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        "/usr/share/fonts/dejavu/DejaVuSans.ttf"};

bool isFontFile(std::string_view name) {
    auto ends = [&](std::string_view s) { return name.size() >= s.size() && name.substr(name.size() - s.size()) == s; };
    return ends(".ttf") || ends(".otf") || ends(".TTF");
}

// Halves round away from zero and the floor is 1: 12.5 gives 13, 0.3 gives 1. Sizes that round
// alike share one font and its textures.
int points(float size) { return std::max(1, static_cast<int>(std::lround(size))); }

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    ready_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ready_) log("sdl: cannot start the font renderer: %s", TTF_GetError());
}

// Must run while the renderer still exists, because destroying an SDL renderer frees its textures
// too. Fonts are closed before TTF_Quit shuts down the library behind them.
TextCache::~TextCache() {
    for (auto& [key, entry] : lines_)
        if (entry.line.texture) SDL_DestroyTexture(entry.line.texture);
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
}

// A failed search is remembered like a hit, so a name without a font is logged once; the empty
// path makes open() return null.
std::string TextCache::resolve(std::string_view font) {
    auto it = resolved_.find(font);
    if (it != resolved_.end()) return it->second;
    const FileResolver& files = FileResolver::shared();
    std::string path = isFontFile(font) ? files.fullPathFor(std::string(font)) : std::string();
    if (path.empty()) path = files.fullPathFor(kGameFont);
    for (const char* system : kSystemFonts) {
        if (!path.empty()) break;
        std::error_code ec;
        if (std::filesystem::exists(system, ec)) path = system;
    }
    if (path.empty()) log("sdl: no font for \"%.*s\": text is not drawn", int(font.size()), font.data());
    resolved_.emplace(std::string(font), path);
    return path;
}

TTF_Font* TextCache::open(std::string_view font, float size) {
    if (!ready_) return nullptr;
    std::string file = resolve(font);
    if (file.empty()) return nullptr;
    auto key = std::make_pair(file, points(size));
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), key.second);
    if (!f) log("sdl: cannot open font %s: %s", file.c_str(), TTF_GetError());
    fonts_.emplace(key, f);  // a failure is remembered too: logged once
    return f;
}

Size TextCache::measure(std::string_view font, float size, std::string_view line) {
    TTF_Font* f = open(font, size);
    // Without a font the box is estimated from the byte count: 5 bytes at size 20 give 60 x 24.
    if (!f) return {0.6f * size * float(line.size()), 1.2f * size};
    int w = 0, h = 0;
    if (!line.empty()) TTF_SizeUTF8(f, std::string(line).c_str(), &w, &h);
    return {float(w), float(TTF_FontHeight(f))};
}

TextCache::Line TextCache::line(std::string_view font, float size, std::string_view text) {
    if (text.empty()) return {};
    TTF_Font* f = open(font, size);
    if (!f) return {};
    auto key = std::make_tuple(resolve(font), points(size), std::string(text));
    auto it = lines_.find(key);
    // A failed render is stored too, with a null texture, so it is not retried while the line
    // keeps being asked for.
    if (it == lines_.end()) {
        Entry entry;
        ++linesMade_;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, std::get<2>(key).c_str(), SDL_Color{255, 255, 255, 255});
        if (s) {
            entry.line.texture = SDL_CreateTextureFromSurface(renderer_, s);
            entry.line.size = Size(float(s->w), float(s->h));
            SDL_FreeSurface(s);
            if (entry.line.texture) SDL_SetTextureBlendMode(entry.line.texture, SDL_BLENDMODE_BLEND);
        }
        it = lines_.emplace(std::move(key), entry).first;
    }
    it->second.lastUsed = frame_;
    return it->second.line;
}

void TextCache::frameDone() {
    ++frame_;
    for (auto it = lines_.begin(); it != lines_.end();) {
        // A line last used at frame 10 stays at frame 190 (180 is not above 180) and goes at 191.
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            if (it->second.line.texture) SDL_DestroyTexture(it->second.line.texture);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng::sdl
