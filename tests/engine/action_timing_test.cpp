// Action timing at exact frame counts: interpolating actions end on the frame their duration
// is reached (not one early or late), sequences and repeats carry leftover time.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "tests/common/FrameStepper.h"

namespace {

using namespace eng;
using quenvar::test::FrameStepper;
using quenvar::test::kFrame;

// Drives actions by an exact number of frames and compares either the node's values or the frame
// numbers recorded by callbacks. Building step resets the director, so frame() counts from 0 in
// each test and an expected 30 means the thirtieth step of that test. Steps last 1/60 s unless a
// test passes its own length.
class ActionTiming : public ::testing::Test {
protected:
    FrameStepper step;
    RefPtr<Node> node{Node::create()};
    uint64_t frame() const { return Director::shared().frameCount(); }
};

TEST_F(ActionTiming, TwoSecondMoveEndsExactlyAtFrame120) {
    node->setPosition(10, 20);
    node->runAction(MoveBy::create(2.0f, {120, -60}));
    step.frames(60);
    // Half the time gives half the way: 10 + 120/2 = 70 and 20 - 60/2 = -10.
    EXPECT_NEAR(node->position().x, 70, 1e-3);
    EXPECT_NEAR(node->position().y, -10, 1e-3);
    step.frames(59);
    // After 119 frames x is about 10 + 120 * 119/120 = 129, so the action must still be running.
    EXPECT_LT(node->position().x, 130);
    EXPECT_EQ(node->runningActionCount(), 1u);
    step.frames(1);
    // Compared exactly, unlike the half-way point: rounding in 120 added frame times must not show
    // in the end value.
    EXPECT_EQ(node->position(), Vec2(130, -40));
    EXPECT_EQ(node->runningActionCount(), 0u);
}

// Each action runs `frames` frames of 1/60 s: still short of its end one frame before, exact at the end.
struct EndCase {
    const char* name;
    // A factory, because an action built with the table would be held only by the pool and die
    // when the first case's frames drain it.
    std::function<Action*()> make;
    int frames;
    std::function<Vec2(Node&)> read;  // the value the action drives
    Vec2 end;
};

TEST_F(ActionTiming, IntervalActionsLandOnTheirEndValueAtTheLastFrame) {
    auto pos = [](Node& n) { return n.position(); };
    auto scale = [](Node& n) { return Vec2(n.scaleX(), n.scaleY()); };
    // Rotation is a single number, so it travels in x with y fixed at 0 on both sides of the
    // comparison.
    auto rot = [](Node& n) { return Vec2(n.rotation(), 0); };
    const std::vector<EndCase> cases = {
        {"MoveTo", [] { return MoveTo::create(0.5f, {-40, 300}); }, 30, pos, {-40, 300}},
        {"ScaleBy", [] { return ScaleBy::create(1.5f, 2.0f, 3.0f); }, 90, scale, {4, 6}},
        {"ScaleBy reverse", [] { return ScaleBy::create(1.5f, 2.0f, 4.0f)->reverse(); }, 90, scale, {1, 0.5f}},
        {"ScaleTo", [] { return ScaleTo::create(0.25f, 0.3f); }, 15, scale, {0.3f, 0.3f}},
        {"RotateBy", [] { return RotateBy::create(1.0f, 90); }, 60, rot, {120, 0}},
        {"RotateTo", [] { return RotateTo::create(1.0f, -90); }, 60, rot, {-90, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> n(Node::create());
        n->setPosition(5, 5);
        // The relative cases build on these start values: scale 2 times (2, 3) gives (4, 6), the
        // reverse divides 2 by (2, 4) to give (1, 0.5), and 30 + 90 degrees gives 120. The "To"
        // cases must end on their target whatever the start.
        n->setScale(2);
        n->setRotation(30);
        n->runAction(c.make());
        step.frames(c.frames - 1);
        EXPECT_NE(c.read(*n), c.end);
        EXPECT_EQ(n->runningActionCount(), 1u);
        step.frames(1);
        EXPECT_FLOAT_EQ(c.read(*n).x, c.end.x);
        EXPECT_FLOAT_EQ(c.read(*n).y, c.end.y);
        EXPECT_EQ(n->runningActionCount(), 0u);
    }
}

TEST_F(ActionTiming, ZeroDurationActionsCompleteAtTheirFirstStep) {
    node->runAction(MoveBy::create(0, {7, 8}));
    node->runAction(DelayTime::create(0));
    // With no duration there is no fraction of time to take, so the whole offset is applied and
    // both actions finish in this one step.
    step.frames(1);
    EXPECT_EQ(node->position(), Vec2(7, 8));
    EXPECT_EQ(node->runningActionCount(), 0u);
}

// 0.04f is a little below 0.04: 25 steps fall short of 1.0 by rounding, yet end the second.
TEST_F(ActionTiming, StepsThatRoundDownStillEndOnTheirFrame) {
    // 0 can stand for "not called", since the first frame is already number 1.
    uint64_t calledAt = 0;
    node->runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([&] { calledAt = frame(); })}));
    step.frames(24, 0.04f);
    EXPECT_EQ(calledAt, 0u);
    step.frames(1, 0.04f);
    EXPECT_EQ(calledAt, 25u);
}

