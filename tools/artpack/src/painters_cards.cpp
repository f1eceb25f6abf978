// Painters for the gamble's playing cards: 52 faces (suit=1..4 as spades, hearts, clubs,
// diamonds; rank=2..14 with 11 to 14 as J, Q, K, A) and the card back.
#include <algorithm>

#include "painters.h"

namespace artpack {

namespace {

const char* suitGlyph(int suit) {
    switch (suit) {
        case 1: return "\xE2\x99\xA0";  // spade
        case 2: return "\xE2\x99\xA5";  // heart
        case 3: return "\xE2\x99\xA3";  // club
        default: return "\xE2\x99\xA6"; // diamond
    }
}

std::string rankText(int rank) {
    switch (rank) {
        case 11: return "J";
        case 12: return "Q";
        case 13: return "K";
        case 14: return "A";
        default: return std::to_string(rank);
    }
}

void cardBase(Canvas& c, Rgba face) {
    float w = float(c.width()), h = float(c.height()), r = w * 0.12f;
    c.roundRect(1, 2, w - 2, h - 2, r, Rgba{0, 0, 0, 90});
    c.roundRect(1, 1, w - 2, h - 3, r, face);
    c.roundRectStroke(1, 1, w - 2, h - 3, r, 1.5f, Rgba{0x9E, 0x9E, 0x9E, 255});
}

}  // namespace

void paintCard(const Entry& e, Canvas& c, PaintContext& ctx) {
    int suit = std::clamp(e.intOption("suit", 1), 1, 4), rank = std::clamp(e.intOption("rank", 2), 2, 14);
    bool red = suit == 2 || suit == 4;
    Rgba ink = red ? Rgba{0xD3, 0x2F, 0x2F, 255} : Rgba{0x21, 0x21, 0x21, 255};
    float w = float(c.width()), h = float(c.height());
    cardBase(c, Rgba{0xFF, 0xFF, 0xFF, 255});
    TextStyle st;
    st.colour = ink;
    st.shadow = Rgba{0, 0, 0, 0};
    std::string r = rankText(rank);
    // Corner index top-left and bottom-right, a large suit in the middle.
    drawText(c, ctx.bold, r, int(h * 0.22f), w * 0.2f, h * 0.13f, w * 0.34f, h * 0.2f, st);
    drawText(c, ctx.bold, suitGlyph(suit), int(h * 0.16f), w * 0.2f, h * 0.29f, w * 0.3f, h * 0.16f, st);
    drawText(c, ctx.bold, r, int(h * 0.22f), w * 0.8f, h * 0.86f, w * 0.34f, h * 0.2f, st);
    drawText(c, ctx.bold, suitGlyph(suit), int(h * 0.16f), w * 0.8f, h * 0.7f, w * 0.3f, h * 0.16f, st);
    if (rank >= 11 && rank <= 13) {
        // Court cards: a tinted panel behind the big letter.
        c.roundRect(w * 0.3f, h * 0.2f, w * 0.4f, h * 0.6f, 5, red ? Rgba{0xFF, 0xEB, 0xEE, 255} : Rgba{0xE8, 0xEA, 0xF6, 255});
        c.roundRectStroke(w * 0.3f, h * 0.2f, w * 0.4f, h * 0.6f, 5, 1.5f, ink);
        drawText(c, ctx.bold, r, int(h * 0.34f), w / 2, h * 0.42f, w * 0.36f, h * 0.34f, st);
        drawText(c, ctx.bold, suitGlyph(suit), int(h * 0.18f), w / 2, h * 0.66f, w * 0.36f, h * 0.2f, st);
    } else {
        drawText(c, ctx.bold, suitGlyph(suit), int(h * 0.48f), w / 2, h / 2, w * 0.5f, h * 0.5f, st);
    }
}

void paintCardBack(const Entry& e, Canvas& c, PaintContext& ctx) {
    float w = float(c.width()), h = float(c.height());
    Rgba back = colourOption(e, "fill", Rgba{0x28, 0x35, 0x93, 255});
    cardBase(c, Rgba{0xFF, 0xFF, 0xFF, 255});
    float m = w * 0.08f;
    c.roundRect(m, m, w - 2 * m, h - 2 * m - 1, w * 0.08f, back);
    // A lattice of small diamonds.
    for (float y = m + 6; y < h - m - 4; y += 10) {
        for (float x = m + 6; x < w - m - 4; x += 10) {
            c.polygon({{x, y - 3}, {x + 3, y}, {x, y + 3}, {x - 3, y}}, shade(back, 0.25f));
        }
    }
    c.roundRectStroke(m + 3, m + 3, w - 2 * m - 6, h - 2 * m - 7, w * 0.06f, 1.5f, Rgba{0xFF, 0xD5, 0x4F, 255});
    c.circle(w / 2, h / 2, w * 0.2f, Rgba{0xFF, 0xD5, 0x4F, 255});
    TextStyle st;
    st.colour = back;
    st.shadow = Rgba{0, 0, 0, 0};
    drawText(c, ctx.bold, "Q", int(w * 0.3f), w / 2, h / 2, w * 0.3f, w * 0.3f, st);
}

}  // namespace artpack
