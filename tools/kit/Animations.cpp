// The table's animations: played once and awaited (the shuffle, the
// clock's last seconds, the play effects, the props), looped (the result
// signs, the rocket) or moved across the table (the airplane, "jiefeng").
// Frame i of n runs t = i / (n - 1) from 0 to 1.
#include "tools/kit/Art.h"

#include <algorithm>
#include <cmath>

namespace kvkit {

namespace {

// One frame or fewer gives 0 instead of dividing by zero. The count passed here must equal the
// count given to the strip, or t stops short of 1 or runs past it. With 12 frames, frame 6 gives 6
// / 11 = 0.545.
double T(int i, int n) { return n > 1 ? static_cast<double>(i) / (n - 1) : 0; }

// Fill and outline come out opaque, since Hex defaults to an alpha of 1, so DrawText strokes the
// outline for this style.
TextStyle Big(double size, std::uint32_t fill, std::uint32_t outline, double width = 4)
{
    TextStyle t;
    t.size = size;
    t.bold = true;
    t.fill = Hex(fill);
    t.outline = Hex(outline);
    t.outlineWidth = width;
    return t;
}

// A caption that pops in: grows past its size, settles, fades at the end.
void PopText(cairo_t* cr, const std::string& text, double cx, double cy, double t, const TextStyle& style)
{
    // The three pieces meet without a jump: 0.4 at t = 0, 1.18 at t = 0.3, and back to 1.0 at t =
    // 0.45. Change one slope and its neighbours have to follow.
    const double grow = t < 0.3 ? 0.4 + 2.6 * t : (t < 0.45 ? 1.18 - (t - 0.3) * 1.2 : 1.0);
    // Full strength until t = 0.8, then falling by 4 per unit of t, so the last frame at t = 1 is
    // still drawn at 0.2.
    const double fade = t > 0.8 ? 1 - (t - 0.8) * 4 : 1;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, grow, grow);
    // Outline and fill are drawn into a group first and faded as one picture. Faded separately,
    // the outline's inner half would show through the letters.
    cairo_push_group(cr);
    // The baseline lies 0.36 of the text size below the origin, which puts the middle of the
    // letters roughly on (cx, cy), the point the scaling grows from.
    DrawText(cr, text, 0, style.size * 0.36, Align::Centre, style);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, std::max(0.0, fade));
    cairo_restore(cr);
}

// Ten corners, 36 degrees apart, starting at the top tip. Odd corners lie on an inner circle of
// 0.42 r, so r = 6 alternates between 6 and 2.52.
void Star(cairo_t* cr, double cx, double cy, double r, const Rgb& c)
{
    cairo_move_to(cr, cx, cy - r);
    for (int k = 1; k < 10; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 5;
        const double rr = k % 2 ? r * 0.42 : r;
        cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(cr);
    SetColour(cr, c);
    cairo_fill(cr);
}

// A radial glow from pale yellow through orange to red. Its last stop has alpha 0 whatever the
// caller passes, so the disc has no hard rim; alpha scales only the inner stops.
void Burst(cairo_t* cr, double cx, double cy, double r, double alpha)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.8, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 0.8, 0.2, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 0.95, 0.3, 0.05, alpha * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.8, 0.1, 0, 0);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The card is drawn around the origin after the translate, so (x, y) is its centre and angle, in
// radians, turns it about that centre. The blue field leaves a white margin of 3 on each side.
void SmallBack(cairo_t* cr, double x, double y, double angle)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    RoundRect(cr, -17, -24, 34, 48, 4);
    SetColour(cr, Hex(0xFAFAFA));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, Hex(0x606060));
    cairo_stroke(cr);
    RoundRect(cr, -14, -21, 28, 42, 3);
    SetColour(cr, Hex(0x2446A0));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Coordinates are in the figure's own units around the body, then scaled by s, line widths
