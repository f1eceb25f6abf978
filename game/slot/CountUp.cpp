// A count-up drawn over a label that keeps its text (see CountUp.h).
#include "slot/CountUp.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

// Runs one count at a time, with a set `label_` marking it as running: start hides the label
// through its opacity, step advances the clock and draw paints the copy. finish gives the opacity
// back, here too, so a label is not left hidden.
CountUp::~CountUp() { finish(); }

float CountUp::seconds(int coins) {
    if (coins <= 0) return 0;
    // 1000 coins take 0.5 + 0.35 * 3 = 1.55 s; 1 coin is raised to 0.6 s.
    return std::clamp(0.5f + 0.35f * std::log10(float(coins)), 0.6f, 2.0f);
}

int CountUp::valueAt(int coins, float t) {
    const float d = seconds(coins);
    if (d <= 0 || t >= d) return std::max(coins, 0);
    if (t <= 0) return 0;
    const float u = t / d;
    // Halfway through the time this is 0.875, so 1000 coins show 875.
    const float eased = 1 - (1 - u) * (1 - u) * (1 - u);  // quick at first, slowing onto the sum
    return std::min(coins, int(std::floor(coins * eased)));
}

void CountUp::start(eng::BitmapLabel* label, int sum) {
    // A restart on the same label must not read its opacity again: it is 0 by now, and finish
    // would then leave the label hidden.
    if (label != label_.get()) {
        finish();
        if (label == nullptr) return;
        labelOpacity_ = label->opacity();
    }
    if (sum <= 0) {
        finish();
        return;
    }
    label_ = label;
    sum_ = sum;
    elapsed_ = 0;
    label->setOpacity(0);  // it keeps the sum; the count is drawn over it
    if (!drawn_ || drawn_->fontFile() != label->fontFile())
        drawn_ = eng::BitmapLabel::create("0", label->fontFile(), 0, eng::HAlign::Left, eng::Vec2());
}

void CountUp::finish() {
    if (label_) label_->setOpacity(labelOpacity_);
    label_.reset();
    sum_ = 0;
    elapsed_ = 0;
}

void CountUp::step(float dt) {
    if (!label_) return;
    elapsed_ += std::max(dt, 0.0f);
    if (elapsed_ >= seconds(sum_)) finish();
}

void CountUp::draw(eng::Renderer& renderer) {
    if (!label_ || !drawn_) return;
    const eng::Node* holder = label_->parent();
    if (holder == nullptr || !label_->isVisible()) return;
    drawn_->setString(std::to_string(shownValue()));
    drawn_->setAnchorPoint(label_->anchorPoint());
    drawn_->setPosition(label_->position());
    drawn_->setScale(label_->scale());
    drawn_->setColor(label_->color());
    // Full opacity, because the label's own is 0 during the count.
    drawn_->visit(renderer, holder->nodeToWorldTransform(), 255);
}