TEST_F(ActionTiming, SequenceCallsBackInTheFrameItsTimeIsReached) {
    std::vector<uint64_t> calls;
    node->runAction(Sequence::create({
        DelayTime::create(0.5f),
        CallFunc::create([&] { calls.push_back(frame()); }),
        MoveBy::create(0.5f, {60, 0}),
        CallFunc::create([&] { calls.push_back(frame()); }),
    }));
    // Runs 30 frames past the end at frame 60, so a callback fired twice or a move going too far
    // would show.
    step.frames(90);
    EXPECT_EQ(calls, (std::vector<uint64_t>{30, 60}));
    EXPECT_EQ(node->position(), Vec2(60, 0));
}

// One 0.5 s step through a 0.25 s move: the next move gets the remaining 0.25 s at once.
TEST_F(ActionTiming, SequenceCarriesLeftoverTimeIntoTheNextChild) {
    node->runAction(Sequence::create({MoveBy::create(0.25f, {100, 0}), MoveBy::create(1.0f, {0, 100})}));
    step.frames(1, 0.5f);
    EXPECT_FLOAT_EQ(node->position().x, 100);
    // The leftover 0.25 s is a quarter of the second move: 100 * 0.25 = 25. The next step adds 0.5
    // s, giving 75.
    EXPECT_FLOAT_EQ(node->position().y, 25);
    step.frames(1, 0.5f);
    EXPECT_FLOAT_EQ(node->position().y, 75);
    // Only 0.25 s of the move is left for this 0.5 s step; the rest is dropped and y stops at 100.
    step.frames(1, 0.5f);
    EXPECT_EQ(node->position(), Vec2(100, 100));
    EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST_F(ActionTiming, RepeatForeverCarriesLeftoverIntoTheNextRound) {
    std::vector<uint64_t> calls;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { calls.push_back(frame()); })})));
    // Frames of 0.2 s: rounds end at 0.5, 1.0, 1.5, 2.0 s, i.e. in frames 3, 5, 8 and 10.
    // (Restarting each round from zero would give 3, 6, 9.)
    step.frames(10, 0.2f);
    EXPECT_EQ(calls, (std::vector<uint64_t>{3, 5, 8, 10}));
    // A repeat has no end of its own, so it still counts as running after four rounds.
    EXPECT_EQ(node->runningActionCount(), 1u);
}

TEST_F(ActionTiming, RepeatForeverAtFrameRateRunsEveryRoundToTheFrame) {
    std::vector<uint64_t> calls;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { calls.push_back(frame()); })})));
    RefPtr<Node> scaled(Node::create());
    scaled->runAction(RepeatForever::create(ScaleBy::create(0.5f, 2.0f)));
    // Four rounds of 30 frames double the scale four times, 2 * 2 * 2 * 2 = 16. One frame lost in
    // the last round would give about 15.7, far outside the tolerance.
    step.frames(120);
    EXPECT_EQ(calls, (std::vector<uint64_t>{30, 60, 90, 120}));
    EXPECT_NEAR(scaled->scale(), 16.0f, 1e-4);  // each round scales from where the last ended
}

TEST_F(ActionTiming, AnActionStartedDuringAFrameTakesItsFirstStepInTheNext) {
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([this] {
                                          // The delay ends in frame 6. A first step in that same
                                          // frame would already put x at 5, since the move lasts
                                          // just two frames; instead it is at 5 after frame 7 and
                                          // at 10 after frame 8.
                                          node->runAction(MoveBy::create(2 * kFrame, {10, 0}));
                                      })}));
    step.frames(6);
    EXPECT_EQ(node->position().x, 0);
    step.frames(1);
    EXPECT_NEAR(node->position().x, 5, 1e-4);
    step.frames(1);
    EXPECT_EQ(node->position().x, 10);
}

TEST_F(ActionTiming, StoppingTheTargetsActionsFromACallbackEndsTheSequence) {
    bool later = false;
    node->runAction(Sequence::create({
        CallFunc::create([this] { node->stopAllActions(); }),
        CallFunc::create([&] { later = true; }),
    }));
    node->runAction(RepeatForever::create(MoveBy::create(1.0f, {1, 0})));
    step.frames(3);
    EXPECT_FALSE(later);
    EXPECT_EQ(node->runningActionCount(), 0u);
    EXPECT_EQ(node->position().x, 0);  // the move was stopped before its first step
}

TEST_F(ActionTiming, RemoveSelfTakesTheNodeOutOfItsParent) {
    RefPtr<Node> parent(Node::create());
    // A plain pointer, so the test holds no reference of its own; it must not be used once the
    // child has left its parent.
    Node* child = Node::create();
    parent->addChild(child);
    child->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    step.frames(5);
    EXPECT_EQ(parent->childCount(), 1u);
    step.frames(1);  // the child dies here (its parent held the last reference)
    EXPECT_EQ(parent->childCount(), 0u);
    // These frames would expose a manager that still steps the sequence of the dead child.
    step.frames(2);
}

TEST_F(ActionTiming, CloneRunsTheSameTimelineOnAnotherNode) {
    std::vector<uint64_t> calls;
    // Held by a RefPtr because it is used twice: run on node, then cloned.
    RefPtr<Action> original(Sequence::create({MoveBy::create(0.5f, {30, 0}), CallFunc::create([&] { calls.push_back(frame()); })}));
    node->runAction(original.get());
    RefPtr<Node> other(Node::create());
    // Cloned after the original was started, so the copy must bring the timeline but not the tie
    // to node. It also copies the callback, which is why both runs push into the same calls
    // vector.
    other->runAction(original->clone());
    step.frames(30);
    EXPECT_EQ(calls, (std::vector<uint64_t>{30, 30}));
    EXPECT_EQ(other->position(), Vec2(30, 0));
}

}  // namespace
