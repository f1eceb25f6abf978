// The desktop frame loop: events, host work, one director frame, pacing.
//
// Implements:
// - one frame per frame interval (1/60 s) on the real clock: the frame's time step is the real
//   time since the last frame, capped so that a stall (a dragged window, a debugger) does not
//   make the reels jump; or, for a recorded session, exactly one interval per frame;
// - while the frame loop is stopped (window minimised) the loop only waits for events;
// - the run ends when the director has ended (the leave button) or the window is closed;
// - optional: leave after some seconds, and capture one frame (at a given time, or the last
//   one) to a PNG file: checks of the desktop edition without a player.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace eng {
class ApplicationDelegate;
}

namespace eng::sdl {

class SdlBackend;
class SdlInput;

struct LoopOptions {
    double quitAfterSeconds = 0;      // 0: until the game or the window ends
    std::string captureFile;          // PNG of one frame: at captureAtSeconds, else the last one
    double captureAtSeconds = 0;      // 0: the frame before quitting after quitAfterSeconds
    std::function<void()> beforeFrame;  // once per frame on the main thread (the host's queue)
    std::function<void()> afterFrame;   // once per frame, after the director's step
    // Every step exactly one frame interval, whatever the real time (a recorded session, which
    // the scripted runner replays frame for frame).
    bool fixedStep = false;
    bool unpaced = false;  // no waiting between frames (checks that play faster than real time)
};

struct LoopStats {
    uint64_t frames = 0;
    double seconds = 0;
    bool closedWindow = false;
    bool captured = false;
};

LoopStats runFrameLoop(SdlBackend& backend, SdlInput& input, ApplicationDelegate* app, const LoopOptions& options);

}  // namespace eng::sdl
