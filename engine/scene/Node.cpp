// The scene-graph node: transforms, children in (z, arrival) order, life in the running scene,
// actions and scheduled callbacks (forwarded to the director's services with `this` as target).
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/platform/Backend.h"
#include "engine/runtime/ActionManager.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/Scheduler.h"

namespace eng {
namespace {

uint64_t g_arrivals = 0;  // global, so every sibling list is ordered by arrival

bool drawsBefore(const Node* x, const Node* y, uint64_t xArrival, uint64_t yArrival) {
    return x->zOrder() != y->zOrder() ? x->zOrder() < y->zOrder() : xArrival < yArrival;
}

Rect boundsOf(const Transform& t, Size s) {
    Vec2 p[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({s.width, s.height}), t.apply({0, s.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Children held for the length of a walk that calls out (onEnter, onExit, cleanup), which may
// add or remove children.
struct HeldChildren {
    explicit HeldChildren(const std::vector<Node*>& kids) : nodes(kids) {
        for (Node* n : nodes) n->retain();
    }
    ~HeldChildren() {
        for (Node* n : nodes) n->release();
    }
    std::vector<Node*> nodes;
};

}  // namespace

// --- Transform ---------------------------------------------------------------------------

Transform Transform::inverse() const {
    float det = a * d - b * c;
    if (det == 0.0f) {
        // A node scaled to nothing has no inside: every point maps to NaN, which no rect contains.
        float nan = std::numeric_limits<float>::quiet_NaN();
        return {0, 0, 0, 0, nan, nan};
    }
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// --- Life --------------------------------------------------------------------------------

Node::Node() = default;

Node* Node::create() {
    Node* n = new Node();
    n->autorelease();
    return n;
}

Node::~Node() {
    // Nothing may keep calling into a dead node: actions, timers and listeners go with it.
    Director& director = Director::shared();
    director.actionManager().removeAllActionsFor(this);
    director.scheduler().unscheduleAllFor(this);
    director.eventDispatcher().removeListenersFor(this);
    std::vector<Node*> kids;
    kids.swap(children_);
    for (Node* child : kids) {
        child->parent_ = nullptr;
        child->release();
    }
}

// --- Geometry ------------------------------------------------------------------------------

bool Node::isVisibleOnScreen() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

Transform Node::nodeToParentTransform() const {
    // p' = position + R(clockwise) * S * (p - anchor in points)
    Transform t;
    if (rotation_ != 0.0f) {
        float r = rotation_ * (std::numbers::pi_v<float> / 180.0f);
        float cs = std::cos(r), sn = std::sin(r);
        t.a = scaleX_ * cs;
        t.b = -scaleX_ * sn;
        t.c = scaleY_ * sn;
        t.d = scaleY_ * cs;
    } else {
        t.a = scaleX_;
        t.d = scaleY_;
    }
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return nodeToWorldTransform().inverse().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }
Rect Node::boundingBox() const { return boundsOf(nodeToParentTransform(), contentSize_); }
Rect Node::worldBoundingBox() const { return boundsOf(nodeToWorldTransform(), contentSize_); }

// --- Children ------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, 0); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this) return;
    if (child->parent_) {
        log("addChild: the node already has a parent");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->arrival_ = ++g_arrivals;
    if (!children_.empty() && !childrenDirty_ &&
        drawsBefore(child, children_.back(), child->arrival_, children_.back()->arrival_))
        childrenDirty_ = true;
    children_.push_back(child);
    if (running_ && !child->running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Detach first, so that a removal re-entered from onExit or cleanup finds nothing to do.
    children_.erase(it);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
    std::vector<Node*> kids;
    kids.swap(children_);
    childrenDirty_ = false;
    for (Node* child : kids) {
        if (child->running_) child->onExit();
        child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::childByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

const std::vector<Node*>& Node::children() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::setZOrder(int z) {
    zOrder_ = z;
    // A reordered node arrives anew: it draws above the siblings already at that z-order.
    arrival_ = ++g_arrivals;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // (z, arrival) is a total order, so an unstable sort is exact and needs no buffer.
    std::sort(children_.begin(), children_.end(),
              [](const Node* x, const Node* y) { return drawsBefore(x, y, x->arrival_, y->arrival_); });
    childrenDirty_ = false;
}

// --- Life in the running scene ------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    HeldChildren kids(children());
    for (Node* child : kids.nodes)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    running_ = false;  // first: a removal re-entered from a child's onExit does not exit us twice
    HeldChildren kids(children());
    for (Node* child : kids.nodes)
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    HeldChildren kids(children());
    for (Node* child : kids.nodes)
        if (child->parent_ == this) child->cleanup();
}

// --- Actions -----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (action) Director::shared().actionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() { Director::shared().actionManager().removeAllActionsFor(this); }
void Node::stopAction(Action* action) { Director::shared().actionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::shared().actionManager().removeActionByTag(tag, this); }
size_t Node::runningActionCount() const { return Director::shared().actionManager().runningActionCount(this); }

// --- Scheduled callbacks ---------------------------------------------------------------------------

void Node::schedule(ScheduleCallback cb, const std::string& key) {
    schedule(std::move(cb), 0.0f, kRepeatForever, 0.0f, key);
}

void Node::schedule(ScheduleCallback cb, float interval, const std::string& key) {
    schedule(std::move(cb), interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(ScheduleCallback cb, float interval, unsigned repeat, float delay, const std::string& key) {
    Director::shared().scheduler().schedule(std::move(cb), this, key, interval, repeat, delay);
}

void Node::scheduleOnce(ScheduleCallback cb, float delay, const std::string& key) {
    schedule(std::move(cb), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::shared().scheduler().unschedule(this, key); }
void Node::unscheduleAllCallbacks() { Director::shared().scheduler().unscheduleAllFor(this); }
bool Node::isScheduled(const std::string& key) const { return Director::shared().scheduler().isScheduled(this, key); }

// --- Drawing -----------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    Transform world = parentToWorld * nodeToParentTransform();
    // Opacity cascades: a half-transparent parent shows its children half-transparent too.
    uint8_t opacity = static_cast<uint8_t>((unsigned(opacity_) * parentOpacity + 127) / 255);
    sortChildrenIfNeeded();
    if (cachedAsPicture_) renderer.beginCachedLayer(this);
    // Index loops re-read the size: a draw may add children, which must not invalidate the walk.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, world, opacity);
    draw(renderer, world, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, opacity);
    if (cachedAsPicture_) renderer.endCachedLayer();
}

void Node::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    (void)renderer;
    (void)world;
    (void)opacity;
}

}  // namespace eng
