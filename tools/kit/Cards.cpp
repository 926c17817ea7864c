// The cards: faces in card byte order (1-13 diamonds, 14-26 clubs, 27-39
// hearts, 40-52 spades, each A to K; 53 small joker, 54 big joker), the
// back as frame 54, small faces for card strips, the faces turned on their
// sides, and the layers drawn over and under a card.
#include "tools/kit/Art.h"

#include <cmath>

namespace kvkit {

namespace {

const Rgb kRed = Hex(0xC8102E);
const Rgb kBlack = Hex(0x1A1A1A);
const Rgb kGold = Hex(0xE0A82E);
const Rgb kSkin = Hex(0xF6D3AE);
// Indexed by rank - 1, so the ace (rank 1) is entry 0 and the king (rank 13) entry 12. A rank
// outside 1 to 13 reads past the table.
const char* const kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

constexpr int kW = 70, kH = 90;        // a face
constexpr int kSmallW = 26, kSmallH = 34;

Rgb SuitColour(int suit) { return IsRedSuit(suit) ? kRed : kBlack; }

// The rank centred on x with its baseline at y; "10" narrowed to fit.
void RankText(cairo_t* cr, int rank, double x, double y, const TextStyle& style)
{
    cairo_save(cr);
    // Moving the origin to x before scaling keeps the text centred there: DrawText is then given
    // 0, which the narrowing leaves in place. Scaling without the move would also scale x, and a
    // "10" meant for 8.5 would land near 6.5.
    cairo_translate(cr, x, 0);
    if (rank == 10) cairo_scale(cr, 0.77, 1);
    DrawText(cr, kRanks[rank - 1], 0, y, Align::Centre, style);
    cairo_restore(cr);
}

// Leaves the context with an empty path, since the last stroke consumes it, so callers can start
// their own shapes at once. The half-pixel inset puts the centre of the 1 pixel outline at 0.5 and
// its ink on the whole pixel from 0 to 1; with the path at 0 half the line would fall off the
// picture and the rest would blur.
void CardBase(cairo_t* cr, double w, double h, double r)
{
    RoundRect(cr, 0.5, 0.5, w - 1, h - 1, r);
    VerticalGradient(cr, 0, h, Hex(0xFFFEFA), Hex(0xF1ECDF));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Hex(0x7A7A7A));
    cairo_stroke(cr);
}

// The corner index: rank over a small suit, at the top left; the caller
// turns the context for the opposite corner.
void CornerIndex(cairo_t* cr, int rank, int suit)
{
    TextStyle t;
    t.bold = true;
    t.fill = SuitColour(suit);
    // A "10" gets a smaller size here and is narrowed again in RankText, because both digits must
    // share the narrow corner with the suit below, centred on the same x of 8.5.
    t.size = rank == 10 ? 13 : 15;
    RankText(cr, rank, 8.5, 15, t);
    DrawSuit(cr, suit, 8.5, 23, 9);
}

// Places the suits of a number card from a table of fractions, so the spacing can be changed
// through the four edge values alone. The table is indexed by rank and ends at 10; Face sends only
// ranks 2 to 10 here, and the two empty entries at the front exist to keep index and rank equal.
void Pips(cairo_t* cr, int rank, int suit)
{
    struct P {
        double x, y;
    };
    static const std::vector<std::vector<P>> layouts = {
        {},
        {},
        {{0.5, 0}, {0.5, 1}},
        {{0.5, 0}, {0.5, 0.5}, {0.5, 1}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5, 0.5}},
        {{0, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {1, 1}, {0.5, 0.25}},
        {{0, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {1, 1}, {0.5, 0.25}, {0.5, 0.75}},
        {{0, 0}, {1, 0}, {0, 1.0 / 3}, {1, 1.0 / 3}, {0, 2.0 / 3}, {1, 2.0 / 3}, {0, 1}, {1, 1}, {0.5, 0.5}},
        {{0, 0}, {1, 0}, {0, 1.0 / 3}, {1, 1.0 / 3}, {0, 2.0 / 3}, {1, 2.0 / 3}, {0, 1}, {1, 1},
         {0.5, 1.0 / 6}, {0.5, 5.0 / 6}},
    };
    // The pip centres span x 25 to 45 and y 17 to 73, between the two corner indexes. The odd pip
    // of a seven, {0.5, 0.25}, lands at x = 25 + 20 * 0.5 = 35 and y = 17 + 56 * 0.25 = 31, midway
    // between the first two rows.
    const double x0 = 25, x1 = 45, y0 = 17, y1 = 73;
    for (const P& p : layouts[static_cast<size_t>(rank)]) {
        const double cx = x0 + (x1 - x0) * p.x, cy = y0 + (y1 - y0) * p.y;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The test is strict, so a pip exactly on the middle row, such as the centre of a five,
        // stays upright. The turn is about the pip's own centre, because the origin was moved
        // there first.
        if (p.y > 0.5) cairo_rotate(cr, M_PI);  // the lower half upside down, as printed cards are
        DrawSuit(cr, suit, 0, 0, 13);
        cairo_restore(cr);
    }
}

// Draws headgear that ends at top + 8. CourtFigure passes 15, so the lower edge is at 23 and just
// overlaps the head, whose circle starts at 30 - 7.5 = 22.5. A rank other than 12 or 13 gets the
// jack's cap.
void Crown(cairo_t* cr, double cx, double top, int rank)
{
    SetColour(cr, kGold);
    if (rank == 13) {  // king: a crown of three points
        cairo_move_to(cr, cx - 8, top + 8);
        cairo_line_to(cr, cx - 8, top + 1);
        cairo_line_to(cr, cx - 4, top + 5);
        cairo_line_to(cr, cx, top - 1);
        cairo_line_to(cr, cx + 4, top + 5);
        cairo_line_to(cr, cx + 8, top + 1);
        cairo_line_to(cr, cx + 8, top + 8);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (rank == 12) {  // queen: a small tiara of arcs
        // Cairo angles grow clockwise on the screen because y points down, so the arc from pi to 2
        // pi is the upper half of the circle. Closing the path adds the flat lower edge.
        cairo_arc(cr, cx, top + 8, 8, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        cairo_fill(cr);
        SetColour(cr, kRed);
        cairo_arc(cr, cx, top + 3, 1.6, 0, 2 * M_PI);
        cairo_fill(cr);
    } else {  // jack: a flat cap with a feather
        RoundRect(cr, cx - 9, top + 3, 18, 5, 2);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.5);
        SetColour(cr, kRed);
        cairo_move_to(cr, cx + 5, top + 4);
        cairo_curve_to(cr, cx + 10, top, cx + 12, top - 1, cx + 14, top + 2);
        cairo_stroke(cr);
    }
}

// Paints from back to front in fixed coordinates for a 70 x 90 face: frame, robe, head, hair,
// headgear, then the chest badge. Later parts cover earlier ones, so the order matters: the hair
// must follow the skin, and the badge must follow the gold trim that runs through its place.
void CourtFigure(cairo_t* cr, int rank, int suit)
{
    const Rgb colour = SuitColour(suit);
    // The frame of the picture.
    RoundRect(cr, 15.5, 8.5, 39, 73, 3);
    SetColour(cr, Lighter(colour, 0.88));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetColour(cr, colour);
    cairo_stroke(cr);
    // Body: a robe with a gold trim.
    cairo_move_to(cr, 22, 58);
    cairo_curve_to(cr, 22, 44, 27, 39, 35, 39);
    cairo_curve_to(cr, 43, 39, 48, 44, 48, 58);
    cairo_close_path(cr);
    VerticalGradient(cr, 39, 58, Lighter(colour, 0.2), Darker(colour, 0.2));
    cairo_fill(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 35, 40);
    cairo_line_to(cr, 35, 58);
    cairo_stroke(cr);
    // Head, hair, eyes.
    cairo_arc(cr, 35, 30, 7.5, 0, 2 * M_PI);
    SetColour(cr, kSkin);
    cairo_fill_preserve(cr);
    SetColour(cr, Darker(kSkin, 0.4));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    SetColour(cr, rank == 12 ? Hex(0x8A4B14) : Hex(0x3B2A1A));
    // The arc is filled without being closed, and cairo joins its ends with a straight chord. That
    // makes a cap of hair down to about y 27.8, which stays clear of the eyes, whose tops are at
    // 29.6.
    cairo_arc(cr, 35, 29, 7.8, M_PI * 1.05, M_PI * 1.95);
    cairo_fill(cr);
    SetColour(cr, kBlack);
    cairo_arc(cr, 32.5, 30.5, 0.9, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 37.5, 30.5, 0.9, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, Hex(0xA0404A));
    cairo_arc(cr, 35, 32.5, 2.2, 0.15 * M_PI, 0.85 * M_PI);
    cairo_stroke(cr);
    if (rank == 13) {  // the king's beard
        SetColour(cr, Hex(0x5A3A1A));
        cairo_move_to(cr, 30, 34);
        cairo_curve_to(cr, 31, 40, 39, 40, 40, 34);
        cairo_curve_to(cr, 37, 36, 33, 36, 30, 34);
        cairo_fill(cr);
    }
    Crown(cr, 35, 15, rank);
    // The suit on the chest, and the big letter below.
    cairo_arc(cr, 35, 50, 5.5, 0, 2 * M_PI);
    SetColour(cr, Hex(0xFFFDF5));
    cairo_fill(cr);
    DrawSuit(cr, suit, 35, 50, 7);
    TextStyle big;
    big.bold = true;
    big.size = 17;
    big.fill = colour;
    DrawText(cr, kRanks[rank - 1], 35, 77, Align::Centre, big);
}

// Every position and radius is a multiple of s around (cx, cy), so the head scales as a whole; the
// outline widths are fixed. With the 13 that Joker passes, the middle hat point is at 40 - 1.55 *
// 13, about y 19.9. The flag big switches from greys to colours and changes no shape.
void JesterFace(cairo_t* cr, double cx, double cy, double s, bool big)
{
    const Rgb a = big ? kRed : Hex(0x303030);
    const Rgb b = big ? Hex(0x2050C0) : Hex(0x8A8A8A);
    const Rgb bell = big ? kGold : Hex(0xC8C8C8);
    // Hat of three points with bells.
    const double pts[3][2] = {{-1.25, -1.05}, {0, -1.55}, {1.25, -1.05}};
    // The three points share one base line at cy - 0.35 * s. The face is drawn after them and
    // reaches up to cy - 0.62 * s, so it covers the middle of that base and the hat seems to sit
    // on the head.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, cx - 0.8 * s, cy - 0.35 * s);
        cairo_line_to(cr, cx + pts[i][0] * s, cy + pts[i][1] * s);
        cairo_line_to(cr, cx + 0.8 * s, cy - 0.35 * s);
        cairo_close_path(cr);
        SetColour(cr, i == 1 ? b : a);
        cairo_fill(cr);
        cairo_arc(cr, cx + pts[i][0] * s, cy + pts[i][1] * s, 0.14 * s, 0, 2 * M_PI);
        SetColour(cr, bell);
        cairo_fill(cr);
    }
    // Face.
    cairo_arc(cr, cx, cy + 0.1 * s, 0.72 * s, 0, 2 * M_PI);
    SetColour(cr, big ? kSkin : Hex(0xEDEDED));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Hex(0x404040));
    cairo_stroke(cr);
    SetColour(cr, Hex(0x202020));
    cairo_arc(cr, cx - 0.27 * s, cy, 0.08 * s, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx + 0.27 * s, cy, 0.08 * s, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, big ? kRed : Hex(0x202020));
    cairo_arc(cr, cx, cy + 0.2 * s, 0.38 * s, 0.15 * M_PI, 0.85 * M_PI);
    cairo_stroke(cr);
    // Ruff collar.
    for (int i = -2; i <= 2; ++i) {
        cairo_arc(cr, cx + i * 0.3 * s, cy + 0.95 * s, 0.2 * s, 0, 2 * M_PI);
        // The low bit gives alternating colours also for negative i: -1 & 1 is 1, as for +1, so
        // the collar runs b, a, b, a, b from left to right.
        SetColour(cr, (i & 1) ? a : b);
        cairo_fill(cr);
    }
}

void Joker(cairo_t* cr, bool big)
{
    CardBase(cr, kW, kH, 5);
    TextStyle t;
    t.bold = true;
    t.size = 9.5;
    t.fill = big ? kRed : kBlack;
    const char* letters[] = {"J", "O", "K", "E", "R"};
    for (int i = 0; i < 5; ++i) DrawText(cr, letters[i], 7.5, 12 + i * 9.5, Align::Centre, t);
    cairo_save(cr);
    // Half a turn about the card's centre, done by moving the origin to the far corner first. A
    // letter at (7.5, 12) then appears at (62.5, 78), upside down, and the same loop serves both
    // edges.
    cairo_translate(cr, kW, kH);
    cairo_rotate(cr, M_PI);
    for (int i = 0; i < 5; ++i) DrawText(cr, letters[i], 7.5, 12 + i * 9.5, Align::Centre, t);
    cairo_restore(cr);
    JesterFace(cr, 37, 40, 13, big);
    TextStyle name;
    name.bold = true;
    name.size = 13;
    name.fill = big ? kRed : kBlack;
    DrawText(cr, big ? "大王" : "小王", 38, 79, Align::Centre, name);
}

// Serves both card sizes. Widths above 40 get the wider margin, the coarser lattice and the
// emblem; the 26 pixel card gets finer lines and no emblem, for which a ring of radius 15 would be
// too large.
void Back(cairo_t* cr, double w, double h, double r)
{
    RoundRect(cr, 0.5, 0.5, w - 1, h - 1, r);
    SetColour(cr, Hex(0xFAFAFA));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Hex(0x707070));
    cairo_stroke(cr);
    const double m = w > 40 ? 4 : 2;
    RoundRect(cr, m, m, w - 2 * m, h - 2 * m, r * 0.6);
    VerticalGradient(cr, 0, h, Hex(0x2D58B8), Hex(0x163580));
    cairo_fill_preserve(cr);
    // The clip keeps the lattice inside the rounded panel and is undone only by the matching
    // restore. Without the pair, whatever is drawn next on the same canvas would be cut to this
    // panel too.
    cairo_save(cr);
    cairo_clip(cr);
    // A lattice of thin diagonals.
    cairo_set_line_width(cr, w > 40 ? 1 : 0.6);
    SetColour(cr, Hex(0x6F95E0, 0.55));
    const double step = w > 40 ? 7 : 4;
    // Each line runs h pixels sideways over the height h, so the loop must start at -h: those
    // first diagonals only enter the card near its left edge. Starting at 0 would leave triangles
    // without lattice on the left.
    for (double d = -h; d < w + h; d += step) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_move_to(cr, d, h);
        cairo_line_to(cr, d + h, 0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    if (w > 40) {
        // The emblem: four suits around a ring.
        cairo_arc(cr, w / 2, h / 2, 15, 0, 2 * M_PI);
        SetColour(cr, Hex(0xF4EBD0));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        SetColour(cr, kGold);
        cairo_stroke(cr);
        const double off[4][2] = {{0, -7}, {7, 0}, {0, 7}, {-7, 0}};
        for (int s = 0; s < 4; ++s) DrawSuit(cr, s, w / 2 + off[s][0], h / 2 + off[s][1], 8);
    }
}

// Takes bytes 1 to 55, with 55 standing for the back. The back and the jokers must be tested
// before the division: byte 53 would otherwise give suit 4, rank 1 and come out as an ace of
// spades through the default case of SuitPath.
void Face(cairo_t* cr, int byte)
{
    if (byte == 55) {
        Back(cr, kW, kH, 5);
        return;
    }
    if (byte >= 53) {
        Joker(cr, byte == 54);
        return;
    }
    // Both values come from the byte less one, as bytes start at 1. Byte 27 gives 26 / 13 = 2 and
    // 26 % 13 + 1 = 1, the ace of hearts; byte 52 gives suit 3 and rank 13, the king of spades.
    const int suit = (byte - 1) / 13, rank = (byte - 1) % 13 + 1;
    CardBase(cr, kW, kH, 5);
    CornerIndex(cr, rank, suit);
    cairo_save(cr);
    // The same half turn as on the joker: the rank drawn at (8.5, 15) appears at (61.5, 75),
    // upside down. The restore matters, since the middle of the card is drawn upright afterwards.
    cairo_translate(cr, kW, kH);
    cairo_rotate(cr, M_PI);
    CornerIndex(cr, rank, suit);
    cairo_restore(cr);
    if (rank == 1) {
        DrawSuit(cr, suit, 35, 45, suit == 3 ? 34 : 28);
    } else if (rank >= 11) {
        CourtFigure(cr, rank, suit);
    } else {
        Pips(cr, rank, suit);
    }
}

// Uses the same byte order as Face but its own layout: one index at the top left and a larger suit
// at the lower right, as 26 x 34 pixels have no room for pips or a second corner.
void SmallFace(cairo_t* cr, int byte)
{
    if (byte == 55) {
        Back(cr, kSmallW, kSmallH, 3);
        return;
    }
    CardBase(cr, kSmallW, kSmallH, 3);
    TextStyle t;
    t.bold = true;
    t.size = 12;
    if (byte >= 53) {
        t.fill = byte == 54 ? kRed : kBlack;
        t.size = 15;
        DrawText(cr, "王", 13, 22, Align::Centre, t);
        // The copy takes over the colour and weight set above, so the small character always
        // matches the large one; only its size differs.
        TextStyle k = t;
        k.size = 7;
        DrawText(cr, byte == 54 ? "大" : "小", 6, 9, Align::Centre, k);
        return;
    }
    const int suit = (byte - 1) / 13, rank = (byte - 1) % 13 + 1;
    t.fill = SuitColour(suit);
    RankText(cr, rank, 7, 12, t);
    DrawSuit(cr, suit, 7, 19, 7);
    DrawSuit(cr, suit, 17, 25, 12);
}

// Over the card the user points at while cards are dragged: a bar with an
// arrow at the left edge, where the dragged cards will go.
void DropCursor(cairo_t* cr, int w, int h, bool sideways)
{
    RoundRect(cr, 1, 1, w - 2, h - 2, 5);
    SetColour(cr, Hex(0x38D060, 0.28));
    cairo_fill(cr);
    SetColour(cr, Hex(0x18A040));
    // The sizes passed in are those of the card as it lies, so a sideways card has w 90 and h 70.
    // There the bar runs along the top edge and the arrow points down, in place of a bar at the
    // left with an arrow to the right.
    if (!sideways) {
        cairo_rectangle(cr, 1, 6, 4, h - 12);
        cairo_fill(cr);
        cairo_move_to(cr, 5, h / 2.0 - 8);
        cairo_line_to(cr, 15, h / 2.0);
        cairo_line_to(cr, 5, h / 2.0 + 8);
    } else {
        cairo_rectangle(cr, 6, 1, w - 12, 4);
        cairo_fill(cr);
        cairo_move_to(cr, w / 2.0 - 8, 5);
        cairo_line_to(cr, w / 2.0, 15);
        cairo_line_to(cr, w / 2.0 + 8, 5);
    }
    // Each branch leaves its arrow as an open path of three points, which is closed and filled
    // here in the colour set before the branch.
    cairo_close_path(cr);
    cairo_fill(cr);
}

void Shadow(cairo_t* cr, int w, int h)
{
    // Four nested rectangles at 9 percent black build a soft edge: the outermost pixel gets one
    // layer, the middle all four, which add up to 1 - 0.91^4, about 31 percent. More steps would
    // make the edge wider and the middle darker.
    for (int i = 0; i < 4; ++i) {
        RoundRect(cr, i, i, w - 2 * i, h - 2 * i, 6);
        SetColour(cr, Rgb{0, 0, 0, 0.09});
        cairo_fill(cr);
    }
}

void Tint(cairo_t* cr, int w, int h)
{
    RoundRect(cr, 0, 0, w, h, 4);
    SetColour(cr, Hex(0x1C4FD8));
    cairo_fill(cr);
}

void Glow(cairo_t* cr, int w, int h)
{
    // A warm ring around the card: 6 pixels outside it, fading outwards.
    for (int i = 0; i < 6; ++i) {
        RoundRect(cr, i + 0.5, i + 0.5, w - 2 * i - 1, h - 2 * i - 1, 10 - i);
        cairo_set_line_width(cr, 1.2);
        SetColour(cr, Hex(0xFFD040, 0.12 + 0.14 * i));
        cairo_stroke(cr);
    }
    RoundRect(cr, 5.5, 5.5, w - 11, h - 11, 5);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, Hex(0xFFF0A0, 0.95));
    cairo_stroke(cr);
}

} // namespace

