// One place that hears every input the game receives, whoever delivers it (a window backend,
// the scripted runner): touches and key releases as the dispatcher gets them, and the edits
// made to the focused edit box. The desktop edition's session recorder listens here; nothing
// else should, and nothing listens by default.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/runtime/Input.h"

namespace eng {

struct InputEvent {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyReleased, TextInserted, TextErased };
    Kind kind = Kind::TouchBegan;
    int touchId = 0;
    Vec2 location;             // touches: engine coordinates (bottom-left origin)
    KeyCode key = KeyCode::Other;
    std::string text;          // TextInserted: the UTF-8 text handed to the box
    bool secret = false;       // edits of a password box
};

using InputObserver = std::function<void(const InputEvent&)>;

// Empty removes the observer. The observer is told before the input takes effect.
void setInputObserver(InputObserver observer);
void notifyInput(const InputEvent& event);

}  // namespace eng
