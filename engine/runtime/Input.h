// Touches, keys and the listeners that receive them.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Node;

enum class KeyCode { Back, Enter, Backspace, Space, Other };

// One finger (or the mouse). Locations are in engine coordinates (bottom-left origin).
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 startLocation;
    Vec2 previousLocation;
};

// A single-touch listener: `onBegan` claims the touch by returning true; a claimed touch's
// moves, end and cancel go to the same listener. With `swallow`, a claimed touch is hidden
// from the listeners below. Listeners are ordered by their node's place in the scene graph:
// the node drawn last is asked first. A listener whose node is not visible on screen is skipped.
struct TouchListener {
    Node* node = nullptr;  // not owned
    bool swallow = false;
    bool enabled = true;
    std::function<bool(Touch&)> onBegan;
    std::function<void(Touch&)> onMoved;
    std::function<void(Touch&)> onEnded;
    std::function<void(Touch&)> onCancelled;
    // Multi-touch form (layers): called with every touch not swallowed above; never claims.
    std::function<void(const std::vector<Touch*>&)> onAllBegan;
    std::function<void(const std::vector<Touch*>&)> onAllMoved;
    std::function<void(const std::vector<Touch*>&)> onAllEnded;
    std::function<void(const std::vector<Touch*>&)> onAllCancelled;
};

struct KeyListener {
    Node* node = nullptr;  // not owned
    std::function<void(KeyCode)> onReleased;
};

}  // namespace eng
