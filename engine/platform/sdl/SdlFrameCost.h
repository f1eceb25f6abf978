// What the SDL backend's frames cost: the phases of the last frame and, counted since the window
// opened, the textures it had to make on the caller's thread. The desktop benchmark reads them
// per frame to say what a slow frame did (a first text line, a first smeared cell, a picture
// upload, ...) and whether the frame did anything of ours at all.
#pragma once

#include <chrono>
#include <cstddef>

namespace eng::sdl {

struct FrameCost {
    using Clock = std::chrono::steady_clock;
    // The last frame: when it began (beginFrame), when the scene had been recorded (endFrame),
    // when the changed area had been drawn into the canvas and when the window had it.
    Clock::time_point begun, recorded, drawn, presented;
    // Since the window opened.
    size_t pictureUploads = 0;  // pictures made into textures (not handed back from the kept ones)
    size_t textLines = 0;       // text lines rendered into textures
    size_t smearedCells = 0;    // motion-blurred pictures made
    size_t scaledCopies = 0;    // pre-scaled pictures made
};

}  // namespace eng::sdl
