// Stepping of finite-time actions: elapsed time, completion and the update fraction.
#include "engine/action/Action.h"

#include "engine/action/ActionTime.h"

namespace eng {

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstStep_ = true;
    done_ = false;
}

void FiniteTimeAction::step(float dt) {
    if (done_) return;
    firstStep_ = false;
    elapsed_ += dt;
    if (duration_ <= detail::kTimeEpsilon || elapsed_ + detail::kTimeEpsilon >= duration_) {
        // Marked done before the final update so that an update which stops or restarts
        // actions (a callback) sees a finished action.
        done_ = true;
        update(1.0f);
        return;
    }
    update(static_cast<float>(elapsed_ / duration_));
}

}  // namespace eng
