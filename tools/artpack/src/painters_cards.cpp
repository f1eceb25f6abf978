// Painters for the gamble's playing cards: 52 faces (suit=1..4 as spades, hearts, clubs,
// diamonds; rank=2..14 with 11 to 14 as J, Q, K, A) with corner indices, suit pips in the
// standard layouts and drawn court figures, and the patterned card back.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "drawing.h"
#include "painters.h"

namespace artpack {

namespace {

const Rgba kRed{0xC6, 0x28, 0x28, 255};
const Rgba kBlack{0x21, 0x21, 0x21, 255};
const Rgba kGold{0xF9, 0xA8, 0x25, 255};
const Rgba kBlue{0x15, 0x65, 0xC0, 255};

std::string rankText(int rank) {
    switch (rank) {
        case 11: return "J";
        case 12: return "Q";
        case 13: return "K";
        case 14: return "A";
        default: return std::to_string(rank);
    }
}

// A suit pip of height s centred at (x, y), upside down when flipped.
void pipPath(cairo_t* cr, int suit, double x, double y, double s, bool flipped) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s / 2, (flipped ? -s : s) / 2);  // the shapes span -1..1
    cairo_new_sub_path(cr);
    switch (suit) {
        case 2:  // heart
            cairo_move_to(cr, 0, 1);
            cairo_curve_to(cr, -0.4, 0.55, -1, 0.2, -1, -0.35);
            cairo_curve_to(cr, -1, -0.95, -0.2, -1.1, 0, -0.55);
            cairo_curve_to(cr, 0.2, -1.1, 1, -0.95, 1, -0.35);
            cairo_curve_to(cr, 1, 0.2, 0.4, 0.55, 0, 1);
            break;
        case 4:  // diamond
            cairo_move_to(cr, 0, -1);
            cairo_curve_to(cr, 0.3, -0.6, 0.55, -0.3, 0.78, 0);
            cairo_curve_to(cr, 0.55, 0.3, 0.3, 0.6, 0, 1);
            cairo_curve_to(cr, -0.3, 0.6, -0.55, 0.3, -0.78, 0);
            cairo_curve_to(cr, -0.55, -0.3, -0.3, -0.6, 0, -1);
            break;
        case 1:  // spade
            cairo_move_to(cr, 0, -1);
            cairo_curve_to(cr, 0.35, -0.55, 1, -0.25, 1, 0.25);
            cairo_curve_to(cr, 1, 0.75, 0.35, 0.8, 0.1, 0.45);
            cairo_curve_to(cr, 0.12, 0.75, 0.3, 0.95, 0.45, 1);
            cairo_line_to(cr, -0.45, 1);
            cairo_curve_to(cr, -0.3, 0.95, -0.12, 0.75, -0.1, 0.45);
            cairo_curve_to(cr, -0.35, 0.8, -1, 0.75, -1, 0.25);
            cairo_curve_to(cr, -1, -0.25, -0.35, -0.55, 0, -1);
            break;
        default:  // club
            cairo_arc(cr, 0, -0.5, 0.45, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, -0.52, 0.18, 0.45, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.52, 0.18, 0.45, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, -0.14, 0.1);
            cairo_curve_to(cr, -0.12, 0.6, -0.3, 0.9, -0.45, 1);
            cairo_line_to(cr, 0.45, 1);
            cairo_curve_to(cr, 0.3, 0.9, 0.12, 0.6, 0.14, 0.1);
            break;
    }
    cairo_close_path(cr);
    cairo_restore(cr);
}

void pip(cairo_t* cr, int suit, double x, double y, double s, bool flipped, Rgba ink) {
    pipPath(cr, suit, x, y, s, flipped);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    useSource(cr, linearGradient(x - s / 2, y - s / 2, x + s / 2, y + s / 2, {{0.0, shade(ink, 0.25f)}, {1.0, shade(ink, -0.2f)}}));
    cairo_fill(cr);
}

