// Node geometry (anchor, scale, clockwise rotation, parents), drawing order with z ties,
// life in the running scene, and removal while the graph is being walked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/platform/Backend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "tests/common/FrameStepper.h"

namespace {

using namespace eng;
using quenvar::test::FrameStepper;

// Compares the lower corner and the size with a small tolerance, because scaled and rotated boxes
// come out of float arithmetic and rarely match exactly.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.minX(), x, 1e-3);
    EXPECT_NEAR(r.minY(), y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

// A node that records its drawing and its life events into a shared journal.
class Journaled : public Node {
public:
    // The new node is autoreleased, so the caller owns no reference: it must go to a parent or
    // into a RefPtr to stay alive.
    static Journaled* make(const std::string& name, std::vector<std::string>* journal) {
        auto* n = new Journaled();
        n->setName(name);
        n->journal_ = journal;
        n->autorelease();
        return n;
    }
    void draw(Renderer&, const Transform&, uint8_t) override { journal_->push_back(name()); }
    void onEnter() override {
        // The base call enters the children, so logging after it puts children before their
        // parent: "enter leaf", then "enter branch".
        Node::onEnter();
        journal_->push_back("enter " + name());
        if (onEnterHook) onEnterHook();
    }
    void onExit() override {
        // Logged before the base call takes the children out, so exits read the other way round,
        // parent first. The hook also runs while the base exit is still to come.
        journal_->push_back("exit " + name());
        if (onExitHook) onExitHook();
        Node::onExit();
    }
    std::function<void()> onEnterHook, onExitHook;

private:
    std::vector<std::string>* journal_ = nullptr;
};

// A renderer that draws nothing.
class NullRenderer : public Renderer {
public:
    void drawQuad(const Quad&) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

struct BoxCase {
    const char* what;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    Vec2 position;
    Rect expected;  // parent-space box of a 100 x 50 node
};

TEST(SceneNode, BoundingBoxFollowsAnchorScaleAndRotation) {
    // For the uneven scale, 100 x 50 becomes 200 x 25, and the top-right anchor at (300, 300) puts
    // the lower corner at (300 - 200, 300 - 25) = (100, 275). The quarter turn swaps width and
    // height around the centre, giving -25..25 by -50..50. The half turn about the corner throws
    // the whole box to the negative side of both axes.
    const BoxCase cases[] = {
        {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, {200, 100}, Rect(150, 75, 100, 50)},
        {"corner anchor, scale 2", {0, 0}, 2, 2, 0, {10, 10}, Rect(10, 10, 200, 100)},
        {"top-right anchor, uneven scale", {1, 1}, 2, 0.5f, 0, {300, 300}, Rect(100, 275, 200, 25)},
        {"quarter turn about the centre", {0.5f, 0.5f}, 1, 1, 90, {0, 0}, Rect(-25, -50, 50, 100)},
        {"half turn about the corner", {0, 0}, 1, 1, 180, {0, 0}, Rect(-100, -50, 100, 50)},
    };
    FrameStepper step;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> n(Node::create());
        n->setContentSize({100, 50});
        n->setAnchorPoint(c.anchor);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        n->setPosition(c.position);
        expectRect(n->boundingBox(), c.expected.minX(), c.expected.minY(), c.expected.size.width,
                   c.expected.size.height);
        // The anchor point always lands on the position.
        Vec2 a = n->nodeToParentTransform().apply({c.anchor.x * 100, c.anchor.y * 50});
        EXPECT_NEAR(a.x, c.position.x, 1e-3);
        EXPECT_NEAR(a.y, c.position.y, 1e-3);
    }
}

TEST(SceneNode, RotationIsClockwiseAndWorldSpaceComposesParents) {
    FrameStepper step;
    RefPtr<Node> parent(Node::create());
    parent->setPosition(100, 0);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({5, 5});
    child->setPosition(10, 10);
    parent->addChild(child);
    // The parent's scale applies to the child's position and size alike: x is 100 + 2 * 10 = 120,
    // y is 0 + 2 * 10 = 20, and the 5 x 5 child measures 10 x 10.
    expectRect(child->worldBoundingBox(), 120, 20, 10, 10);

    parent->setRotation(90);  // +x of the parent now points down the screen
    // The point scales to (20, 0), turns clockwise to (0, -20), and the parent's position moves it
    // to (100, -20). A counter-clockwise turn would give y = +20.
    Vec2 w = parent->convertToWorldSpace({10, 0});
    EXPECT_NEAR(w.x, 100, 1e-3);
    EXPECT_NEAR(w.y, -20, 1e-3);

    // The round trip goes through both parent and child while the parent is scaled and rotated, so
    // the inverse has to undo the whole chain and not just the child's own offset.
    Vec2 back = child->convertToNodeSpace(child->convertToWorldSpace({3, 4}));
    EXPECT_NEAR(back.x, 3, 1e-3);
    EXPECT_NEAR(back.y, 4, 1e-3);

    // A node scaled to nothing contains no point.
    child->setScale(0);
    // A zero scale has no inverse, so the conversion has to yield a point outside the box;
    // otherwise an invisible, collapsed node could still be hit.
    EXPECT_FALSE(Rect(0, 0, 5, 5).contains(child->convertToNodeSpace(w)));
}

TEST(SceneNode, ChildrenDrawByZOrderWithTiesInArrivalOrder) {
    FrameStepper step;
    std::vector<std::string> drawn;
    RefPtr<Node> root(Journaled::make("root", &drawn));
    // In these names the letter gives the order of arrival and the number the z-order, so the
    // expected lists can be checked by eye.
    root->addChild(Journaled::make("a1", &drawn), 1);
    root->addChild(Journaled::make("b0", &drawn), 0);
    root->addChild(Journaled::make("c1", &drawn), 1);
    root->addChild(Journaled::make("d-1", &drawn), -1);
    root->addChild(Journaled::make("e0", &drawn));
    NullRenderer r;
    root->visit(r, Transform{}, 255);
    // Children with a negative z-order come before the parent's own drawing, the others after it.
    // Within z 0, b0 precedes e0, which was added without a z-order and counts as 0.
    EXPECT_EQ(drawn, (std::vector<std::string>{"d-1", "root", "b0", "e0", "a1", "c1"}));

    // Reordering into an occupied z-order puts the node above the ones already there.
    root->children().front()->setZOrder(1);  // d-1 joins z 1 after a1 and c1
    drawn.clear();
    root->visit(r, Transform{}, 255);
    EXPECT_EQ(drawn, (std::vector<std::string>{"root", "b0", "e0", "a1", "c1", "d-1"}));

    // Invisible nodes draw nothing, their children neither.
    root->children().back()->setVisible(false);
    // The child list is kept in drawing order, so after the move above front() is b0 and back() is
    // d-1. Looking nodes up by position here depends on that.
    root->children().front()->addChild(Journaled::make("under b0", &drawn));
    root->children().front()->setVisible(false);
    drawn.clear();
    root->visit(r, Transform{}, 255);
    EXPECT_EQ(drawn, (std::vector<std::string>{"root", "e0", "a1", "c1"}));
}

TEST(SceneNode, EnterAndExitReachEveryNodeOnceWhenJoiningAndLeavingTheRunningScene) {
    FrameStepper step;
    std::vector<std::string> journal;
    Scene* scene = Scene::create();
    Director::shared().runWithScene(scene);
    // The scene is checked as running only after this frame. The enter and exit events below
    // depend on it, since a node joining a scene that is not running gets none.
    step.frames(1);
    ASSERT_TRUE(scene->isRunning());

    Node* branch = Journaled::make("branch", &journal);
    Node* leaf = Journaled::make("leaf", &journal);
    branch->addChild(leaf);
    EXPECT_TRUE(journal.empty());  // not in the running scene yet
    scene->addChild(branch);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter leaf", "enter branch"}));
    EXPECT_TRUE(leaf->isRunning());

    Node* late = Journaled::make("late", &journal);
    branch->addChild(late);  // joins a running parent
    EXPECT_TRUE(late->isRunning());

    journal.clear();
    // A reference of the test's own keeps the branch, and through it the leaf, readable after the
    // parent lets go; the release at the end balances it.
    branch->retain();
    branch->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit branch", "exit leaf", "exit late"}));
    EXPECT_FALSE(leaf->isRunning());
    EXPECT_EQ(branch->parent(), nullptr);
    branch->release();
}

TEST(SceneNode, RemovingSiblingsFromInsideEnterAndExitIsSafe) {
    FrameStepper step;
    std::vector<std::string> journal;
    Scene* scene = Scene::create();
    Director::shared().runWithScene(scene);
    step.frames(1);

    RefPtr<Node> holder(Node::create());
    auto* first = Journaled::make("first", &journal);
    auto* second = Journaled::make("second", &journal);
    auto* third = Journaled::make("third", &journal);
    holder->addChild(first);
    holder->addChild(second);
    holder->addChild(third);
    // Entering: the first child takes out the second before it is reached.
    first->onEnterHook = [&] { second->removeFromParent(); };
    scene->addChild(holder.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"enter first", "enter third"}));
    EXPECT_EQ(holder->childCount(), 2u);

