// The process's backend: the headless one until a platform installs another.
#include "engine/platform/Backend.h"

#include "engine/base/ProcessReset.h"
#include "engine/base/ProcessWide.h"
#include "engine/platform/headless/HeadlessBackend.h"

namespace eng {
namespace {

Backend* g_backend = nullptr;
// A platform's backend belongs to whoever installed it; a reset goes back to headless.
[[maybe_unused]] const bool kBackendReset = restoreOnReset(ResetStage::Seams, "backend", g_backend);

HeadlessBackend& headless() {
    // Never destroyed: textures may outlive statics.
    static ProcessWide<HeadlessBackend> instance(ResetStage::Seams, "headless backend");
    return *instance;
}

}  // namespace

Backend& backend() { return g_backend ? *g_backend : headless(); }

void setBackend(Backend* b) { g_backend = b; }

Size Backend::measureText(std::string_view font, float size, std::string_view line) {
    (void)font;
    size_t chars = 0;
    for (unsigned char c : line)
        if ((c & 0xc0) != 0x80) ++chars;  // count code points, not bytes
    return {0.6f * size * static_cast<float>(chars), 1.2f * size};
}

}  // namespace eng
