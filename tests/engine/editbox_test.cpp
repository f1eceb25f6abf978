// The edit box: a tap gives it the focus (one box at a time), typing with the length limit in
// characters, the capital-letter hint that changes nothing typed, the password mask, the placeholder and its colour, the
// delegate's calls in order, and losing the focus when the box leaves the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "tests/common/FrameStepper.h"

namespace {

using quenvar::test::FrameStepper;

struct Recorder : eng::EditBoxDelegate {
    std::vector<std::string> calls;
    void editBoxEditingDidBegin(eng::EditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(eng::EditBox*) override { calls.push_back("end"); }
    void editBoxTextChanged(eng::EditBox*, const std::string& t) override { calls.push_back("changed " + t); }
    void editBoxReturn(eng::EditBox*) override { calls.push_back("return"); }
};

class EditBoxTest : public ::testing::Test {
protected:
    FrameStepper step;
    quenvar::test::CapturingLogSink logs;  // the missing background picture is logged, quietly
    eng::Scene* scene = nullptr;
    Recorder recorder;

    void SetUp() override {
        scene = eng::Scene::create();
        eng::Director::shared().runWithScene(scene);
        step.frames(1);
    }
    void TearDown() override { step.reset(); }  // while the recorder, the boxes' delegate, exists

    eng::EditBox* box(eng::Vec2 centre, int maxLength = 0) {
        eng::EditBox* b = eng::EditBox::create(eng::Size(200, 50), "editbox.png");
        b->setPosition(centre);
        b->setMaxLength(maxLength);
        b->setDelegate(&recorder);
        scene->addChild(b, 1);
        return b;
    }
    void tap(eng::Vec2 p) {
        eng::Director::shared().eventDispatcher().touchBegan(1, p);
        eng::Director::shared().eventDispatcher().touchEnded(1, p);
    }
};

TEST_F(EditBoxTest, TapFocusesOneBoxAtATime) {
    eng::EditBox* a = box({200, 200});
    eng::EditBox* b = box({200, 400});
    EXPECT_EQ(eng::EditBox::focused(), nullptr);
    tap({400, 200});  // beside the box
    EXPECT_EQ(eng::EditBox::focused(), nullptr);
    tap({105, 180});  // inside, near the corner
    EXPECT_EQ(eng::EditBox::focused(), a);
    tap({200, 400});
    EXPECT_EQ(eng::EditBox::focused(), b);
    EXPECT_FALSE(a->isFocused());
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "end", "begin"}));

    // A hidden box cannot be tapped.
    b->endEditing();
    b->setVisible(false);
    tap({200, 400});
    EXPECT_EQ(eng::EditBox::focused(), nullptr);
    // A touch that begins on the box but ends elsewhere does not focus it.
    eng::Director::shared().eventDispatcher().touchBegan(1, {200, 200});
    eng::Director::shared().eventDispatcher().touchEnded(1, {600, 600});
    EXPECT_EQ(eng::EditBox::focused(), nullptr);
}

