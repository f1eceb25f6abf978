// A full-screen node that receives touches (multi-touch form) and key releases while it is in
// the running scene.
#include "engine/scene/Layer.h"

#include <memory>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"

namespace eng {

// Keeps a layer's touch, modal and key listeners in step with its switches and with whether it is
// running. The setters store a flag, the enter and exit hooks let Node act first, and all of them
// then call updateListeners, which compares what is wanted with what is registered. Repeated calls
// therefore change nothing. The registered callbacks forward to virtual handlers that derived
// layers override.
Layer::Layer() = default;

// The callbacks hold a raw `this`, so listeners still registered must go before the object does.
Layer::~Layer() {
    EventDispatcher& dispatcher = Director::shared().eventDispatcher();
    if (touchListener_) dispatcher.removeTouchListener(touchListener_);
    if (modalListener_) dispatcher.removeTouchListener(modalListener_);
    if (keyListener_) dispatcher.removeKeyListener(keyListener_);
}

Layer* Layer::create() {
    Layer* layer = new Layer();
    // init is kept out of the constructor because a virtual call there would not reach an
    // override. This create builds a plain Layer, so a derived class needs its own.
    layer->init();
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    setAnchorPoint({0, 0});
    setContentSize(Director::shared().visibleSize());
    return true;
}

// This may be called before the layer enters a scene; the flag is remembered and onEnter registers
// the listener.
void Layer::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    updateListeners();
}

void Layer::setModal(bool modal) {
    modal_ = modal;
    updateListeners();
}

void Layer::setKeyboardEnabled(bool enabled) {
    keyboardEnabled_ = enabled;
    updateListeners();
}

void Layer::onEnter() {
    Node::onEnter();
    updateListeners();
}

void Layer::onExit() {
    // Node goes first because updateListeners reads `running_`.
    Node::onExit();
    updateListeners();
}

// Invariant: a listener is registered exactly while the layer runs and its input is enabled.
void Layer::updateListeners() {
    EventDispatcher& dispatcher = Director::shared().eventDispatcher();
    bool wantTouch = running_ && touchEnabled_;
    if (wantTouch && !touchListener_) {
        auto l = std::make_unique<TouchListener>();
        l->node = this;
        l->onAllBegan = [this](const std::vector<Touch*>& t) { onTouchesBegan(t); };
        l->onAllMoved = [this](const std::vector<Touch*>& t) { onTouchesMoved(t); };
        l->onAllEnded = [this](const std::vector<Touch*>& t) { onTouchesEnded(t); };
        l->onAllCancelled = [this](const std::vector<Touch*>& t) { onTouchesCancelled(t); };
        touchListener_ = dispatcher.addTouchListener(std::move(l));
    } else if (!wantTouch && touchListener_) {
        dispatcher.removeTouchListener(touchListener_);
        // Clearing the pointer lets a later call register again and keeps the destructor from
        // removing the listener twice.
        touchListener_ = nullptr;
    }
    bool wantModal = running_ && modal_;
    if (wantModal && !modalListener_) {
        // The modal blocker is a listener of its own, so a layer can block touches with or without
        // handling them itself.
        auto l = std::make_unique<TouchListener>();
        l->node = this;
        l->swallow = true;
        l->onBegan = [](Touch&) { return true; };  // claimed and kept: nothing below sees it
        modalListener_ = dispatcher.addTouchListener(std::move(l));
    } else if (!wantModal && modalListener_) {
        dispatcher.removeTouchListener(modalListener_);
        modalListener_ = nullptr;
    }
    bool wantKeys = running_ && keyboardEnabled_;
    if (wantKeys && !keyListener_) {
        auto l = std::make_unique<KeyListener>();
        l->node = this;
        // Only key releases are forwarded; this listener sets no handler for presses.
        l->onReleased = [this](KeyCode key) { onKeyReleased(key); };
        keyListener_ = dispatcher.addKeyListener(std::move(l));
    } else if (!wantKeys && keyListener_) {
        dispatcher.removeKeyListener(keyListener_);
        keyListener_ = nullptr;
    }
}

}  // namespace eng
