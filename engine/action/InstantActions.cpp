// The instant actions: a function call and removal of the target from its parent. Both are
// done at their first step; the base class calls update(1) exactly once per run.
#include "engine/action/ActionTime.h"
#include "engine/action/Actions.h"
#include "engine/scene/Node.h"

namespace eng {

using detail::autoreleased;

CallFunc* CallFunc::create(std::function<void()> fn) { return autoreleased(new CallFunc(std::move(fn))); }

void CallFunc::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    called_ = false;
}

void CallFunc::update(float t) {
    if (t < 1.0f || called_) return;
    called_ = true;
    if (fn_) fn_();
}

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }

void RemoveSelf::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    removed_ = false;
}

// Removing the target cleans it up, which stops this action; nothing may touch the target
// (which may be gone) afterwards.
void RemoveSelf::update(float t) {
    if (t < 1.0f || removed_ || !target_) return;
    removed_ = true;
    Node* target = target_;
    target->removeFromParent();
}

}  // namespace eng
