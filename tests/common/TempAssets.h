// Test helper: a throw-away asset folder. Writes pictures (PNG headers of a given size) and
// text files under a fresh temporary directory, points the file resolver at it, and restores
// the resolver, the texture cache and the font cache afterwards.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/runtime/FileResolver.h"
#include "engine/runtime/TextureCache.h"
#include "engine/scene/BitmapFont.h"

namespace quenvar::test {

class TempAssets {
public:
    TempAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quenvar-assets-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        root_ = ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
        auto& r = eng::FileResolver::shared();
        savedRoot_ = r.assetRoot();
        savedPaths_ = r.searchPaths();
        r.setAssetRoot(root_);
        r.setSearchPaths({});
    }
    ~TempAssets() {
        eng::BitmapFont::clearCache();
        eng::TextureCache::shared().removeAll();
        auto& r = eng::FileResolver::shared();
        r.setAssetRoot(savedRoot_);
        r.setSearchPaths(savedPaths_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::string& root() const { return root_; }

    // A PNG signature and IHDR chunk: enough for the headless backend to read the size.
    void png(const std::string& relative, uint32_t width, uint32_t height) {
        std::string bytes = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        for (uint32_t v : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xff));
        bytes += std::string("\x08\x06\x00\x00\x00", 5);
        bytes += std::string(4, '\0');  // CRC: not checked by the size reader
        text(relative, bytes);
    }

    void text(const std::string& relative, const std::string& content) {
        std::filesystem::path p = std::filesystem::path(root_) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

private:
    std::string root_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

}  // namespace quenvar::test
