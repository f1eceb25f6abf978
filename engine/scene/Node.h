// Node: the element of the scene graph. Position, anchor, size, scale, rotation, z-order,
// children, actions and scheduled callbacks.
//
// Invariants: a parent retains its children; children draw in ascending z-order, ties in
// order of arrival; rotation is in degrees, clockwise; the anchor is a fraction of the
// content size and is the point that sits on `position` in the parent's space. Opacity
// cascades (a child draws at its opacity times its parent's). Re-ordering a node with
// `setZOrder` counts as a new arrival: it draws above the siblings already at that z-order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Action;
class Renderer;
struct Transform;

// A 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The corners of the local box (x0, y0)-(x1, y1) in this space, in quad order:
    // bottom-left, bottom-right, top-right, top-left.
    void applyToBox(float x0, float y0, float x1, float y1, Vec2 (&corners)[4]) const {
        corners[0] = apply({x0, y0});
        corners[1] = apply({x1, y0});
        corners[2] = apply({x1, y1});
        corners[3] = apply({x0, y1});
    }
    Transform operator*(const Transform& inner) const;  // this after inner
    Transform inverse() const;
};

// Inline: composed once per node per frame.
inline Transform Transform::operator*(const Transform& in) const {
    return {a * in.a + c * in.b, b * in.a + d * in.b, a * in.c + c * in.d, b * in.c + d * in.d,
            a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

using ScheduleCallback = std::function<void(float dt)>;

class Node : public Ref {
public:
    static Node* create();  // auto-released
    ~Node() override;

    // --- Kind and debugging -------------------------------------------------
    // Short kind name used by the runner's `print nodes` ("node", "sprite", "button", ...).
    virtual const char* kind() const { return "node"; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    // --- Geometry -----------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 anchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size contentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float scale() const { return scaleX_; }  // meaningful when both are equal
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setRotation(float degreesClockwise) { rotation_ = degreesClockwise; }
    float rotation() const { return rotation_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // True when this node and all its ancestors are visible.
    bool isVisibleOnScreen() const;
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t opacity() const { return opacity_; }
    void setColor(Color3B c) { color_ = c; }
    Color3B color() const { return color_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

    // Transform from this node's space to its parent's space.
    Transform nodeToParentTransform() const;
    // Transform from this node's space to world (scene) space.
    Transform nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Axis-aligned box of the content rectangle in the parent's space / world space.
    Rect boundingBox() const;
    Rect worldBoundingBox() const;

    // --- Children -----------------------------------------------------------
    void addChild(Node* child);  // z-order 0
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();  // with cleanup
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    Node* childByTag(int tag) const;
    const std::vector<Node*>& children() const;  // in drawing order
    size_t childCount() const { return children_.size(); }
    Node* parent() const { return parent_; }
    int zOrder() const { return zOrder_; }
    void setZOrder(int z);

    // --- Life in the running scene ---------------------------------------------
    // Called when the node (or an ancestor) joins / leaves the running scene.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops this node's actions and scheduled callbacks (children too).
    virtual void cleanup();

    // --- Actions ------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    size_t runningActionCount() const;

    // --- Scheduled callbacks (advanced by the director's frame step) -------------
    // interval 0 = every frame; repeat = extra runs after the first (kRepeatForever for ever);
    // delay = time before the first run. A key identifies the callback for unscheduling.
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    void schedule(ScheduleCallback cb, const std::string& key);
    void schedule(ScheduleCallback cb, float interval, const std::string& key);
    void schedule(ScheduleCallback cb, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(ScheduleCallback cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- Drawing ------------------------------------------------------------
    // A node that draws the same for many frames (a screen's frame, panels and buttons) may be
    // kept as a picture: a backend that can draws it and its children once into a picture of
    // its own and shows that, drawing it again only where something under it drew differently
    // (a picture, text, place, opacity, visibility or child changed). What it shows is the
    // same as without.
    void setCachedAsPicture(bool cached) { cachedAsPicture_ = cached; }
    bool isCachedAsPicture() const { return cachedAsPicture_; }
    // Draws this node and its children. `parentToWorld` is the parent's world transform.
    virtual void visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity);
    // Draws this node alone; `world` maps this node's space to world space.
    virtual void draw(Renderer& renderer, const Transform& world, uint8_t opacity);

protected:
    Node();
    void sortChildrenIfNeeded() const;

    std::string name_;
    Vec2 position_;
    Vec2 anchor_{0.0f, 0.0f};
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = colors::white;
    int tag_ = -1;
    int zOrder_ = 0;
    uint64_t arrival_ = 0;  // order of arrival among siblings, for z ties
    Node* parent_ = nullptr;
    bool running_ = false;
    bool cachedAsPicture_ = false;
    mutable bool childrenDirty_ = false;
    mutable std::vector<Node*> children_;
};

}  // namespace eng
