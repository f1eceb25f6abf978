// A won sum counting up from 0 over a label that already holds it. The label keeps its text
// (the credited sum, which the game reads) and is hidden meanwhile; a drawn copy of it, never
// added to the scene, shows the rising number in its place. The count ends by itself.
#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/scene/Label.h"

namespace eng {
class Renderer;
}

class CountUp {
public:
    CountUp() = default;
    ~CountUp();
    CountUp(const CountUp&) = delete;
    CountUp& operator=(const CountUp&) = delete;

    // Seconds a count-up to `coins` takes: longer for bigger sums, never more than 2 s.
    static float seconds(int coins);
    // The number shown t seconds into a count-up to `coins` (eased out, whole coins).
    static int valueAt(int coins, float t);

    // Counts over `label` up to `sum`, from 0 (a sum below 1 just shows the label). A count
    // already running over another label ends first.
    void start(eng::BitmapLabel* label, int sum);
    // Ends now: the label shows again, its own text unchanged.
    void finish();
    void step(float dt);
    bool running() const { return bool(label_); }
    const eng::BitmapLabel* label() const { return label_.get(); }
    int shownValue() const { return valueAt(sum_, elapsed_); }
    // The number as it stands, where the label sits (nothing when no count runs).
    void draw(eng::Renderer& renderer);

private:
    eng::RefPtr<eng::BitmapLabel> label_;  // the label counted over, while a count runs
    eng::RefPtr<eng::BitmapLabel> drawn_;  // the copy drawn in its place
    int sum_ = 0;
    float elapsed_ = 0;
    uint8_t labelOpacity_ = 255;  // the label's own opacity, given back when the count ends
};