TEST_F(EditBoxTest, TypingRules) {
    struct Case {
        const char* what;
        int maxLength;
        eng::Capitalisation caps;
        bool password;
        std::vector<std::string> typed;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", 0, eng::Capitalisation::None, false, {"hello", " world"}, "hello world", "hello world"},
        {"limit", 5, eng::Capitalisation::None, false, {"abc", "defg"}, "abcde", "abcde"},
        {"limit counts characters, not bytes", 3, eng::Capitalisation::None, false, {"\xc3\xa9t\xc3\xa9s"},
         "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        // The capital-letter setting is a keyboard hint: what is typed is kept as typed.
        {"sentence hint keeps lower case", 0, eng::Capitalisation::Sentences, false, {"hello. world! ok? yes", " no.no"},
         "hello. world! ok? yes no.no", "hello. world! ok? yes no.no"},
        {"an address stays as typed", 0, eng::Capitalisation::Sentences, false, {"pia@example.com"}, "pia@example.com",
         "pia@example.com"},
        {"typed pieces stay as typed", 0, eng::Capitalisation::Sentences, false, {"a", ".", " ", "b"}, "a. b", "a. b"},
        {"typed capitals stay too", 0, eng::Capitalisation::None, false, {"Ann", " McKay"}, "Ann McKay", "Ann McKay"},
        {"password masks", 0, eng::Capitalisation::Sentences, true, {"se\xc3\xa9", "t"}, "se\xc3\xa9t", "****"},
        {"control characters are dropped", 0, eng::Capitalisation::None, false, {"a\tb\x01" "c"}, "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::EditBox* b = box({300, 300}, c.maxLength);
        b->setCapitalisation(c.caps);
        b->setPasswordMode(c.password);
        b->focus();
        for (const std::string& t : c.typed) b->insertText(t);
        EXPECT_EQ(b->text(), c.text);
        EXPECT_EQ(b->displayedText(), c.shown);
        EXPECT_EQ(b->textLabel()->string(), c.shown);
        b->removeFromParent();
    }
}

TEST_F(EditBoxTest, PlaceholderAndColours) {
    eng::EditBox* b = box({300, 300});
    b->setPlaceholder("Enter name");
    b->setPlaceholderColor(eng::colors::white);
    b->setFontColor(eng::colors::black);
    b->setFont("Arial Bold", 28);
    EXPECT_EQ(b->textLabel()->string(), "Enter name");
    EXPECT_EQ(b->textLabel()->color(), eng::colors::white);
    EXPECT_EQ(b->textLabel()->fontName(), "Arial Bold");
    EXPECT_EQ(b->textLabel()->fontSize(), 28);
    b->setText("Ann");
    EXPECT_EQ(b->textLabel()->string(), "Ann");
    EXPECT_EQ(b->textLabel()->color(), eng::colors::black);
    b->setPasswordMode(true);
    EXPECT_EQ(b->textLabel()->string(), "***");
    b->setText("");
    EXPECT_EQ(b->textLabel()->string(), "Enter name");
    // Text set by code is taken as given, past the limit.
    b->setMaxLength(2);
    b->setText("abcdef");
    EXPECT_EQ(b->text(), "abcdef");
    EXPECT_FALSE(b->insertText("g"));
}

TEST_F(EditBoxTest, DelegateCallsAndReturnKey) {
    eng::EditBox* b = box({300, 300}, 4);
    b->setReturnKeyType(eng::ReturnKeyType::Done);
    tap({300, 300});
    b->insertText("ab");
    b->insertText("cde");  // "cd" fits
    b->insertText("x");    // full: no change, no call
    b->deleteBackward();
    b->insertText("z\nq"); // a line feed presses return; what follows it is not typed
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "changed ab", "changed abcd", "changed abc",
                                                        "changed abcz", "return", "end"}));
    EXPECT_EQ(eng::EditBox::focused(), nullptr);
    EXPECT_EQ(b->text(), "abcz");
    // Deleting takes whole characters.
    b->setText("a\xc3\xa9");
    EXPECT_TRUE(b->deleteBackward());
    EXPECT_EQ(b->text(), "a");
    EXPECT_TRUE(b->deleteBackward());
    EXPECT_FALSE(b->deleteBackward());
}

TEST_F(EditBoxTest, LeavingTheSceneDropsTheFocusQuietly) {
    eng::EditBox* b = box({300, 300});
    b->retain();
    b->focus();
    recorder.calls.clear();
    b->removeFromParent();
    EXPECT_EQ(eng::EditBox::focused(), nullptr);
    EXPECT_TRUE(recorder.calls.empty());
    b->release();
    // And a destroyed box is never left as the focused one.
    eng::EditBox* c = box({300, 300});
    c->focus();
    eng::Director::shared().reset();
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(eng::EditBox::focused(), nullptr);
}

}  // namespace

TEST(EditBoxFrame, AnInsetFrameKeepsTheBoxAndItsTextInsideTheFrame) {
    quenvar::test::CapturingLogSink logs;  // no background picture here: logged, quietly
    eng::RefPtr<eng::EditBox> b(eng::EditBox::create(eng::Size(570, 103), "editbox.png"));
    b->setText("Ann");
    b->setFrameInset(eng::Size(56, 16));
    EXPECT_EQ(b->contentSize(), eng::Size(570, 103));  // the place and the touch area stay whole
    EXPECT_EQ(b->background()->position(), eng::Vec2(56, 16));
    EXPECT_EQ(b->background()->contentSize(), eng::Size(458, 71));
    // The text keeps its 12-point margin inside the frame, not inside the box.
    EXPECT_EQ(b->textLabel()->dimensions(), eng::Size(434, 71));
    EXPECT_EQ(b->textLabel()->position(), eng::Vec2(285, 51.5f));
    // A font change makes a new label: it is laid out inside the frame too.
    b->setFont("fonts/advertregular.ttf", 28);
    EXPECT_EQ(b->textLabel()->dimensions(), eng::Size(434, 71));
    // An inset larger than half the box is held at half.
    b->setFrameInset(eng::Size(400, 10));
    EXPECT_EQ(b->background()->contentSize(), eng::Size(0, 83));
}
