// Layer: a full-screen node that can receive touches and keys.
// Derived screens override the touch and key handlers and switch them on with the setters.
#pragma once

#include <vector>

#include "engine/runtime/Input.h"
#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();  // auto-released
    ~Layer() override;

    // Multi-touch: the layer sees every touch that no swallowing listener above it took.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return keyboardEnabled_; }

    virtual void onTouchesBegan(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesMoved(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesEnded(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onKeyReleased(KeyCode key) { (void)key; }

    // A layer initialises to the visible size; returns false on failure (never fails today).
    virtual bool init();

    void onEnter() override;
    void onExit() override;

protected:
    Layer();

private:
    void updateListeners();
    bool touchEnabled_ = false;
    bool keyboardEnabled_ = false;
    TouchListener* touchListener_ = nullptr;  // owned by the dispatcher while registered
    KeyListener* keyListener_ = nullptr;
};

}  // namespace eng
