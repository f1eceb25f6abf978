// Loading a screen's pictures ahead, decoded side by side.
#include "engine/runtime/PictureSet.h"

#include <unordered_set>

#include "engine/platform/Backend.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/Texture.h"
#include "engine/runtime/TextureCache.h"

namespace eng {

void PictureSet::load(const std::vector<std::string>& names) {
    TextureCache& cache = TextureCache::shared();
    std::unordered_set<std::string> held;
    for (const Texture* t : textures_) held.insert(t->name());
    std::vector<std::string> wanted, paths;
    for (const std::string& name : names) {
        // The insert filters both pictures held from an earlier load and repeats within names:
        // "a", "b", "a" leaves "a" and "b" in wanted, so each picture gets one reference here.
        if (!held.insert(name).second) continue;
        wanted.push_back(name);
        // The name is already in wanted by now, so a cached picture skips decoding but is still
        // retained below.
        if (cache.find(name)) continue;  // loaded already: nothing to decode
        std::string path = FileResolver::shared().fullPathFor(name);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    backend().preparePictures(paths);
    for (const std::string& name : wanted) {
        Texture* texture = cache.find(name);
        // A name can reach this point without a file, since wanted is filled before the path
        // lookup.
        if (!texture && FileResolver::shared().exists(name)) texture = cache.addImage(name);
        if (!texture) continue;
        // This reference is the one clear() releases.
        texture->retain();
        textures_.push_back(texture);
    }
    backend().preparePictures({});  // whatever was decoded and not taken goes
}

// Takes no references and leaves no trace in any set; a repeated name has its path passed on
// twice.
void PictureSet::prepareAhead(const std::vector<std::string>& names) {
    TextureCache& cache = TextureCache::shared();
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        if (cache.find(name)) continue;
        std::string path = FileResolver::shared().fullPathFor(name);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    backend().preparePicturesAhead(paths);
}

void PictureSet::clear() {
    for (Texture* t : textures_) t->release();
    // Emptying the list keeps a second clear(), such as the destructor's, from releasing the same
    // references again.
    textures_.clear();
}

}  // namespace eng
