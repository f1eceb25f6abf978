// Routes touches and key releases to listeners in scene-graph order.
#pragma once

#include <memory>
#include <vector>

#include "engine/runtime/Input.h"

namespace eng {

class EventDispatcher {
public:
    // The dispatcher owns registered listeners; the returned pointer stays valid until removal.
    TouchListener* addTouchListener(std::unique_ptr<TouchListener> listener);
    KeyListener* addKeyListener(std::unique_ptr<KeyListener> listener);
    void removeTouchListener(TouchListener* listener);
    void removeKeyListener(KeyListener* listener);
    // Removes every listener of that node (called when a node leaves the scene or dies).
    void removeListenersFor(Node* node);
    // Listeners of nodes outside the running scene are skipped.

    // Entry points for the backend / runner. Locations in engine coordinates.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyReleased(KeyCode key);

private:
    struct ActiveTouch;
    std::vector<std::unique_ptr<TouchListener>> touchListeners_;
    std::vector<std::unique_ptr<KeyListener>> keyListeners_;
    std::vector<std::unique_ptr<ActiveTouch>> active_;
};

}  // namespace eng
