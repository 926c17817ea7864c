// Buttons, check boxes, skins and one-frame pictures: the shared builders,
// and the game's buttons.
#include "tools/kit/Art.h"

#include <cmath>

namespace kvkit {

namespace {

const Rgb kGrey = Hex(0x9A9A9A);

// Builds only the path; the caller sets the colour and fills. The sign d mirrors the triangle
// about cy: for size 6 at cy 11, a down arrow has its flat side at y 8 and its tip at 14.6, an up
// arrow its flat side at 14 and its tip at 7.4.
void Arrow(cairo_t* cr, double cx, double cy, double size, bool down)
{
    const double d = down ? 1 : -1;
    cairo_move_to(cr, cx - size, cy - d * size * 0.5);
    cairo_line_to(cr, cx + size, cy - d * size * 0.5);
    cairo_line_to(cr, cx, cy + d * size * 0.6);
    cairo_close_path(cr);
}

} // namespace

std::string Cap(const Captions& captions, const std::string& key)
{
    // A missing key gives an empty string, which AddButton takes as no caption, so a button
    // without a text is still built. The lookup uses find because the map is const and must not
    // gain entries.
    const auto it = captions.find(key);
    return it == captions.end() ? std::string() : it->second;
}

void AddPicture(Kit& kit, const std::string& ns, const std::string& name, int w, int h, const FrameDraw& draw)
{
    kit.Strip(ns, name, 1, w, h, draw);
}

void AddButton(Kit& kit, const std::string& ns, const std::string& name, int w, int h, const Rgb& colour,
               const std::string& caption, double textSize, const IconDraw& icon)
{
    // The four frames are the button's looks in a fixed order: 0 plain, 1 lighter with a halo, 2
    // darker and moved down by one, 3 greyed. Each is painted from the halo up through the panel
    // and icon to the caption, so the text is on top.
    kit.Strip(ns, name, 4, w, h, [&](cairo_t* cr, int look, int fw, int fh) {
        Rgb base = colour;
        if (look == 1) base = Lighter(colour, 0.25);
        if (look == 2) base = Darker(colour, 0.2);
        if (look == 3) base = Mix(kGrey, colour, 0.15);
        const double shift = look == 2 ? 1 : 0;
        if (look == 1) {  // a soft halo while the mouse is over it
            RoundRect(cr, 0, 0, fw, fh, 7);
            SetColour(cr, Hex(0xFFF2A0, 0.35));
            cairo_fill(cr);
        }
        // The shift is added to the top and taken from the height, so the lower edge stays at fh -
        // 1 and the panel seems to sink in. The corner radius is 6 but falls to a third of the
        // height for frames lower than 18.
        Panel(cr, 1, 1 + shift, fw - 2, fh - 2 - shift, std::min(6, fh / 3), base, 1.2);
        if (icon) {
            cairo_save(cr);
            cairo_translate(cr, 0, shift);
            icon(cr, look, fw, fh);
            cairo_restore(cr);
        }
        if (!caption.empty()) {
            TextStyle t;
            t.size = textSize;
            t.bold = true;
            t.fill = look == 3 ? Hex(0xE4E4E4) : Hex(0xFFFFFF);
            t.outline = look == 3 ? Hex(0x707070) : Darker(colour, 0.6);
            t.outlineWidth = 2.6;
            DrawTextIn(cr, caption, 0, shift, fw, fh, t);
        }
    });
}

void AddNineSlice(Kit& kit, const std::string& ns, const std::string& name, int w, int h, int corner,
                  const FrameDraw& draw)
{
    Canvas picture(w, h);
    cairo_save(picture.cr());
    draw(picture.cr(), 0, w, h);
    cairo_restore(picture.cr());
    kit.AddTexture(ns, name, picture);
    const std::string tex = ns + "." + name;
    // The nine cells run row by row from the top left: corners of c x c, edges one pixel thick
    // along their length, and a centre of one pixel. With w 20 and corner 6 the right column
    // starts at 14. As one pixel stands for a whole edge, the picture has to be uniform between
    // its corners, and each side should exceed twice the corner.
    const int c = corner, mx = w - c, my = h - c;
    const int cells[9][4] = {{0, 0, c, c},  {c, 0, 1, c},  {mx, 0, c, c},   {0, c, c, 1}, {c, c, 1, 1},
                             {mx, c, c, 1}, {0, my, c, c}, {c, my, 1, c}, {mx, my, c, c}};
    std::vector<Frame> frames;
    for (const auto& cell : cells) {
        Frame f;
        f.texture = tex;
        f.x = cell[0];
        f.y = cell[1];
        f.w = cell[2];
        f.h = cell[3];
        frames.push_back(f);
    }
    kit.AddAnimation(ns, name, frames);
}

void AddButtons(Kit& kit, const Captions& captions)
{
    struct B {
        const char* name;
        int w, h;
        std::uint32_t colour;
    };
    // The play row under the own hand, the column at the right, the dialogs.
    const B buttons[] = {
        {"buttonstart", 96, 36, 0x2E9E4A},    {"buttonout", 80, 34, 0xE07A1E},      {"buttonhint", 80, 34, 0x2F7FC8},
        {"buttonroar", 80, 34, 0xC8302E},     {"buttonnoroar", 80, 34, 0x5A6E8C},   {"buttonpass", 80, 34, 0x7A5AA0},
        {"buttonbrandcards", 84, 30, 0x1F8A88}, {"buttonlastturn", 84, 30, 0x1F8A88}, {"buttonsortscards", 84, 30, 0x1F8A88},
        {"buttontrust", 84, 30, 0x1F8A88},    {"buttonuntrust", 84, 30, 0xC86A1E},  {"buttonshowcards", 84, 30, 0x4A6AB0},
        {"dlgbuttonok", 76, 28, 0x2E9E4A},    {"dlgbuttoncancel", 76, 28, 0x9A4A3A},
    };
    for (const B& b : buttons) {
        const std::string text = Cap(captions, std::string("game.") + b.name);
        // The length counts bytes, and a Chinese character takes three in UTF-8. Three characters
        // are 9 bytes and keep size 16; four are 12 bytes and drop to 14 to fit the width.
        AddButton(kit, "game", b.name, b.w, b.h, Hex(b.colour), text, text.size() > 9 ? 14 : 16);
    }
    // The history toggles: a bar as wide as the history table, which drops
    // from under the bar one pixel in from its left end, with an arrow down
    // (show) and up (hide) at its right end. A narrow button would leave the
    // table hanging past the area's right edge.
    const std::string history = Cap(captions, "game.buttonhistory");
    for (int up = 0; up < 2; ++up) {
        AddButton(kit, "game", up ? "buttonhist" : "buttonhistory", kHistoryTableWidth + 2, 22, Hex(0x6A4A2A),
                  history, 13, [up](cairo_t* cr, int look, int w, int h) {
                      // Arrow leaves a path, so the colour may be set after it, but the fill has
                      // to come last. With up at 0 the arrow points down. The lambda copies up and
                      // needs nothing from the loop.
                      Arrow(cr, w - 16.0, h / 2.0, 6, !up);
                      SetColour(cr, look == 3 ? Hex(0xDDDDDD) : Hex(0xFFE9A0));
                      cairo_fill(cr);
                  });
    }
    // The settings check box: unchecked, checked.
    kit.Strip("game", "dlgpushbutton", 2, 20, 20, [](cairo_t* cr, int i, int w, int h) {
        Box(cr, 2, 2, w - 4, h - 4, 3, Hex(0xFFFDF2), Hex(0x5A3A1A), 1.5);
        if (i == 1) {
            cairo_set_line_width(cr, 2.6);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            SetColour(cr, Hex(0x1E8A30));
            // The tick is given in fixed pixels for the 20 x 20 frame, whose box spans 2 to 18, so
            // a change of frame size has to move these points too.
            cairo_move_to(cr, 5.5, 10.5);
            cairo_line_to(cr, 9, 14.5);
            cairo_line_to(cr, 15.5, 5.5);
            cairo_stroke(cr);
        }
    });
}

} // namespace kvkit
