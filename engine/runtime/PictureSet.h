// The pictures a screen can show, loaded before its first frame and held for as long as the
// screen lives: an animation's next frame, a popup's panel or a card turned in the gamble is
// then already a texture, and no frame of the screen waits for a file to be decoded. The
// backend decodes the set side by side when it can (SDL: several worker threads).
#pragma once

#include <string>
#include <vector>

namespace eng {

class Texture;

class PictureSet {
public:
    PictureSet() = default;
    ~PictureSet() { clear(); }
    PictureSet(const PictureSet&) = delete;
    PictureSet& operator=(const PictureSet&) = delete;

    // Loads every name not held yet; names of files that do not exist are skipped.
    void load(const std::vector<std::string>& names);
    // The pictures of a screen still to come (names as for load): the backend decodes them in
    // the background from now on, so that the screen's load only has to upload them.
    static void prepareAhead(const std::vector<std::string>& names);
    // Lets go of every picture (the texture cache drops those nothing else shows).
    void clear();
    size_t size() const { return textures_.size(); }

private:
    std::vector<Texture*> textures_;  // one reference each
};

}  // namespace eng
