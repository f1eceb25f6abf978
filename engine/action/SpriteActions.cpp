// Actions on particular node kinds: frame animation of a sprite, progress of a progress bar.
#include <cmath>

#include "engine/action/ActionTime.h"
#include "engine/action/Actions.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

namespace eng {

using detail::autoreleased;

Animate* Animate::create(std::vector<std::string> frames, float delayPerFrame, bool restoreOriginalFrame) {
    return autoreleased(new Animate(std::move(frames), delayPerFrame, restoreOriginalFrame));
}

// The whole animation lasts one delay per frame.
Animate::Animate(std::vector<std::string> f, float delay, bool restore)
    : FiniteTimeAction(delay * static_cast<float>(f.size())), frames_(std::move(f)), delay_(delay), restore_(restore) {}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->file() : std::string();
}

// Frame i is shown while i * delay <= elapsed < (i + 1) * delay.
void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || frames_.empty()) return;
    const int count = static_cast<int>(frames_.size());
    if (t >= 1.0f) {
        if (restore_) {
            sprite->setPicture(original_);
            shown_ = -1;
            return;
        }
        if (shown_ != count - 1) sprite->setPicture(frames_.back());
        shown_ = count - 1;
        return;
    }
    int index = delay_ > 0 ? static_cast<int>(std::floor((elapsed_ + detail::kTimeEpsilon) / delay_)) : count - 1;
    if (index >= count) index = count - 1;
    if (index < 0) index = 0;
    if (index != shown_) {
        sprite->setPicture(frames_[static_cast<size_t>(index)]);
        shown_ = index;
    }
}

// Stopped part-way, the sprite gets its original picture back when asked to restore it.
void Animate::stop() {
    if (restore_ && !done_ && shown_ >= 0) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setPicture(original_);
        shown_ = -1;
    }
    FiniteTimeAction::stop();
}

ProgressTo* ProgressTo::create(float duration, float percent) { return autoreleased(new ProgressTo(duration, percent)); }

void ProgressTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    auto* bar = dynamic_cast<ProgressBar*>(target);
    start_ = bar ? bar->percentage() : 0.0f;
}

void ProgressTo::update(float t) {
    if (auto* bar = dynamic_cast<ProgressBar*>(target_)) {
        bar->setPercentage(t >= 1.0f ? end_ : start_ + (end_ - start_) * t);
    }
}

}  // namespace eng
