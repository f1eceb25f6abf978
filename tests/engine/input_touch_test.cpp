// Touch and key routing: scene-graph order (drawn last, asked first), swallowing, skipped
// invisible or off-scene nodes, multi-touch layers, menus pressing buttons, listeners or nodes
// removed in the middle of a dispatch, modal layers, and input while a scene change waits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/common/FrameStepper.h"
#include "tests/common/TempAssets.h"

namespace {

using namespace eng;
using quenvar::test::FrameStepper;
using quenvar::test::TempAssets;

EventDispatcher& events() { return Director::shared().eventDispatcher(); }

// A layer that journals the touches and keys it receives.
class JournalLayer : public Layer {
public:
    static JournalLayer* make(const std::string& name, std::vector<std::string>* journal) {
        auto* l = new JournalLayer();
        l->init();
        l->setName(name);
        l->journal_ = journal;
        l->autorelease();
        return l;
    }
    void onTouchesBegan(const std::vector<Touch*>& t) override { note("began", t); }
    void onTouchesMoved(const std::vector<Touch*>& t) override { note("moved", t); }
    void onTouchesEnded(const std::vector<Touch*>& t) override { note("ended", t); }
    void onKeyReleased(KeyCode key) override {
        journal_->push_back(name() + (key == KeyCode::Back ? " back" : " key"));
    }

private:
    void note(const char* what, const std::vector<Touch*>& t) {
        journal_->push_back(name() + " " + what + " " + std::to_string(t.size() == 1 ? t[0]->id : -1));
    }
    std::vector<std::string>* journal_ = nullptr;
};

class InputTouch : public ::testing::Test {
protected:
    InputTouch() {
        assets.png("btn.png", 100, 50);
        assets.png("btn_on.png", 100, 50);
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        step.frames(1);
    }

    // A full-screen node with a single-touch listener that claims every touch.
    Node* claimer(const std::string& name, Node* parent, int z, bool swallow) {
        Node* n = Node::create();
        n->setName(name);
        n->setContentSize({1422, 800});
        parent->addChild(n, z);
        auto l = std::make_unique<TouchListener>();
        l->node = n;
        l->swallow = swallow;
        l->onBegan = [this, name](Touch&) {
            journal.push_back(name);
            return true;
        };
        l->onEnded = [this, name](Touch&) { journal.push_back(name + " ended"); };
        events().addTouchListener(std::move(l));
        return n;
    }

    ImageButton* button(Node* menuParent, Vec2 centre, int* presses) {
        ImageButton* b = ImageButton::create("btn.png", "btn_on.png", "", [presses](Ref*) { ++*presses; });
        b->setPosition(centre);
        TouchMenu* menu = TouchMenu::createWith(b);
        menuParent->addChild(menu);
        return b;
    }

    void tap(Vec2 p, int id = 0) {
        events().touchBegan(id, p);
        events().touchEnded(id, p);
    }

    FrameStepper step;
    TempAssets assets;
    Scene* scene = nullptr;
    std::vector<std::string> journal;
};

TEST_F(InputTouch, ListenerOfTheNodeDrawnLastIsAskedFirst) {
    Node* a = claimer("a", scene, 0, false);
    claimer("a.child", a, 5, false);
    Node* b = claimer("b", scene, 1, false);
    claimer("a.under", a, -1, false);
    tap({10, 10});
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a.child", "a", "a.under", "b ended", "a.child ended",
                                                 "a ended", "a.under ended"}));

    // Hidden nodes, and everything under a hidden node, are skipped.
    journal.clear();
    b->setVisible(false);
    a->children().back()->setVisible(false);  // a.child
    tap({10, 10});
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "a.under", "a ended", "a.under ended"}));

    // A node outside the running scene hears nothing.
    journal.clear();
    RefPtr<Node> detached(Node::create());
    claimer("off-scene", detached.get(), 0, false);
    a->setVisible(false);
    tap({10, 10});
    EXPECT_TRUE(journal.empty());
}

