// Touch and key routing in scene-graph order: the listener whose node is drawn last is asked
// first. Only listeners of nodes in the running scene take part (touches: visible ones only).
//
// Invariant: a listener pointer handed to a callback stays valid for the whole dispatch;
// removals during a dispatch detach the listener (node null) and free it when the dispatch ends.
#include "engine/runtime/EventDispatcher.h"

#include "engine/runtime/InputObserver.h"

#include <algorithm>
#include <unordered_map>

#include "engine/runtime/Director.h"
#include "engine/runtime/InputObserver.h"
#include "engine/scene/Scene.h"

namespace eng {

struct EventDispatcher::ActiveTouch {
    Touch touch;
    std::vector<TouchListener*> receivers;  // claimers and multi-touch listeners, in asking order
};

namespace {

struct Place {
    int rank;      // position in drawing order
    bool visible;  // this node and all its ancestors are visible
};
using Places = std::unordered_map<const Node*, Place>;

void rankInDrawOrder(const Node* node, bool visible, int& counter, Places& out) {
    visible = visible && node->isVisible();
    const auto& kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) rankInDrawOrder(kids[i], visible, counter, out);
    out[node] = {counter++, visible};
    for (; i < kids.size(); ++i) rankInDrawOrder(kids[i], visible, counter, out);
}

Places placesInRunningScene() {
    Places places;
    int counter = 0;
    if (Scene* scene = Director::shared().runningScene()) rankInDrawOrder(scene, true, counter, places);
    return places;
}

// Listeners ordered for asking: the node drawn last first; ties in order of registration.
template <class L>
std::vector<L*> inAskingOrder(const std::vector<std::unique_ptr<L>>& all, const Places& places, bool visibleOnly) {
    std::vector<std::pair<int, L*>> ranked;
    for (const auto& l : all) {
        if (!l->node) continue;
        auto it = places.find(l->node);
        if (it == places.end() || (visibleOnly && !it->second.visible)) continue;
        ranked.emplace_back(it->second.rank, l.get());
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<L*> out;
    out.reserve(ranked.size());
    for (auto& r : ranked) out.push_back(r.second);
    return out;
}

bool isMulti(const TouchListener* l) { return !l->onBegan && l->onAllBegan; }

}  // namespace

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;
EventDispatcher::EventDispatcher(EventDispatcher&&) noexcept = default;
EventDispatcher& EventDispatcher::operator=(EventDispatcher&&) noexcept = default;

TouchListener* EventDispatcher::addTouchListener(std::unique_ptr<TouchListener> listener) {
    TouchListener* raw = listener.get();
    touchListeners_.push_back(std::move(listener));
    return raw;
}

KeyListener* EventDispatcher::addKeyListener(std::unique_ptr<KeyListener> listener) {
    KeyListener* raw = listener.get();
    keyListeners_.push_back(std::move(listener));
    return raw;
}

void EventDispatcher::dropFromActiveTouches(const TouchListener* listener) {
    for (auto& a : active_) std::erase(a->receivers, listener);
}

void EventDispatcher::removeTouchListener(TouchListener* listener) {
    auto it = std::find_if(touchListeners_.begin(), touchListeners_.end(),
                           [&](const auto& l) { return l.get() == listener; });
    if (it == touchListeners_.end()) return;
    dropFromActiveTouches(listener);
    listener->node = nullptr;
    listener->enabled = false;
    if (dispatching_ > 0) deadTouch_.push_back(std::move(*it));
    touchListeners_.erase(it);
}

void EventDispatcher::removeKeyListener(KeyListener* listener) {
    auto it = std::find_if(keyListeners_.begin(), keyListeners_.end(),
                           [&](const auto& l) { return l.get() == listener; });
    if (it == keyListeners_.end()) return;
    listener->node = nullptr;
    if (dispatching_ > 0) deadKey_.push_back(std::move(*it));
    keyListeners_.erase(it);
}

void EventDispatcher::removeListenersFor(Node* node) {
    if (!node) return;
    for (size_t i = touchListeners_.size(); i-- > 0;)
        if (touchListeners_[i]->node == node) removeTouchListener(touchListeners_[i].get());
    for (size_t i = keyListeners_.size(); i-- > 0;)
        if (keyListeners_[i]->node == node) removeKeyListener(keyListeners_[i].get());
}

void EventDispatcher::endDispatch() {
    if (--dispatching_ == 0) {
        deadTouch_.clear();
        deadKey_.clear();
    }
}

namespace {
void tellObserver(InputEvent::Kind kind, int id, Vec2 location) {
    InputEvent e;
    e.kind = kind;
    e.touchId = id;
    e.location = location;
    notifyInput(e);
}

// Once a scene change waits for the next frame the screen on show is leaving: input meant for it
// would act twice (a second screen, a second request), so new touches and keys go nowhere and
// a touch that ends now is cancelled instead. (The observer still hears what the player did.)
bool sceneIsLeaving() { return Director::shared().hasPendingSceneChange(); }
}  // namespace

void EventDispatcher::touchBegan(int id, Vec2 location) {
    tellObserver(InputEvent::Kind::TouchBegan, id, location);
    auto same = std::find_if(active_.begin(), active_.end(), [&](const auto& a) { return a->touch.id == id; });
    if (same != active_.end()) followTouch(Phase::Cancelled, id, (*same)->touch.location);  // a lost end: cancel it
    if (sceneIsLeaving()) return;

    auto active = std::make_unique<ActiveTouch>();
    active->touch = Touch{id, location, location, location};
    ++dispatching_;
    std::vector<TouchListener*> order = inAskingOrder(touchListeners_, placesInRunningScene(), true);
    for (TouchListener* l : order) {
        if (!l->node || !l->enabled) continue;  // removed or switched off during this dispatch
        if (isMulti(l)) {
            active->receivers.push_back(l);
            std::vector<Touch*> touches{&active->touch};
            l->onAllBegan(touches);
        } else if (l->onBegan && l->onBegan(active->touch)) {
            active->receivers.push_back(l);
            if (l->swallow) break;
        }
    }
    // Receivers removed during the dispatch are dropped before the touch becomes active.
    std::erase_if(active->receivers, [](const TouchListener* l) { return !l->node; });
    if (!active->receivers.empty()) active_.push_back(std::move(active));
    endDispatch();
}

void EventDispatcher::followTouch(Phase phase, int id, Vec2 location) {
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& a) { return a->touch.id == id; });
    if (it == active_.end()) return;
    (*it)->touch.previousLocation = (*it)->touch.location;
    (*it)->touch.location = location;
    // Work on a copy: callbacks may remove listeners (which edits the active list) or start
    // other touches.
    Touch touch = (*it)->touch;
    std::vector<TouchListener*> receivers = (*it)->receivers;
    if (phase != Phase::Moved) active_.erase(it);

    ++dispatching_;
    std::vector<Touch*> touches{&touch};
    for (TouchListener* l : receivers) {
        if (!l->node) continue;
        switch (phase) {
            case Phase::Moved:
                if (isMulti(l)) { if (l->onAllMoved) l->onAllMoved(touches); }
                else if (l->onMoved) l->onMoved(touch);
                break;
            case Phase::Ended:
                if (isMulti(l)) { if (l->onAllEnded) l->onAllEnded(touches); }
                else if (l->onEnded) l->onEnded(touch);
                break;
            case Phase::Cancelled:
                if (isMulti(l)) { if (l->onAllCancelled) l->onAllCancelled(touches); }
                else if (l->onCancelled) l->onCancelled(touch);
                break;
        }
    }
    endDispatch();
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    tellObserver(InputEvent::Kind::TouchMoved, id, location);
    followTouch(Phase::Moved, id, location);
}
void EventDispatcher::touchEnded(int id, Vec2 location) {
    tellObserver(InputEvent::Kind::TouchEnded, id, location);
    followTouch(sceneIsLeaving() ? Phase::Cancelled : Phase::Ended, id, location);
}
void EventDispatcher::touchCancelled(int id, Vec2 location) {
    tellObserver(InputEvent::Kind::TouchCancelled, id, location);
    followTouch(Phase::Cancelled, id, location);
}

void EventDispatcher::keyReleased(KeyCode key) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyReleased;
    e.key = key;
    notifyInput(e);
    if (sceneIsLeaving()) return;
    ++dispatching_;
    // Every key listener in the running scene hears the key, the node drawn last first.
    std::vector<KeyListener*> order = inAskingOrder(keyListeners_, placesInRunningScene(), false);
    for (KeyListener* l : order)
        if (l->node && l->onReleased) l->onReleased(key);
    endDispatch();
}

}  // namespace eng
