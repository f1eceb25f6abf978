// Action manager: pausing a target, removal by tag and by pointer, and actions that remove
// other actions (or add new ones) while the manager is stepping them.
#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/runtime/ActionManager.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "tests/common/FrameStepper.h"

namespace {

using namespace eng;
using quenvar::test::FrameStepper;

// Actions are started through nodes, advanced by whole frames through step, and then judged by
// what they left on the node and by the running counts. Nodes need no parent or scene, because the
// shared director's one action manager steps them all.
class Actions : public ::testing::Test {
protected:
    FrameStepper step;
    RefPtr<Node> node{Node::create()};
    ActionManager& manager() { return Director::shared().actionManager(); }
};

TEST_F(Actions, APausedTargetKeepsItsActionsWithoutAdvancingThem) {
    RefPtr<Node> other(Node::create());
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    other->runAction(MoveBy::create(1.0f, {60, 0}));
    step.frames(10);
    manager().pauseTarget(node.get());
    step.frames(30);
    // Only the first 10 of 40 frames count for the paused node: 60 * 10/60 = 10, against 60 *
    // 40/60 = 40 for the other.
    EXPECT_NEAR(node->position().x, 10, 1e-3);
    EXPECT_NEAR(other->position().x, 40, 1e-3);
    manager().resumeTarget(node.get());
    step.frames(50);
    EXPECT_EQ(node->position().x, 60);
    EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST_F(Actions, RemovalByTagAndByPointerStopsOnlyThatAction) {
    Action* spin = RotateBy::create(1.0f, 90);
    spin->setTag(7);
    node->runAction(spin);
    Action* move = node->runAction(MoveBy::create(1.0f, {60, 0}));
    node->runAction(ScaleTo::create(1.0f, 2));
    step.frames(30);
    // Both are stopped half-way and must stay there, at 45 degrees and x = 30, neither jumping to
    // the end nor going back.
    node->stopActionByTag(7);
    node->stopAction(move);
    EXPECT_EQ(node->runningActionCount(), 1u);
    step.frames(30);
    EXPECT_NEAR(node->rotation(), 45, 1e-3);
    EXPECT_NEAR(node->position().x, 30, 1e-3);
    EXPECT_EQ(node->scale(), 2);
}

TEST_F(Actions, AnActionRemovedDuringTheUpdateIsNotSteppedAgain) {
    RefPtr<Node> first(Node::create()), second(Node::create());
    // Filled in after the callback is created, so it captures them by reference and reads them in
    // the first frame.
    Action* stepped = nullptr;
    Action* never = nullptr;
    first->runAction(MoveBy::create(1.0f, {60, 0}));  // `first` is stepped before `node`
    node->runAction(CallFunc::create([&] {
        manager().removeAction(stepped);
        manager().removeAction(never);
    }));
    stepped = first->runAction(RotateBy::create(1.0f, 60));
    never = second->runAction(MoveBy::create(1.0f, {60, 0}));  // `second` comes after `node`
    step.frames(3);
    EXPECT_NEAR(first->rotation(), 1, 1e-3);  // one step before its removal
    EXPECT_NEAR(first->position().x, 3, 1e-3);  // the other action of `first` carries on
    EXPECT_EQ(second->position().x, 0);
    EXPECT_EQ(first->runningActionCount(), 1u);
    EXPECT_EQ(second->runningActionCount(), 0u);
}

TEST_F(Actions, ADyingTargetTakesItsActionsWithIt) {
    Node* child = Node::create();
    {
        RefPtr<Node> parent(Node::create());
        parent->addChild(child);
        child->runAction(RepeatForever::create(MoveBy::create(0.5f, {1, 0})));
        child->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([] {})}));
        EXPECT_EQ(manager().runningActionCount(child), 2u);
        // The frame ends by draining the pool, which leaves parent as the child's only owner;
        // otherwise child would outlive the block.
        step.frames(1);
    }  // parent and child die here
    step.frames(10);
    // The pointer is dangling by now and serves only as a lookup key.
    EXPECT_EQ(manager().runningActionCount(child), 0u);
}

}  // namespace
