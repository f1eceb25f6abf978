// The vertical table view: cell layout from the top, content offset (set, animated by frame
// steps, or dragged), cells built only inside the window and recycled outside it.
//
// Invariants: cellTops_[i] is the distance from the content's top to cell i's top, with one
// extra entry holding the content height; live_ holds exactly the cells in `container_`.
#include "engine/scene/TableView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/platform/Backend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Scheduler.h"

namespace eng {
namespace {

const char* const kScrollKey = "eng.table.scroll";
constexpr float kDefaultAnimation = 0.15f;  // seconds of setContentOffset(..., true)
constexpr float kDragThreshold = 7.0f;      // points before a touch counts as a drag, not a tap

}  // namespace

// --- TableViewCell -------------------------------------------------------------------------

TableViewCell* TableViewCell::create() {
    TableViewCell* c = new TableViewCell();
    c->autorelease();
    return c;
}

void TableViewCell::reset() {
    removeAllChildren();
    index_ = -1;
}

// --- TableView -------------------------------------------------------------------------------

TableView* TableView::create(TableViewDataSource* source, Size viewSize) {
    TableView* t = new TableView();
    t->source_ = source;
    t->viewSize_ = viewSize;
    t->setContentSize(viewSize);
    t->container_ = Node::create();
    t->addChild(t->container_);
    if (source) t->reloadData();
    t->autorelease();
    return t;
}

TableView::~TableView() {
    for (TableViewCell* c : recycled_) c->release();
}

Vec2 TableView::minOffset() const { return {std::min(0.0f, viewSize_.width - content_.width), viewSize_.height - content_.height}; }
Vec2 TableView::maxOffset() const { return {0.0f, std::max(0.0f, viewSize_.height - content_.height)}; }

void TableView::recycle(TableViewCell* cell) {
    cell->retain();  // the recycle list's reference
    std::erase(live_, cell);
    container_->removeChild(cell, true);
    cell->setIndex(-1);
    recycled_.push_back(cell);
}

void TableView::reloadData() {
    while (!live_.empty()) recycle(live_.back());
    long n = source_ ? source_->numberOfCellsInTableView(this) : 0;
    cellTops_.assign(1, 0.0f);
    float width = viewSize_.width;
    for (long i = 0; i < n; ++i) {
        Size s = source_->tableCellSizeForIndex(this, i);
        width = std::max(width, s.width);
        cellTops_.push_back(cellTops_.back() + s.height);
    }
    content_ = Size(width, cellTops_.back());
    stopScrollAnimation();
    // The first cell at the top of the window (content shorter than the window hangs from the top).
    offset_ = Vec2(0, viewSize_.height - content_.height);
    container_->setPosition(offset_);
    layoutCells();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

TableViewCell* TableView::cellAtIndex(long index) const {
    for (TableViewCell* c : live_)
        if (c->index() == index) return c;
    return nullptr;
}

TableViewCell* TableView::dequeueCell() {
    if (recycled_.empty()) return nullptr;
    TableViewCell* c = recycled_.back();
    recycled_.pop_back();
    c->autorelease();  // hands the recycle list's reference over, like a fresh create()
    return c;
}

void TableView::layoutCells() {
    long n = static_cast<long>(cellTops_.size()) - 1;
    // The window in distances from the content top: [fromTop, toTop).
    float toTop = content_.height + offset_.y;
    float fromTop = toTop - viewSize_.height;
    long first = 0, last = -1;
    if (n > 0) {
        // first: the first cell whose bottom is below the window top; last: the last whose top is above its bottom.
        first = static_cast<long>(std::upper_bound(cellTops_.begin() + 1, cellTops_.end(), fromTop) - cellTops_.begin()) - 1;
        last = static_cast<long>(std::lower_bound(cellTops_.begin(), cellTops_.end() - 1, toTop) - cellTops_.begin()) - 1;
        first = std::max(first, 0L);
        last = std::min(last, n - 1);
    }
    for (size_t i = live_.size(); i-- > 0;) {
        if (i >= live_.size()) continue;  // a delegate re-entered and shrank the list
        long idx = live_[i]->index();
        if (idx < first || idx > last) recycle(live_[i]);
    }
    for (long i = first; i <= last; ++i) {
        if (cellAtIndex(i)) continue;
        TableViewCell* cell = source_ ? source_->tableCellAtIndex(this, i) : nullptr;
        if (!cell) continue;
        cell->setIndex(i);
        cell->setAnchorPoint({0, 0});
        cell->setPosition(0, content_.height - cellTops_[size_t(i) + 1]);
        cell->setContentSize(Size(content_.width, cellTops_[size_t(i) + 1] - cellTops_[size_t(i)]));
        container_->addChild(cell);
        live_.push_back(cell);
    }
}

void TableView::updateCellAtIndex(long index) {
    if (index < 0 || index >= static_cast<long>(cellTops_.size()) - 1) return;
    if (TableViewCell* old = cellAtIndex(index)) recycle(old);
    layoutCells();  // rebuilds it when it is in the window
}

void TableView::applyOffset(Vec2 offset) {
    if (offset == offset_) return;
    offset_ = offset;
    container_->setPosition(offset_);
    layoutCells();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void TableView::stopScrollAnimation() {
    if (!animating_) return;
    animating_ = false;
    Director::shared().scheduler().unschedule(this, kScrollKey);
}

void TableView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kDefaultAnimation);
        return;
    }
    stopScrollAnimation();
    applyOffset(offset);
}

