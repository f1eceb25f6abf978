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
    // Modal: while the layer is shown, it takes every touch that none of its own nodes (drawn
    // above it) claims, so nothing beneath it sees a touch, inside or outside its bounds.
    void setModal(bool modal);
    bool isModal() const { return modal_; }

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
    bool modal_ = false;
    TouchListener* touchListener_ = nullptr;  // owned by the dispatcher while registered
    TouchListener* modalListener_ = nullptr;  // likewise
    KeyListener* keyListener_ = nullptr;
};

}  // namespace eng