// included: the legs' width of 3 becomes 3.6 at s = 1.2. A positive wing, in radians, lifts the
// wing's outer end.
void Chick(cairo_t* cr, double cx, double cy, double s, double wing)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_arc(cr, 0, 10, 22, 0, 2 * M_PI);
    SetColour(cr, Hex(0xFFD838));
    cairo_fill(cr);
    cairo_arc(cr, 0, -18, 15, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 18, 6);
    cairo_rotate(cr, -wing);
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, 0, 0, 11, 0, 2 * M_PI);
    // The path is not part of the state that save and restore handle, so the flattened wing
    // survives the restore and is filled below with the colour set after it.
    cairo_restore(cr);
    SetColour(cr, Hex(0xF0B820));
    cairo_fill(cr);
    SetColour(cr, Hex(0x202020));
    cairo_arc(cr, 5, -21, 2.5, 0, 2 * M_PI);
    cairo_fill(cr);
    SetColour(cr, Hex(0xF07818));
    cairo_move_to(cr, 13, -19);
    cairo_line_to(cr, 23, -16);
    cairo_line_to(cr, 13, -13);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The legs take the beak's orange, still the current source. Both are collected in one path
    // and stroked together.
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, -6, 31);
    cairo_line_to(cr, -8, 40);
    cairo_move_to(cr, 6, 31);
    cairo_line_to(cr, 8, 40);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The origin is where the stem meets the bloom, not the middle: petals reach up to -23 and the
// stem down to 38, both times s. Callers therefore place cy above the centre of their picture. The
// stem comes first so that the petals cover its top.
void Rose(cairo_t* cr, double cx, double cy, double s)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_set_line_width(cr, 3);
    SetColour(cr, Hex(0x2E8A30));
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 3, 15, -3, 25, 0, 38);
    cairo_stroke(cr);
    cairo_move_to(cr, 1, 18);
    cairo_curve_to(cr, 10, 12, 16, 16, 16, 16);
    cairo_curve_to(cr, 10, 22, 4, 22, 1, 18);
    cairo_fill(cr);
    for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * M_PI / 5 - M_PI / 2;
        // Each petal is filled before the next arc starts; left in one path, the arcs would be
        // joined by straight lines.
        cairo_arc(cr, std::cos(a) * 7, -8 + std::sin(a) * 7, 8, 0, 2 * M_PI);
        SetColour(cr, Hex(0xD01830));
        cairo_fill(cr);
    }
    cairo_arc(cr, 0, -8, 6, 0, 2 * M_PI);
    SetColour(cr, Hex(0x900818));
    cairo_fill(cr);
    cairo_restore(cr);
}

void Diamond(cairo_t* cr, double cx, double cy, double s)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_move_to(cr, -20, -8);
    cairo_line_to(cr, -10, -18);
    cairo_line_to(cr, 10, -18);
    cairo_line_to(cr, 20, -8);
    cairo_line_to(cr, 0, 20);
    cairo_close_path(cr);
    // The gradient's ends are in the scaled units in force here, so they match the top edge and
    // the tip at any s.
    VerticalGradient(cr, -18, 20, Hex(0xC8F0FF), Hex(0x3090E0));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, Hex(0x1060A0));
    cairo_stroke(cr);
    // The facet lines reuse the outline's width and colour: one across the girdle, one folded from
    // the top edge down to the tip and up again.
    cairo_move_to(cr, -20, -8);
    cairo_line_to(cr, 20, -8);
    cairo_move_to(cr, -10, -18);
    cairo_line_to(cr, -6, -8);
    cairo_line_to(cr, 0, 20);
    cairo_line_to(cr, 6, -8);
    cairo_line_to(cr, 10, -18);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Drawn around its centre. crack, from 0 to 1, is the alpha of the crack line, and at 0 the line