// Pip centres in the standard layouts, on a grid of columns 0..2 and rows 0..6 (rows 0 and 6
// are the top and bottom pips, 3 the middle).
struct GridPip {
    int col;
    float row;
};

std::vector<GridPip> layoutOf(int rank) {
    switch (rank) {
        case 2: return {{1, 0}, {1, 6}};
        case 3: return {{1, 0}, {1, 3}, {1, 6}};
        case 4: return {{0, 0}, {2, 0}, {0, 6}, {2, 6}};
        case 5: return {{0, 0}, {2, 0}, {1, 3}, {0, 6}, {2, 6}};
        case 6: return {{0, 0}, {2, 0}, {0, 3}, {2, 3}, {0, 6}, {2, 6}};
        case 7: return {{0, 0}, {2, 0}, {1, 1.5f}, {0, 3}, {2, 3}, {0, 6}, {2, 6}};
        case 8: return {{0, 0}, {2, 0}, {1, 1.5f}, {0, 3}, {2, 3}, {1, 4.5f}, {0, 6}, {2, 6}};
        case 9: return {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 3}, {0, 4}, {2, 4}, {0, 6}, {2, 6}};
        default: return {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}, {0, 4}, {2, 4}, {1, 5}, {0, 6}, {2, 6}};
    }
}

void cardFace(Canvas& c) {
    cairo_t* cr = c.cr();
    float w = float(c.width()), h = float(c.height()), r = w * 0.1f;
    roundRectPath(cr, 1, 1, w - 2, h - 3, r);
    useSource(cr, linearGradient(0, 0, w, h, {{0.0, Rgba{255, 255, 255, 255}}, {1.0, Rgba{0xF1, 0xEC, 0xE0, 255}}}));
    cairo_fill_preserve(cr);
    setColour(cr, Rgba{0x9E, 0x9E, 0x9E, 255});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    dropShadow(c, 0, 1.5f, 1.5f, Rgba{0, 0, 0, 120});
}

