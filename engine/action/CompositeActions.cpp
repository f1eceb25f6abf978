// Actions made of actions: a sequence, and a repeat for ever. Both carry the time left over
// when a child finishes into the next child (or round) within the same step, so a sequence
// of a 0.5 s action and a callback calls back exactly at the frame where 0.5 s is reached.
#include <algorithm>

#include "engine/action/ActionTime.h"
#include "engine/action/Actions.h"

namespace eng {

using detail::autoreleased;

namespace {

// Time a finished child ran past its end (never negative: the tolerance may end it early).
double leftover(const FiniteTimeAction& child) { return std::max(0.0, child.elapsed() - child.duration()); }

float totalDuration(const std::vector<Action*>& actions) {
    double sum = 0;
    for (Action* a : actions) sum += static_cast<FiniteTimeAction*>(a)->duration();
    return static_cast<float>(sum);
}

std::vector<Action*> finiteOnly(std::vector<Action*> actions) {
    std::erase_if(actions, [](Action* a) { return dynamic_cast<FiniteTimeAction*>(a) == nullptr; });
    return actions;
}

}  // namespace

Sequence* Sequence::create(std::vector<Action*> actions) { return autoreleased(new Sequence(finiteOnly(std::move(actions)))); }

Sequence::Sequence(std::vector<Action*> actions) : FiniteTimeAction(totalDuration(actions)), actions_(std::move(actions)) {
    for (Action* a : actions_) a->retain();
}

Sequence::~Sequence() {
    for (Action* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

void Sequence::step(float dt) {
    if (done_) return;
    firstStep_ = false;
    elapsed_ += dt;
    double slice = dt;
    while (current_ < actions_.size()) {
        auto* child = static_cast<FiniteTimeAction*>(actions_[current_]);
        child->step(static_cast<float>(slice));
        // A child may stop this sequence (a callback that stops the target's actions).
        if (!target_ || done_) return;
        if (!child->isDone()) return;
        slice = leftover(*child);
        child->stop();
        ++current_;
        if (current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    done_ = true;
}

void Sequence::stop() {
    if (current_ < actions_.size() && !actions_[current_]->isDone()) actions_[current_]->stop();
    FiniteTimeAction::stop();
}

Action* Sequence::clone() const {
    std::vector<Action*> copies;
    copies.reserve(actions_.size());
    for (Action* a : actions_) copies.push_back(a->clone());
    return create(std::move(copies));
}

RepeatForever* RepeatForever::create(Action* inner) { return autoreleased(new RepeatForever(inner)); }

RepeatForever::RepeatForever(Action* inner) : inner_(dynamic_cast<FiniteTimeAction*>(inner)) {
    if (inner_) inner_->retain();
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_) return;
    inner_->step(dt);
    while (target_ && inner_->isDone()) {
        double slice = leftover(*inner_);
        inner_->stop();
        inner_->startWithTarget(target_);
        // A round of (almost) no duration runs once per step rather than spinning here.
        if (inner_->duration() <= detail::kTimeEpsilon) return;
        // Stepped even with no time left, so the new round's start state shows this frame.
        inner_->step(static_cast<float>(slice));
    }
}

void RepeatForever::stop() {
    if (inner_ && !inner_->isDone()) inner_->stop();
    Action::stop();
}

}  // namespace eng
