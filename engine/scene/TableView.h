// Scrollable vertical table of cells with a data source and a delegate.
//
// Cell 0 is at the top. The content offset is the position of the content's bottom-left
// corner relative to the view's bottom-left corner (so with content taller than the view, the
// top of the list shows at offset y = view height - content height). Setting the offset with
// an animation moves it over a duration, advanced by the frame step; every change of offset
// tells the delegate's did-scroll. Only cells in or near the view are built (and recycled).
// Offsets set by code are taken as given; dragging stays within the content. The animated
// scroll is linear in time. Recycled cells keep their children: a data source that dequeues a
// cell calls `reset()` on it when it wants it empty.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    const char* kind() const override { return "cell"; }
    long index() const { return index_; }
    void setIndex(long i) { index_ = i; }
    // Removes the cell's children for re-use.
    void reset();

private:
    TableViewCell() = default;
    long index_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, long index) = 0;
    virtual TableViewCell* tableCellAtIndex(TableView* table, long index) = 0;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void scrollViewDidScroll(TableView* table) { (void)table; }
    virtual void scrollViewDidZoom(TableView* table) { (void)table; }
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
};

class TableView : public Node {
public:
    // viewSize: the visible window; its position is its bottom-left corner (anchor 0, 0).
    static TableView* create(TableViewDataSource* source, Size viewSize);
    ~TableView() override;
    const char* kind() const override { return "table"; }

    void setDelegate(TableViewDelegate* d) { delegate_ = d; }
    void setDataSource(TableViewDataSource* s) { source_ = s; }
    Size viewSize() const { return viewSize_; }
    // Rebuilds the cells from the data source and puts the first cell at the top.
    void reloadData();
    void updateCellAtIndex(long index);
    // The cell object of a built cell, or null.
    TableViewCell* cellAtIndex(long index) const;
    // Returns a recycled cell or null.
    TableViewCell* dequeueCell();

    void setContentOffset(Vec2 offset, bool animated = false);
    // Moves the offset over `duration` seconds of frames.
    void setContentOffsetInDuration(Vec2 offset, float duration);
    Vec2 contentOffset() const { return offset_; }
    Size tableContentSize() const { return content_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setBounceable(bool b) { bounce_ = b; }
    // While an animated scroll runs, draw the cells with motion blur along the scroll and let
    // the picture settle past its target and back in the scroll's last moments (a reel's
    // landing). Drawing only: the content offset, the cells and the timing stay as they are.
    void setMotionEffects(bool on) { motionEffects_ = on; }
    // The drawn offset from the true one at a point of an animated scroll (0 outside the
    // settle at its end): the settle curve, in points along y.
    static float settleOffset(float from, float to, double elapsed, double duration);

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) override;

private:
    TableView() = default;
    void layoutCells();
    void applyOffset(Vec2 offset);
    TableViewDataSource* source_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    Size viewSize_;
    Size content_;
    Vec2 offset_;
    bool touchEnabled_ = true;
    bool bounce_ = true;
    Node* container_ = nullptr;  // child holding the cells
    std::vector<float> cellTops_;  // from the content top
    std::vector<TableViewCell*> live_;  // retained via container children
    std::vector<TableViewCell*> recycled_;  // retained
    struct TouchListener* listener_ = nullptr;
    Vec2 touchStart_;
    bool dragging_ = false;
    // Animated scroll in progress (a scheduler callback keyed "eng.table.scroll").
    void stopScrollAnimation();
    void recycle(TableViewCell* cell);
    Vec2 minOffset() const;
    Vec2 maxOffset() const;
    Vec2 touchStartOffset_;
    Vec2 animFrom_, animTo_;
    double animDuration_ = 0, animElapsed_ = 0;
    bool animating_ = false;
    bool motionEffects_ = false;
};

}  // namespace eng