// One half of a court figure (the card shows it twice, the lower half turned round): head,
// headwear by rank, collar and robe in the suit's colours, and the suit pip held up.
void courtHalf(cairo_t* cr, int rank, int suit, Rgba ink, double w, double h) {
    const double cx = w / 2, mid = h / 2;
    const Rgba robe = ink.r > 100 ? kRed : kBlue, trim = kGold;
    const Rgba skin{0xFF, 0xE0, 0xB2, 255}, hair = rank == 12 ? Rgba{0xF5, 0x7F, 0x17, 255} : Rgba{0x5D, 0x40, 0x37, 255};
    // Robe: shoulders down to the middle line.
    cairo_move_to(cr, cx - 22, mid);
    cairo_curve_to(cr, cx - 22, mid - 14, cx - 16, mid - 20, cx - 8, mid - 22);
    cairo_line_to(cr, cx + 8, mid - 22);
    cairo_curve_to(cr, cx + 16, mid - 20, cx + 22, mid - 14, cx + 22, mid);
    cairo_close_path(cr);
    setColour(cr, robe);
    cairo_fill_preserve(cr);
    setColour(cr, shade(robe, -0.5f));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // A golden sash and collar.
    cairo_move_to(cr, cx - 14, mid - 19);
    cairo_line_to(cr, cx + 18, mid - 2);
    setColour(cr, trim);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 8, mid - 22);
    cairo_curve_to(cr, cx - 4, mid - 17, cx + 4, mid - 17, cx + 8, mid - 22);
    setColour(cr, Rgba{255, 255, 255, 255});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Head and hair.
    const double hy = mid - 31;
    cairo_arc(cr, cx, hy + 2, 9.5, M_PI * 0.9, M_PI * 2.1);
    setColour(cr, hair);
    cairo_fill(cr);
    cairo_arc(cr, cx, hy + 2, 7.5, 0, 2 * M_PI);
    setColour(cr, skin);
    cairo_fill_preserve(cr);
    setColour(cr, Rgba{0x8D, 0x6E, 0x63, 255});
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Eyes and mouth.
    setColour(cr, kBlack);
    cairo_arc(cr, cx - 2.8, hy + 1, 0.9, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx + 2.8, hy + 1, 0.9, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, cx - 2, hy + 5);
    cairo_line_to(cr, cx + 2, hy + 5);
    setColour(cr, kRed);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (rank == 13) {  // king: a beard and a pointed crown
        cairo_move_to(cr, cx - 6, hy + 4);
        cairo_curve_to(cr, cx - 5, hy + 12, cx + 5, hy + 12, cx + 6, hy + 4);
        setColour(cr, hair);
        cairo_fill(cr);
    }
    if (rank == 11) {  // jack: a cap with a feather
        cairo_move_to(cr, cx - 10, hy - 3);
        cairo_curve_to(cr, cx - 8, hy - 12, cx + 8, hy - 12, cx + 10, hy - 3);
        cairo_close_path(cr);
        setColour(cr, robe);
        cairo_fill(cr);
        cairo_move_to(cr, cx + 6, hy - 8);
        cairo_curve_to(cr, cx + 14, hy - 18, cx + 20, hy - 14, cx + 22, hy - 20);
        setColour(cr, trim);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else {
        const double spikes = rank == 13 ? 3 : 5, top = rank == 13 ? 12 : 8;
        cairo_move_to(cr, cx - 9, hy - 4);
        for (int i = 0; i <= int(spikes) * 2; ++i) {
            double x = cx - 9 + 18.0 * i / (spikes * 2);
            cairo_line_to(cr, x, i % 2 ? hy - 4 - top : hy - 4 - top * 0.45);
        }
        cairo_line_to(cr, cx + 9, hy - 4);
        cairo_close_path(cr);
        useSource(cr, linearGradient(0, hy - 4 - top, 0, hy - 4, {{0.0, Rgba{0xFF, 0xF5, 0x9D, 255}}, {1.0, kGold}}));
        cairo_fill_preserve(cr);
        setColour(cr, shade(kGold, -0.5f));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    // The suit, held beside the figure.
    pip(cr, suit, cx - 15, mid - 12, 9, false, ink);
}

// face=W,H: the card is painted W x H at the top middle of its picture, the rest left clear
// (room below a row of cards for the words the game writes under them).
void paintOnFace(const Entry& e, Canvas& c, PaintContext& ctx, void (*painter)(const Entry&, Canvas&, PaintContext&)) {
    float face[2] = {0, 0};
    if (numbersOption(e, "face", face, 2) != 2 || face[0] < 8 || face[1] < 8 || face[0] > float(c.width()) ||
        face[1] > float(c.height())) {
        painter(e, c, ctx);
        return;
    }
    Canvas inner(static_cast<int>(face[0]), static_cast<int>(face[1]));
    painter(e, inner, ctx);
    c.draw(inner, (c.width() - inner.width()) / 2, 0);
}

void paintCardPicture(const Entry& e, Canvas& c, PaintContext& ctx);
void paintCardBackPicture(const Entry& e, Canvas& c, PaintContext& ctx);

}  // namespace

void paintCard(const Entry& e, Canvas& c, PaintContext& ctx) { paintOnFace(e, c, ctx, paintCardPicture); }
void paintCardBack(const Entry& e, Canvas& c, PaintContext& ctx) { paintOnFace(e, c, ctx, paintCardBackPicture); }