// is skipped.
void Brick(cairo_t* cr, double cx, double cy, double angle, double crack)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_rectangle(cr, -26, -12, 52, 24);
    VerticalGradient(cr, -12, 12, Hex(0xC8603A), Hex(0x8A3A1E));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, Hex(0x5A2410));
    cairo_stroke(cr);
    if (crack > 0) {
        cairo_move_to(cr, -4, -12);
        cairo_line_to(cr, 2, -3);
        cairo_line_to(cr, -3, 4);
        cairo_line_to(cr, 3, 12);
        cairo_set_line_width(cr, 2);
        SetColour(cr, Hex(0x2A1008, crack));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void Egg(cairo_t* cr, double cx, double cy, double splat)
{
    // Zero or less means a whole egg, 25.6 wide and 32 high. Anything above zero, however small,
    // switches to the broken one.
    if (splat <= 0) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 0.8, 1);
        cairo_arc(cr, 0, 0, 16, 0, 2 * M_PI);
        cairo_restore(cr);
        VerticalGradient(cr, cy - 16, cy + 16, Hex(0xFFFFF4), Hex(0xE8D8B8));
        cairo_fill(cr);
        return;
    }
    // White splashes around a yolk.
    for (int k = 0; k < 7; ++k) {
        const double a = k * 2 * M_PI / 7;
        // The splashes sit on a flat ellipse, twice as wide as it is high, and both their distance
        // and size grow with splat. At splat = 1 the white reaches 26 to either side.
        cairo_arc(cr, cx + std::cos(a) * 18 * splat, cy + std::sin(a) * 9 * splat, 8 * splat, 0, 2 * M_PI);
        SetColour(cr, Hex(0xFFFFF0, 0.95));
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, 14 * splat + 4, 0, 2 * M_PI);
    SetColour(cr, Hex(0xFFFFF0));
    cairo_fill(cr);
    // The yolk keeps its radius of 9 while the white grows under it, so just after the impact it
    // covers the central white, whose radius starts near 4.
    cairo_arc(cr, cx, cy, 9, 0, 2 * M_PI);
    SetColour(cr, Hex(0xFFB010));
    cairo_fill(cr);
}

} // namespace

