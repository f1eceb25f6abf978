// Pictures by name. A missing file is logged once per request and gives null (the caller
// builds an empty node of size 0).
#pragma once

#include <map>
#include <string>

#include "engine/runtime/Texture.h"

namespace eng {

class TextureCache {
public:
    static TextureCache& shared();

    // Loads (or returns the cached) texture; null when the file cannot be found or decoded.
    Texture* addImage(const std::string& name);
    Texture* find(const std::string& name) const;
    // Drops textures that only the cache still references.
    void removeUnusedTextures();
    void removeAll();
    size_t count() const { return textures_.size(); }

private:
    std::map<std::string, Texture*> textures_;  // each holds one reference
public:
    TextureCache() = default;
    ~TextureCache();
};

}  // namespace eng