namespace {

void paintCardPicture(const Entry& e, Canvas& c, PaintContext& ctx) {
    int suit = std::clamp(e.intOption("suit", 1), 1, 4), rank = std::clamp(e.intOption("rank", 2), 2, 14);
    const Rgba ink = (suit == 2 || suit == 4) ? kRed : kBlack;
    const float w = float(c.width()), h = float(c.height());
    cairo_t* cr = c.cr();
    cardFace(c);
    // Corner indices: rank over a small pip, top left and (turned) bottom right.
    TextStyle st;
    st.colour = ink;
    st.sheen = false;
    const std::string r = rankText(rank);
    for (int corner = 0; corner < 2; ++corner) {
        cairo_save(cr);
        if (corner == 1) {
            cairo_translate(cr, w, h - 2);
            cairo_rotate(cr, M_PI);
        }
        drawText(c, ctx.display, r, int(h * 0.16f), w * 0.13f, h * 0.11f, w * 0.24f, h * 0.15f, st);
        pip(cr, suit, w * 0.13f, h * 0.24f, h * 0.085f, false, ink);
        cairo_restore(cr);
    }
    if (rank == 14) {
        pip(cr, suit, w / 2, h / 2, h * 0.36f, false, ink);
        return;
    }
    if (rank >= 11) {
        // The court frame with its figure, mirrored about the middle.
        const double fx = w * 0.24, fy = h * 0.1, fw = w * 0.52, fh = h * 0.8 - 2;
        roundRectPath(cr, fx, fy, fw, fh, 3);
        setColour(cr, Rgba{0xFF, 0xF8, 0xE1, 255});
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        for (int half = 0; half < 2; ++half) {
            cairo_save(cr);
            if (half == 1) {
                cairo_translate(cr, w, h - 2);
                cairo_rotate(cr, M_PI);
            }
            cairo_translate(cr, 0, -1);
            courtHalf(cr, rank, suit, ink, w, h - 2);
            cairo_restore(cr);
        }
        cairo_restore(cr);
        setColour(cr, ink);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        return;
    }
    // Pips on the standard grid inside the indices.
    const double left = w * 0.33, right = w * 0.67, top = h * 0.17, bottom = h * 0.8;
    const double s = h * (rank >= 9 ? 0.13 : 0.15);
    for (const GridPip& p : layoutOf(rank)) {
        double x = left + (right - left) * p.col / 2.0;
        double y = top + (bottom - top) * p.row / 6.0;
        pip(cr, suit, x, y, s, p.row > 3, ink);
    }
}

// cardback: a framed lattice in fill= (deep blue by default) with a golden rosette; no letter
// or figure, so a face-down card never reads as a rank.
void paintCardBackPicture(const Entry& e, Canvas& c, PaintContext&) {
    const float w = float(c.width()), h = float(c.height());
    const Rgba back = colourOption(e, "fill", Rgba{0x1A, 0x3A, 0x8C, 255});
    cairo_t* cr = c.cr();
    cardFace(c);
    const double m = w * 0.08;
    roundRectPath(cr, m, m, w - 2 * m, h - 2 * m - 2, w * 0.06);
    useSource(cr, linearGradient(0, 0, w, h, {{0.0, shade(back, 0.2f)}, {1.0, shade(back, -0.25f)}}));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // A diagonal lattice of fine lines and dots at the crossings.
    setColour(cr, withAlpha(shade(back, 0.45f), 200));
    cairo_set_line_width(cr, 0.9);
    for (double d = -h; d < w + h; d += 8) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_move_to(cr, d + h, 0);
        cairo_line_to(cr, d, h);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    roundRectPath(cr, m + 3, m + 3, w - 2 * m - 6, h - 2 * m - 8, w * 0.04);
    setColour(cr, Rgba{0xFF, 0xD5, 0x4F, 255});
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // The rosette: an eight-pointed star on a ring.
    const double cx = w / 2, cy = (h - 2) / 2;
    cairo_arc(cr, cx, cy, w * 0.22, 0, 2 * M_PI);
    setColour(cr, shade(back, -0.3f));
    cairo_fill_preserve(cr);
    setColour(cr, Rgba{0xFF, 0xD5, 0x4F, 255});
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    starPath(cr, cx, cy, w * 0.19, w * 0.08, 8);
    useSource(cr, radialGradient(cx, cy, 0, cx - 3, cy - 3, w * 0.2, {{0.0, Rgba{0xFF, 0xF8, 0xE1, 255}}, {1.0, Rgba{0xF9, 0xA8, 0x25, 255}}}));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, w * 0.04, 0, 2 * M_PI);
    setColour(cr, shade(back, -0.3f));
    cairo_fill(cr);
}

}  // namespace

}  // namespace artpack