// Each caption is looked up as "game." plus the strip's own name, so renaming a strip means
// renaming its key in the table. The drawing functions that use captions hold it by reference and
// may run only while it lives.
void AddEffectAnimations(Kit& kit, const Captions& captions)
{
    // The shuffle: two halves of the deck riffle together into one stack.
    kit.Strip("game", "xipai", 12, 220, 150, [&](cairo_t* cr, int i, int w, int h) {
        const double t = T(i, 12);
        // Zero at both ends and about 0.99 in frames 5 and 6: the stack opens to 55 on either
        // side, tilts, and closes again by the last frame.
        const double spread = std::sin(t * M_PI);
        for (int k = 0; k < 8; ++k) {
            // The lift repeats every four cards, 0, 3, 6, 9, and vanishes with spread. Left and
            // right cards are drawn in turn, so the halves overlap alternately as they meet.
            const double lift = (k % 4) * 3 * spread;
            SmallBack(cr, w / 2.0 - 55 * spread - k * 0.6, h / 2.0 + 12 - k * 2 - lift, -0.25 * spread);
            SmallBack(cr, w / 2.0 + 55 * spread + k * 0.6, h / 2.0 + 12 - k * 2 - lift, 0.25 * spread);
        }
        TextStyle cap = Big(16, 0xFFFFFF, 0x203020, 3);
        DrawText(cr, Cap(captions, "game.xipai"), w / 2.0, h - 6, Align::Centre, cap);
    }, 2);

    // The clock's last five seconds: the number pulses red.
    for (int n = 1; n <= 5; ++n) {
        // n is captured by value, so each strip keeps its own number whatever the loop does
        // afterwards. The names run from clockblink1 to clockblink5.
        kit.Strip("game", std::string("clockblink") + std::to_string(n), 6, 44, 44, [n](cairo_t* cr, int i, int w, int h) {
            const double t = T(i, 6);
            cairo_arc(cr, w / 2.0, h / 2.0, 20, 0, 2 * M_PI);
            SetColour(cr, Hex(0xFFF0E8, 0.95));
            cairo_fill_preserve(cr);
            // The ring thins from 4 to 2 while it fades to 0.4. At its widest it reaches 20 + 2 =
            // 22, exactly half of the 44 pixel frame, so a wider or larger ring would be cut.
            cairo_set_line_width(cr, 2 + 2 * (1 - t));
            SetColour(cr, Hex(0xE02010, 1 - t * 0.6));
            cairo_stroke(cr);
            // The number shrinks from 1.35 to its normal size. Scaling happens about the frame's
            // centre, with the baseline 9 below it to centre digits of size 26.
            const double s = 1.35 - 0.35 * t;
            cairo_save(cr);
            cairo_translate(cr, w / 2.0, h / 2.0);
            cairo_scale(cr, s, s);
            DrawText(cr, std::to_string(n), 0, 9, Align::Centre, Big(26, 0xD01008, 0xFFFFFF, 3));
            cairo_restore(cr);
        }, 3);
    }

    // The play effects, each with its word.
    kit.Strip("game", "yaobai_bomb", 12, 320, 200, [&](cairo_t* cr, int i, int w, int h) {
        const double t = T(i, 12);
        // Adding k inside the sine puts the three bursts out of step. Their radius stays between
        // 25 and 65, and their alpha falls from 0.8 to 0.24.
        for (int k = 0; k < 3; ++k) Burst(cr, 60 + 100 * k, 60 + 30 * (k % 2), 45 + 20 * std::sin(t * 6 + k), 0.8 * (1 - t * 0.7));
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h / 2.0 + 20);
        // Two full swings, damped by 1 - t, so the word comes to rest level in the last frame.
        cairo_rotate(cr, 0.22 * std::sin(t * 4 * M_PI) * (1 - t));
        DrawText(cr, Cap(captions, "game.yaobai_bomb"), 0, 20, Align::Centre, Big(54, 0xFFE030, 0x8A1000, 6));
        cairo_restore(cr);
    }, 2);
    kit.Strip("game", "chick", 12, 170, 160, [&](cairo_t* cr, int i, int w, int h) {
        const double t = T(i, 12);
        // The absolute value turns the sine into three hops, each up to 14 high and none below the
        // ground line. The wing flaps through four full cycles meanwhile.
        Chick(cr, w / 2.0, 70 - 14 * std::fabs(std::sin(t * 3 * M_PI)), 1.2, 0.6 * std::sin(t * 8 * M_PI));
        DrawText(cr, Cap(captions, "game.chick"), w / 2.0, h - 10, Align::Centre, Big(26, 0xFFE040, 0x704000));
    }, 2);
    kit.Strip("game", "k105", 12, 300, 120, [&](cairo_t* cr, int i, int w, int h) {
        const double t = T(i, 12);
        const char* parts[3] = {"5", "10", "K"};
        for (int k = 0; k < 3; ++k) {
            // Each part runs on its own clock, 0.35 behind the one before. "5" starts at once,
            // "10" after t = 0.16 and "K" after t = 0.32.
            const double local = std::clamp(t * 2.2 - k * 0.35, 0.0, 1.0);
            // A part that has not started must be skipped, because PopText at 0 would already draw
            // it at 0.4 of its size.
            if (local <= 0) continue;
            // Holding the time at 0.75 keeps each part at full size and strength; PopText would
            // begin to fade it after 0.8.
            PopText(cr, parts[k], 70 + 80 * k, 50, std::min(local, 0.75), Big(56, 0xFFD030, 0xA01010, 5));
        }
        if (t > 0.5) DrawText(cr, Cap(captions, "game.k105"), w / 2.0, h - 8, Align::Centre, Big(20, 0xFFFFFF, 0x600000, 3));
    }, 2);
    kit.Strip("game", "gundao", 12, 300, 120, [&](cairo_t* cr, int i, int w, int h) {
        const double t = T(i, 12);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int k = 0; k < 3; ++k) {
            // The arcs begin 36 degrees apart and each grows clockwise to 144 degrees at t = 1.
            // The inner ones are thinner and fainter.
            cairo_arc(cr, w / 2.0, h / 2.0 + 40, 90 - k * 12, M_PI * (1.1 + 0.2 * k), M_PI * (1.1 + 0.2 * k + 0.8 * t));
            cairo_set_line_width(cr, 6 - k * 1.5);
            SetColour(cr, Hex(0xE8F4FF, 0.8 - 0.2 * k));
            cairo_stroke(cr);
        }
        PopText(cr, Cap(captions, "game.gundao"), w / 2.0, h / 2.0, t, Big(50, 0xE0F0FF, 0x103060, 5));
    }, 2);
    kit.Strip("game", "hema", 12, 220, 150, [&](cairo_t* cr, int i, int w, int h) {
        const double t = T(i, 12);
        // Every part of the figure adds the same bob to its y. A part added without it would come
        // loose from the body as it moves.
        const double bob = 6 * std::sin(t * 4 * M_PI);
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, 62 + bob);
        cairo_scale(cr, 1.4, 1);
        cairo_arc(cr, 0, 0, 34, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr, Hex(0x8A7AA8));
        cairo_fill(cr);
        // side takes the values -1 and 1, so one body of the loop draws both halves mirrored about
        // the centre line.
        for (int side = -1; side <= 1; side += 2) {
            cairo_arc(cr, w / 2.0 + side * 30, 30 + bob, 9, 0, 2 * M_PI);
            SetColour(cr, Hex(0x7A6A98));
            cairo_fill(cr);
            cairo_arc(cr, w / 2.0 + side * 18, 50 + bob, 6, 0, 2 * M_PI);
            SetColour(cr, Hex(0xFFFFFF));
            cairo_fill(cr);
            cairo_arc(cr, w / 2.0 + side * 18, 51 + bob, 3, 0, 2 * M_PI);
            SetColour(cr, Hex(0x202020));
            cairo_fill(cr);
            cairo_arc(cr, w / 2.0 + side * 14, 78 + bob, 3, 0, 2 * M_PI);
            SetColour(cr, Hex(0x4A3A60));
            cairo_fill(cr);
        }
        DrawText(cr, Cap(captions, "game.hema"), w / 2.0, h - 8, Align::Centre, Big(26, 0xFFFFFF, 0x402860));
    }, 2);

    // The bomb: an explosion, then its smoke.
    kit.Strip("game", "bomb", 10, 240, 240, [](cairo_t* cr, int i, int w, int h) {
        const double t = T(i, 10);
        // The radius grows from 30 to 120, which is half the frame, so the burst just touches the
        // edges in the last frame.
        Burst(cr, w / 2.0, h / 2.0, 30 + 90 * t, 1 - t * 0.3);
        cairo_set_line_width(cr, 4);
        for (int k = 0; k < 12; ++k) {
            const double a = k * M_PI / 6 + 0.2;
            // The rays' inner ends move out from the centre to 40 and their outer ends from 50 to
            // 115. All twelve go into one path, and its alpha of 1 - t makes them vanish by the
            // last frame.
            cairo_move_to(cr, w / 2.0 + std::cos(a) * 40 * t, h / 2.0 + std::sin(a) * 40 * t);
            cairo_line_to(cr, w / 2.0 + std::cos(a) * (50 + 65 * t), h / 2.0 + std::sin(a) * (50 + 65 * t));
        }
        SetColour(cr, Hex(0xFFF090, 1 - t));
        cairo_stroke(cr);
    }, 1);
    kit.Strip("game", "bomb2", 10, 240, 240, [](cairo_t* cr, int i, int w, int h) {
        const double t = T(i, 10);
        for (int k = 0; k < 7; ++k) {
            const double a = k * 2 * M_PI / 7;
            const double r = 40 + 50 * t;
            // The ring of puffs widens from 40 to 90 before flattening, rises by 20 and swells
            // from 26 to 36. The alpha reaches 0 at t = 1, so the smoke ends on an empty frame.
            cairo_arc(cr, w / 2.0 + std::cos(a) * r * 0.8, h / 2.0 + std::sin(a) * r * 0.6 - 20 * t, 26 + 10 * t, 0, 2 * M_PI);
            SetColour(cr, Rgb{0.45, 0.42, 0.4, 0.75 * (1 - t)});
            cairo_fill(cr);
        }
    }, 2);

    // The props, played at the seat that receives them.
    kit.Strip("game", "RosePropAni", 12, 110, 110, [](cairo_t* cr, int i, int w, int) {
        const double t = T(i, 12);
        // The rose grows from 0.4 to 1.2 and stays there from t = 0.625 on, leaving the rest of
        // the strip to the hearts.
        Rose(cr, w / 2.0, 50, 0.4 + 0.8 * std::min(1.0, t * 1.6));
        for (int k = 0; k < 3; ++k) {
            // The hearts climb from 90 to 10 and wrap round, about a third of the way apart: at t
            // = 0 they stand at 90, 63.6 and 37.2.
            const double y = 90 - 80 * std::fmod(t + k * 0.33, 1.0);
            SuitPath(cr, 2, 20 + 35 * k, y, 12);
            SetColour(cr, Hex(0xFF5070, 0.8));
            cairo_fill(cr);
        }
    }, 2);
    kit.Strip("game", "DiamondPropAni", 12, 110, 110, [](cairo_t* cr, int i, int w, int h) {
        const double t = T(i, 12);
        Diamond(cr, w / 2.0, h / 2.0, 0.6 + 0.7 * std::min(1.0, t * 1.6));
        for (int k = 0; k < 4; ++k) {
            // Four stars, a quarter turn apart, make one full circle over the strip, so they end
            // where they began.
            const double a = t * 2 * M_PI + k * M_PI / 2;
            Star(cr, w / 2.0 + std::cos(a) * 40, h / 2.0 + std::sin(a) * 40, 6, Hex(0xFFFFFF, 0.9));
        }
    }, 2);
    kit.Strip("game", "BrickPropAni", 12, 110, 110, [](cairo_t* cr, int i, int w, int) {
        const double t = T(i, 12);
        const double fall = std::min(1.0, t * 2);
        // The drop takes the first half. Squaring fall makes it speed up: frame 3 has fall = 0.545
        // and y = 27.9, not yet a third of the way from 10 to 70. The spin reaches 0 on landing,
        // and only then does the crack begin to darken.
        Brick(cr, w / 2.0, 10 + 60 * fall * fall, (1 - fall) * 2.5, t > 0.5 ? (t - 0.5) * 2 : 0);
        if (t > 0.5) {
            for (int k = 0; k < 5; ++k) Star(cr, 15 + 20 * k, 96 - 10 * std::sin((t - 0.5) * M_PI), 5, Hex(0xFFE040));
        }
    }, 2);
    kit.Strip("game", "EggPropAni", 12, 110, 110, [](cairo_t* cr, int i, int w, int) {
        const double t = T(i, 12);
        // The whole egg falls until t = 0.45. Frame 4 has it at y = 62.3, and frame 5, with t =
        // 0.4545, already passes a splat of 0.014 and so draws the broken egg at 72.
        if (t < 0.45) Egg(cr, w / 2.0, 15 + 130 * t, 0);
        else Egg(cr, w / 2.0, 72, std::min(1.0, (t - 0.45) * 3));
    }, 2);

    // Looped: the result signs.
    kit.Strip("game", "win", 8, 200, 70, [&](cairo_t* cr, int i, int w, int h) {
        const double t = T(i, 8);
        DrawTextIn(cr, Cap(captions, "game.win"), 0, 0, w, h, Big(40, 0xFFD830, 0xA01010, 5));
        for (int k = 0; k < 5; ++k) {
            // The wrap keeps each star's phase below 1, and the steps of 0.2 let them twinkle in
            // turn. A phase of 0 at t = 0 returns at t = 1, so the loop closes without a jump.
            const double phase = std::fmod(t + k * 0.2, 1.0);
            const double r = 7 * std::sin(phase * M_PI);
            // Stars smaller than 0.5 are left out. The remainder spreads them over three heights:
            // y is 12, 35, 58, 12, 35 for k = 0 to 4.
            if (r > 0.5) Star(cr, 18 + 41 * k, 12 + 46 * ((k * 7) % 3) / 2.0, r, Hex(0xFFFFC0));
        }
    }, 3);
    kit.Strip("game", "lose", 8, 200, 70, [&](cairo_t* cr, int i, int w, int h) {
        const double t = T(i, 8);
        DrawTextIn(cr, Cap(captions, "game.lose"), 0, 0, w, h, Big(40, 0xB8C8E0, 0x203050, 5));
        cairo_set_line_width(cr, 2);
        for (int k = 0; k < 7; ++k) {
            // The streaks fall by 10 per frame, 70 over the strip, and wrap at the bottom, so the
            // end meets the start. The 23 per streak staggers them: k = 4 starts at 92 - 70 = 22.
            const double y = std::fmod(t * h + k * 23, h);
            cairo_move_to(cr, 12 + 29 * k, y);
            cairo_line_to(cr, 9 + 29 * k, y + 9);
        }
        SetColour(cr, Hex(0x90B0E0, 0.8));
        cairo_stroke(cr);
    }, 3);
    kit.Strip("game", "rocket", 4, 70, 190, [](cairo_t* cr, int i, int w, int) {
        const double cx = w / 2.0;
        // The flame, flickering.
        const double len = 45 + 12 * ((i * 5) % 4);
        cairo_move_to(cr, cx - 12, 130);
        cairo_curve_to(cr, cx - 10, 130 + len * 0.6, cx, 130 + len, cx, 130 + len);
        cairo_curve_to(cr, cx, 130 + len, cx + 10, 130 + len * 0.6, cx + 12, 130);
        cairo_close_path(cr);
        VerticalGradient(cr, 130, 130 + len, Hex(0xFFF8A0), Hex(0xF04010, 0.2));
        cairo_fill(cr);
        // Body, fins, window.
        cairo_move_to(cr, cx, 8);
        cairo_curve_to(cr, cx + 22, 30, cx + 18, 100, cx + 14, 132);
        cairo_line_to(cr, cx - 14, 132);
        cairo_curve_to(cr, cx - 18, 100, cx - 22, 30, cx, 8);
        cairo_close_path(cr);
        VerticalGradient(cr, 8, 132, Hex(0xF4F4F8), Hex(0xB8BCC8));
        cairo_fill(cr);
        // Both fins go into one path as separate closed shapes and are filled together. The nose
        // cone further down uses the same red, as no other colour is set in between.
        cairo_move_to(cr, cx - 15, 100);
        cairo_line_to(cr, cx - 30, 138);
        cairo_line_to(cr, cx - 14, 130);
        cairo_close_path(cr);
        cairo_move_to(cr, cx + 15, 100);
        cairo_line_to(cr, cx + 30, 138);
        cairo_line_to(cr, cx + 14, 130);
        cairo_close_path(cr);
        SetColour(cr, Hex(0xD02020));
        cairo_fill(cr);
        cairo_move_to(cr, cx, 8);
        cairo_curve_to(cr, cx + 12, 18, cx + 15, 28, cx + 16, 34);
        cairo_line_to(cr, cx - 16, 34);
        cairo_curve_to(cr, cx - 15, 28, cx - 12, 18, cx, 8);
        cairo_fill(cr);
        cairo_arc(cr, cx, 60, 8, 0, 2 * M_PI);
        SetColour(cr, Hex(0x3070C0));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        SetColour(cr, Hex(0x808890));
        cairo_stroke(cr);
    }, 1);

    // Moved across the table.
    kit.Strip("game", "airplane", 2, 220, 100, [](cairo_t* cr, int i, int, int) {
        // A trail, then a little propeller plane flying left.
        for (int k = 0; k < 4; ++k) {
            // Seen from the tail, each puff is larger and fainter than the last: radius 6 to 12,
            // alpha 0.5 to 0.2.
            cairo_arc(cr, 170 + k * 14, 52 + (k % 2) * 3, 6 + k * 2, 0, 2 * M_PI);
            SetColour(cr, Rgb{1, 1, 1, 0.5 - k * 0.1});
            cairo_fill(cr);
        }
        cairo_move_to(cr, 30, 50);
        cairo_curve_to(cr, 40, 36, 120, 38, 160, 44);
        cairo_line_to(cr, 168, 30);
        cairo_line_to(cr, 178, 30);
        cairo_line_to(cr, 172, 58);
        cairo_curve_to(cr, 120, 64, 40, 64, 30, 50);
        cairo_close_path(cr);
        VerticalGradient(cr, 30, 64, Hex(0xF04030), Hex(0xA01810));
        cairo_fill(cr);
        cairo_move_to(cr, 70, 48);
        cairo_line_to(cr, 110, 48);
        cairo_line_to(cr, 100, 88);
        cairo_line_to(cr, 86, 88);
        cairo_close_path(cr);
        SetColour(cr, Hex(0xF8D040));
        cairo_fill(cr);
        cairo_arc(cr, 58, 44, 6, 0, 2 * M_PI);
        SetColour(cr, Hex(0x90D0F0));
        cairo_fill(cr);
        SetColour(cr, Hex(0x404040, 0.85));
        // The two frames alternate a thin blade with a narrow ellipse for the turning propeller.
        // Both span y = 28 to 72, so it does not change height. Each branch only builds the path,
        // and the fill after them serves both.
        if (i == 0) {
            cairo_rectangle(cr, 24, 28, 4, 44);
        } else {
            cairo_save(cr);
            cairo_translate(cr, 26, 50);
            cairo_scale(cr, 0.35, 1);
            cairo_arc(cr, 0, 0, 22, 0, 2 * M_PI);
            cairo_restore(cr);
        }
        cairo_fill(cr);
    }, 1);
    kit.Strip("game", "jiefeng", 2, 200, 80, [&](cairo_t* cr, int i, int w, int h) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 4);
        for (int k = 0; k < 3; ++k) {
            // The second frame shifts the lines down by 3 while the caption stays in place.
            const double y = 18 + k * 22 + (i ? 3 : 0);
            cairo_move_to(cr, 10 + k * 8, y);
            cairo_curve_to(cr, 70, y - 10, 120, y + 10, 170 - k * 10, y);
            // The arc starts at its lowest point, (170 - 10k, y), exactly where the curve ends, so
            // the curl joins on without a visible link. Moving one end means moving the other.
            cairo_arc(cr, 170 - k * 10, y - 7, 7, M_PI / 2, 2 * M_PI);
            SetColour(cr, Hex(0xE0F4FF, 0.85));
            cairo_stroke(cr);
        }
        DrawTextIn(cr, Cap(captions, "game.jiefeng"), 0, 0, w, h, Big(30, 0xFFFFFF, 0x1060A0, 4));
    }, 1);
}

