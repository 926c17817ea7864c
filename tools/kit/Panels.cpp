// The table and the game's panels (backgrounds that hold their children's
// places), digits, and the signs of the seats.
#include "tools/kit/Art.h"

#include <cmath>

namespace kvkit {

namespace {

// An outline colour given without outlineAlpha stays fully transparent, so pass 1 as well to make
// it show. The outline's width isn't set here; callers that want a particular one change
// outlineWidth on the result.
TextStyle Style(double size, std::uint32_t fill, bool bold = true, std::uint32_t outline = 0, double outlineAlpha = 0)
{
    TextStyle t;
    t.size = size;
    t.bold = bold;
    t.fill = Hex(fill);
    t.outline = Hex(outline, outlineAlpha);
    return t;
}

// A badge: a rounded pill with a caption.
void Badge(cairo_t* cr, int w, int h, const Rgb& colour, const std::string& text, double size)
{
    // The panel is inset by 1 and h - 2 high, so a radius of h / 2 - 1 is half its height and the
    // ends become half circles: for h = 28 it is 26 high with radius 13.
    Panel(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1, colour, 1.2);
    TextStyle t = Style(size, 0xFFFFFF, true);
    // Replaces the transparent outline left by Style, so the caption's edge follows the badge's
    // own colour and any badge colour can be passed without choosing a second one.
    t.outline = Darker(colour, 0.6);
    t.outlineWidth = 2.4;
    DrawTextIn(cr, text, 0, 0, w, h, t);
}

// A bar of the information panel with its caption at the left.
void InfoBar(cairo_t* cr, int w, int h, const std::string& caption, double baseline)
{
    // The baseline is a parameter because the bars differ in height: the callers pass 19 for a bar
    // 28 high and 25 for one 40 high. The caption's left edge stays at x 10 in all of them.
    RoundRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
    SetColour(cr, Rgb{0.05, 0.1, 0.08, 0.7});
    cairo_fill(cr);
    DrawText(cr, caption, 10, baseline, Align::Left, Style(13, 0xF0DCA8));
}

// The strips pass their frame index as d, so frame i shows the digit i and the ten frames must
// stay in the order 0 to 9.
void Digit(cairo_t* cr, int d, int w, int h, std::uint32_t fill, std::uint32_t outline, double size)
{
    TextStyle t = Style(size, fill, true, outline, 1);
    t.outlineWidth = 2;
    DrawTextIn(cr, std::to_string(d), 0, 0, w, h, t);
}

// The bomb reaches well beyond its radius: the fuse ends at (cx + 1.15 r, cy - 1.55 r) and the
// spark adds 0.35 r around that point. With r = 50 and cy = 120 the top is at 120 - 95 = 25, so
// leave about 1.9 r above the centre and 1.5 r to its right.
void Bomb(cairo_t* cr, double cx, double cy, double r)
{
    // The small inner circle lies up and to the left of the centre, which puts the highlight
    // there; the outer circle matches the body, so the darkest colour falls on its rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.55, 0.6);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.05, 0.05, 0.08);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to its source, so dropping this one after the fill
    // releases nothing that is still in use.
    cairo_pattern_destroy(p);
    SetColour(cr, Hex(0x303038));
    cairo_rectangle(cr, cx + r * 0.35, cy - r * 1.05, r * 0.4, r * 0.3);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.5);
    SetColour(cr, Hex(0x8A6A3A));
    // The fuse starts at the middle of the cap's top edge: the cap runs from cx + 0.35 r to cx +
    // 0.75 r, and its middle is cx + 0.55 r.
    cairo_move_to(cr, cx + r * 0.55, cy - r * 1.05);
    cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.5, cx + r * 1.1, cy - r * 1.3, cx + r * 1.15, cy - r * 1.55);
    cairo_stroke(cr);
    // The spark.
    for (int i = 0; i < 8; ++i) {
        // Eight rays, 45 degrees apart, start at the fuse's end. They are gathered into one path
        // and stroked together after the loop.
        const double a = i * M_PI / 4;
        cairo_move_to(cr, cx + r * 1.15, cy - r * 1.55);
        cairo_line_to(cr, cx + r * 1.15 + std::cos(a) * r * 0.35, cy - r * 1.55 + std::sin(a) * r * 0.35);
    }
    cairo_set_line_width(cr, 2);
    SetColour(cr, Hex(0xFFD23C));
    cairo_stroke(cr);
}

} // namespace