    // Leaving everything at once: the first child's exit removes the third, and itself.
    journal.clear();
    // The hook changes the list that removeAllChildren is emptying. The third node exits inside
    // the hook, and neither node may exit a second time when the outer removal carries on.
    first->onExitHook = [&] {
        third->removeFromParent();
        first->removeFromParent();
    };
    holder->removeAllChildren();
    EXPECT_EQ(holder->childCount(), 0u);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit first", "exit third"}));
}

TEST(SceneNode, CleanupStopsActionsAndTimersButAPlainRemovalKeepsThem) {
    FrameStepper step;
    RefPtr<Node> parent(Node::create());
    RefPtr<Node> kept(Node::create());
    RefPtr<Node> cleaned(Node::create());
    int ticks = 0;
    for (Node* n : {kept.get(), cleaned.get()}) {
        parent->addChild(n);
        n->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
        // Given no interval, the timer fires on every frame, so two nodes over two frames make 4
        // ticks. Neither node is in a running scene, and the timers run all the same.
        n->schedule([&](float) { ++ticks; }, "tick");
    }
    step.frames(2);
    EXPECT_EQ(ticks, 4);

    cleaned->removeFromParent();
    // Passing false detaches the node but leaves its action and timer alone, so the next frame
    // adds one tick, from this node only: 4 + 1 = 5.
    kept->removeFromParentAndCleanup(false);
    EXPECT_EQ(cleaned->runningActionCount(), 0u);
    EXPECT_FALSE(cleaned->isScheduled("tick"));
    EXPECT_EQ(kept->runningActionCount(), 1u);
    EXPECT_TRUE(kept->isScheduled("tick"));
    step.frames(1);
    EXPECT_EQ(ticks, 5);
}