TEST_F(InputTouch, SwallowingHidesTheTouchFromListenersBelowButNotFromThoseAbove) {
    std::vector<std::string>& j = journal;
    JournalLayer* bottom = JournalLayer::make("bottom", &j);
    scene->addChild(bottom, 0);
    claimer("swallower", scene, 1, true);
    JournalLayer* top = JournalLayer::make("top", &j);
    scene->addChild(top, 2);
    bottom->setTouchEnabled(true);
    top->setTouchEnabled(true);

    events().touchBegan(3, {5, 5});
    events().touchMoved(3, {6, 6});
    events().touchEnded(3, {6, 6});
    EXPECT_EQ(j, (std::vector<std::string>{"top began 3", "swallower", "top moved 3", "top ended 3",
                                           "swallower ended"}));

    // A disabled layer stops listening.
    j.clear();
    top->setTouchEnabled(false);
    scene->children().at(1)->setVisible(false);  // the swallower
    tap({5, 5}, 4);
    EXPECT_EQ(j, (std::vector<std::string>{"bottom began 4", "bottom ended 4"}));
}

TEST_F(InputTouch, MenuPressesOnReleaseInsideAndDragOffCancelsThePress) {
    int presses = 0;
    JournalLayer* screen = JournalLayer::make("screen", &journal);
    scene->addChild(screen);
    screen->setTouchEnabled(true);
    ImageButton* b = button(screen, {100, 100}, &presses);  // covers x 50..150, y 75..125

    events().touchBegan(0, {60, 80});
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(b->currentImage(), b->selectedImage());
    events().touchEnded(0, {140, 120});
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(b->isSelected());

    events().touchBegan(0, {100, 100});
    events().touchMoved(0, {200, 100});  // off the button: deselected
    EXPECT_FALSE(b->isSelected());
    events().touchEnded(0, {200, 100});
    EXPECT_EQ(presses, 1);

    events().touchBegan(0, {100, 100});
    events().touchMoved(0, {200, 100});
    events().touchMoved(0, {110, 90});  // back on: selected again
    EXPECT_TRUE(b->isSelected());
    events().touchEnded(0, {110, 90});
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(journal.empty());  // the menu swallowed every touch it claimed

    // Disabled or hidden buttons are passed over: the touch reaches the layer below.
    b->setEnabled(false);
    EXPECT_EQ(b->currentImage(), b->disabledImage());
    tap({100, 100}, 1);
    b->setEnabled(true);
    b->setVisible(false);
    tap({100, 100}, 2);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"screen began 1", "screen ended 1", "screen began 2",
                                                 "screen ended 2"}));
    // The selected picture defaults to the normal one, the disabled one to the selected one.
    RefPtr<ImageButton> plain(ImageButton::create("btn.png", "", "", nullptr));
    EXPECT_EQ(plain->selectedImage()->file(), "btn.png");
    EXPECT_EQ(plain->disabledImage()->file(), "btn.png");
    EXPECT_EQ(plain->contentSize(), Size(100, 50));
}

TEST_F(InputTouch, APressThatDestroysItsOwnScreenMidDispatchIsSafe) {
    int presses = 0;
    Layer* popup = JournalLayer::make("popup", &journal);
    scene->addChild(popup, 10);
    popup->setTouchEnabled(true);
    claimer("below", scene, 0, false);
    ImageButton* close = ImageButton::create("btn.png", "", "", [&](Ref*) {
        ++presses;
        popup->removeFromParent();  // the popup, its menu and this button die here
    });
    close->setPosition(100, 100);
    popup->addChild(TouchMenu::createWith(close));
    tap({100, 100});
    EXPECT_EQ(presses, 1);
    step.frames(1);
    EXPECT_EQ(scene->childCount(), 1u);
    // Afterwards the remaining listener is the only one asked.
    journal.clear();
    tap({100, 100});
    EXPECT_EQ(journal, (std::vector<std::string>{"below", "below ended"}));
}

TEST_F(InputTouch, ListenerRemovedByAnEarlierOneInTheSameDispatchIsNotCalled) {
    Node* low = claimer("low", scene, 0, false);
    Node* high = Node::create();
    scene->addChild(high, 1);
    auto l = std::make_unique<TouchListener>();
    l->node = high;
    l->onBegan = [&](Touch&) {
        journal.push_back("high");
        events().removeListenersFor(low);
        return true;
    };
    events().addTouchListener(std::move(l));
    tap({1, 1});
    EXPECT_EQ(journal, (std::vector<std::string>{"high"}));
}

