// The reel view. The list holds stripRepeats x stripLength cells (48), cell i showing strip
// entry i mod 12, cell 0 at the top. A content offset of (0, -cellHeight x k) shows cell
// 47 - k in the bottom row; a spin jumps to (0, 0) and scrolls to k = 36 - t.
#include "slot/wheelLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Text.h"
#include "engine/platform/Backend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/Seams.h"
#include "slot/shapeItem.h"
#include "state/gameData.h"
#include "ui/gameSound.h"

namespace {
// Runs one reel from a random stop to its winning rows. After setStrip and cardScreenLayer, spin
// draws a target and starts the scroll; scrollViewDidScroll watches the offset, turns the target
// into the bottom-row entry on arrival and posts "spindone". setBackground then works out the
// winning table cells from the distance travelled, and the repeating showAnimation timer refreshes
// them, each refresh taking its next picture from tableCellAtIndex. The next spin clears those
// cells and counters.
constexpr const char* kAnimationKey = "showAnimation";
constexpr const char* kRowFrame = "selectrect.png";
constexpr const char* kSpinDone = "spindone";
// The drum the cabinet paints behind each reel (the background pictures, reels=1): 194 points
// wide on the reel's column, from 7 points above the bottom of the reel's 575-point view to 8
// below its top.
constexpr float kDrumHalfWidth = 97;
constexpr float kDrumBottom = 7;
constexpr float kDrumTopMargin = 8;
}  // namespace