TEST(SceneNode, ADeadNodeLeavesNoTimerOrActionBehind) {
    FrameStepper step;
    int ticks = 0;
    {
        RefPtr<Node> n(Node::create());
        n->schedule([&](float) { ++ticks; }, 0.0f, "tick");
        n->runAction(RepeatForever::create(ScaleBy::create(0.5f, 2.0f)));
        // The timer ticks once here. The closing brace then drops the test's reference, and the
        // three later frames must add nothing.
        step.frames(1);
    }
    step.frames(3);  // the sanitizer build catches any call into the dead node
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(Director::shared().scheduler().timerCount(), 0u);
}

TEST(SceneNode, NodesThatRemoveThemselvesFromAnActionOrTheirOwnTimerDieCleanly) {
    FrameStepper step;
    std::vector<std::string> journal;
    Scene* scene = Scene::create();
    Director::shared().runWithScene(scene);
    // A floating message: moves for 3 s, then takes itself out of the scene.
    Node* bubble = Journaled::make("bubble", &journal);
    scene->addChild(bubble);
    // RemoveSelf runs only once the move has finished, so the node is taken out of the scene from
    // within its own running action.
    bubble->runAction(Sequence::create({MoveBy::create(3.0f, {0, 150}), RemoveSelf::create()}));
    Node* blink = Journaled::make("blink", &journal);
    scene->addChild(blink);
    int runs = 0;
    // The callback holds a plain pointer on purpose of the test: a counted reference would let the
    // timer keep its own node alive, and the node could not die here.
    blink->schedule([blink, &runs](float) {
        ++runs;
        blink->removeFromParent();  // the last reference: it dies inside its own callback
    }, 0.5f, "blink");
    // The counts fit sixty frames a second: 179 frames fall just short of the 3 s move, so the
    // bubble is still there, while the 0.5 s timer has long fired. Two more frames pass the 3 s
    // mark.
    step.frames(179);
    EXPECT_EQ(scene->childCount(), 1u);
    EXPECT_EQ(runs, 1);
    step.frames(2);
    EXPECT_EQ(scene->childCount(), 0u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "exit bubble"), 1);
    // Another second would be time enough for the 0.5 s timer to fire again, so an unchanged count
    // shows that it went with its node.
    step.frames(60);
    EXPECT_EQ(runs, 1);
}

}  // namespace
