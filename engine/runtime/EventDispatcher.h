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

    // Entry points for the backend / runner. Locations in engine coordinates. While a scene
    // change waits for the next frame, new touches and keys are dropped and an ending touch is
    // delivered as cancelled.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyReleased(KeyCode key);

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(EventDispatcher&&) noexcept;
    EventDispatcher& operator=(EventDispatcher&&) noexcept;

private:
    struct ActiveTouch;
    enum class Phase { Moved, Ended, Cancelled };
    void followTouch(Phase phase, int id, Vec2 location);
    void dropFromActiveTouches(const TouchListener* listener);
    void endDispatch();
    std::vector<std::unique_ptr<TouchListener>> touchListeners_;  // in order of registration
    std::vector<std::unique_ptr<KeyListener>> keyListeners_;
    std::vector<std::unique_ptr<ActiveTouch>> active_;
    // Listeners removed during a dispatch wait here, detached (node null), until it ends, so a
    // callback may remove its own listener or destroy its node.
    std::vector<std::unique_ptr<TouchListener>> deadTouch_;
    std::vector<std::unique_ptr<KeyListener>> deadKey_;
    int dispatching_ = 0;
};

}  // namespace eng
