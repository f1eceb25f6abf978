// Scripted wall clock and random source.
#include "ScriptedSeams.h"

#include "engine/runtime/Seams.h"

namespace qvscript {

ScriptedSeams& ScriptedSeams::shared() {
    static auto* seams = new ScriptedSeams();
    return *seams;
}

void ScriptedSeams::install() {
    eng::setWallClock([this] { return now(); });
    eng::setRandomSource([this] { return nextRandom(); });
}

void ScriptedSeams::setTime(int64_t seconds) {
    base_ = seconds;
    frames_ = 0;
}

void ScriptedSeams::addRandom(const std::vector<uint32_t>& values) { queue_.insert(queue_.end(), values.begin(), values.end()); }

// Whole seconds: 60 frames make one second, counted in integers so that 2.0 s is exactly 2.
int64_t ScriptedSeams::now() const { return base_ + frames_ / 60; }

uint32_t ScriptedSeams::nextRandom() {
    if (!queue_.empty()) {
        uint32_t v = queue_.front();
        queue_.pop_front();
        return v;
    }
    return static_cast<uint32_t>(generator_());
}

}  // namespace qvscript
