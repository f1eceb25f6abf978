// A loaded picture; gives its backend handle back when the last reference goes.
#include "engine/runtime/Texture.h"

#include "engine/platform/Backend.h"

namespace eng {

Texture::Texture(std::string name, Size pixelSize, void* backendHandle)
    : name_(std::move(name)), size_(pixelSize), handle_(backendHandle) {}

Texture::~Texture() {
    if (handle_) backend().releasePicture(handle_);
}

}  // namespace eng
