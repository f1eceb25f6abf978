// Timed actions run on nodes by the action manager, advanced only by the frame step.
//
// An action is started on a target, stepped with the elapsed time, and is done when its
// duration has passed (instant actions at their first step). Actions are reference-counted
// and created auto-released; running an action retains it until it is done or stopped.
#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }
    // A fresh copy, not started (for sequences and repeats).
    virtual Action* clone() const = 0;
    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action with a duration: `update(t)` is called with t = min(1, elapsed / duration).
// Elapsed time is kept in double so that N frames of dt add up to N * dt without drift; the
// action is done when the elapsed time reaches the duration (within a few microseconds), and
// `update(1)` is then called exactly once. A zero-duration action is done at its first step.
class FiniteTimeAction : public Action {
public:
    float duration() const { return duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    virtual void update(float t) = 0;
    double elapsed() const { return elapsed_; }

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}
    float duration_;
    double elapsed_ = 0;
    bool firstStep_ = true;
    bool done_ = false;
};

}  // namespace eng
