// The script's wall clock and random source. The clock starts at a fixed time (so traces do
// not depend on when they run), is set by `time`, and moves on with every advanced frame;
// the random source hands out the `random` queue, then a generator with a fixed seed.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace qvscript {

class ScriptedSeams {
public:
    // 2023-11-14 22:13:20 UTC.
    static constexpr int64_t kDefaultStart = 1700000000;
    static constexpr uint32_t kSeed = 20240611u;

    static ScriptedSeams& shared();
    // Installs both seams in the engine.
    void install();

    void setTime(int64_t seconds);
    void addRandom(const std::vector<uint32_t>& values);
    // Called for every frame the script advances (also while the frame loop is stopped:
    // the world's clock goes on while the app is in the background).
    void frameAdvanced() { ++frames_; }

    int64_t now() const;
    uint32_t nextRandom();

private:
    int64_t base_ = kDefaultStart;
    int64_t frames_ = 0;     // frames advanced since the last `time`
    std::deque<uint32_t> queue_;
    std::mt19937 generator_{kSeed};
};

}  // namespace qvscript
