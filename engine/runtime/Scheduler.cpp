// The scheduler: per-frame updates (by priority) followed by timers (in order of scheduling).
//
// Invariants: timers are only deleted by the sweep after an update, so a callback may
// unschedule itself or any other timer; a removed timer is marked and skipped. Elapsed time is
// kept in double and compared with a small tolerance, so a 2 s timer stepped with 1/60 s
// frames runs exactly at frame 120. The update loop allocates nothing.
#include "engine/runtime/Scheduler.h"

#include <algorithm>

#include "engine/action/ActionTime.h"

namespace eng {

using detail::kTimeEpsilon;

struct Scheduler::Timer {
    Callback cb;
    const void* target;
    std::string key;
    double interval;
    unsigned repeat;     // runs after the first; kRepeatForever for ever
    double delay;        // before the first run
    bool paused;
    double elapsed = 0;  // since the last run (or since scheduling)
    unsigned runs = 0;
    bool started = false;  // the first run (after the delay) has happened
    bool removed = false;
};

struct Scheduler::Update {
    Callback cb;
    const void* target;
    int priority;
    bool paused = false;
    bool removed = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (Timer* t : timers_) delete t;
}

Scheduler::Timer* Scheduler::findLive(const void* target, const std::string& key) const {
    for (Timer* t : timers_) {
        if (!t->removed && t->target == target && t->key == key) return t;
    }
    return nullptr;
}

void Scheduler::schedule(Callback cb, const void* target, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (Timer* t = findLive(target, key)) {
        t->interval = std::max(0.0f, interval);
        return;
    }
    auto* t = new Timer{std::move(cb), target, key, std::max(0.0f, interval), repeat, std::max(0.0f, delay), paused};
    timers_.push_back(t);
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    Timer* t = findLive(target, key);
    if (!t) return;
    t->removed = true;
    needsSweep_ = true;
    if (!updating_) sweep();
}

void Scheduler::unscheduleAllFor(const void* target) {
    for (Timer* t : timers_) {
        if (t->target == target && !t->removed) {
            t->removed = true;
            needsSweep_ = true;
        }
    }
    unscheduleUpdate(target);
    if (!updating_ && needsSweep_) sweep();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const { return findLive(target, key) != nullptr; }

void Scheduler::pauseTarget(const void* target) {
    for (Timer* t : timers_) {
        if (t->target == target) t->paused = true;
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list) {
            if (u.target == target) u.paused = true;
        }
    }
}

void Scheduler::resumeTarget(const void* target) {
    for (Timer* t : timers_) {
        if (t->target == target) t->paused = false;
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list) {
            if (u.target == target) u.paused = false;
        }
    }
}

void Scheduler::scheduleUpdate(Callback cb, const void* target, int priority) {
    unscheduleUpdate(target);
    Update u{std::move(cb), target, priority};
    if (updating_) {
        // Appending to updates_ could move the callback that is running right now.
        pendingUpdates_.push_back(std::move(u));
        return;
    }
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const Update& other) { return p < other.priority; });
    updates_.insert(at, std::move(u));
}

void Scheduler::unscheduleUpdate(const void* target) {
    std::erase_if(pendingUpdates_, [target](const Update& u) { return u.target == target; });
    for (Update& u : updates_) {
        if (u.target == target && !u.removed) {
            u.removed = true;
            needsSweep_ = true;
        }
    }
    if (!updating_ && needsSweep_) sweep();
}

size_t Scheduler::timerCount() const {
    return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](const Timer* t) { return !t->removed; }));
}

void Scheduler::update(float dt) {
    if (updating_) return;
    updating_ = true;

    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        Update& u = updates_[i];
        if (!u.removed && !u.paused) u.cb(dt);
    }

    // Timers scheduled by a callback wait for the next update.
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        Timer* t = timers_[i];
        if (t->removed || t->paused) continue;
        t->elapsed += dt;
        bool ranThisStep = false;
        if (!t->started) {
            if (t->delay > 0) {
                if (t->elapsed + kTimeEpsilon < t->delay) continue;
                t->elapsed = std::max(0.0, t->elapsed - t->delay);
                t->started = true;
                ranThisStep = true;
                if (t->repeat != kRepeatForever && t->runs >= t->repeat) t->removed = true;
                ++t->runs;
                t->cb(static_cast<float>(t->delay));
            } else {
                t->started = true;
            }
        }
        if (t->interval <= 0) {
            // Every frame: once per step, not again in the step of the delayed first run.
            if (ranThisStep || t->removed || t->paused) continue;
            t->elapsed = 0;
            if (t->repeat != kRepeatForever && t->runs >= t->repeat) t->removed = true;
            ++t->runs;
            t->cb(dt);
            continue;
        }
        // A long step can owe several runs.
        while (!t->removed && !t->paused && t->elapsed + kTimeEpsilon >= t->interval) {
            t->elapsed = std::max(0.0, t->elapsed - t->interval);
            // The last run marks the timer done before calling, so the callback may schedule
            // the same key again (a fresh timer).
            if (t->repeat != kRepeatForever && t->runs >= t->repeat) t->removed = true;
            ++t->runs;
            t->cb(static_cast<float>(t->interval));
        }
    }

    updating_ = false;
    if (needsSweep_ || !pendingUpdates_.empty()) sweep();
}

// Deletes removed timers and updates and merges updates added during the last update.
void Scheduler::sweep() {
    needsSweep_ = false;
    std::erase_if(timers_, [](Timer* t) {
        if (!t->removed) return false;
        delete t;
        return true;
    });
    std::erase_if(updates_, [](const Update& u) { return u.removed; });
    std::vector<Update> pending;
    pending.swap(pendingUpdates_);
    for (Update& u : pending) scheduleUpdate(std::move(u.cb), u.target, u.priority);
}

}  // namespace eng
