// Scheduler: when timers run (interval, repeat count, first delay, long steps), in which order,
// and what happens when callbacks unschedule or reschedule timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Scheduler.h"

namespace {

using eng::Scheduler;
// 1/60 has no exact float value, so sixty steps need not add up to exactly one second. The
// expected step numbers below therefore also check that rounding does not push a run into the
// following step.
constexpr float kFrame = 1.0f / 60.0f;
constexpr unsigned kForever = Scheduler::kRepeatForever;

// The repeat value counts the runs after the first: 2 gives three runs and 0 gives one. A delay
// above zero takes the place of the first interval, so interval 0.5 with delay 1.0 runs at steps
// 60 and 90, while delay 0 first runs after one full interval.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    float dt;
    int steps;
    std::vector<int> runs;  // step numbers (1-based) of each run; a step may appear more than once
};

TEST(SchedulerTiming, RunsAtTheStepsItsIntervalRepeatAndDelayGive) {
    // In the long-step case, the first 0.25 s covers the runs due at 0.1 and 0.2 and carries 0.05
    // over. The second step reaches 0.5 and so owes three runs, at 0.3, 0.4 and 0.5.
    const std::vector<TimerCase> cases = {
        {"every frame", 0, kForever, 0, kFrame, 4, {1, 2, 3, 4}},
        {"half second", 0.5f, kForever, 0, kFrame, 95, {30, 60, 90}},
        {"two seconds", 2.0f, kForever, 0, kFrame, 130, {120}},
        {"three runs", 0.5f, 2, 0, kFrame, 200, {30, 60, 90}},
        {"delay then interval", 0.5f, 1, 1.0f, kFrame, 200, {60, 90}},
        {"one-shot", 0, 0, 0.25f, kFrame, 100, {15}},
        {"delayed, then every frame", 0, 2, 0.1f, kFrame, 20, {6, 7, 8}},
        {"long steps owe several runs", 0.1f, kForever, 0, 0.25f, 2, {1, 1, 2, 2, 2}},
        {"steps that round down", 1.0f, kForever, 0, 0.04f, 50, {25, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler s;
        int step = 0;
        std::vector<int> runs;
        // Only the address matters: together with the key it identifies the timer.
        int owner = 0;
        s.schedule([&](float) { runs.push_back(step); }, &owner, "t", c.interval, c.repeat, c.delay);
        // The loop advances the same variable the callback captured by reference, so each run
        // records the number of the step it happened in.
        for (step = 1; step <= c.steps; ++step) s.update(c.dt);
        EXPECT_EQ(runs, c.runs);
        bool finite = c.repeat != kForever;
        // Every finite case has steps to spare after its last run, so its timer must have been
        // dropped by now.
        EXPECT_EQ(s.isScheduled(&owner, "t"), !finite);
    }
}

// The timers are scheduled first and the priorities out of order, so plain insertion order would
// fail. Lower priorities run first, and equal ones keep the order they were scheduled in.
TEST(SchedulerTiming, UpdatesRunBeforeTimersAndEachGroupKeepsItsOrder) {
    Scheduler s;
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0;
    s.schedule([&](float) { order.push_back("timer b"); }, &b, "x");
    s.schedule([&](float) { order.push_back("timer a"); }, &a, "x");
    s.scheduleUpdate([&](float) { order.push_back("update 5"); }, &c, 5);
    s.scheduleUpdate([&](float) { order.push_back("update -1"); }, &a, -1);
    s.scheduleUpdate([&](float) { order.push_back("update 5 later"); }, &b, 5);
    s.update(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"update -1", "update 5", "update 5 later", "timer b", "timer a"}));
}

TEST(SchedulerTiming, CallbacksMayUnscheduleThemselvesAndOthers) {
    Scheduler s;
    int owner = 0;
    std::vector<std::string> runs;
    // The second timer is removed before its turn in the same update, so it must not run at all.
    s.schedule([&](float) { runs.push_back("first"); s.unschedule(&owner, "second"); s.unschedule(&owner, "first"); },
               &owner, "first");
    s.schedule([&](float) { runs.push_back("second"); }, &owner, "second");
    s.schedule([&](float) { runs.push_back("third"); s.unscheduleAllFor(&owner); }, &owner, "third");
    s.schedule([&](float) { runs.push_back("fourth"); }, &owner, "fourth");
    s.update(kFrame);
    // Another update shows that nothing removed during the first one comes back.
    s.update(kFrame);
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(s.timerCount(), 0u);
}

