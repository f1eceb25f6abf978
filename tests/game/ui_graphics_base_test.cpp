// The base layer's placing helpers: top-left design points turned into engine positions for
// pictures, buttons and labels, the running z-order, the button's fallback pictures, text and
// bitmap label fonts and sizes, the floating message, and the observer clean-up.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/TextureCache.h"
#include "engine/scene/Scene.h"
#include "tests/common/FrameStepper.h"
#include "ui/GraphicsBase.h"
#include "tests/common/TempFolder.h"

namespace {

using quenvar::test::CapturingLogSink;
using quenvar::test::FrameStepper;

// A concrete layer that adds nothing to the base but a factory. The tests call the base's helpers
// on it and read the base's fields, such as zCounter and observedNames, directly.
class PlainLayer : public GraphicsBase {
public:
    // Initialised with the visible size, or with a given layout size when w > 0.
    static PlainLayer* make(float w = 0, float h = 0) {
        auto* layer = new PlainLayer();
        // The width alone picks the form of initBase, so a height given with w = 0 is ignored.
        const bool ok = w > 0 ? layer->initBase(w, h) : layer->initBase();
        EXPECT_TRUE(ok);
        // The pool owns the layer from here on. A test that needs it past a pool drain has to
        // retain it or add it to a parent.
        layer->autorelease();
        return layer;
    }
};

// A picture file whose header carries the given size (all the headless backend reads).
void writePicture(const std::string& path, uint32_t w, uint32_t h) {
    // The start of a PNG file: the 8-byte signature, the IHDR chunk's length (13) and its type.
    // The unlisted bytes 16 to 23 start as zero and take the width and height below.
    unsigned char bytes[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int i = 0; i < 4; ++i) {
        // PNG stores its integers with the high byte first, so the shifts run 24, 16, 8, 0: a
        // width of 1422 (0x58E) becomes 00 00 05 8E.
        bytes[16 + i] = static_cast<unsigned char>(w >> (24 - 8 * i));
        bytes[20 + i] = static_cast<unsigned char>(h >> (24 - 8 * i));
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // caller goes on.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Gives each test a folder of pictures with known sizes and makes it the asset root, so tests can
// name pictures by bare file name. The resolver and the director are shared objects, so their
// state has to be set up and cleared around each test.
class Placement : public ::testing::Test {
protected:
    FrameStepper step;
    CapturingLogSink logs;
    std::string dir;

    void SetUp() override {
        dir = quenvar::test::makeTempFolder("quenvar_ui_");
        writePicture(dir + "/full.png", 1422, 800);
        writePicture(dir + "/button.png", 100, 50);
        writePicture(dir + "/pressed.png", 100, 50);
        writePicture(dir + "/off.png", 100, 50);
        eng::FileResolver::shared().setAssetRoot(dir);
        // The resolver is shared, so paths set on it earlier would otherwise still apply here.
        eng::FileResolver::shared().setSearchPaths({});
    }
    void TearDown() override {
        step.reset();  // before the pictures' folder goes
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing, so a leftover
        // folder doesn't fail the test.
        std::filesystem::remove_all(dir, ignored);
    }

    // The layer running alone in a scene, so that its actions advance.
    PlainLayer* running() {
        PlainLayer* layer = PlainLayer::make();
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(layer);
        eng::Director::shared().runWithScene(scene);
        // This frame is stepped before the layer is returned, so callers count their own time from
        // after it.
        step.frames(1);
        return layer;
    }
};

TEST_F(Placement, GeometryOfBothInitialisations) {
    struct Case {
        float w, h;  // 0: the visible size
        int screenW, screenH;
        // -1 marks the visible-size form, for which the content size and anchor are not checked.
        float contentW, contentH;  // the layout-size form sets the content size and anchor
    };
    // The last case pins truncation to whole units: 1000.9 x 600.5 gives 1000 x 600, where
    // rounding would give 1001 x 601.
    for (const Case& c : {Case{0, 0, 1422, 800, -1, -1}, Case{1422, 800, 1422, 800, 1422, 800},
                          Case{1000.9f, 600.5f, 1000, 600, 1000, 600}}) {
        SCOPED_TRACE(c.w);
        PlainLayer* layer = PlainLayer::make(c.w, c.h);
        EXPECT_EQ(layer->screenWidth, c.screenW);
        EXPECT_EQ(layer->screenHeight, c.screenH);
        EXPECT_EQ(layer->width, static_cast<float>(c.screenW));
        EXPECT_EQ(layer->height, static_cast<float>(c.screenH));
        EXPECT_EQ(layer->scaleX, 1.0f);
        EXPECT_EQ(layer->scaleY, 1.0f);
        // The visible size stays 1422 x 800 even when the layout is smaller.
        EXPECT_EQ(layer->visibleSize.width, 1422);
        EXPECT_EQ(layer->visibleSize.height, 800);
        EXPECT_EQ(layer->zCounter, 0);
        EXPECT_FALSE(layer->popupOpen);
        EXPECT_EQ(layer->parentScreen, nullptr);
        if (c.contentW > 0) {
            EXPECT_EQ(layer->contentSize().width, c.contentW);
            EXPECT_EQ(layer->contentSize().height, c.contentH);
            EXPECT_EQ(layer->anchorPoint().x, 0);
            EXPECT_EQ(layer->anchorPoint().y, 0);
        }
    }
}

TEST_F(Placement, TopLeftPointsBecomeEnginePositions) {
    struct Case {
        float layoutW, layoutH;  // 0: the visible size
        const char* what;        // "picture", "button" or "label"
        float x, y;
        float engineX, engineY;
    };
    // Pictures and buttons are given by their top-left corner but positioned by their centre, and
    // y is measured from the bottom. The button at (10, 20) gets x = 10 + 100 / 2 = 60 and y = 800
    // - 20 - 50 / 2 = 755, or 600 - 20 - 25 = 555 in the 600-high layout. Labels only have y
    // flipped.
    const Case cases[] = {
        {0, 0, "picture", 0, 0, 711, 400},        // the full-screen picture covers the layout
        {0, 0, "button", 10, 20, 60, 755},        // 100 x 50: top-left corner on (10, 20)
        {0, 0, "label", 711, 400, 711, 400},      // labels by their centre
        {0, 0, "label", 0, 0, 0, 800},
        {1422, 800, "button", 10, 20, 60, 755},   // the popups' layout-size form places the same
        {1000, 600, "button", 10, 20, 60, 555},   // y flips against the layout height
        {1000, 600, "label", 100, 50, 100, 550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.layoutH));
        PlainLayer* layer = PlainLayer::make(c.layoutW, c.layoutH);
        eng::Node* placed = nullptr;
        if (std::string(c.what) == "picture") {
            eng::Sprite* sprite = layer->addGraphics(c.x, c.y, "full.png");
            EXPECT_EQ(sprite->contentSize().width, 1422);
            EXPECT_EQ(sprite->scaleX(), layer->scaleX);
            EXPECT_EQ(sprite->scaleY(), layer->scaleY);
            placed = sprite;
        } else if (std::string(c.what) == "button") {
            eng::ImageButton* button = layer->addButton(c.x, c.y, "button.png", nullptr, nullptr, nullptr);
            // Fatal on failure, because the next checks dereference the parent.
            ASSERT_NE(button->parent(), nullptr);
            EXPECT_EQ(button->parent()->parent(), layer);  // the menu is what goes into the layer
            // With its menu at the origin, the button's own position can be compared with layer
            // coordinates below.
            EXPECT_EQ(button->parent()->position().x, 0);
            EXPECT_EQ(button->parent()->position().y, 0);
            EXPECT_EQ(button->scale(), 1.0f);
            placed = button;
        } else {
            placed = layer->addLabel(c.x, c.y, "Hi", 20);
        }
        EXPECT_FLOAT_EQ(placed->position().x, c.engineX);
        EXPECT_FLOAT_EQ(placed->position().y, c.engineY);
    }
}

TEST_F(Placement, LaterHelpersDrawAboveEarlierOnes) {
    PlainLayer* layer = PlainLayer::make();
    eng::Node* a = layer->addGraphics(0, 0, "full.png");
    eng::Node* b = layer->addLabel(5, 5, "b", 10);
    // The z-order of a button is carried by its menu, the node that joins the layer, so the parent
    // is what gets compared.
    eng::Node* menu = layer->addButton(0, 0, "button.png", nullptr, nullptr, nullptr)->parent();
    // Each helper uses the counter's current value and then advances it, so three calls take 0, 1
    // and 2 and leave it at 3.
    EXPECT_EQ(a->zOrder(), 0);
    EXPECT_EQ(b->zOrder(), 1);
    EXPECT_EQ(menu->zOrder(), 2);
    EXPECT_EQ(layer->zCounter, 3);

    // Into a target: one above the target's current child count; the layer's counter stays.
    eng::Node* target = eng::Node::create();
    // A direct addChild bypasses the helpers, so the counter is still 3 afterwards.
    layer->addChild(target, 10);
    // Four children make the next z-order 4 + 1 = 5. Each helper call then adds a child itself,
    // which gives 6 and 7.
    for (int i = 0; i < 4; ++i) target->addChild(eng::Node::create());
    eng::Node* intoTarget = layer->addBMLabel(0, 0, "5", 30, target);
    EXPECT_EQ(intoTarget->parent(), target);
    EXPECT_EQ(intoTarget->zOrder(), 5);
    EXPECT_EQ(layer->addButton(0, 0, "button.png", nullptr, nullptr, nullptr, target)->parent()->zOrder(), 6);
    EXPECT_EQ(layer->addGraphics(0, 0, "full.png", target)->zOrder(), 7);
    EXPECT_EQ(layer->zCounter, 3);
}

TEST_F(Placement, ButtonPicturesFallBackToNormalThenSelected) {
    struct Case {
        const char* selected;
        const char* disabled;
        const char* wantSelected;
        const char* wantDisabled;
    };
    // The fallbacks chain: a missing disabled picture takes the selected one, which is itself the
    // normal one when missing. The second case shows it, with pressed.png serving for both.
    for (const Case& c : {Case{nullptr, nullptr, "button.png", "button.png"},
                          Case{"pressed.png", nullptr, "pressed.png", "pressed.png"},
                          Case{nullptr, "off.png", "button.png", "off.png"},
                          Case{"pressed.png", "off.png", "pressed.png", "off.png"}}) {
        SCOPED_TRACE(c.wantSelected + std::string("/") + c.wantDisabled);
        PlainLayer* layer = PlainLayer::make();
        // The callback holds this by reference, so the button may only be activated within the
        // same iteration.
        int presses = 0;
        eng::ImageButton* button =
            layer->addButton(0, 0, "button.png", c.selected, c.disabled, [&presses](eng::Ref*) { ++presses; });
        EXPECT_EQ(button->normalImage()->file(), "button.png");
        EXPECT_EQ(button->selectedImage()->file(), c.wantSelected);
        EXPECT_EQ(button->disabledImage()->file(), c.wantDisabled);
        button->activate();
        EXPECT_EQ(presses, 1);
    }
}

TEST_F(Placement, TextLabelFontAndSize) {
    struct Case {
        const char* font;
        int size;
        const char* wantFont;
        float wantSize;
    };
    // Of these names only the exact lower-case path is kept; a different case, a plain family name
    // and null all give fonts/font.fnt. The wanted sizes are multiplied in double and narrowed
    // once, because the size is compared exactly below and a float product could differ in the
    // last bit.
    for (const Case& c : {Case{"Arial Bold", 28, "fonts/font.fnt", static_cast<float>(28 * 1.1)},
                          Case{"fonts/advertregular.ttf", 40, "fonts/advertregular.ttf", static_cast<float>(40 * 1.1)},
                          Case{"fonts/AdvertRegular.ttf", 40, "fonts/font.fnt", static_cast<float>(40 * 1.1)},
                          Case{nullptr, 7, "fonts/font.fnt", static_cast<float>(7 * 1.1)}}) {
        SCOPED_TRACE(c.size);
        PlainLayer* layer = PlainLayer::make();
        eng::TextLabel* label = layer->addLabel(1, 2, "text", c.font, c.size);
        EXPECT_EQ(label->fontName(), c.wantFont);
        EXPECT_EQ(label->fontSize(), c.wantSize);
        EXPECT_EQ(label->dimensions().width, 0);
        EXPECT_EQ(label->hAlign(), eng::HAlign::Center);
        EXPECT_EQ(label->vAlign(), eng::VAlign::Top);
        EXPECT_EQ(label->string(), "text");
    }
    // The overload without a font name uses the class's default font.
    EXPECT_EQ(PlainLayer::make()->addLabel(0, 0, "x", 10)->fontName(), GraphicsBase::fontName);
}

TEST_F(Placement, BitmapLabelScaleFollowsTheTextUnit) {
    EXPECT_FLOAT_EQ(GraphicsBase::textUnit(), 71.1f);
    PlainLayer* layer = PlainLayer::make();
    // The scale is size / 71.1, so 142 gives about 1.997 and 28 about 0.394. The position must be
    // the same for every size: y = 800 - 100 = 700.
    for (int size : {95, 71, 28, 142}) {
        SCOPED_TRACE(size);
        eng::BitmapLabel* label = layer->addBMLabel(300, 100, "123", size);
        EXPECT_EQ(label->fontFile(), GraphicsBase::BMfontName);
        EXPECT_FLOAT_EQ(label->scaleX(), static_cast<float>(size) / 71.1f);
        EXPECT_FLOAT_EQ(label->scaleY(), label->scaleX());
        EXPECT_FLOAT_EQ(label->position().x, 300);
        EXPECT_FLOAT_EQ(label->position().y, 700);
    }
    // 71.1 * 1.35 is 95.985, which the cast cuts to 95, so the expected scale is 95 / 71.1 and not
    // 1.35.
    EXPECT_NEAR(layer->addBMLabel(0, 0, "1", static_cast<int>(71.1 * 1.35))->scale(), 95 / 71.1, 1e-6);
}

TEST_F(Placement, MessageBubbleRisesThenGoes) {
    // The bubble travels rise + 50 in all, so it moves 150 in the first round and still 50 when
    // rise is 0.
    for (float rise : {100.0f, 0.0f}) {
        SCOPED_TRACE(rise);
        PlainLayer* layer = running();
        // Two pictures bring both the child count and the counter to 2, so the bubble's z-order
        // tells which one it was taken from: 3 from the children, 2 from the counter.
        layer->addGraphics(0, 0, "full.png");
        layer->addGraphics(0, 0, "full.png");
        eng::TextLabel* bubble = layer->showMessageBubble(711, 300, "Not enough coins", 30, rise);
        // Keeps the bubble readable after the layer has dropped it; the release at the end of the
        // loop balances this.
        bubble->retain();
        EXPECT_EQ(bubble->parent(), layer);
        EXPECT_EQ(bubble->zOrder(), 3);  // child count + 1, not the running counter
        EXPECT_EQ(layer->zCounter, 2);
        const float start = bubble->position().y;
        EXPECT_FLOAT_EQ(start, 500);

        step.seconds(1.5);
        EXPECT_EQ(bubble->parent(), layer);
        // Half the time gives half the way: 500 + 75 = 575 for a rise of 100, and 525 for 0. The
        // tolerance of 1 covers about one frame's movement, 150 / 180 = 0.83.
        EXPECT_NEAR(bubble->position().y, start + (rise + 50) / 2, 1.0);
        // Counts on from the 1.5 seconds already stepped, taken as 90 frames. The limit of 200
        // ends the loop if the bubble never leaves.
        int frames = 90;
        while (bubble->parent() != nullptr && frames < 200) {
            step.frames(1);
            ++frames;
        }
        EXPECT_EQ(bubble->parent(), nullptr);
        EXPECT_GE(frames, 180);
        // One frame of slack is allowed for the removal to follow the end of the movement.
        EXPECT_LE(frames, 181);
        EXPECT_FLOAT_EQ(bubble->position().y, start + rise + 50);
        EXPECT_FLOAT_EQ(bubble->position().x, 711);
        bubble->release();
        // Clears the running scene so that the next round can start its own through running().
        eng::Director::shared().reset();
    }
}

TEST_F(Placement, RemoveCallbackUnregistersEveryName) {
    eng::NotificationCenter& centre = eng::NotificationCenter::shared();
    int heard = 0;
    {
        PlainLayer* layer = PlainLayer::make();
        // observe() registers with the centre and also records the name and the target, which
        // removeCallback() later needs to unregister.
        layer->observe(layer, "first", [&heard](eng::Ref*) { ++heard; });
        layer->observe(layer, "second", [&heard](eng::Ref*) { ++heard; });
        EXPECT_EQ(layer->observedNames->count(), 2u);
        EXPECT_EQ(layer->observerTarget, layer);
        centre.post("first");
        centre.post("second");
        EXPECT_EQ(heard, 2);

        layer->removeCallback();
        EXPECT_EQ(layer->observedNames->count(), 0u);
        centre.post("first");
        centre.post("second");
        EXPECT_EQ(heard, 2);
        layer->removeCallback();  // nothing left: harmless
    }
    {
        // Without a target nothing is unregistered and the names stay.
        PlainLayer* layer = PlainLayer::make();
        // Registering with the centre directly leaves the layer's observerTarget unset; the name
        // is then added by hand to reach the state under test.
        centre.addObserver(layer, "third", [&heard](eng::Ref*) { ++heard; });
        layer->observedNames->add(eng::Text::createWithString("third"));
        layer->removeCallback();
        EXPECT_EQ(layer->observedNames->count(), 1u);
        centre.post("third");
        EXPECT_EQ(heard, 3);
        // The centre is shared and the callback refers to a local of this test, so the
        // registration has to be taken back by hand.
        centre.removeObserver(layer, "third");
    }
    {
        // A layer that dies unregisters what it observed.
        PlainLayer* layer = PlainLayer::make();
        // The drain below gives up the pool's reference; this one keeps the layer alive until
        // release(), so its destruction happens exactly there, before the post.
        layer->retain();
        layer->observe(layer, "fourth", [&heard](eng::Ref*) { ++heard; });
        eng::AutoreleasePool::current().drain();
        layer->release();
        centre.post("fourth");
        EXPECT_EQ(heard, 3);
    }
}

}  // namespace
