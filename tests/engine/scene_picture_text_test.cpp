// Pictures and text on screen: sprites (and missing pictures), nine-slice and progress bars,
// the BMFont parser, and the sizes and line placement of bitmap and text labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Texture.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/common/FrameStepper.h"
#include "tests/common/TempAssets.h"

namespace {

using namespace eng;
using quenvar::test::CapturingLogSink;
using quenvar::test::FrameStepper;
using quenvar::test::TempAssets;

// Keeps every quad and text run drawn.
class RecordingRenderer : public Renderer {
public:
    void drawQuad(const Quad& q) override { quads.push_back(q); }
    void drawText(const TextRun& run) override {
        texts.push_back(std::string(run.text));
        textBoxes.push_back(Rect(run.corners[0].x, run.corners[0].y, run.corners[2].x - run.corners[0].x,
                                 run.corners[2].y - run.corners[0].y));
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    std::vector<Quad> quads;
    std::vector<std::string> texts;
    std::vector<Rect> textBoxes;
};

// A 32-pixel font: "A" advances 22, "B" 20, space 10; the pair "AB" kerns by -3.
const char* const kFont =
    "info face=\"Test Face\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=40 base=30 scaleW=128 scaleH=128 pages=1 packed=0\r\n"
    "page id=0 file=\"test.png\"\n"
    "chars count=3\n"
    "char id=65   x=0  y=0 width=20 height=30 xoffset=1 yoffset=2 xadvance=22 page=0 chnl=15\n"
    "char id=66   x=20 y=0 width=18 height=30 xoffset=0 yoffset=2 xadvance=20 page=0 chnl=15\n"
    "char id=32   x=0  y=0 width=0  height=0  xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65  second=66  amount=-3\n";

class ScenePictureText : public ::testing::Test {
protected:
    ScenePictureText() {
        assets.png("gfx/panel.png", 90, 60);
        assets.png("fonts/test.png", 128, 128);
        assets.text("fonts/test.fnt", kFont);
        FileResolver::shared().setSearchPaths({"gfx"});
    }
    FrameStepper step;
    TempAssets assets;
};

TEST_F(ScenePictureText, SpriteTakesThePictureSizeAndAMissingPictureGivesAnEmptySprite) {
    CapturingLogSink sink;
    RefPtr<Sprite> s(Sprite::create("panel.png"));
    EXPECT_EQ(s->contentSize(), Size(90, 60));
    EXPECT_EQ(s->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->file(), "panel.png");

    RefPtr<Sprite> missing(Sprite::create("nope.png"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->contentSize(), Size(0, 0));
    EXPECT_EQ(missing->texture(), nullptr);
    EXPECT_TRUE(sink.contains("texture not found: nope.png"));

    // Switching pictures resizes; the missing one still draws (nothing) without harm.
    missing->setPicture("panel.png");
    EXPECT_EQ(missing->contentSize(), Size(90, 60));
    s->setPicture("gone.png");
    EXPECT_EQ(s->contentSize(), Size(0, 0));
    EXPECT_EQ(s->file(), "gone.png");
    RecordingRenderer r;
    s->visit(r, Transform{}, 255);
    missing->setFlippedX(true);
    missing->setPosition(45, 30);
    missing->visit(r, Transform{}, 255);
    ASSERT_EQ(r.quads.size(), 1u);
    EXPECT_EQ(r.quads[0].corners[0], Vec2(90, 0));  // mirrored: the picture's left edge on the right
    EXPECT_EQ(r.quads[0].src, Rect(0, 0, 90, 60));
}

TEST_F(ScenePictureText, AFrameDrawsOneQuadPerVisibleSpriteWithCascadedOpacity) {
    Scene* scene = Scene::create();
    Sprite* shown = Sprite::create("panel.png");
    Sprite* hidden = Sprite::create("panel.png");
    Sprite* inner = Sprite::create("panel.png");
    hidden->setVisible(false);
    hidden->addChild(Sprite::create("panel.png"));
    shown->addChild(inner);
    shown->setOpacity(128);
    scene->addChild(shown);
    scene->addChild(hidden);
    scene->addChild(Sprite::create("missing.png"));
    CapturingLogSink quiet;
    Director::shared().runWithScene(scene);
    step.frames(1);
    auto* headless = dynamic_cast<HeadlessBackend*>(&backend());
    ASSERT_NE(headless, nullptr);
    EXPECT_EQ(headless->quadsLastFrame(), 2u);

    RecordingRenderer r;
    scene->visit(r, Transform{}, 255);
    ASSERT_EQ(r.quads.size(), 2u);
    EXPECT_EQ(r.quads[0].opacity, 128);
    EXPECT_EQ(r.quads[1].opacity, 128);  // the child inherits the parent's half transparency
}

TEST_F(ScenePictureText, NineSliceKeepsCornersAndProgressBarShowsTheLeftPart) {
    RefPtr<NineSliceSprite> box(NineSliceSprite::create("panel.png"));  // middle third: 30 x 20 corners
    box->setAnchorPoint({0, 0});
    box->setPreferredSize({300, 100});
    RecordingRenderer r;
    box->visit(r, Transform{}, 255);
    ASSERT_EQ(r.quads.size(), 9u);
    const Quad& topLeft = r.quads[0];
    EXPECT_EQ(topLeft.src, Rect(0, 0, 30, 20));
    EXPECT_EQ(topLeft.corners[3], Vec2(0, 100));
    EXPECT_EQ(topLeft.corners[1], Vec2(30, 80));
    const Quad& centre = r.quads[4];
    EXPECT_EQ(centre.corners[0], Vec2(30, 20));
    EXPECT_EQ(centre.corners[2], Vec2(270, 80));

    RefPtr<ProgressBar> bar(ProgressBar::create(Sprite::create("panel.png")));
    bar->setAnchorPoint({0, 0});
    bar->setPercentage(150);
    EXPECT_EQ(bar->percentage(), 100);
    bar->setPercentage(25);
    r.quads.clear();
    bar->visit(r, Transform{}, 255);
    ASSERT_EQ(r.quads.size(), 1u);
    EXPECT_EQ(r.quads[0].src, Rect(0, 0, 22.5f, 60));
    EXPECT_EQ(r.quads[0].corners[2], Vec2(22.5f, 60));
    bar->setPercentage(-5);
    r.quads.clear();
    bar->visit(r, Transform{}, 255);
    EXPECT_TRUE(r.quads.empty());
}

TEST_F(ScenePictureText, BitmapFontParsesMetricsGlyphsKerningAndPages) {
    auto font = BitmapFont::parse(kFont, "fonts/test.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->size(), 32);
    EXPECT_EQ(font->lineHeight(), 40);
    EXPECT_EQ(font->base(), 30);
    const Glyph* b = font->glyph('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 20);
    EXPECT_EQ(b->width, 18);
    EXPECT_EQ(b->yOffset, 2);
    EXPECT_EQ(b->xAdvance, 20);
    EXPECT_EQ(font->glyph('Z'), nullptr);
    EXPECT_EQ(font->kerning('A', 'B'), -3);
    EXPECT_EQ(font->kerning('B', 'A'), 0);
    EXPECT_FLOAT_EQ(font->lineWidth("AB"), 39);
    EXPECT_FLOAT_EQ(font->lineWidth("A B"), 52);
    EXPECT_FLOAT_EQ(font->lineWidth("AZB"), 42);  // unknown glyphs take no room
    ASSERT_NE(font->page(0), nullptr);            // from the .fnt file's folder
    EXPECT_EQ(font->page(0)->size(), Size(128, 128));
    EXPECT_EQ(font->page(1), nullptr);

    CapturingLogSink sink;
    EXPECT_EQ(BitmapFont::parse("info size=3\nchars count=0\n", "x.fnt"), nullptr);  // no common line
    EXPECT_EQ(BitmapFont::load("fonts/absent.fnt"), nullptr);
    EXPECT_TRUE(sink.contains("fonts/absent.fnt"));
    const BitmapFont* cached = BitmapFont::load("fonts/test.fnt");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(BitmapFont::load("fonts/test.fnt"), cached);
}

// A damaged or hostile font file can hold any number: each is held within what a page picture
// can measure, so that sizes, advances and kernings add up without overflow.
TEST_F(ScenePictureText, BitmapFontNumbersBeyondAnyPictureAreHeldWithinBounds) {
    const int most = 1 << 20;  // far beyond any page picture, far below overflow
    auto font = BitmapFont::parse(
        "info size=-2147483648\n"
        "common lineHeight=99999999999 base=-99999999999\n"
        "char id=65 x=0 y=0 width=2147483647 height=30 xoffset=-2147483648 yoffset=0 xadvance=2147483647 page=0\n"
        "char id=66 x=0 y=0 width=10 height=30 xoffset=0 yoffset=0 xadvance=2147483647 page=0\n"
        "kerning first=65 second=66 amount=2147483647\n",
        "fonts/big.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->size(), most);
    EXPECT_EQ(font->lineHeight(), most);
    EXPECT_EQ(font->base(), -most);
    EXPECT_EQ(font->glyph('A')->width, most);
    EXPECT_EQ(font->glyph('A')->xOffset, -most);
    EXPECT_EQ(font->kerning('A', 'B'), most);
    EXPECT_FLOAT_EQ(font->lineWidth("AB"), 3.0f * float(most));
    EXPECT_FLOAT_EQ(font->lineWidth("ABAB"), 6.0f * float(most));
}

TEST_F(ScenePictureText, BitmapLabelSizeAndLineAlignmentFollowTheFontMetrics) {
    RefPtr<BitmapLabel> label(BitmapLabel::create("AB\nA", "fonts/test.fnt"));
    EXPECT_EQ(label->contentSize(), Size(39, 80));
    EXPECT_EQ(label->anchorPoint(), Vec2(0.5f, 0.5f));
    label->setString("A B");
    EXPECT_EQ(label->contentSize(), Size(52, 40));
    label->setString("");
    EXPECT_EQ(label->contentSize(), Size(0, 0));

    // Right alignment in a 100-wide label: the short second line hugs the right edge.
    RefPtr<BitmapLabel> right(BitmapLabel::create("AB\nA", "fonts/test.fnt", 100, HAlign::Right));
    right->setAnchorPoint({0, 0});
    EXPECT_EQ(right->contentSize(), Size(100, 80));
    RecordingRenderer r;
    right->visit(r, Transform{}, 255);
    ASSERT_EQ(r.quads.size(), 3u);
    EXPECT_EQ(r.quads[0].corners[0], Vec2(61 + 1, 80 - 2 - 30));  // "A" of line 1 at x = 100 - 39
    EXPECT_EQ(r.quads[1].corners[0].x, 61 + 22 - 3);               // "B" pulled in by the kerning
    EXPECT_EQ(r.quads[2].corners[3], Vec2(78 + 1, 40 - 2));        // "A" of line 2 at x = 100 - 22
    EXPECT_EQ(r.quads[2].src, Rect(0, 0, 20, 30));

    // Wrapping at the width keeps words whole.
    RefPtr<BitmapLabel> wrapped(BitmapLabel::create("AB AB AB", "fonts/test.fnt", 100));
    EXPECT_EQ(wrapped->contentSize(), Size(100, 80));  // "AB AB" (88) then "AB"

    CapturingLogSink sink;
    RefPtr<BitmapLabel> missing(BitmapLabel::create("AB", "fonts/none.fnt"));
    EXPECT_EQ(missing->contentSize(), Size(0, 0));
    EXPECT_TRUE(sink.contains("fonts/none.fnt"));
}

TEST_F(ScenePictureText, TextLabelSizesWithTheBitmapFontScaledOrTheEstimatedSystemFont) {
    struct Case {
        const char* text;
        const char* font;
        float size;
        Size expected;
    };
    const Case cases[] = {
        {"AB", "fonts/test.fnt", 16, {19.5f, 20}},     // half the font's 32: width 39 / 2, line 40 / 2
        {"AB\nA B", "fonts/test.fnt", 64, {104, 160}},
        {"Hello", "fonts/advertregular.ttf", 20, {60, 24}},  // 0.6 x 20 per character, 1.2 x 20 per line
        {"\xe2\x82\xac" "5\nwin", "fonts/advertregular.ttf", 10, {18, 24}},
        {"", "fonts/advertregular.ttf", 10, {0, 0}},
        {"AB", "fonts/none.fnt", 30, {0, 0}},
    };
    CapturingLogSink quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RefPtr<TextLabel> label(TextLabel::create(c.text, c.font, c.size));
        EXPECT_NEAR(label->contentSize().width, c.expected.width, 1e-3);
        EXPECT_NEAR(label->contentSize().height, c.expected.height, 1e-3);
    }
}

TEST_F(ScenePictureText, TextLabelBoxKeepsItsSizeAndPlacesLinesByAlignment) {
    RefPtr<TextLabel> label(
        TextLabel::create("ab\nabcd", "fonts/advertregular.ttf", 10, Size(100, 50), HAlign::Right, VAlign::Bottom));
    label->setAnchorPoint({0, 0});
    EXPECT_EQ(label->contentSize(), Size(100, 50));
    RecordingRenderer r;
    label->visit(r, Transform{}, 255);
    ASSERT_EQ(r.texts, (std::vector<std::string>{"ab", "abcd"}));
    // Two lines of 12 at the bottom of the box, each flush right.
    EXPECT_NEAR(r.textBoxes[0].minX(), 88, 1e-3);
    EXPECT_NEAR(r.textBoxes[0].minY(), 12, 1e-3);
    EXPECT_NEAR(r.textBoxes[1].minX(), 76, 1e-3);
    EXPECT_NEAR(r.textBoxes[1].minY(), 0, 1e-3);

    label->setAlignment(HAlign::Left, VAlign::Center);
    r.texts.clear();
    r.textBoxes.clear();
    label->visit(r, Transform{}, 255);
    ASSERT_EQ(r.textBoxes.size(), 2u);
    EXPECT_NEAR(r.textBoxes[0].minX(), 0, 1e-3);
    EXPECT_NEAR(r.textBoxes[0].maxY(), 37, 1e-3);  // a 24-high block centred in 50

    // A box width wraps long text into lines that fit.
    label->setDimensions(Size(40, 0));
    label->setString("aaa bbb ccc");
    EXPECT_EQ(label->contentSize(), Size(40, 36));  // three lines of 18
}

TEST_F(ScenePictureText, ShrinkToFitMakesTheTextSmallerUntilItFitsItsArea) {
    // Estimated metrics: 0.6 x size per character, 1.2 x size per line.
    RefPtr<TextLabel> label(TextLabel::create("Post Score", "fonts/advertregular.ttf", 35, Size(195, 104),
                                              HAlign::Center, VAlign::Center));
    label->setAnchorPoint({0, 0});
    label->setShrinkToFit(Size(160, 76), 20);
    // At 35 "Post Score" (210 wide) wraps to two lines of 42, too high for 76: it shrinks until
    // two lines fit (size <= 76 / 2.4), in steps of 4 % of the size.
    EXPECT_LE(label->shownFontSize(), 76 / 2.4f);
    EXPECT_GT(label->shownFontSize(), 76 / 2.4f - 35 * 0.04f);
    EXPECT_EQ(label->fontSize(), 35);
    EXPECT_EQ(label->contentSize(), Size(195, 104));  // the box stays
    // The text lies inside the fit area centred in the box, and is drawn at the shown size.
    const Rect text = label->textBounds();
    EXPECT_GE(text.minX(), (195 - 160) / 2.0f);
    EXPECT_LE(text.maxX(), 195 - (195 - 160) / 2.0f);
    EXPECT_GE(text.minY(), (104 - 76) / 2.0f - 1e-3f);
    EXPECT_LE(text.maxY(), 104 - (104 - 76) / 2.0f + 1e-3f);
    RecordingRenderer r;
    label->visit(r, Transform{}, 255);
    EXPECT_EQ(r.texts, (std::vector<std::string>{"Post", "Score"}));

    // A text that fits keeps its size; one that never fits stops at the smallest size.
    label->setString("Close");
    EXPECT_EQ(label->shownFontSize(), 35);
    label->setString("a sentence far too long to fit into this little button at any size");
    EXPECT_EQ(label->shownFontSize(), 20);
    // Top-aligned text fits an area at the top of its box.
    RefPtr<TextLabel> message(TextLabel::create("Enter valid username and password", "fonts/advertregular.ttf", 28,
                                                Size(450, 200), HAlign::Center, VAlign::Top));
    message->setShrinkToFit(Size(450, 40), 10);
    EXPECT_EQ(message->textBounds().maxY(), 200);
    EXPECT_LE(message->textBounds().minY(), 200);
    EXPECT_GE(message->textBounds().minY(), 160);
    message->setShrinkToFit(Size(), 0);  // off again
    EXPECT_EQ(message->shownFontSize(), 28);
}

TEST_F(ScenePictureText, ABackingPanelIsDrawnAroundTheTextAndABackdropOverTheView) {
    RefPtr<TextLabel> label(TextLabel::create("ab", "fonts/advertregular.ttf", 10));
    label->setAnchorPoint({0, 0});
    label->setBacking("panel.png", Size(5, 3));
    ASSERT_TRUE(label->hasBacking());
    EXPECT_EQ(label->contentSize(), Size(12, 12));  // the label's own size does not change
    EXPECT_EQ(label->backingBounds(), Rect(-5, -3, 22, 18));
    RecordingRenderer r;
    label->visit(r, Transform{}, 255);
    ASSERT_EQ(r.quads.size(), 9u);  // the panel's nine slices, then the text
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Quad& q : r.quads) {
        for (const Vec2& c : q.corners) {
            x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
        }
    }
    EXPECT_EQ(Rect(x0, y0, x1 - x0, y1 - y0), Rect(-5, -3, 22, 18));
    EXPECT_EQ(r.texts, (std::vector<std::string>{"ab"}));
    label->setBacking("", Size());
    EXPECT_FALSE(label->hasBacking());

    // A backdrop sprite draws over the whole view wherever it stands; its node keeps its place.
    Scene* scene = Scene::create();
    Sprite* dim = Sprite::create("panel.png");
    dim->setPosition(300, 200);
    dim->setCoversView(true);
    scene->addChild(dim);
    RecordingRenderer v;
    scene->visit(v, Transform{}, 255);
    ASSERT_EQ(v.quads.size(), 1u);
    const Size view = Director::shared().visibleSize();
    const Vec2 o = Director::shared().visibleOrigin();
    EXPECT_EQ(v.quads[0].corners[0], o);
    EXPECT_EQ(v.quads[0].corners[2], Vec2(o.x + view.width, o.y + view.height));
    EXPECT_EQ(dim->contentSize(), Size(90, 60));
    EXPECT_EQ(dim->position(), Vec2(300, 200));
}

}  // namespace