TEST(SchedulerTiming, AOneShotMayScheduleItsOwnKeyAgain) {
    Scheduler s;
    int owner = 0;
    int step = 0;
    std::vector<int> runs;
    std::function<void(float)> again = [&](float) {
        runs.push_back(step);
        // The first run has already been recorded here, so the size is 1 and the next run comes
        // 0.5 s later, at step 60. That run asks for 1 s, which falls due at step 120, past the
        // end of the loop, so one timer is still waiting.
        s.schedule(again, &owner, "step", 0, 0, runs.size() == 1 ? 0.5f : 1.0f);
    };
    s.schedule(again, &owner, "step", 0, 0, 0.5f);
    for (step = 1; step <= 100; ++step) s.update(kFrame);
    EXPECT_EQ(runs, (std::vector<int>{30, 60}));
    EXPECT_TRUE(s.isScheduled(&owner, "step"));
    EXPECT_EQ(s.timerCount(), 1u);
}

TEST(SchedulerTiming, SchedulingALiveKeyAgainOnlyChangesItsInterval) {
    Scheduler s;
    int owner = 0;
    int step = 0;
    std::vector<std::string> runs;
    s.schedule([&](float) { runs.push_back("old@" + std::to_string(step)); }, &owner, "k", 2.0f);
    // The second callback is discarded: the first one stays and runs at the new interval.
    s.schedule([&](float) { runs.push_back("new@" + std::to_string(step)); }, &owner, "k", 0.5f);
    for (step = 1; step <= 60; ++step) s.update(kFrame);
    EXPECT_EQ(runs, (std::vector<std::string>{"old@30", "old@60"}));
    EXPECT_EQ(s.timerCount(), 1u);
}

TEST(SchedulerTiming, ATimerScheduledDuringAnUpdateFirstRunsInTheNext) {
    Scheduler s;
    int owner = 0;
    int step = 0;
    std::vector<int> late;
    // The outer timer is a one-shot that runs in step 1. The inner one has no interval, yet must
    // wait for step 2 even though it was added while step 1 was still running its timers.
    s.schedule([&](float) { s.schedule([&](float) { late.push_back(step); }, &owner, "late"); }, &owner, "early", 0, 0, 0);
    for (step = 1; step <= 3; ++step) s.update(kFrame);
    EXPECT_EQ(late, (std::vector<int>{2, 3}));
}

TEST(SchedulerTiming, PausedTargetsNeitherRunNorAccumulateTime) {
    Scheduler s;
    int owner = 0, other = 0;
    int step = 0;
    std::vector<int> runs, updates;
    s.schedule([&](float) { runs.push_back(step); }, &owner, "t", 0.5f);
    s.scheduleUpdate([&](float) { updates.push_back(step); }, &owner, 0);
    s.schedule([&](float) {}, &other, "t");
    for (step = 1; step <= 20; ++step) s.update(kFrame);
    s.pauseTarget(&owner);
    // The loop goes on from step 21, so 60 frames pass while the owner is paused. Had they
    // counted, the timer would have run at step 30.
    for (; step <= 80; ++step) s.update(kFrame);
    s.resumeTarget(&owner);
    for (; step <= 100; ++step) s.update(kFrame);
    EXPECT_EQ(runs, (std::vector<int>{90}));  // 20 frames before the pause + 10 after it
    // Steps 1 to 20 and 81 to 100.
    EXPECT_EQ(updates.size(), 40u);
}

TEST(SchedulerTiming, AnUpdateMayRemoveItselfAndAddAnother) {
    Scheduler s;
    int a = 0, b = 0;
    int step = 0;
    std::vector<std::string> runs;
    s.scheduleUpdate(
        [&](float) {
            runs.push_back("a" + std::to_string(step));
            s.unscheduleUpdate(&a);
            // The new update has the same priority as the one running, but still waits for the
            // next step.
            s.scheduleUpdate([&](float) { runs.push_back("b" + std::to_string(step)); }, &b, 0);
        },
        &a, 0);
    for (step = 1; step <= 3; ++step) s.update(kFrame);
    EXPECT_EQ(runs, (std::vector<std::string>{"a1", "b2", "b3"}));
}

}  // namespace
