// Frame animation and progress actions: which picture shows at which frame, and the restore
// of the sprite's own picture at the end or when stopped part-way.
#include <gtest/gtest.h>

#include <string>

#include "engine/action/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "tests/common/FrameStepper.h"

namespace {

using namespace eng;
using quenvar::test::CapturingLogSink;
using quenvar::test::FrameStepper;

class AnimateAction : public ::testing::Test {
protected:
    CapturingLogSink quiet;  // the pictures do not exist; their names are what matters here
    FrameStepper step;
    RefPtr<Sprite> sprite{Sprite::create("own.png")};
};

// Three frames of 0.1 s at 60 fps: "a" in frames 1-5, "b" from frame 6, "c" from frame 12, end at 18.
std::string expectedAt(int frame, bool restore) {
    if (frame < 6) return "a.png";
    if (frame < 12) return "b.png";
    if (frame < 18) return "c.png";
    return restore ? "own.png" : "c.png";
}

TEST_F(AnimateAction, ShowsEachFrameForItsDelayAndRestoresWhenAsked) {
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "keep last");
        sprite->setPicture("own.png");
        sprite->runAction(Animate::create({"a.png", "b.png", "c.png"}, 0.1f, restore));
        for (int f = 1; f <= 20; ++f) {
            step.frames(1);
            ASSERT_EQ(sprite->file(), expectedAt(f, restore)) << "frame " << f;
        }
        EXPECT_EQ(sprite->runningActionCount(), 0u);
    }
}

TEST_F(AnimateAction, StoppedPartWayPutsTheOriginalPictureBack) {
    Action* anim = sprite->runAction(Animate::create({"a.png", "b.png"}, 0.5f, true));
    step.frames(40);
    EXPECT_EQ(sprite->file(), "b.png");
    sprite->stopAction(anim);
    EXPECT_EQ(sprite->file(), "own.png");
}

TEST_F(AnimateAction, RepeatedAnimationStartsOverAtTheFirstFrame) {
    sprite->runAction(RepeatForever::create(Animate::create({"a.png", "b.png"}, 0.05f, false)));
    step.frames(3);
    EXPECT_EQ(sprite->file(), "b.png");
    step.frames(3);  // the second round begins exactly at 0.1 s
    EXPECT_EQ(sprite->file(), "a.png");
}

TEST_F(AnimateAction, ProgressToReachesItsPercentageAtTheLastFrame) {
    RefPtr<ProgressBar> bar(ProgressBar::create(Sprite::create()));
    bar->setPercentage(20);
    bar->runAction(ProgressTo::create(1.0f, 80));
    step.frames(30);
    EXPECT_NEAR(bar->percentage(), 50, 1e-3);
    step.frames(30);
    EXPECT_EQ(bar->percentage(), 80);
    EXPECT_EQ(bar->runningActionCount(), 0u);
}

}  // namespace
