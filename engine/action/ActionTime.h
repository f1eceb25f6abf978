// Internal helpers of the action files: the time tolerance and the auto-release of new actions.
#pragma once

namespace eng::detail {

// Frame steps are floats summed in double; 10 µs is far below one frame and far above the
// rounding of any realistic number of steps, so "N frames of dt" lands on N * dt exactly.
inline constexpr double kTimeEpsilon = 1e-5;

// Hands a freshly created action to the autorelease pool and returns it with its own type.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace eng::detail