wheelLayer* wheelLayer::create() {
    auto* layer = new wheelLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

wheelLayer::~wheelLayer() {
    if (tableView != nullptr) {
        // The table may outlive the reel if something else still retains it, so its two raw back
        // pointers are cleared before the reel goes.
        tableView->setDelegate(nullptr);
        tableView->setDataSource(nullptr);
    }
    if (strip != nullptr) strip->release();
}

bool wheelLayer::init() { return initBase(); }

void wheelLayer::visit(eng::Renderer& renderer, const eng::Transform& parentToWorld, uint8_t parentOpacity) {
    if (!isVisible()) return;
    const eng::Transform world = parentToWorld * nodeToParentTransform();
    const float height = tableView != nullptr ? tableView->viewSize().height : contentSize().height;
    // The reel's column is centred on x = cellWidth, since the table is twice that wide: with 200
    // the window runs from 103 to 297.
    const eng::Vec2 a = world.apply({float(cellWidth) - kDrumHalfWidth, kDrumBottom});
    const eng::Vec2 b = world.apply({float(cellWidth) + kDrumHalfWidth, height - kDrumTopMargin});
    // A transform that flips an axis swaps the corners, so the minimum and the absolute difference
    // keep the clip's size positive.
    renderer.pushClip(eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
    GraphicsBase::visit(renderer, parentToWorld, parentOpacity);
    renderer.popClip();
}

void wheelLayer::setStrip(eng::Array* items) {
    // Retaining before releasing keeps the list alive when the same one is set again.
    if (items != nullptr) items->retain();
    if (strip != nullptr) strip->release();
    strip = items;
}

// Meant for one call per reel, because each call adds another set of frames and another table. The
// strip's length is read here, so a strip set later would not change the cell count.
void wheelLayer::cardScreenLayer(int viewHeight, int cellW, int cellH) {
    initBase(static_cast<float>(screenWidth), static_cast<float>(viewHeight));
    cellWidth = cellW;
    cellHeight = cellH;
    highlightPending = false;
    highlightCell = {-1, -1, -1};
    stripRepeats = 4;

    // Row frames, centred on the reel's column: middle, bottom, top.
    const int centreY[3] = {cellHeight + cellHeight / 2, cellHeight / 2, 2 * cellHeight + cellHeight / 2};
    for (int row = 0; row < 3; ++row) {
        eng::Sprite* frame = eng::Sprite::create(kRowFrame);
        frame->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        frame->setScale(0.82f);
        frame->setPosition(static_cast<float>(cellWidth), static_cast<float>(centreY[row]));
        addChild(frame);
        frame->setVisible(false);
        rowHighlight[row] = frame;
    }

    spinDuration = 0.5f;
    stripLength = strip != nullptr ? static_cast<int>(strip->count()) : 0;

    tableView = eng::TableView::create(this, eng::Size(static_cast<float>(2 * cellWidth), static_cast<float>(viewHeight)));
    tableView->setPosition(0, 0);
    tableView->setDelegate(this);
    tableView->setTouchEnabled(false);
    tableView->setMotionEffects(true);  // blur while turning, a little bounce on landing
    addChild(tableView);
    tableView->reloadData();

    // An empty strip skips the modulo, which would divide by zero. A draw of 3 puts cell 44, strip
    // entry 8, in the bottom row.
    const int first = stripLength > 0 ? static_cast<int>(eng::random32() % static_cast<uint32_t>(stripLength)) : 0;
    tableView->setContentOffset(eng::Vec2(0, -static_cast<float>(cellHeight * first)), false);

    schedule([this](float dt) { showAnimation(dt); }, 0.04f, kAnimationKey);
}

// With 191-point cells and t = 5 this is 191 x (5 - 36) = -5921, a travel of 31 cells.
float wheelLayer::spinTargetOffsetY(int t) const {
    return static_cast<float>(cellHeight * (t - stripLength * (stripRepeats - 1)));
}

// After the scroll the bottom row holds cell 11 + t, one entry before t: t = 5 gives cell 16,
// entry 4, and t = 0 gives cell 11, the last entry.
int wheelLayer::stopForTarget(int t, int length) { return t == 0 ? length - 1 : t - 1; }

void wheelLayer::spin() {
    stopped = false;
    highlightPending = false;
    highlightCell = {-1, -1, -1};
    frameCounter = {0, 0, 0};
    // With nothing to scroll the reel counts as stopped at once, and no "spindone" is posted.
    if (stripLength <= 0 || tableView == nullptr) {
        stopped = true;
        return;
    }
    // Drawn before the offset moves, because the scroll callback measures arrival against it.
    // Targets 0 to 11 travel 36 down to 25 cells, so the jump to offset 0 can never pass for an
    // arrival.
    stopIndex = static_cast<int>(eng::random32() % static_cast<uint32_t>(stripLength));
    tableView->setContentOffset(eng::Vec2(0, 0), false);
    tableView->setContentOffsetInDuration(eng::Vec2(0, spinTargetOffsetY(stopIndex)), spinDuration);
}

void wheelLayer::scrollViewDidScroll(eng::TableView* table) {
    if (stopped || table == nullptr) return;
    // Must be taken while stopIndex is still the target, as it is overwritten below.
    const int d = stripLength * (stripRepeats - 1) - stopIndex;
    // Offsets grow more negative during the spin, so a larger y means still on the way. Reaching
    // the target exactly or overshooting it both count as landed.
    if (table->contentOffset().y > -static_cast<float>(cellHeight * d)) return;
    travelCells = d;
    // Set before the announcement, so later scroll callbacks, such as those of the landing bounce,
    // return early and the stop is neither converted nor posted twice.
    stopped = true;
    stopIndex = stopForTarget(stopIndex, stripLength);
    playStopSound();
    eng::NotificationCenter::shared().post(kSpinDone, eng::Text::create("%d", stopIndex));
}

void wheelLayer::scrollViewDidZoom(eng::TableView* /*table*/) {}

void wheelLayer::playStopSound() {
    // Reels that land together land with one thump (five at once would only be louder): a
    // reel whose neighbour landed in this same frame stays quiet.
    const double now = eng::Director::shared().elapsed();
    stoppedAt_ = now;
    if (parent() != nullptr) {
        for (eng::Node* sibling : parent()->children()) {
            auto* reel = dynamic_cast<wheelLayer*>(sibling);
            // The first reel to land finds no match and plays; later ones find its identical clock
            // value and return. Testing stopped leaves out a neighbour that is turning again.
            if (reel != nullptr && reel != this && reel->stopped && reel->stoppedAt_ == now) return;
        }
    }
    gameSound::playEffect("reelstop");
}

// Touches are off on the list, so it is never told of one.
void wheelLayer::tableCellTouched(eng::TableView* /*table*/, eng::TableViewCell* /*cell*/) {}

eng::Size wheelLayer::tableCellSizeForIndex(eng::TableView* /*table*/, long /*index*/) {
    return eng::Size(static_cast<float>(cellWidth), static_cast<float>(cellHeight));
}

long wheelLayer::numberOfCellsInTableView(eng::TableView* /*table*/) {
    return static_cast<long>(stripRepeats) * stripLength;
}

eng::TableViewCell* wheelLayer::tableCellAtIndex(eng::TableView* table, long index) {
    eng::TableViewCell* cell = table != nullptr ? table->dequeueCell() : nullptr;
    if (cell == nullptr) {
        cell = eng::TableViewCell::create();
    } else {
        cell->reset();
    }
    if (strip == nullptr || stripLength <= 0) return cell;

    auto* item = strip->at<shapeItem>(static_cast<size_t>(index % stripLength));
    std::string picture = item->imageName;
    if (gameData::getData()->theme == 1) {
        for (int row = 0; row < 3; ++row) {
            // Only a highlighted cell whose symbol has frames is animated; others keep the still
            // picture.
            if (index != highlightCell[row] || item->animationFrames.empty()) continue;
            const int k = frameCounter[row];
            const int frames = static_cast<int>(item->animationFrames.size());
            // Every request for a highlighted cell moves its row on by one frame: three frames
            // give 0, 1, 2, 0.
            frameCounter[row] = k + 1 >= frames ? 0 : k + 1;
            picture = item->animationFrames[static_cast<size_t>(k % frames)];
            break;
        }
    }
    eng::Sprite* sprite = eng::Sprite::create(picture);
    sprite->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    sprite->setScale(0.8f);
    sprite->setPosition(static_cast<float>(cellWidth), static_cast<float>(cellHeight / 2));
    cell->addChild(sprite, 1);
    return cell;
}

// Call after the reel has landed, since travelCells is set only then. For t = 5 it is 31, so the
// bottom row is cell 48 - 1 - 31 = 16, the middle 15 and the top 14. Cell indexes grow downwards,
// hence the subtraction. Calls for several rows add up until the next spin.
void wheelLayer::setBackground(int rowCode) {
    const int bottom = stripRepeats * stripLength - 1 - travelCells;
    if (rowCode == 1) {
        rowHighlight[1]->setVisible(true);
        highlightCell[1] = bottom;
    } else if (rowCode == 0) {
        rowHighlight[0]->setVisible(true);
        highlightCell[0] = bottom - 1;
    } else if (rowCode == 2) {
        rowHighlight[2]->setVisible(true);
        highlightCell[2] = bottom - 2;
    }
    highlightPending = true;
}

// Hides the frames only; the cells stay marked, so their symbols keep animating until spin clears
// them.
void wheelLayer::resetBackground() {
    for (eng::Sprite* frame : rowHighlight) {
        if (frame != nullptr) frame->setVisible(false);
    }
}

// Idles until a row is marked, then skips rows still at -1.
void wheelLayer::showAnimation(float /*dt*/) {
    if (!highlightPending || tableView == nullptr) return;
    for (int cell : highlightCell) {
        if (cell != -1) tableView->updateCellAtIndex(cell);
    }
}
