// The table view as the reels use it: cells from the top, offsets set at once or animated over
// frame steps, did-scroll on every change, single-cell updates, recycling, touch scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TableView.h"
#include "tests/common/FrameStepper.h"

namespace {

using namespace eng;
using quenvar::test::FrameStepper;

constexpr float kCellW = 200, kCellH = 191, kViewW = 400, kViewH = 575;
constexpr long kCells = 48;

// A reel-shaped source and delegate that keeps a record of what the table asked and told.
class Reel : public TableViewDataSource, public TableViewDelegate {
public:
    Size tableCellSizeForIndex(TableView*, long) override { return {kCellW, kCellH}; }
    long numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, long index) override {
        built.push_back(index);
        TableViewCell* cell = reuse ? table->dequeueCell() : nullptr;
        if (cell) ++reused;
        else cell = TableViewCell::create();
        cell->setTag(static_cast<int>(index));
        return cell;
    }
    void scrollViewDidScroll(TableView* table) override { offsets.push_back(table->contentOffset().y); }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->index()); }

    std::set<long> live(TableView* table) const {
        std::set<long> out;
        for (long i = 0; i < count; ++i)
            if (table->cellAtIndex(i)) out.insert(i);
        return out;
    }

    long count = kCells;
    bool reuse = false;
    int reused = 0;
    std::vector<long> built;
    std::vector<float> offsets;
    std::vector<long> touched;
};

class RecordingRenderer : public Renderer {
public:
    void drawQuad(const Quad&) override {}
    void pushClip(const Rect& r) override { clips.push_back(r); }
    void popClip() override { ++pops; }
    std::vector<Rect> clips;
    int pops = 0;
};

class TableViewTest : public ::testing::Test {
protected:
    TableViewTest() {
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        table = TableView::create(&reel, {kViewW, kViewH});
        table->setDelegate(&reel);
        table->setPosition(100, 50);
        scene->addChild(table);
        table->reloadData();
        step.frames(1);
        reel.built.clear();
        reel.offsets.clear();
    }
    Reel reel;  // outlives the director's reset in ~FrameStepper, which drops the table
    FrameStepper step;
    Scene* scene = nullptr;
    TableView* table = nullptr;
};

TEST_F(TableViewTest, ReloadPutsCellZeroAtTheTopAndBuildsOnlyTheWindow) {
    EXPECT_EQ(table->tableContentSize(), Size(kViewW, kCellH * kCells));
    EXPECT_FLOAT_EQ(table->contentOffset().y, kViewH - kCellH * kCells);
    EXPECT_EQ(reel.live(table), (std::set<long>{0, 1, 2, 3}));  // 575 high: three rows and a sliver
    Rect top = table->cellAtIndex(0)->worldBoundingBox();
    EXPECT_FLOAT_EQ(top.maxY(), 50 + kViewH);
    EXPECT_FLOAT_EQ(top.minX(), 100);
    EXPECT_FLOAT_EQ(table->cellAtIndex(1)->worldBoundingBox().maxY(), 50 + kViewH - kCellH);

    // Offset y = -191 k shows cell 47 - k in the bottom row.
    for (long k : {0L, 5L, 36L}) {
        table->setContentOffset({0, -kCellH * float(k)});
        EXPECT_EQ(reel.live(table), (std::set<long>{44 - k, 45 - k, 46 - k, 47 - k}));
        EXPECT_FLOAT_EQ(table->cellAtIndex(47 - k)->worldBoundingBox().minY(), 50);
    }

    // Cells draw inside the view's window.
    RecordingRenderer r;
    scene->visit(r, Transform{}, 255);
    ASSERT_EQ(r.clips.size(), 1u);
    EXPECT_EQ(r.clips[0], Rect(100, 50, kViewW, kViewH));
    EXPECT_EQ(r.pops, 1);
}

TEST_F(TableViewTest, AnimatedOffsetArrivesExactlyAfterItsDurationInFrames) {
    table->setContentOffset({0, 0});
    reel.offsets.clear();
    const float target = -kCellH * 30;
    table->setContentOffsetInDuration({0, target}, 1.4f);  // 84 frames of 1/60 s
    EXPECT_FLOAT_EQ(table->contentOffset().y, 0);  // nothing moves before a frame
    step.frames(42);
    EXPECT_NEAR(table->contentOffset().y, target / 2, 1.0);
    step.frames(41);
    EXPECT_GT(table->contentOffset().y, target);  // frame 83: not there yet
    step.frames(1);
    EXPECT_FLOAT_EQ(table->contentOffset().y, target);
    step.frames(10);
    EXPECT_FLOAT_EQ(table->contentOffset().y, target);
    // Told at every step, moving one way only, last at the target.
    ASSERT_EQ(reel.offsets.size(), 84u);
    for (size_t i = 1; i < reel.offsets.size(); ++i) EXPECT_LT(reel.offsets[i], reel.offsets[i - 1]);
    EXPECT_FLOAT_EQ(reel.offsets.back(), target);
    EXPECT_EQ(reel.live(table), (std::set<long>{14, 15, 16, 17}));
}

