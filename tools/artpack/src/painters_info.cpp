// Painter for the four info pages: page=1..4, layer=1 (the page's picture: symbol tiles, pay
// lines, line diagrams) or layer=2 (the title and captions drawn above it).
#include <algorithm>
#include <string>

#include "painters.h"
#include "symbol_art.h"

namespace artpack {

namespace {

// Coins per coin of line bet for 5, 4, 3 and 2 of a kind (0: no pay); the game's pay table.
constexpr int kPays[12][4] = {
    {40, 8, 4, 0},        {100, 50, 10, 0},   {125, 75, 12, 0},  {250, 100, 15, 0},
    {500, 150, 30, 0},    {1000, 200, 20, 0}, {2500, 350, 50, 12}, {3000, 400, 100, 15},
    {5000, 1000, 200, 20}, {2000, 300, 30, 10}, {70, 25, 8, 0},   {0, 0, 0, 0},
};

// Holds the same values in the same order as the table in painters_slot.cpp, indexed by line
// number minus one. Change both together, or this page shows a different route from the bet line
// drawn over the reels.
constexpr int kLineRows[20][5] = {
    {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}, {2, 0, 1, 0, 2}, {1, 0, 2, 0, 1},
    {0, 2, 0, 2, 0}, {0, 1, 0, 1, 0}, {2, 2, 0, 1, 1}, {1, 1, 0, 2, 2}, {0, 1, 0, 2, 0},
    {0, 2, 0, 1, 0}, {2, 0, 0, 0, 2}, {1, 0, 0, 0, 1}, {2, 0, 2, 0, 2}, {1, 0, 1, 0, 1},
    {0, 0, 2, 0, 0}, {0, 0, 1, 0, 0}, {2, 2, 1, 2, 2}, {1, 1, 2, 1, 1}, {2, 1, 1, 1, 2},
};

TextStyle ink(Rgba colour) {
    TextStyle st;
    st.colour = colour;
    st.shadow = Rgba{0, 0, 0, 90};
    return st;
}

// One pay-table cell: the symbol tile with its pays beside it.
void payCell(Canvas& c, PaintContext& ctx, int id, float x, float y) {
    drawSymbolInBox(c, ctx, id, x, y, 140, 134, false);
    float tx = x + 160;
    if (id == 11) {
        drawText(c, ctx.bold, "no pay", 30, tx + 90, y + 67, 180, 40, ink(Rgba{0xDD, 0xDD, 0xDD, 255}));
        return;
    }
    // The scatter and the wild name themselves under their pays; their rows close up so the
    // name stays inside the cell's panel (which ends 148 below the cell's top).
    const bool named = id == 7 || id == 8;
    // The number of printed pays decides where the name lands. With four pays it sits at 12 + 4 *
    // 27 - 2 = 118 below y and its 24-high box ends at 130; the ordinary spacing would give 22 + 4
    // * 32 - 2 = 148, right on the panel's edge.
    const float step = named ? 27 : 32, first = named ? 12 : 22;
    const int size = named ? 27 : 30;
    int row = 0;
    for (int k = 0; k < 4; ++k) {
        // A zero pay takes no space, because row counts printed rows while k picks the column.
        // Symbol 0 prints 5x 40, 4x 8 and 3x 4 on rows 0 to 2 and nothing for two of a kind.
        if (!kPays[id][k]) continue;
        std::string text = std::to_string(5 - k) + "x   " + std::to_string(kPays[id][k]);
        drawText(c, ctx.bold, text, size, tx + 90, y + first + row * step, 190, step + 2, ink(Rgba{0xFF, 0xF3, 0xC4, 255}));
        ++row;
    }
    const float nameY = y + first + row * step - 2;
    if (id == 7) drawText(c, ctx.bold, "SCATTER", 20, tx + 90, nameY, 190, 24, ink(Rgba{0xF4, 0x8F, 0xB1, 255}));
    if (id == 8) drawText(c, ctx.bold, "WILD", 20, tx + 90, nameY, 190, 24, ink(Rgba{0xFF, 0xD5, 0x4F, 255}));
}

void payPage(Canvas& c, PaintContext& ctx, int firstId) {
    for (int i = 0; i < 6; ++i) {
        // i % 3 is the column and i / 3 the row, so i = 4 lands at x = 540, y = 470. The column
        // step of 370 leaves 20 between the 350-wide panels.
        float x = 170 + (i % 3) * 370, y = 235 + (i / 3) * 235;
        c.roundRect(x - 14, y - 14, 350, 162, 18, Rgba{0, 0, 0, 70});
        payCell(c, ctx, firstId + i, x, y);
    }
}

void rulesPage(Canvas& c, PaintContext& ctx) {
    c.roundRect(150, 210, 1122, 200, 20, Rgba{0, 0, 0, 70});
    drawSymbolInBox(c, ctx, 8, 180, 230, 168, 160, true);
    drawText(c, ctx.bold, "WILD completes any other symbol on a line.", 36, 790, 285, 820, 50, ink(Rgba{255, 255, 255, 255}));
    drawText(c, ctx.bold, "Matching symbols pay anywhere on the line.", 30, 790, 345, 820, 44, ink(Rgba{0xFF, 0xF3, 0xC4, 255}));
    c.roundRect(150, 440, 1122, 200, 20, Rgba{0, 0, 0, 70});
    drawSymbolInBox(c, ctx, 7, 180, 460, 168, 160, false);
    drawText(c, ctx.bold, "4 SCATTERS in view: 5 FREE SPINS at x2", 36, 790, 510, 820, 50, ink(Rgba{255, 255, 255, 255}));
    drawText(c, ctx.bold, "5 SCATTERS in view: 10 FREE SPINS at x3", 36, 790, 570, 820, 50, ink(Rgba{255, 255, 255, 255}));
    drawText(c, ctx.bold, "20 lines  -  bet 1 to 5 coins per line  -  pays are per coin of line bet", 28, 711, 690, 1100, 40,
             ink(Rgba{0xFF, 0xF3, 0xC4, 255}));
}

void linesPage(Canvas& c, PaintContext& ctx) {
    for (int n = 0; n < 20; ++n) {
        float x = 175 + (n % 5) * 220, y = 208 + (n / 5) * 135;
        c.roundRect(x, y, 190, 115, 12, Rgba{0, 0, 0, 80});
        float gx = x + 40, gy = y + 22, sx = 30, sy = 30;
        for (int col = 0; col < 5; ++col) {
            for (int row = 0; row < 3; ++row) {
                c.roundRect(gx + col * sx - 11, gy + row * sy - 11, 22, 22, 4, Rgba{255, 255, 255, 60});
            }
        }
        const int rowOf[3] = {1, 2, 0};  // row code to grid row: middle, bottom, top
        for (int col = 1; col < 5; ++col) {
            c.line(gx + (col - 1) * sx, gy + rowOf[kLineRows[n][col - 1]] * sy, gx + col * sx,
                   gy + rowOf[kLineRows[n][col]] * sy, 5, Rgba{0xFF, 0xC1, 0x07, 255});
        }
        drawText(c, ctx.bold, std::to_string(n + 1), 24, x + 16, y + 20, 28, 30, ink(Rgba{255, 255, 255, 255}));
    }
}

}  // namespace

void paintInfoPage(const Entry& e, Canvas& c, PaintContext& ctx) {
    // The clamp also keeps the title and caption lookups below in range, as they index with page -
    // 1: page=0 is drawn as page 1 and page=9 as page 4.
    int page = std::clamp(e.intOption("page", 1), 1, 4);
    // The picture layer returns before the title is reached, and any layer other than 1 gets the
    // title and caption, so one call paints one layer.
    if (e.intOption("layer", 1) == 1) {
        if (page == 1) payPage(c, ctx, 0);
        if (page == 2) payPage(c, ctx, 6);
        if (page == 3) rulesPage(c, ctx);
        if (page == 4) linesPage(c, ctx);
        return;
    }
    static const char* titles[4] = {"PAY TABLE", "PAY TABLE", "WILD & FREE SPINS", "BET LINES"};
    static const char* captions[4] = {"Symbols 1 to 6", "Symbols 7 to 12", "How the special symbols work",
                                      "The twenty lines, left to right"};
    // The plate spans 461 to 961, so its centre is 711, the x given to both texts; the title's y
    // of 116 is 74 + 84 / 2. If the plate moves, these numbers must follow.
    c.roundRectGradient(461, 74, 500, 84, 42, Rgba{0xFF, 0xCA, 0x28, 255}, Rgba{0xF5, 0x7F, 0x17, 255});
    c.roundRectStroke(461, 74, 500, 84, 42, 4, Rgba{0x6D, 0x2E, 0x00, 255});
    TextStyle st;
    st.outline = Rgba{0x6D, 0x2E, 0x00, 255};
    st.outlineWidth = 3;
    drawText(c, ctx.bold, titles[page - 1], 52, 711, 116, 460, 70, st);
    drawText(c, ctx.bold, captions[page - 1], 26, 711, 178, 700, 34, ink(Rgba{0xFF, 0xF3, 0xC4, 255}));
}

}  // namespace artpack
