// The concrete actions the game uses. Each `create` returns an auto-released action.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

// Declares the actions that change a node over time and those that wrap other actions. Each
// interpolating action keeps its end or its change from creation, reads the node's start value in
// startWithTarget and sets the node in update from a fraction t that reaches 1 at the end. So
// startWithTarget must come before update, and an action started again measures from wherever the
// node is then. Cloning uses the creation values and leaves the running state behind. Sequence and
// RepeatForever override step instead and drive their children from there.
class MoveBy : public FiniteTimeAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(duration_, delta_); }
    // Gives the opposite move, not a return to a remembered place: (10, 0) becomes (-10, 0),
    // measured from where the node stands when the reverse starts.
    MoveBy* reverse() const { return create(duration_, delta_ * -1.0f); }

private:
    MoveBy(float d, Vec2 delta) : FiniteTimeAction(d), delta_(delta) {}
    // start_ is read anew at each start, so a repeated move adds up: from x = 0 with a delta of
    // 10, the rounds end at 10, then 20.
    Vec2 delta_, start_;
};

class MoveTo : public FiniteTimeAction {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(duration_, end_); }

private:
    MoveTo(float d, Vec2 p) : FiniteTimeAction(d), end_(p) {}
    // end_ is absolute, so a second run right after the first has no distance left to cover.
    Vec2 end_, start_;
};

// Scales by a factor (relative to the scale at start).
class ScaleBy : public FiniteTimeAction {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(duration_, fx_, fy_); }
    // Scales by the inverse factors.
    ScaleBy* reverse() const { return create(duration_, 1.0f / fx_, 1.0f / fy_); }

private:
    ScaleBy(float d, float fx, float fy) : FiniteTimeAction(d), fx_(fx), fy_(fy) {}
    // sx_ and sy_ hold the scale at the start, each axis apart: a node at (2, 1) with factors (3,
    // 3) ends at (6, 3).
    float fx_, fy_, sx_ = 1, sy_ = 1;
};

class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(duration_, ex_, ey_); }

private:
    ScaleTo(float d, float x, float y) : FiniteTimeAction(d), ex_(x), ey_(y) {}
    // ex_ and ey_ are the end scale itself, not factors: a node at 2 ends at 3 for a value of 3,
    // where ScaleBy would end at 6.
    float ex_, ey_, sx_ = 1, sy_ = 1;
};

// Rotation in degrees, clockwise.
class RotateBy : public FiniteTimeAction {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(duration_, delta_); }

private:
    RotateBy(float d, float deg) : FiniteTimeAction(d), delta_(deg) {}
    float delta_, start_ = 0;
};

class RotateTo : public FiniteTimeAction {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(duration_, end_); }

private:
    RotateTo(float d, float deg) : FiniteTimeAction(d), end_(deg) {}
    float end_, start_ = 0;
};

// Leaves the node alone; its whole effect is its duration, which holds back the next child of a
// Sequence.
class DelayTime : public FiniteTimeAction {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
    Action* clone() const override { return create(duration_); }

private:
    explicit DelayTime(float d) : FiniteTimeAction(d) {}
};

// Frame animation of a sprite: shows each picture for `delayPerFrame` seconds; with
// `restoreOriginalFrame`, the sprite's picture from before the start comes back at the end.
class Animate : public FiniteTimeAction {
public:
    static Animate* create(std::vector<std::string> frames, float delayPerFrame, bool restoreOriginalFrame);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* clone() const override { return create(frames_, delay_, restore_); }

private:
    Animate(std::vector<std::string> f, float delay, bool restore);
    std::vector<std::string> frames_;
    float delay_;
    bool restore_;
    // The file the sprite showed at the start, read again at each start; empty when the target is
    // no Sprite.
    std::string original_;
    // Index of the picture last set in this run, or -1 when there is none. It keeps update from
    // setting the same picture every frame, and tells stop whether there is anything to put back.
    int shown_ = -1;
};

// Moves a progress bar's percentage to a value.
class ProgressTo : public FiniteTimeAction {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(duration_, end_); }

private:
    ProgressTo(float d, float p) : FiniteTimeAction(d), end_(p) {}
    // Stays 0 when the target is no ProgressBar; update then does nothing.
    float end_, start_ = 0;
};

// Runs actions one after another.
class Sequence : public FiniteTimeAction {
public:
    // Null entries and actions of other kinds are dropped before the durations are summed, so step
    // can cast its children without a check.
    static Sequence* create(std::vector<Action*> actions);  // finite-time actions only
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    // Replaces the base step because children need seconds, not a fraction: a child with 0.4 s
    // elapsed of a 0.3 s duration hands 0.1 s on to the next.
    void step(float dt) override;
    void update(float) override {}
    // Only the child under way needs stopping here: step has stopped the finished ones, and later
    // ones have not started.
    void stop() override;
    // Clones the children too, as each holds its own start values and elapsed time and could not
    // serve two sequences at once.
    Action* clone() const override;

private:
    explicit Sequence(std::vector<Action*> actions);
    std::vector<Action*> actions_;  // retained
    // Index of the child under way; equals the size of the list once the last has finished.
    size_t current_ = 0;
};

// Calls a function once (an instant action).
class CallFunc : public FiniteTimeAction {
public:
    static CallFunc* create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(fn_); }

private:
    explicit CallFunc(std::function<void()> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}
    std::function<void()> fn_;
    // Set before the function runs, so a nested update cannot call it twice; cleared at each
    // start, so a repeated action calls it again.
    bool called_ = false;
};

// Removes the target from its parent (an instant action).
class RemoveSelf : public FiniteTimeAction {
public:
    static RemoveSelf* create();
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(); }

private:
    RemoveSelf() : FiniteTimeAction(0) {}
    bool removed_ = false;
};

// Repeats a finite-time action for ever; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // As this class is no FiniteTimeAction, Sequence::create drops it from a list instead of
    // waiting for an end that never comes.
    bool isDone() const override { return false; }
    void stop() override;
    Action* clone() const override { return create(inner_->clone()); }

private:
    explicit RepeatForever(Action* inner);
    // Null when the given action is not finite-time; step then returns at once.
    FiniteTimeAction* inner_;  // retained
};

}  // namespace eng
