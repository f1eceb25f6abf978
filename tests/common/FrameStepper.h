// Test helper: a clean process (see CleanProcess.h) whose director is stepped by hand in frames
// of 1/60 s, and a log sink that keeps the lines it receives (so tests can check what was
// logged and keep output quiet).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/runtime/Director.h"
#include "tests/common/CleanProcess.h"

namespace quenvar::test {

inline constexpr float kFrame = 1.0f / 60.0f;

class FrameStepper {
public:
    FrameStepper() = default;
    FrameStepper(const FrameStepper&) = delete;
    FrameStepper& operator=(const FrameStepper&) = delete;

    // Runs n frames of dt.
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) eng::Director::shared().stepFrame(dt);
    }
    // Runs the frames that make up `seconds` at 60 frames per second (rounded to the nearest).
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Resets the process now (see CleanProcess::reset).
    void reset() { clean_.reset(); }

private:
    CleanProcess clean_;
};

class CapturingLogSink : public eng::LogSink {
public:
    CapturingLogSink() { eng::setLogSink(this); }
    ~CapturingLogSink() override { eng::setLogSink(nullptr); }
    CapturingLogSink(const CapturingLogSink&) = delete;
    CapturingLogSink& operator=(const CapturingLogSink&) = delete;

    void debugLine(const std::string& text) override { lines.push_back(text); }
    void priorityLine(int, const std::string& tag, const std::string& text) override { lines.push_back(tag + ": " + text); }
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;
};

}  // namespace quenvar::test
