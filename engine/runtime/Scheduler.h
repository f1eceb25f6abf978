// Timed callbacks keyed by (target, key), advanced only by the director's frame step.
//
// A callback with interval 0 runs every frame. With an interval, it runs when the time since
// its last run reaches the interval (several times in one step if the step is long).
// `repeat` counts the runs after the first; `delay` is the wait before the first run.
// Unscheduling from inside a callback (itself or another) is safe. A timer whose last run is
// under way counts as unscheduled, so a one-shot may schedule its own key again from inside
// its callback. Timers run in the order they were scheduled; a timer scheduled during an
// update first runs in the next one.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Ref;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // Scheduling an existing (target, key) again only updates its interval.
    void schedule(Callback cb, const void* target, const std::string& key, float interval = 0.0f,
                  unsigned repeat = kRepeatForever, float delay = 0.0f, bool paused = false);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAllFor(const void* target);
    bool isScheduled(const void* target, const std::string& key) const;
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);

    // Per-frame updates (the action manager) run before the timers, in priority order.
    void scheduleUpdate(Callback cb, const void* target, int priority);
    void unscheduleUpdate(const void* target);

    void update(float dt);
    size_t timerCount() const;

private:
    struct Timer;
    struct Update;
    std::vector<Timer*> timers_;  // owned; removal marks and sweeps after the step
    std::vector<Update> updates_;
    std::vector<Update> pendingUpdates_;  // added during an update; merged after it
    bool updating_ = false;
    bool needsSweep_ = false;
    Timer* findLive(const void* target, const std::string& key) const;
    void sweep();
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
};

}  // namespace eng
