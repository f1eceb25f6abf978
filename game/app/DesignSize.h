// The size every screen of the game is laid out on, in points. The game hands it to the engine's
// view at launch (GameApp) and the desktop run opens its window at it; the backends draw on a
// canvas of this size and scale it to the window.
#pragma once

inline constexpr float kDesignWidth = 1422;
inline constexpr float kDesignHeight = 800;