TEST_F(InputTouch, FingersAreFollowedSeparately) {
    int presses = 0;
    ImageButton* b = button(scene, {100, 100}, &presses);
    JournalLayer* screen = JournalLayer::make("screen", &journal);
    scene->addChild(screen, -1);
    screen->setTouchEnabled(true);
    events().touchBegan(1, {100, 100});  // on the button
    events().touchBegan(2, {500, 500});  // elsewhere: the layer's
    events().touchMoved(2, {510, 500});
    events().touchEnded(1, {100, 100});
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(b->isSelected());
    events().touchEnded(2, {510, 500});
    EXPECT_EQ(journal, (std::vector<std::string>{"screen began 2", "screen moved 2", "screen ended 2"}));
}

TEST_F(InputTouch, KeyReleasesReachEveryKeyboardLayerOfTheRunningSceneTopmostFirst) {
    JournalLayer* game = JournalLayer::make("game", &journal);
    JournalLayer* popup = JournalLayer::make("popup", &journal);
    scene->addChild(game, 0);
    scene->addChild(popup, 1);
    game->setKeyboardEnabled(true);
    popup->setKeyboardEnabled(true);
    RefPtr<JournalLayer> offScene(JournalLayer::make("off", &journal));
    offScene->setKeyboardEnabled(true);  // registers only once it joins the running scene
    events().keyReleased(KeyCode::Back);
    EXPECT_EQ(journal, (std::vector<std::string>{"popup back", "game back"}));

    journal.clear();
    popup->removeFromParent();
    events().keyReleased(KeyCode::Other);
    EXPECT_EQ(journal, (std::vector<std::string>{"game key"}));
}

// A modal layer (a dialog) takes every touch that its own nodes leave: the menu under it and
// the game layer beneath hear nothing, its own button still works, and hiding it lifts the block.
TEST_F(InputTouch, AModalLayerTakesEveryTouchItsNodesDoNotClaim) {
    JournalLayer* game = JournalLayer::make("game", &journal);
    scene->addChild(game, 0);
    game->setTouchEnabled(true);
    int underPresses = 0, dialogPresses = 0;
    button(scene, {100, 100}, &underPresses);
    JournalLayer* dialog = JournalLayer::make("dialog", &journal);
    scene->addChild(dialog, 2);
    dialog->setContentSize({400, 400});
    dialog->setPosition(500, 200);
    button(dialog, {200, 200}, &dialogPresses);  // at (700, 400) on screen
    dialog->setModal(true);

    tap({100, 100});  // the button beneath the dialog, outside it
    tap({10, 790});   // nothing there but the game layer
    tap({600, 300});  // inside the dialog, off its button
    EXPECT_EQ(underPresses, 0);
    EXPECT_TRUE(journal.empty());
    tap({700, 400});
    EXPECT_EQ(dialogPresses, 1);

    dialog->setVisible(false);  // closed: the screen beneath works again
    tap({100, 100});
    EXPECT_EQ(underPresses, 1);
    dialog->setVisible(true);
    dialog->setModal(false);
    tap({10, 790});
    EXPECT_EQ(journal, (std::vector<std::string>{"game began 0", "game ended 0"}));
}

// Once a scene change has been asked for, the screen is leaving: the rest of that frame's input
// goes nowhere (a tap does not press, a key is not heard, a held touch ends as cancelled), and
// input works again in the next frame. Of two changes asked for in one frame the first wins.
TEST_F(InputTouch, InputWaitsOutAPendingSceneChange) {
    JournalLayer* game = JournalLayer::make("game", &journal);
    scene->addChild(game, 0);
    game->setKeyboardEnabled(true);
    int presses = 0;
    ImageButton* b = button(scene, {100, 100}, &presses);
    RefPtr<Scene> next(Scene::create()), other(Scene::create());

    events().touchBegan(1, {100, 100});  // held on the button
    Director::shared().replaceScene(next.get());
    Director::shared().pushScene(other.get());  // the frame's second change: ignored
    tap({100, 100});
    events().keyReleased(KeyCode::Back);
    events().touchEnded(1, {100, 100});
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(b->isSelected());  // the held touch was cancelled
    step.frames(1);
    EXPECT_EQ(Director::shared().runningScene(), next.get());
    EXPECT_EQ(Director::shared().sceneCount(), 1u);
    EXPECT_FALSE(Director::shared().hasPendingSceneChange());

    // The end still beats an earlier change of the same frame.
    Director::shared().replaceScene(other.get());
    Director::shared().end();
    step.frames(1);
    EXPECT_TRUE(Director::shared().hasEnded());
}

}  // namespace