// Motion effects are drawing only: the scroll tells the same offsets at the same frames, the
// renderer is asked for motion blur while it runs (and for none after), and in the last quarter
// second the drawn position runs past the target and comes back onto it by the end.
TEST_F(TableViewTest, MotionEffectsBlurAndSettleWithoutTouchingTheScroll) {
    table->setContentOffset({0, 0});
    reel.offsets.clear();
    table->setMotionEffects(true);
    const float target = -kCellH * 30;
    table->setContentOffsetInDuration({0, target}, 1.4f);
    struct BlurRecorder : RecordingRenderer {
        void setMotionBlur(float v) override { blurs.push_back(v); }
        std::vector<float> blurs;
    } r;
    step.frames(42);
    scene->visit(r, Transform{}, 255);
    ASSERT_EQ(r.blurs.size(), 2u);
    EXPECT_GT(r.blurs[0], 5.0f);  // 30 cells in 1.4 s: about 68 points a frame
    EXPECT_EQ(r.blurs[1], 0.0f);  // reset for whatever is drawn next
    step.frames(42);
    r.blurs.clear();
    scene->visit(r, Transform{}, 255);
    EXPECT_TRUE(r.blurs.empty());  // at rest: nothing asked
    ASSERT_EQ(reel.offsets.size(), 84u);
    EXPECT_FLOAT_EQ(reel.offsets.back(), target);

    // The settle curve: none before its window or at the end, continuous where it starts, and
    // past the target (further than the straight scroll) before it comes back.
    const double d = 1.4;
    EXPECT_EQ(TableView::settleOffset(0, target, 0.5, d), 0.0f);
    EXPECT_EQ(TableView::settleOffset(0, target, d, d), 0.0f);
    EXPECT_NEAR(TableView::settleOffset(0, target, d - 0.2499, d), 0.0f, 1.0f);
    float deepest = 0;
    for (double t = d - 0.25; t < d; t += 1.0 / 240) {
        const float drawn = target * float(t / d) + TableView::settleOffset(0, target, t, d);
        deepest = std::min(deepest, drawn);
    }
    EXPECT_LT(deepest, target - 10);  // an overshoot a player sees
    EXPECT_GT(deepest, target - kCellH / 3);  // and no more than a third of a cell
}

TEST_F(TableViewTest, OffsetSetAtOnceTellsOncePerChangeAndStopsARunningAnimation) {
    table->setContentOffset({0, -500});
    table->setContentOffset({0, -500});  // no change: nothing to tell
    EXPECT_EQ(reel.offsets, (std::vector<float>{-500}));

    table->setContentOffsetInDuration({0, -3000}, 1.0f);
    step.frames(10);
    table->setContentOffset({0, -100});  // a jump cancels the scroll
    step.frames(60);
    EXPECT_FLOAT_EQ(table->contentOffset().y, -100);

    // The short animated form lands after 0.15 s.
    table->setContentOffset({0, -400}, true);
    step.frames(8);
    EXPECT_GT(table->contentOffset().y, -400);
    step.frames(1);
    EXPECT_FLOAT_EQ(table->contentOffset().y, -400);
}

TEST_F(TableViewTest, UpdatingOneCellRebuildsOnlyThatCell) {
    table->setContentOffset({0, 0});  // cells 44..47
    TableViewCell* before46 = table->cellAtIndex(46);
    TableViewCell* before45 = table->cellAtIndex(45);
    reel.built.clear();
    table->updateCellAtIndex(46);
    EXPECT_EQ(reel.built, (std::vector<long>{46}));
    ASSERT_NE(table->cellAtIndex(46), nullptr);
    EXPECT_NE(table->cellAtIndex(46), before46);
    EXPECT_EQ(table->cellAtIndex(45), before45);
    EXPECT_FLOAT_EQ(table->cellAtIndex(46)->worldBoundingBox().minY(), 50 + kCellH);

    reel.built.clear();
    table->updateCellAtIndex(3);   // outside the window: nothing to build
    table->updateCellAtIndex(99);  // no such cell
    EXPECT_TRUE(reel.built.empty());
    step.frames(1);  // the replaced cell, released, dies cleanly at the drain
}

TEST_F(TableViewTest, CellsLeavingTheWindowAreRecycled) {
    reel.reuse = true;
    for (int k = 0; k <= 36; ++k) table->setContentOffset({0, -kCellH * float(k)});
    EXPECT_GT(reel.reused, 30);
    EXPECT_EQ(reel.live(table).size(), 4u);
    step.frames(1);
    table->reloadData();
    EXPECT_EQ(reel.live(table), (std::set<long>{0, 1, 2, 3}));
}

TEST_F(TableViewTest, DraggingScrollsWithinTheContentAndATapTouchesTheCell) {
    EventDispatcher& ev = Director::shared().eventDispatcher();
    const float top = kViewH - kCellH * kCells;
    // Drag the list up by 300 points (showing later cells).
    ev.touchBegan(0, {200, 300});
    ev.touchMoved(0, {200, 450});
    ev.touchMoved(0, {200, 600});
    ev.touchEnded(0, {200, 600});
    EXPECT_FLOAT_EQ(table->contentOffset().y, top + 300);
    EXPECT_TRUE(reel.touched.empty());

    // Dragging past the first cell stops at the top.
    ev.touchBegan(0, {200, 300});
    ev.touchMoved(0, {200, -2000});
    ev.touchEnded(0, {200, -2000});
    EXPECT_FLOAT_EQ(table->contentOffset().y, top);

    // A tap 10 points below the window top is on cell 0.
    ev.touchBegan(0, {150, 50 + kViewH - 10});
    ev.touchEnded(0, {150, 50 + kViewH - 10});
    EXPECT_EQ(reel.touched, (std::vector<long>{0}));

    // With touches off, the table neither scrolls nor claims: the touch goes on below.
    table->setTouchEnabled(false);
    bool below = false;
    auto l = std::make_unique<TouchListener>();
    l->node = scene;
    l->onBegan = [&](Touch&) { return below = true; };
    ev.addTouchListener(std::move(l));
    reel.offsets.clear();
    ev.touchBegan(0, {200, 300});
    ev.touchMoved(0, {200, 600});
    ev.touchEnded(0, {200, 600});
    EXPECT_TRUE(below);
    EXPECT_TRUE(reel.offsets.empty());
    EXPECT_FLOAT_EQ(table->contentOffset().y, top);
}

}  // namespace
