// One reel: a non-touchable vertical list that repeats the reel's strip four times. A spin
// scrolls to a random stop and announces it with "spindone"; after evaluation the reel marks
// its winning rows and animates the winning symbols.
//
// Row codes: 0 middle, 1 bottom, 2 top. After a stop the bottom row shows strip entry
// `stopIndex`, the middle `stopIndex` - 1 and the top `stopIndex` - 2 (modulo the strip).
#pragma once

#include <array>

#include "engine/base/Array.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "ui/GraphicsBase.h"

class wheelLayer : public GraphicsBase, public eng::TableViewDelegate, public eng::TableViewDataSource {
public:
    eng::Array* strip = nullptr;          // the reel's shuffled shapeItem list; one reference held
    eng::TableView* tableView = nullptr;  // child of the reel
    float spinDuration = 0.5f;            // seconds of the spin scroll
    int stopIndex = 0;                    // target t while spinning; bottom-row entry after the stop
    bool stopped = true;                  // the last spin has arrived
    int cellWidth = 200;
    int cellHeight = 191;
    int stripRepeats = 4;
    int stripLength = 12;
    bool highlightPending = false;        // a row was highlighted since the last spin
    std::array<int, 3> highlightCell{-1, -1, -1};  // table cell to animate per row code
    std::array<int, 3> frameCounter{0, 0, 0};      // next frame per row code
    int travelCells = 0;                           // cells travelled by the last spin
    std::array<eng::Sprite*, 3> rowHighlight{};    // "selectrect.png" per row code, children

    static wheelLayer* create();  // auto-released
    ~wheelLayer() override;
    bool init() override;
    // Draws the reel through its drum, the window the cabinet in the background paints for it,
    // so turning symbols never slide over the bezel around it.
    void visit(eng::Renderer& renderer, const eng::Transform& parentToWorld, uint8_t parentOpacity) override;
    const char* screenName() const override { return "wheelLayer"; }

    // Sets the reel's strip (retained); call before cardScreenLayer.
    void setStrip(eng::Array* items);
    // Builds the reel: row frames, the table view, a random first position, the frame timer.
    void cardScreenLayer(int viewHeight, int cellWidth, int cellHeight);

    void spin();
    void setBackground(int rowCode);
    void resetBackground();
    void showAnimation(float dt);

    // Delegate.
    void scrollViewDidScroll(eng::TableView* table) override;
    void scrollViewDidZoom(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    // Data source.
    eng::Size tableCellSizeForIndex(eng::TableView* table, long index) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, long index) override;
    long numberOfCellsInTableView(eng::TableView* table) override;

    // Stop arithmetic, shared with tests: the offset a spin to target t scrolls to, and the
    // strip entry that then shows in the bottom row.
    float spinTargetOffsetY(int t) const;
    static int stopForTarget(int t, int stripLength);
    // The bottom-row entry the reel shows once the spin under way arrives (drawn when it
    // started), or the one it shows now when it is at rest.
    int arrivalStop() const { return stopped ? stopIndex : stopForTarget(stopIndex, stripLength); }

protected:
    // The reel-stop sound as a reel lands (once for reels landing in the same frame).
    void playStopSound();
    double stoppedAt_ = -1;  // the director's time of the last landing
    wheelLayer() = default;
};
