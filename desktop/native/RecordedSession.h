// A recorded desktop run: opens the recording file, hands the recorder everything the game
// takes in (settings at launch, wall clock, random draws, input, host traffic, life cycle) and
// writes each frame's lines as the frame ends. Also the desktop's random source: the system's,
// or a seeded generator when a seed is set (so a recorded test session reaches known awards).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "SessionRecorder.h"
#include "engine/runtime/Application.h"

namespace quenvar::desktop {

// The desktop's random source: a generator seeded with `seed` when set, the system's otherwise.
std::function<uint32_t()> desktopRandomSource(std::optional<uint32_t> seed);

class RecordedSession {
public:
    // Opens `path` for writing; false with a reason otherwise. Call before the game launches,
    // with the stores open.
    bool open(const std::string& path, std::optional<uint32_t> seed, std::string& error);
    RecordedSession();
    ~RecordedSession();
    RecordedSession(const RecordedSession&) = delete;
    RecordedSession& operator=(const RecordedSession&) = delete;

    // The game's delegate as the frame loop should see it: life-cycle calls are recorded.
    eng::ApplicationDelegate* wrap(eng::ApplicationDelegate* app);
    void launched() { recorder_->launched(); }
    void frameStarting() { recorder_->frameStarting(); }
    void frameEnded();
    void end();

private:
    class Lifecycle;
    std::FILE* file_ = nullptr;
    std::unique_ptr<SessionRecorder> recorder_;
    std::unique_ptr<Lifecycle> lifecycle_;
};

}  // namespace quenvar::desktop
