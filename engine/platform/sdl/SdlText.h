// System-font text for the SDL backend.
//
// Implements:
// - font lookup: a ".ttf" / ".otf" name through the resource search paths; any other name (or a
//   missing file) falls back to the game's own "fonts/advertregular.ttf", then to DejaVu Sans;
// - one open font per file and whole point size, metrics from that same font, so a label's
//   measured box and its drawn pixels agree;
// - rendered lines kept as textures while they are drawn, dropped after a few idle seconds
//   (labels like the coin counter change text often; old texts must not pile up).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/base/Geometry.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace eng::sdl {

class TextCache {
public:
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool ok() const { return ready_; }
    // Width of the line and the font's line height, in points (= canvas pixels).
    Size measure(std::string_view font, float size, std::string_view line);

    struct Line {
        SDL_Texture* texture = nullptr;  // white text on transparent; tinted when drawn
        Size size;
    };
    // The rendered line (texture null for empty text or when no font can be opened).
    Line line(std::string_view font, float size, std::string_view text);

    // Called once per frame: forgets lines not drawn for a while.
    void frameDone();
    size_t linesMade() const { return linesMade_; }  // rendered into textures so far

private:
    TTF_Font* open(std::string_view font, float size);
    std::string resolve(std::string_view font);

    SDL_Renderer* renderer_;
    bool ready_ = false;
    uint64_t frame_ = 0;
    size_t linesMade_ = 0;
    std::map<std::string, std::string, std::less<>> resolved_;    // font name -> file
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;      // (file, points) -> font
    struct Entry {
        Line line;
        uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::string, int, std::string>, Entry> lines_;
};

}  // namespace eng::sdl