bool IsRedSuit(int suit) { return suit == 0 || suit == 2; }

// Adds the outline to the current path without colouring it, so the caller chooses fill and
// colour. The shape is designed in a box from -0.5 to 0.5 and scaled by size. Cairo stores path
// points already transformed and does not save the path with the state, so the restore at the end
// drops the scale but keeps the outline. A path left open by the caller would be painted along
// with it.
void SuitPath(cairo_t* cr, int suit, double cx, double cy, double size)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    switch (suit) {
    case 0:  // diamond
        cairo_move_to(cr, 0, -0.5);
        cairo_line_to(cr, 0.38, 0);
        cairo_line_to(cr, 0, 0.5);
        cairo_line_to(cr, -0.38, 0);
        cairo_close_path(cr);
        break;
    case 1:  // club
        // Without a new sub-path, cairo_arc would draw a straight line from the current point to
        // the start of the circle. The circles, the patch between them and the stem overlap and
        // all run clockwise on the screen, so the default winding rule fills them as one shape;
        // turning one round would cut holes.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, -0.25, 0.22, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, -0.24, 0.07, 0.22, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.24, 0.07, 0.22, 0, 2 * M_PI);
        cairo_move_to(cr, -0.1, -0.05);
        cairo_line_to(cr, 0.1, -0.05);
        cairo_line_to(cr, 0.1, 0.1);
        cairo_line_to(cr, -0.1, 0.1);
        cairo_close_path(cr);
        cairo_move_to(cr, 0, 0.02);
        cairo_curve_to(cr, 0.02, 0.3, 0.08, 0.42, 0.18, 0.5);
        cairo_line_to(cr, -0.18, 0.5);
        cairo_curve_to(cr, -0.08, 0.42, -0.02, 0.3, 0, 0.02);
        cairo_close_path(cr);
        break;
    case 2:  // heart
        cairo_move_to(cr, 0, 0.5);
        cairo_curve_to(cr, -0.1, 0.38, -0.5, 0.12, -0.5, -0.15);
        cairo_curve_to(cr, -0.5, -0.38, -0.32, -0.5, -0.22, -0.5);
        cairo_curve_to(cr, -0.1, -0.5, 0, -0.42, 0, -0.3);
        cairo_curve_to(cr, 0, -0.42, 0.1, -0.5, 0.22, -0.5);
        cairo_curve_to(cr, 0.32, -0.5, 0.5, -0.38, 0.5, -0.15);
        cairo_curve_to(cr, 0.5, 0.12, 0.1, 0.38, 0, 0.5);
        cairo_close_path(cr);
        break;
    // Takes every suit value other than 0, 1 and 2, so an out of range suit is drawn as a spade.
    default:  // spade
        cairo_move_to(cr, 0, -0.5);
        cairo_curve_to(cr, -0.1, -0.38, -0.48, -0.15, -0.48, 0.1);
        cairo_curve_to(cr, -0.48, 0.3, -0.32, 0.38, -0.2, 0.38);
        cairo_curve_to(cr, -0.1, 0.38, -0.04, 0.33, -0.02, 0.28);
        cairo_curve_to(cr, -0.04, 0.4, -0.1, 0.47, -0.18, 0.5);
        cairo_line_to(cr, 0.18, 0.5);
        cairo_curve_to(cr, 0.1, 0.47, 0.04, 0.4, 0.02, 0.28);
        cairo_curve_to(cr, 0.04, 0.33, 0.1, 0.38, 0.2, 0.38);
        cairo_curve_to(cr, 0.32, 0.38, 0.48, 0.3, 0.48, 0.1);
        cairo_curve_to(cr, 0.48, -0.15, 0.1, -0.38, 0, -0.5);
        cairo_close_path(cr);
        break;
    }
    cairo_restore(cr);
}

