// Pictures by name, loaded through the resource search paths and the backend.
#include "engine/runtime/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/Backend.h"
#include "engine/runtime/FileResolver.h"
#include "engine/base/ProcessWide.h"

namespace eng {

TextureCache& TextureCache::shared() {
    // Never destroyed: sprites released late in exit still find the cache.
    static ProcessWide<TextureCache> instance(ResetStage::Pictures, "texture cache");
    return *instance;
}

TextureCache::~TextureCache() { removeAll(); }

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* cached = find(name)) return cached;
    std::string path = FileResolver::shared().fullPathFor(name);
    if (path.empty()) {
        log("texture not found: %s", name.c_str());
        return nullptr;
    }
    Size size;
    void* handle = nullptr;
    if (!backend().loadPicture(path, size, handle)) {
        log("texture not decoded: %s", name.c_str());
        return nullptr;
    }
    Texture* texture = new Texture(name, size, handle);  // its first reference is the cache's
    textures_[name] = texture;
    return texture;
}

Texture* TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAll() {
    auto old = std::move(textures_);
    textures_.clear();
    for (auto& entry : old) entry.second->release();  // textures still shown live on in their sprites
}

}  // namespace eng