// Single pictures go through AddPicture, and sets of frames through Kit::Strip. Texts are looked
// up in captions by keys built from the resource's name, with a suffix where a picture has
// several. The coordinates noted above the pictures are where other content is placed on them, so
// moving a line or box here means moving that content too.
void AddPanels(Kit& kit, const Captions& captions)
{
    // The table: felt under an oval rail, centred on the seats' middle line
    // (x 432 of a game area 805 wide); wide enough that shifted 30 pixels
    // right it still covers the area's left edge.
    AddPicture(kit, "game", "gamelogo", 865, 740, [&](cairo_t* cr, int, int w, int h) {
        // The gradient ends at radius 620, while the farthest corner is about 576 from its centre,
        // so the felt is still darkening at the corners and shows no ring where the gradient
        // stops.
        cairo_pattern_t* felt = cairo_pattern_create_radial(432, 360, 40, 432, 360, 620);
        cairo_pattern_add_color_stop_rgb(felt, 0, 0.17, 0.52, 0.30);
        cairo_pattern_add_color_stop_rgb(felt, 1, 0.04, 0.22, 0.12);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source(cr, felt);
        cairo_fill(cr);
        cairo_pattern_destroy(felt);
        // The circle is stretched into an oval with half axes 317 and 235. The path survives the
        // restore but the scale doesn't, so the strokes below have an even width; stroked under
        // the scale, the rail would be thicker at its sides.
        cairo_save(cr);
        cairo_translate(cr, 432, 372);
        cairo_scale(cr, 1.35, 1);
        cairo_arc(cr, 0, 0, 235, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_line_width(cr, 14);
        SetColour(cr, Hex(0x5A3A1E, 0.85));
        // Keeps the path so that the thin gold line can run along the middle of the wide brown
        // rail.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 2);
        SetColour(cr, Hex(0xD8B060, 0.8));
        cairo_stroke(cr);
        TextStyle mark = Style(54, 0xFFFFFF, true);
        // Overrides the fill given to Style with white at 6 percent, so the word is only a faint
        // mark in the felt, like the suits below it.
        mark.fill = Rgb{1, 1, 1, 0.06};
        DrawText(cr, "Kelvane", 432, 390, Align::Centre, mark);
        for (int s = 0; s < 4; ++s) {
            // The four suits stand at x 342, 402, 462 and 522, evenly about the table's middle at
            // 432.
            SuitPath(cr, s, 432 - 90 + 60 * s, 430, 26);
            SetColour(cr, Rgb{1, 1, 1, 0.06});
            cairo_fill(cr);
        }
    });
    AddPicture(kit, "game", "gametitle", 180, 22, [&](cairo_t* cr, int, int, int h) {
        DrawSuit(cr, 3, 10, h / 2.0, 16);
        TextStyle t = Style(16, 0xFFD76A, true, 0x3A1A00, 1);
        DrawText(cr, Cap(captions, "game.gametitle"), 22, 17, Align::Left, t);
    });

    // Dialogs: a warm panel that black, white and dark brown texts all
    // read on.
    AddPicture(kit, "game", "setupback", 300, 140, [&](cairo_t* cr, int, int w, int h) {
        Panel(cr, 0, 0, w, h, 10, Hex(0xC08A46), 2);
        RoundRect(cr, 6.5, 6.5, w - 13, h - 13, 7);
        cairo_set_line_width(cr, 1);
        SetColour(cr, Hex(0xFFF0C8, 0.6));
        cairo_stroke(cr);
        for (int s = 0; s < 4; ++s) {
            // One suit for each corner: s % 2 picks right over left and s < 2 picks top over
            // bottom. For s = 2 that gives (16, h - 16), the lower left.
            SuitPath(cr, s, s % 2 ? w - 16 : 16, s < 2 ? 16 : h - 16, 10);
            SetColour(cr, Hex(0x5A3410, 0.35));
            cairo_fill(cr);
        }
    });

    // The result panel: rows at y 125 + 20 i, columns at x 45 (name), 145 to
    // 295 (special multiples), 385 (score); the total multiple at (415, 72).
    AddPicture(kit, "game", "endback", 500, 280, [&](cairo_t* cr, int, int w, int h) {
        RoundRect(cr, 1, 1, w - 2, h - 2, 14);
        VerticalGradient(cr, 0, h, Hex(0x263A4E, 0.96), Hex(0x121E2C, 0.96));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        SetColour(cr, Hex(0xD8B060));
        cairo_stroke(cr);
        TextStyle title = Style(18, 0xFFE9A8, true, 0x3A2400, 1);
        DrawText(cr, Cap(captions, "game.endback.title"), w / 2.0, 28, Align::Centre, title);
        TextStyle label = Style(13, 0xBFD4E8, true);
        // Right-aligned so that a caption of any length ends at x 408, 7 pixels before the total
        // multiple.
        DrawText(cr, Cap(captions, "game.endback.5"), 408, 84, Align::Right, label);
        cairo_set_line_width(cr, 1);
        SetColour(cr, Hex(0xD8B060, 0.5));
        cairo_move_to(cr, 20, 96.5);
        cairo_line_to(cr, w - 20, 96.5);
        cairo_stroke(cr);
        // The headings' left edges, matching the columns named above. Captions 0 to 4 belong to
        // these columns, while caption 5 is the total's label drawn earlier.
        const int xs[5] = {45, 145, 210, 275, 385};
        for (int i = 0; i < 5; ++i) DrawText(cr, Cap(captions, std::string("game.endback.") + std::to_string(i)), xs[i], 115, Align::Left, label);
        for (int r = 0; r < 4; ++r) {
            // Each band is 19 high in a step of 20, which leaves a one-pixel gap. The bands start
            // at y 121, 141, 161 and 181, 4 above the row positions, and alternate in brightness
            // to guide the eye along a row.
            cairo_rectangle(cr, 24, 121 + 20 * r, w - 48, 19);
            SetColour(cr, Rgb{1, 1, 1, r % 2 ? 0.04 : 0.09});
            cairo_fill(cr);
        }
    });

    AddPicture(kit, "game", "GiftBack", 400, 260, [&](cairo_t* cr, int, int w, int h) {
        RoundRect(cr, 1, 1, w - 2, h - 2, 6);
        VerticalGradient(cr, 0, h, Hex(0xFFF8E4), Hex(0xF4E2B8));
        cairo_fill_preserve(cr);
        // The line is centred on a path 1 pixel inside the edge, so 1.5 of its 5 pixels fall
        // outside the picture and 3.5 remain visible.
        cairo_set_line_width(cr, 5);
        SetColour(cr, Hex(0xB0202A));
        cairo_stroke(cr);
        RoundRect(cr, 9.5, 9.5, w - 19, h - 19, 4);
        cairo_set_line_width(cr, 1.5);
        SetColour(cr, Hex(0xD8A838));
        cairo_stroke(cr);
        TextStyle title = Style(34, 0xC0141E, true, 0xF0C850, 1);
        DrawText(cr, Cap(captions, "game.GiftBack.title"), w / 2.0, 62, Align::Centre, title);
        TextStyle text = Style(13, 0x6A3A10, true);
        DrawText(cr, Cap(captions, "game.GiftBack.2"), w / 2.0, 98, Align::Centre, text);
        TextStyle label = Style(15, 0x5A2A08, true);
        DrawText(cr, Cap(captions, "game.GiftBack.0"), 78, 141, Align::Right, label);
        DrawText(cr, Cap(captions, "game.GiftBack.1"), 78, 191, Align::Right, label);
        cairo_set_line_width(cr, 1);
        SetColour(cr, Hex(0xB08040, 0.7));
        // Each rule lies 5 pixels under the baseline of its label (141 and 191) and starts at x
        // 80, just after the labels' right end at 78.
        for (int y : {146, 196}) {
            cairo_move_to(cr, 80, y + 0.5);
            cairo_line_to(cr, 360, y + 0.5);
        }
        cairo_stroke(cr);
        // A seal in the lower right.
        cairo_arc(cr, w - 62, h - 70, 26, 0, 2 * M_PI);
        cairo_set_line_width(cr, 3);
        SetColour(cr, Hex(0xC0141E, 0.7));
        cairo_stroke(cr);
        // The suit shares the ring's centre, (338, 190). The seal comes after the rules because
        // the lower one, at y 196, runs through it.
        DrawSuit(cr, 2, w - 62, h - 70, 22);
    });

    // The history table: titles centred at x 55, 138 and 207 on y 17, rows
    // at y 37 + 20 i.
    AddPicture(kit, "game", "historyback", kHistoryTableWidth, 120, [&](cairo_t* cr, int, int w, int h) {
        RoundRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
        SetColour(cr, Hex(0xF6EED8, 0.97));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        SetColour(cr, Hex(0x8A6A3A));
        cairo_stroke(cr);
        // The title band ends at y 27, exactly where the first rule is drawn. It starts 1 pixel
        // in, so the straight parts of the border stay uncovered.
        cairo_rectangle(cr, 1, 1, w - 2, 26);
        SetColour(cr, Hex(0xE2CC98));
        cairo_fill(cr);
        SetColour(cr, Hex(0xB89A60, 0.8));
        // With a height of 120 the rules fall at y 27, 47, 67, 87 and 107, so a row at 37 + 20 i
        // lies midway between two of them.
        for (int y = 27; y < h; y += 20) {
            cairo_move_to(cr, 4, y + 0.5);
            cairo_line_to(cr, w - 4, y + 0.5);
        }
        // The column rules. The middle title's centre, 138, is halfway between 111 and 165, so a
        // rule can't move without its title.
        for (int x : {111, 165}) {
            cairo_move_to(cr, x + 0.5, 3);
            cairo_line_to(cr, x + 0.5, h - 3);
        }
        // All the rules are stroked at once; stroked one by one, the translucent colour would be
        // darker where they cross.
        cairo_stroke(cr);
    });

    // The seat's counter: captured points at x 55, cards left at x 151.
    AddPicture(kit, "game", "countscore", 180, 24, [&](cairo_t* cr, int, int w, int h) {
        RoundRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
        VerticalGradient(cr, 0, h, Hex(0x3A2A1A, 0.92), Hex(0x1A120A, 0.92));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        SetColour(cr, Hex(0xC8A050));
        cairo_stroke(cr);
        TextStyle label = Style(12, 0xF0DCA8, true);
        DrawText(cr, Cap(captions, "game.countscore.0"), 8, 16.5, Align::Left, label);
        DrawText(cr, Cap(captions, "game.countscore.1"), 104, 16.5, Align::Left, label);
        // The dark boxes start 2 pixels left of the numbers at x 55 and 151. Boxes and labels both
        // repeat at a distance of 96.
        for (int x : {53, 149}) {
            RoundRect(cr, x, 4, 28, 16, 3);
            SetColour(cr, Rgb{0, 0, 0, 0.45});
            cairo_fill(cr);
        }
    });
    kit.Strip("game", "scorenumber", 10, 11, 14, [](cairo_t* cr, int i, int w, int h) {
        Digit(cr, i, w, h, 0xFFD040, 0x402000, 13);
    });

    // The information panel: the base score centred at x 120; frames 0
    // and 1 differ in the turn sign at the right.
    kit.Strip("game", "gameinfodi", 2, 240, 28, [&](cairo_t* cr, int i, int w, int h) {
        // The bar is the same in both frames; only the lamp depends on i, grey for 0 and green for
        // 1.
        InfoBar(cr, w, h, Cap(captions, "game.gameinfodi"), 19);
        cairo_arc(cr, w - 16, h / 2.0, 6, 0, 2 * M_PI);
        SetColour(cr, i ? Hex(0x40E060) : Hex(0x707070));
        cairo_fill_preserve(cr);
        SetColour(cr, i ? Hex(0xC0FFC8) : Hex(0x404040));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    AddPicture(kit, "game", "gameinfoturn", 240, 28, [&](cairo_t* cr, int, int w, int h) {
        InfoBar(cr, w, h, Cap(captions, "game.gameinfoturn"), 19);
    });
    AddPicture(kit, "game", "gameinfopai", 240, 40, [&](cairo_t* cr, int, int w, int h) {
        InfoBar(cr, w, h, Cap(captions, "game.gameinfopai"), 25);
    });

    // The turn clock: an alarm clock whose digits sit at its centre
    // shifted (-6, 4) and (6, 4).
    AddPicture(kit, "game", "clock", 56, 62, [](cairo_t* cr, int, int w, int) {
        // The two bells, at x 13 and 43, are drawn first so that the clock's body covers their
        // lower inner parts.
        for (int side = -1; side <= 1; side += 2) {
            cairo_arc(cr, w / 2.0 + side * 15, 12, 8, 0, 2 * M_PI);
            SetColour(cr, Hex(0xD03020));
            cairo_fill_preserve(cr);
            SetColour(cr, Hex(0x601008));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        cairo_arc(cr, w / 2.0, 35, 24, 0, 2 * M_PI);
        SetColour(cr, Hex(0xD03020));
        cairo_fill(cr);
        // The dial is 4.5 smaller in radius than the red body, which leaves the body visible as a
        // rim.
        cairo_arc(cr, w / 2.0, 35, 19.5, 0, 2 * M_PI);
        VerticalGradient(cr, 15, 55, Hex(0xFFFFFF), Hex(0xE8E4D8));
        cairo_fill(cr);
        SetColour(cr, Hex(0x909090));
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            // The hour dots sit at radius 16.5 and reach 17.4, inside the dial's 19.5. Filling
            // clears the path but keeps the colour, so it is set once before the loop.
            cairo_arc(cr, w / 2.0 + std::cos(a) * 16.5, 35 + std::sin(a) * 16.5, 0.9, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    });
    kit.Strip("game", "clocknum", 10, 12, 18, [](cairo_t* cr, int i, int w, int h) {
        Digit(cr, i, w, h, 0x902010, 0xFFFFFF, 17);
    });

    // The run of bombs falling onto the table.
    Canvas bombs(420, 294);
    cairo_t* cr = bombs.cr();
    // The glow's last stop has alpha 0 at radius 200, the radius of the circle filled with it, so
    // the circle shows no edge.
    cairo_pattern_t* fire = cairo_pattern_create_radial(210, 170, 10, 210, 170, 200);
    cairo_pattern_add_color_stop_rgba(fire, 0, 1, 0.85, 0.3, 0.85);
    cairo_pattern_add_color_stop_rgba(fire, 0.6, 0.95, 0.35, 0.05, 0.5);
    cairo_pattern_add_color_stop_rgba(fire, 1, 0.9, 0.2, 0, 0);
    cairo_arc(cr, 210, 170, 200, 0, 2 * M_PI);
    cairo_set_source(cr, fire);
    cairo_fill(cr);
    cairo_pattern_destroy(fire);
    // Drawn over the glow and under the caption, with the larger bomb higher in the middle; the
    // outer two are each 100 pixels from it.
    Bomb(cr, 110, 150, 42);
    Bomb(cr, 210, 120, 50);
    Bomb(cr, 310, 150, 42);
    TextStyle big = Style(76, 0xFFE040, true, 0x8A1000, 1);
    big.outlineWidth = 7;
    DrawText(cr, Cap(captions, "game.bomb_0"), 210, 262, Align::Centre, big);
    // Added as a texture alone: no animation is made for it here, unlike the strips.
    kit.AddTexture("game", "bomb_0", bombs);
}

// Signs with one look are single pictures; those with several states or moving parts are strips
// whose frame index selects the colour, caption or shape. The order of frames is therefore part of
// each sign's meaning and must not be changed here alone.
void AddSigns(Kit& kit, const Captions& captions)
{
    AddPicture(kit, "game", "startsign", 64, 28, [&](cairo_t* cr, int, int w, int h) {
        Badge(cr, w, h, Hex(0x2E9E4A), Cap(captions, "game.startsign"), 15);
    });
    AddPicture(kit, "game", "passsign", 72, 30, [&](cairo_t* cr, int, int w, int h) {
        RoundRect(cr, 0, 0, w, h, h / 2.0);
        SetColour(cr, Rgb{0, 0, 0, 0.45});
        cairo_fill(cr);
        TextStyle t = Style(18, 0xFFFFFF, true, 0x303030, 1);
        DrawTextIn(cr, Cap(captions, "game.passsign"), 0, 0, w, h, t);
    });
    AddPicture(kit, "game", "trustsignself", 170, 44, [&](cairo_t* cr, int, int w, int h) {
        RoundRect(cr, 1, 1, w - 2, h - 2, 12);
        SetColour(cr, Rgb{0, 0, 0, 0.6});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        SetColour(cr, Hex(0xF0A030));
        cairo_stroke(cr);
        // A small robot head.
        RoundRect(cr, 14, 12, 22, 20, 4);
        // The head spans x 14 to 36, with its middle at 25. The eyes at 21 and 29 and the antenna
        // from 24 to 26 are placed evenly about that middle.
        SetColour(cr, Hex(0xC8D4E0));
        cairo_fill(cr);
        SetColour(cr, Hex(0x2070D0));
        cairo_arc(cr, 21, 21, 2.5, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, 29, 21, 2.5, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_rectangle(cr, 24, 6, 2, 6);
        SetColour(cr, Hex(0xC8D4E0));
        cairo_fill(cr);
        // The text's box begins 2 pixels after the head and ends at 38 + 126 = 164, 6 before the
        // picture's right edge.
        DrawTextIn(cr, Cap(captions, "game.trustsignself"), 38, 0, w - 44, h, Style(20, 0xFFD060, true, 0x402000, 1));
    });
    AddPicture(kit, "game", "trustsignother", 48, 22, [&](cairo_t* cr, int, int w, int h) {
        Badge(cr, w, h, Hex(0xD07A1E), Cap(captions, "game.trustsignother"), 13);
    });
    AddPicture(kit, "game", "hostsign", 30, 30, [&](cairo_t* cr, int, int w, int h) {
        cairo_arc(cr, w / 2.0, h / 2.0, 13.5, 0, 2 * M_PI);
        VerticalGradient(cr, 0, h, Hex(0xE03030), Hex(0x901010));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        SetColour(cr, Hex(0xFFD050));
        cairo_stroke(cr);
        DrawTextIn(cr, Cap(captions, "game.hostsign"), 0, 0, w, h, Style(17, 0xFFE070, true, 0x500000, 1));
    });
    AddPicture(kit, "game", "mjsign", 48, 22, [&](cairo_t* cr, int, int w, int h) {
        Badge(cr, w, h, Hex(0xD8A818), Cap(captions, "game.mjsign"), 13);
    });
    kit.Strip("game", "roarsign", 2, 48, 22, [&](cairo_t* cr, int i, int w, int h) {
        // The frame index picks both the colour and the caption: 0 is red with game.roarsign.0, 1
        // is grey with game.roarsign.1.
        Badge(cr, w, h, i ? Hex(0x707A88) : Hex(0xC8302E), Cap(captions, std::string("game.roarsign.") + std::to_string(i)), 13);
    });
    // Indexed by the frame, so it needs as many colours as the strip below has frames.
    const std::uint32_t places[4] = {0xE0A020, 0x9AA8B8, 0xB07040, 0x6A6A6A};
    kit.Strip("game", "cardoutsign", 4, 48, 24, [&](cairo_t* cr, int i, int w, int h) {
        Badge(cr, w, h, Hex(places[i]), Cap(captions, std::string("game.cardoutsign.") + std::to_string(i)), 14);
    });
    kit.Strip("game", "endsigntop", 2, 240, 56, [&](cairo_t* cr, int i, int w, int h) {
        const Rgb colour = i ? Hex(0xC82020) : Hex(0x3A5A80);
        // The two notched ribbon tails are mirror images, x on the left becoming w - x on the
        // right. They form one path filled before the panel, which spans x 18 to 222 and hides
        // their inner ends.
        cairo_move_to(cr, 0, 10);
        cairo_line_to(cr, 24, 10);
        cairo_line_to(cr, 18, 28);
        cairo_line_to(cr, 24, 46);
        cairo_line_to(cr, 0, 46);
        cairo_line_to(cr, 8, 28);
        cairo_close_path(cr);
        cairo_move_to(cr, w, 10);
        cairo_line_to(cr, w - 24, 10);
        cairo_line_to(cr, w - 18, 28);
        cairo_line_to(cr, w - 24, 46);
        cairo_line_to(cr, w, 46);
        cairo_line_to(cr, w - 8, 28);
        cairo_close_path(cr);
        SetColour(cr, Darker(colour, 0.3));
        cairo_fill(cr);
        Panel(cr, 18, 4, w - 36, h - 8, 8, colour, 2);
        TextStyle t = Style(30, i ? 0xFFE060 : 0xE0ECFF, true, i ? 0x601000 : 0x102040, 1);
        t.outlineWidth = 4;
        DrawTextIn(cr, Cap(captions, std::string("game.endsigntop.") + std::to_string(i)), 0, 0, w, h, t);
    });
    kit.Strip("game", "checkbutton", 2, 16, 16, [](cairo_t* cr, int i, int w, int h) {
        // Frame 0 is only a small grey ring; frame 1 is the star drawn below.
        if (i == 0) {
            cairo_arc(cr, w / 2.0, h / 2.0, 5.5, 0, 2 * M_PI);
            cairo_set_line_width(cr, 1.5);
            SetColour(cr, Hex(0x8090A0));
            cairo_stroke(cr);
            return;
        }
        cairo_move_to(cr, w / 2.0, 1);
        // The star's ten corners are 36 degrees apart, even k on the outer radius 7.5 and odd k on
        // the inner 3.2. The starting point (8, 1) is corner 0: the centre is at y 8.5, and 8.5 -
        // 7.5 = 1.
        for (int k = 1; k < 10; ++k) {
            const double a = -M_PI / 2 + k * M_PI / 5;
            const double r = k % 2 ? 3.2 : 7.5;
            cairo_line_to(cr, w / 2.0 + std::cos(a) * r, h / 2.0 + 0.5 + std::sin(a) * r);
        }
        cairo_close_path(cr);
        SetColour(cr, Hex(0xFFD030));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        SetColour(cr, Hex(0x905000));
        cairo_stroke(cr);
    });
    // Offline: the word blinking above a plug that sparks (together 57 x 49).
    kit.Strip("game", "breaksign1", 4, 57, 30, [&](cairo_t* cr, int i, int w, int h) {
        RoundRect(cr, 2, 3, w - 4, h - 6, 8);
        // Odd frames are dimmer. With delay 4 each frame lasts 5 ticks, so one blink takes 10
        // ticks and the four frames hold two.
        SetColour(cr, Rgb{0.1, 0, 0, i % 2 ? 0.45 : 0.7});
        cairo_fill(cr);
        TextStyle t = Style(16, i % 2 ? 0xFF9090 : 0xFF3030, true, 0x200000, 1);
        DrawTextIn(cr, Cap(captions, "game.breaksign1"), 0, 0, w, h, t);
    }, 4);
    // Has the same frame count and delay as the word above it, so when both start together the
    // spark appears while the word is bright.
    kit.Strip("game", "breaksign2", 4, 57, 19, [](cairo_t* cr, int i, int w, int) {
        SetColour(cr, Hex(0xD0D0D0));
        cairo_rectangle(cr, 8, 6, 14, 8);
        cairo_fill(cr);
        cairo_rectangle(cr, 4, 8, 4, 4);
        cairo_fill(cr);
        // The right half starts at x 35 with its two prongs reaching back to 31. The left half
        // ends at 22, which leaves the gap where the spark is drawn in even frames.
        cairo_rectangle(cr, w - 22, 6, 14, 8);
        cairo_fill(cr);
        cairo_rectangle(cr, w - 26, 7, 4, 2);
        cairo_rectangle(cr, w - 26, 11, 4, 2);
        cairo_fill(cr);
        if (i % 2 == 0) {
            cairo_move_to(cr, w / 2.0 - 3, 3);
            cairo_line_to(cr, w / 2.0 + 2, 9);
            cairo_line_to(cr, w / 2.0 - 2, 10);
            cairo_line_to(cr, w / 2.0 + 3, 17);
            cairo_set_line_width(cr, 2);
            SetColour(cr, Hex(0xFFE040));
            cairo_stroke(cr);
        }
    }, 4);
    // The alarm light: a red lamp whose beams turn.
    kit.Strip("game", "alarmAni", 4, 78, 55, [](cairo_t* cr, int i, int w, int h) {
        const double cx = w / 2.0, cy = h - 20;
        for (int k = 0; k < 3; ++k) {
            // Three beams 1.2 radians apart turn by 0.5 a frame: the middle one stands at -0.75,
            // -0.25, 0.25 and 0.75 from straight up.
            const double a = -M_PI / 2 + (i - 1.5) * 0.5 + (k - 1) * 1.2;
            cairo_move_to(cr, cx, cy);
            // The arc is joined to the current point by a line, so starting at the lamp's centre
            // and closing the path makes a wedge.
            cairo_arc(cr, cx, cy, 40, a - 0.18, a + 0.18);
            cairo_close_path(cr);
            SetColour(cr, Hex(0xFF5030, 0.35));
            cairo_fill(cr);
        }
        // With y growing downwards, the arc from M_PI to 2 * M_PI passes over the top and forms
        // the dome. The lamp is drawn after the beams to cover the point where they meet.
        cairo_arc(cr, cx, cy, 12, M_PI, 2 * M_PI);
        cairo_line_to(cr, cx + 12, cy + 6);
        cairo_line_to(cr, cx - 12, cy + 6);
        cairo_close_path(cr);
        SetColour(cr, i % 2 ? Hex(0xFF4020) : Hex(0xB01808));
        cairo_fill(cr);
        cairo_rectangle(cr, cx - 17, cy + 6, 34, 8);
        SetColour(cr, Hex(0x505058));
        cairo_fill(cr);
    }, 3);
}

} // namespace kvkit
