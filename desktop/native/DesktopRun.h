// One run of the desktop edition, from the window opening to the game's end.
//
// Implements: the SDL backend and the SDL_mixer audio backend installed for the run; the asset
// root; the player's stores; the engine's view titled "Quenvar"; the game's launch; the frame
// loop (with the host's per-frame delivery); and the tidy end: the game saves when it is
// destroyed, then scenes, pictures and fonts go before the window does.
#pragma once

#include <functional>

#include "DesktopOptions.h"

namespace quenvar::desktop {

// Returns the process exit code: 0 after a normal end, 2 for a set-up failure (explained on
// stderr in one line).
int runDesktop(const DesktopOptions& options, const std::function<void()>& beforeFrame);

}  // namespace quenvar::desktop