void AddPropIcons(Kit& kit)
{
    // One 32 x 32 icon per prop of the catalogue ("Props.zip").
    auto icon = [&kit](int id, const std::function<void(cairo_t*)>& draw) {
        // Each icon gets a fresh transparent canvas, so no colour, path or transform carries over
        // from one to the next. The id becomes the file name: 50 gives 50.png.
        Canvas c(32, 32);
        draw(c.cr());
        kit.AddFile(std::string("Res\\Items\\") + std::to_string(id) + ".png", c.Png());
    };
    // The rose hangs from its origin, so it is placed at y = 11 rather than 16; at scale 0.52 its
    // stem then ends at 30.8.
    icon(50, [](cairo_t* cr) { Rose(cr, 16, 11, 0.52); });
    icon(51, [](cairo_t* cr) { Diamond(cr, 16, 16, 0.68); });
    icon(52, [](cairo_t* cr) {
        cairo_rectangle(cr, 5, 15, 22, 12);
        VerticalGradient(cr, 15, 27, Hex(0xFFE0F0), Hex(0xF0A0C0));
        cairo_fill(cr);
        cairo_rectangle(cr, 5, 13, 22, 4);
        SetColour(cr, Hex(0xFFFFFF));
        cairo_fill(cr);
        // Each stick is 2 wide, and its flame is centred on it, at 11 + 5k.
        for (int k = 0; k < 3; ++k) {
            cairo_rectangle(cr, 10 + 5 * k, 6, 2, 7);
            SetColour(cr, Hex(0x60A0F0));
            cairo_fill(cr);
            cairo_arc(cr, 11 + 5 * k, 5, 1.5, 0, 2 * M_PI);
            SetColour(cr, Hex(0xFFB020));
            cairo_fill(cr);
        }
    });
    icon(60, [](cairo_t* cr) {
        cairo_move_to(cr, 5, 12);
        cairo_line_to(cr, 12, 12);
        cairo_line_to(cr, 25, 5);
        cairo_line_to(cr, 25, 27);
        cairo_line_to(cr, 12, 20);
        cairo_line_to(cr, 5, 20);
        cairo_close_path(cr);
        VerticalGradient(cr, 5, 27, Hex(0xFFD040), Hex(0xD08010));
        cairo_fill(cr);
    });
    icon(70, [](cairo_t* cr) { Egg(cr, 16, 16, 0); });
    icon(71, [](cairo_t* cr) { Brick(cr, 16, 16, -0.3, 0); });
    icon(72, [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 16, 16);
        cairo_rotate(cr, -0.5);
        cairo_scale(cr, 0.55, 1);
        cairo_arc(cr, 0, 0, 13, 0, 2 * M_PI);
        // Restoring before the stroke below keeps the pen round: with the 0.55 squeeze still in
        // force, the line would be thinner sideways.
        cairo_restore(cr);
        SetColour(cr, Hex(0x3A80D0));
        cairo_fill(cr);
        cairo_set_line_width(cr, 3);
        SetColour(cr, Hex(0xF0F0F0));
        cairo_arc(cr, 14, 12, 6, 0.9 * M_PI, 1.9 * M_PI);
        cairo_stroke(cr);
    });
}

} // namespace kvkit