void TableView::setContentOffsetInDuration(Vec2 offset, float duration) {
    stopScrollAnimation();
    if (duration <= 0) {
        applyOffset(offset);
        return;
    }
    animFrom_ = offset_;
    animTo_ = offset;
    animDuration_ = duration;
    animElapsed_ = 0;
    animating_ = true;
    // Linear in time, advanced only by frame steps; the last step lands exactly on the target.
    Director::shared().scheduler().schedule(
        [this](float dt) {
            animElapsed_ += dt;
            // Float frame steps may sum a hair short of the duration; a microsecond's slack
            // keeps "N frames of 1/60 s" arriving on frame N.
            if (animElapsed_ + 1e-6 >= animDuration_) {
                stopScrollAnimation();
                applyOffset(animTo_);
                return;
            }
            float t = static_cast<float>(animElapsed_ / animDuration_);
            applyOffset(animFrom_ + (animTo_ - animFrom_) * t);
        },
        this, kScrollKey, 0.0f);
}

void TableView::onEnter() {
    Node::onEnter();
    if (listener_) return;
    auto l = std::make_unique<TouchListener>();
    l->node = this;
    l->swallow = true;
    l->onBegan = [this](Touch& t) {
        if (!touchEnabled_ || !isVisibleOnScreen()) return false;
        if (!Rect(0, 0, viewSize_.width, viewSize_.height).contains(convertToNodeSpace(t.location))) return false;
        stopScrollAnimation();
        touchStart_ = convertToNodeSpace(t.location);
        touchStartOffset_ = offset_;
        dragging_ = false;
        return true;
    };
    l->onMoved = [this](Touch& t) {
        if (!touchEnabled_) return;
        float dy = convertToNodeSpace(t.location).y - touchStart_.y;
        if (!dragging_ && std::fabs(dy) < kDragThreshold) return;
        dragging_ = true;
        Vec2 lo = minOffset(), hi = maxOffset();
        applyOffset({offset_.x, std::clamp(touchStartOffset_.y + dy, lo.y, hi.y)});
    };
    l->onEnded = [this](Touch& t) {
        bool tap = !dragging_;
        dragging_ = false;
        if (!tap || !touchEnabled_ || !delegate_) return;
        Vec2 p = container_->convertToNodeSpace(t.location);
        for (TableViewCell* c : live_) {
            Size s = c->contentSize();
            if (Rect(c->position().x, c->position().y, s.width, s.height).contains(p)) {
                delegate_->tableCellTouched(this, c);
                return;
            }
        }
    };
    l->onCancelled = [this](Touch&) { dragging_ = false; };
    listener_ = Director::shared().eventDispatcher().addTouchListener(std::move(l));
}

void TableView::onExit() {
    if (listener_) {
        Director::shared().eventDispatcher().removeTouchListener(listener_);
        listener_ = nullptr;
    }
    Node::onExit();
}

namespace {

// The last part of an animated scroll that settles: over it the drawn position leaves the
// straight line at the same speed, runs a little past the target and comes back onto it.
constexpr double kSettleSeconds = 0.25;

// Normalised settle curve: f(0) = 0 with slope 1 (the straight scroll's speed), f(1) = 1 with
// slope 0 (at rest on the target); its peak, about 1.03 near u = 0.8, is the overshoot.
double settleCurve(double u) { return u + 5 * u * u - 9 * u * u * u + 4 * u * u * u * u; }

}  // namespace

float TableView::settleOffset(float from, float to, double elapsed, double duration) {
    const double window = std::min(kSettleSeconds, duration / 3);
    if (duration <= 0 || elapsed <= duration - window || elapsed >= duration) return 0;
    const double start = from + (to - from) * (duration - window) / duration;  // where the settle begins
    const double u = (elapsed - (duration - window)) / window;
    const double straight = from + (to - from) * elapsed / duration;
    return static_cast<float>(start + (to - start) * settleCurve(u) - straight);
}

void TableView::visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    Transform world = parentToWorld * nodeToParentTransform();
    Vec2 a = world.apply({0, 0}), b = world.apply({viewSize_.width, viewSize_.height});
    renderer.pushClip(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
    if (motionEffects_ && animating_ && animDuration_ > 0) {
        // Blur by the distance travelled in a frame (a quarter of it: enough to read as speed,
        // little enough to keep the symbols recognisable), less as the reel settles.
        const float perFrame = std::fabs(animTo_.y - animFrom_.y) / static_cast<float>(animDuration_) / 60.0f;
        const double window = std::min(kSettleSeconds, animDuration_ / 3);
        const double left = animDuration_ - animElapsed_;
        const float fade = left < window ? static_cast<float>(left / window) : 1.0f;
        const float scale = std::sqrt(std::fabs(world.d * world.d + world.c * world.c));
        renderer.setMotionBlur(std::min(perFrame * 0.25f * fade, 40.0f) * scale);
        const float dy = settleOffset(animFrom_.y, animTo_.y, animElapsed_, animDuration_);
        Node::visit(renderer, parentToWorld * Transform{1, 0, 0, 1, 0, dy}, parentOpacity);
        renderer.setMotionBlur(0);
    } else {
        Node::visit(renderer, parentToWorld, parentOpacity);
    }
    renderer.popClip();
}

}  // namespace eng
