// The desktop edition's session recorder: while the player plays, it writes what the game
// lived through as a script for quenvar-script, so that any played session can be replayed
// headless to the same state.
//
// The script, in the order it is written:
// - the settings store as it was before launch (`settings` lines), the wall clock (`time`);
// - per frame that saw anything: the host's answers of that frame (`host` lines), the random
//   values the game drew in it (`random`), then its inputs and host callbacks in the order they
//   came (`down`/`move`/`up`/`cancel`, `key back`, `type`, `answer`, `call`, `background`,
//   `foreground`, `launch`), then `advance` for the frames between them;
// - at the end, `print state`.
// Answers and random values come first in their frame because the runner queues them: the game
// takes them while that frame's inputs and step run, in the order it drew them.
//
// Frames: the desktop steps exactly 1/60 s per frame while recording, as the runner does, and
// the wall clock the game reads is the launch time plus the frames stepped (whole seconds, as
// in the runner), so the replay sees each input, answer and timer in the same frame.
//
// Privacy: a recording can be attached to a bug report, so it holds no secret. Typed password
// characters are written as "x" (the length stays, so length rules replay alike), the stored
// password and a login's password argument likewise; the host's cipher answers are written as
// the test host's plain form ("E:" and the masked text), so neither cipher text nor the key
// strings appear; player ids and device keys (32 hex digits) are replaced everywhere by
// placeholders of the same form, one per real value, so the replay still tells them apart.
// The host's folder answers (file and album folders) are not recorded: the replay uses its own.
//
// Every chunk is handed to the sink as soon as its frame ends, so a session that crashes or is
// killed leaves a script that replays up to the last frame written.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/InputObserver.h"
#include "engine/storage/SettingsStore.h"
#include "host/HostTraffic.h"

namespace quenvar::desktop {

class SessionRecorder {
public:
    using Sink = std::function<void(const std::string& text)>;  // writes and flushes
    static constexpr const char* kPasswordKey = "pwd";

    SessionRecorder(Sink sink, float designHeight);

    // The store as it is before launch (plus the stored password, masked) and the wall clock.
    void begin(const std::vector<std::pair<std::string, eng::SettingsStore::Value>>& settings,
               const std::string& storedPassword, int64_t wallClockSeconds);
    void launched();  // after the game's launch call returned

    // The seams the game reads while recording.
    int64_t now() const { return startTime_ + frames_ / 60; }
    uint32_t drew(uint32_t value);

    void input(const eng::InputEvent& event);
    void hostAnswered(const char* method, const HostValue& answer, const std::string& input);
    void hostCalled(const char* entry, const std::vector<HostValue>& args);
    // The text of a password box as it is now (taken at each frame end while one has focus).
    void passwordBoxText(const std::string& text);

    // The app goes to the background: `background` before its call-in, `paused` after it (the
    // frame loop then stops); `foreground` before the call-in that resumes it.
    void background();
    void paused();
    void foreground(double secondsAway);  // real time spent in the background

    void frameStarting();  // right before the director's step: the clock ticks
    void frameEnded();     // after the step: the frame's lines are written
    void end();            // what is pending, then `print state`

    int64_t framesRecorded() const { return frames_; }

private:
    struct Block {
        std::vector<std::pair<std::string, std::vector<std::string>>> answers;  // per method, in order
        std::vector<uint32_t> randoms;
        std::vector<std::string> events;
        bool empty() const { return answers.empty() && randoms.empty() && events.empty(); }
    };

    void writeBlock();
    void writeAdvance(int64_t frames);
    void write(const std::string& text);
    std::string point(const eng::Vec2& location) const;
    void learnSecrets(const std::string& text);
    void learnSecret(const std::string& value);
    std::string masked(std::string text) const;
    bool isPassword(const std::string& text) const;
    static std::string crossedOut(const std::string& text);
    std::string argument(const HostValue& value) const;

    Sink sink_;
    float designHeight_;
    int64_t startTime_ = 0;
    int64_t frames_ = 0;       // frames advanced since launch, the runner's count
    int64_t idleFrames_ = 0;   // stepped frames not yet written as `advance`
    Block block_;
    std::map<std::string, std::string> secrets_;  // real id -> placeholder
    std::set<std::string> passwords_;
    bool ended_ = false;
};

}  // namespace quenvar::desktop
