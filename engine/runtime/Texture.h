// A loaded picture: its pixel size, its name and the backend's handle for it.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Texture : public Ref {
public:
    // Created by the texture cache (or a backend); the cache holds one reference.
    Texture(std::string name, Size pixelSize, void* backendHandle);
    ~Texture() override;

    const std::string& name() const { return name_; }  // as requested by the game
    Size size() const { return size_; }
    void* backendHandle() const { return handle_; }

private:
    std::string name_;
    Size size_;
    void* handle_;
};

}  // namespace eng
