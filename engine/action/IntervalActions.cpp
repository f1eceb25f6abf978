// The interpolating actions: move, scale, rotate and delay. At t = 1 each lands exactly on its
// end value, so no interpolation error is left behind.
#include "engine/action/ActionTime.h"
#include "engine/action/Actions.h"
#include "engine/scene/Node.h"

namespace eng {

using detail::autoreleased;

namespace {
// Runs each interpolation in two stages: startWithTarget calls the base class and copies the
// node's present value, then update blends from that copy to the end with lerp (from 10 to 30 at t
// = 0.25 gives 15). lerp returns b itself from t = 1 on, because a + (b - a) can round to a
// neighbouring float. Working from the copy rather than the node's current value keeps rounding
// from adding up over frames, but it also overwrites what others do to the same property
// meanwhile.
float lerp(float a, float b, float t) { return t >= 1.0f ? b : a + (b - a) * t; }
}  // namespace

MoveBy* MoveBy::create(float duration, Vec2 delta) { return autoreleased(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target ? target->position() : Vec2();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Start (5, 0) with delta (10, 4) gives the end (15, 4), and halfway the node is at (10, 2).
    Vec2 end = start_ + delta_;
    target_->setPosition(lerp(start_.x, end.x, t), lerp(start_.y, end.y, t));
}

MoveTo* MoveTo::create(float duration, Vec2 position) { return autoreleased(new MoveTo(duration, position)); }

void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Read at the start and not at creation, so a MoveTo late in a Sequence leaves from where the
    // earlier children put the node.
    start_ = target ? target->position() : Vec2();
}

void MoveTo::update(float t) {
    if (!target_) return;
    target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) {
        sx_ = target->scaleX();
        sy_ = target->scaleY();
    }
}

void ScaleBy::update(float t) {
    if (!target_) return;
    // A scale of 0.5 with factor 3 passes 1.0 halfway and ends at 1.5; a mirrored axis at -1 stays
    // mirrored under a positive factor.
    target_->setScaleX(lerp(sx_, sx_ * fx_, t));
    target_->setScaleY(lerp(sy_, sy_ * fy_, t));
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) {
        sx_ = target->scaleX();
        sy_ = target->scaleY();
    }
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // Going from 1 to -1 passes 0 halfway, so a flip squeezes the node flat before it opens
    // mirrored.
    target_->setScaleX(lerp(sx_, ex_, t));
    target_->setScaleY(lerp(sy_, ey_, t));
}

RotateBy* RotateBy::create(float duration, float degrees) { return autoreleased(new RotateBy(duration, degrees)); }

void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target ? target->rotation() : 0.0f;
}

void RotateBy::update(float t) {
    // Nothing wraps the angle here: from 350 with a delta of 20, the last value set is 370.
    if (target_) target_->setRotation(lerp(start_, start_ + delta_, t));
}

RotateTo* RotateTo::create(float duration, float degrees) { return autoreleased(new RotateTo(duration, degrees)); }

// Turns straight from the current angle to the given one (no shortest-way wrap), so the
// game's angles are exactly what it asked for.
void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target ? target->rotation() : 0.0f;
}

void RotateTo::update(float t) {
    // From 350 to 10 the node turns back by 340 degrees, through 180 at halfway, not forward by
    // 20.
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

}  // namespace eng