// Needs an empty path on entry, because the fill paints everything gathered so far, and leaves an
// empty one behind. The colour set here stays on the context for the caller.
void DrawSuit(cairo_t* cr, int suit, double cx, double cy, double size)
{
    SuitPath(cr, suit, cx, cy, size);
    SetColour(cr, SuitColour(suit));
    cairo_fill(cr);
}

void AddCards(Kit& kit)
{
    // The faces in a 13 x 5 grid; the last row holds the jokers and the
    // back and leaves (300, 360) free for the drop cursor.
    Canvas faces(13 * kW, 5 * kH);
    std::vector<Frame> frames;
    for (int byte = 1; byte <= 55; ++byte) {
        // Frame i shows byte i + 1. Byte 27 has i = 26 and sits at x 0, y 180; the back, byte 55,
        // has i = 54 and sits at x 140, y 360. The last row is thus used up to x 210, clear of the
        // cursor at 300.
        const int i = byte - 1;
        const int x = (i % 13) * kW, y = (i / 13) * kH;
        cairo_t* cr = faces.cr();
        cairo_save(cr);
        cairo_translate(cr, x, y);
        Face(cr, byte);
        cairo_restore(cr);
        Frame f;
        // Must equal the namespace and name given to AddTexture below, since the frames find their
        // picture by this text.
        f.texture = "game.cardface";
        f.x = x;
        f.y = y;
        f.w = kW;
        f.h = kH;
        frames.push_back(f);
    }
    cairo_save(faces.cr());
    cairo_translate(faces.cr(), 300, 360);
    DropCursor(faces.cr(), kW, kH, false);
    cairo_restore(faces.cr());
    kit.AddTexture("game", "cardface", faces);
    kit.AddAnimation("game", "cardface", frames, kW, kH);

    // The sideways faces, turned a quarter each way.
    for (int side = 0; side < 2; ++side) {
        const std::string name = side == 0 ? "cardfaceL" : "cardfaceR";
        kit.Strip("game", name, 55, kH, kW, [&](cairo_t* cr, int i, int, int) {
            // Each face is drawn upright on a canvas of its own and then painted turned, so Face
            // needs no sideways form. The lambda holds side by reference and so must run within
            // this pass of the loop.
            Canvas one(kW, kH);
            Face(one.cr(), i + 1);
            cairo_save(cr);
            if (side == 0) {
                // A turn about the origin swings the picture out of the frame, and the move brings
                // it back. Here the point (x, y) lands at (90 - y, x), so the card's top faces
                // right; the other branch gives (y, 70 - x), and its top faces left.
                cairo_translate(cr, kH, 0);
                cairo_rotate(cr, M_PI / 2);
            } else {
                cairo_translate(cr, 0, kW);
                cairo_rotate(cr, -M_PI / 2);
            }
            cairo_set_source_surface(cr, one.surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        });
    }

    // The texture of the sideways drop cursor.
    Canvas sideways(90, 430);
    cairo_save(sideways.cr());
    cairo_translate(sideways.cr(), 0, 360);
    DropCursor(sideways.cr(), kH, kW, true);
    cairo_restore(sideways.cr());
    kit.AddTexture("game", "cardface2", sideways);

    kit.Strip("game", "cardfaces", 55, kSmallW, kSmallH, [](cairo_t* cr, int i, int, int) { SmallFace(cr, i + 1); });

    AddPicture(kit, "game", "Shadows", kW, kH, [](cairo_t* cr, int, int w, int h) { Shadow(cr, w, h); });
    AddPicture(kit, "game", "ShadowsLR", kH, kW, [](cairo_t* cr, int, int w, int h) { Shadow(cr, w, h); });
    AddPicture(kit, "game", "LayerChecked", kW - 4, kH - 4, [](cairo_t* cr, int, int w, int h) { Tint(cr, w, h); });
    AddPicture(kit, "game", "LayerCheckedLR", kH - 4, kW - 4, [](cairo_t* cr, int, int w, int h) { Tint(cr, w, h); });
    // The 12 extra pixels are the six that Glow needs on each side, so the picture has to be
    // placed 6 pixels up and left of the card. The LR pictures swap width and height for cards
    // lying sideways.
    AddPicture(kit, "game", "LayerGlowBox", kW + 12, kH + 12, [](cairo_t* cr, int, int w, int h) { Glow(cr, w, h); });
    AddPicture(kit, "game", "LayerGlowBoxLR", kH + 12, kW + 12, [](cairo_t* cr, int, int w, int h) { Glow(cr, w, h); });
}

} // namespace kvkit
