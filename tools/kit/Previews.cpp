// Previews: the kit's pictures put together roughly as the table shows
// them, for a person to look at. They are written beside the build, never
// into the kit.
#include "tools/kit/Art.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace kvkit {

namespace {

// Makes the parent directories first, because an ofstream creates a file but not the folders above
// it. A directory that cannot be made throws, as no error_code is passed.
void Save(const Canvas& c, const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string png = c.Png();
    // Binary mode keeps newline translation away from the PNG bytes, which would otherwise be
    // damaged on Windows.
    std::ofstream(path, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
}

// Draws frame i of an animation at (x, y); false when it is not there.
bool Put(const Kit& kit, Canvas& to, const std::string& animation, int i, int x, int y)
{
    const Kit::AnimationInfo* a = kit.FindAnimation(animation);
    // Index i counts from 0 and must not be negative; one at or past the frame count draws
    // nothing.
    if (!a || i >= static_cast<int>(a->frames.size())) return false;
    const Frame& f = a->frames[static_cast<size_t>(i)];
    const Canvas* t = kit.FindTexture(f.texture);
    if (!t) return false;
    cairo_t* cr = to.cr();
    // A cairo clip can only be narrowed, so the save and restore pair is what lifts it again for
    // the next drawing.
    cairo_save(cr);
    cairo_rectangle(cr, x + f.ox, y + f.oy, f.w, f.h);
    cairo_clip(cr);
    // Places the whole texture so that its point (f.x, f.y) falls on the clip's corner, and the
    // clip hides the rest. With f.x = 100, x = 10 and f.ox = 0 the texture starts at -90, so its
    // column 100 lands on 10.
    cairo_set_source_surface(cr, t->surface(), x + f.ox - f.x, y + f.oy - f.y);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

// A nine-slice skin drawn over w x h.
void PutSkin(const Kit& kit, Canvas& to, const std::string& animation, int x, int y, int w, int h)
{
    const Kit::AnimationInfo* a = kit.FindAnimation(animation);
    // Frames run row by row, 0 top left to 8 bottom right. Animations with another count are left
    // undrawn, so callers may try a skin on a plain picture.
    if (!a || a->frames.size() != 9) return;
    // The nine slices are all cut from the texture of frame 0; the texture names of the other
    // frames are not looked at.
    const Canvas* t = kit.FindTexture(a->frames[0].texture);
    const auto& f = a->frames;
    // The corner slices set the border sizes: frame 0 the left and top, frame 2 the right, frame 6
    // the bottom.
    const int l = f[0].w, r = f[2].w, top = f[0].h, bottom = f[6].h;
    // The outer columns keep their width and the middle takes what is left. With l = 4, r = 6 and
    // w = 211 the columns start at x, x + 4 and x + 205 and are 4, 201 and 6 wide.
    const int xs[3] = {x, x + l, x + w - r}, ws[3] = {l, w - l - r, r};
    const int ys[3] = {y, y + top, y + h - bottom}, hs[3] = {top, h - top - bottom, bottom};
    cairo_t* cr = to.cr();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Frame& s = f[static_cast<size_t>(row * 3 + col)];
            cairo_save(cr);
            // This clip to the cell trims the last tile of a row or column. A slice 8 wide over a
            // cell of 201 takes 26 tiles, and the last one shows a single pixel.
            cairo_rectangle(cr, xs[col], ys[row], ws[col], hs[row]);
            cairo_clip(cr);
            // Tiled, as the engine repeats a region over a larger area.
            for (int ty = ys[row]; ty < ys[row] + hs[row]; ty += s.h) {
                for (int tx = xs[col]; tx < xs[col] + ws[col]; tx += s.w) {
                    // The inner clip is cut with the cell's clip; its own save and restore drops
                    // the tile's part and keeps the cell's.
                    cairo_save(cr);
                    cairo_rectangle(cr, tx, ty, s.w, s.h);
                    cairo_clip(cr);
                    cairo_set_source_surface(cr, t->surface(), tx - s.x, ty - s.y);
                    cairo_paint(cr);
                    cairo_restore(cr);
                }
            }
            cairo_restore(cr);
        }
    }
}

// A blank sheet of one colour.
std::unique_ptr<Canvas> Board(int w, int h, std::uint32_t colour)
{
    auto c = std::make_unique<Canvas>(w, h);
    SetColour(c->cr(), Hex(colour));
    cairo_paint(c->cr());
    return c;
}

void Label(Canvas& c, const std::string& text, int x, int y)
{
    TextStyle t;
    t.size = 12;
    t.fill = Hex(0xFFFFFF);
    // White letters with a black outline stay readable on light and dark pictures alike.
    t.outline = Hex(0x000000);
    DrawText(c.cr(), text, x, y, Align::Left, t);
}

} // namespace

// Draws six sheets in memory and saves each as a PNG in dir. The results of Put are ignored, so an
// animation missing from the kit leaves a gap in the picture instead of stopping the run. Later
// calls paint over earlier ones, so the order of the calls is the stacking order.
void WritePreviews(const Kit& kit, const std::string& dir)
{

    // The table: the background, a hand of faces, three hands of backs, a
    // play, the buttons, the clock and the seat signs.
    Canvas table(1024, 768);
    // Frame 0 goes down first, for a background that is one picture. PutSkin then covers it if the
    // animation has nine frames and does nothing otherwise.
    Put(kit, table, "Layout.WindowBack", 0, 0, 0);
    PutSkin(kit, table, "Layout.WindowBack", 0, 0, 1024, 768);
    PutSkin(kit, table, "Layout.TitleBack", 0, 0, 1024, 28);
    Put(kit, table, "game.gamelogo", 0, 0, 28);
    // The panel fills the right column: 805 + 219 = 1024 and 28 + 740 = 768. That leaves a play
    // area 805 wide and 740 high below the title bar, which the positions further down are
    // measured against.
    PutSkin(kit, table, "Layout.PanelBack", 805, 28, 219, 740);
    PutSkin(kit, table, "Layout.AdBack", 809, 32, 211, 68);
    PutSkin(kit, table, "Layout.EditBack", 809, 104, 211, 240);
    PutSkin(kit, table, "Layout.EditBack", 809, 400, 211, 308);
    Put(kit, table, "game.gametitle", 0, 5, 4);
    const char* bar[] = {"Layout.BtnPay", "Layout.BtnShop", "Layout.BtnHelp", "Layout.BtnSetup"};
    // Buttons stand 52 apart from x = 726, which puts the last of the four at 882, left of the
    // window buttons.
    for (int i = 0; i < 4; ++i) Put(kit, table, bar[i], 0, 1024 - 298 + 52 * i, 3);
    Put(kit, table, "Layout.BtnMin", 0, 1024 - 86, 3);
    Put(kit, table, "Layout.BtnMax", 0, 1024 - 58, 3);
    Put(kit, table, "Layout.BtnClose", 0, 1024 - 30, 3);
    // Top of the play area, just under the 28 pixel title bar.
    const int ay = 28;
    // Card numbers count from 1, while the frames of game.cardface count from 0, hence the - 1
    // where they are drawn.
    const int own[] = {40, 42, 1, 14, 27, 5, 18, 31, 44, 10, 23, 36, 49, 11, 24, 12, 25, 38, 13, 26, 53, 54};
    const int n = static_cast<int>(sizeof own / sizeof own[0]);
    // Cards overlap, 16 apart. The 22 cards span 21 * 16 + 70 = 406, so centring in 805 gives 199,
    // and the shift of 50 starts the hand at x = 249. Cards 6 and 7 of the row are raised by 18,
    // as if picked.
    for (int i = 0; i < n; ++i) Put(kit, table, "game.cardface", own[i] - 1, (805 - (n - 1) * 16 - 70) / 2 + 50 + i * 16,
                                     ay + 740 - 90 - 29 - (i == 6 || i == 7 ? 18 : 0));
    // Uses the hand's own formula for the card at i = 9, moved 6 up and left so the glow surrounds
    // it. It must follow the hand to lie on top, and must change along with the hand's formula.
    Put(kit, table, "game.LayerGlowBox", 0, (805 - (n - 1) * 16 - 70) / 2 + 50 + 9 * 16 - 6, ay + 740 - 90 - 29 - 6);
    // Frame 54 comes after the 54 faces and is the card back. The side hands step 2 pixels down
    // per card, the top hand 5 pixels to the right.
    for (int i = 0; i < 18; ++i) Put(kit, table, "game.cardface", 54, 170, ay + 200 + i * 2);
    for (int i = 0; i < 18; ++i) Put(kit, table, "game.cardface", 54, 805 - 141 - 107, ay + 200 + i * 2);
    for (int i = 0; i < 20; ++i) Put(kit, table, "game.cardface", 54, 250 + i * 5, ay + 50);
    // These numbers lie 13 apart, so the four cards share one column on the cards sheet below.
    const int play[] = {7, 20, 33, 46};
    for (int i = 0; i < 4; ++i) Put(kit, table, "game.cardface", play[i] - 1, 340 + i * 16, ay + 300);
    Put(kit, table, "game.buttonpass", 0, 432 - 40 - 85, ay + 740 - 180);
    Put(kit, table, "game.buttonout", 1, 432 - 40, ay + 740 - 180);
    Put(kit, table, "game.buttonhint", 0, 432 + 45, ay + 740 - 180);
    Put(kit, table, "game.clock", 0, 432 - 28, ay + 740 - 240);
    // The digits are placed from the clock's own corner and drawn after it, so they lie on its
    // face.
    Put(kit, table, "game.clocknum", 1, 432 - 28 + 11, ay + 740 - 240 + 25);
    Put(kit, table, "game.clocknum", 5, 432 - 28 + 23, ay + 740 - 240 + 25);
    const char* column[] = {"game.buttontrust", "game.buttonsortscards", "game.buttonlastturn", "game.buttonbrandcards"};
    // Counted up from the bottom of the play area in steps of 35: the tops are 623, 658, 693 and
    // 728. The second button is shown with frame 3 instead of 0.
    for (int i = 0; i < 4; ++i) Put(kit, table, column[i], i == 1 ? 3 : 0, 805 - 94, ay + 740 - 40 - 35 * (3 - i));
    Put(kit, table, "game.gameinfodi", 1, 3, ay + 3);
    Put(kit, table, "game.gameinfoturn", 0, 3, ay + 32);
    // Measured back from the right edge of the play area, so a change of kHistoryTableWidth moves
    // the button along.
    Put(kit, table, "game.buttonhistory", 0, 805 - (kHistoryTableWidth + 2) - 6, ay + 3);
    // Seats: name plates, counters, signs.
    const int seats[4][2] = {{12, 300}, {12, 530}, {805 - 141 - 12, 300}, {330, 0}};
    for (int s = 0; s < 4; ++s) {
        // Seat positions are relative to the play area, so ay is added here. The 179 below is the
        // seat's height, from which the plate and the counter are measured upwards.
        const int x = seats[s][0], y = ay + seats[s][1];
        // The video panel as Layout.ini sizes it (141 x 125), 9 px down the
        // seat, ending on the name plate.
        Put(kit, table, "Video.VideoBack", 4, x, y + 9);
        PutSkin(kit, table, "Video.VideoBack", x, y + 9, 141, 125);
        Put(kit, table, "Video.VideoLogo", s, x + 10, y + 17);
        // The plate's top, 179 - 24 - 21 = 134, equals the panel's lower edge, 9 + 125. Changing
        // one size means changing the other.
        Put(kit, table, "Video.NameUiBack", 0, x, y + 179 - 24 - 21);
        // Repeats the middle piece every 4 pixels from 6 to 134. The right end is drawn afterwards
        // at 135 and covers what the last piece leaves beyond that.
        for (int m = 6; m < 135; m += 4) Put(kit, table, "Video.NameUiBack", 1, x + m, y + 179 - 24 - 21);
        Put(kit, table, "Video.NameUiBack", 2, x + 135, y + 179 - 24 - 21);
        Label(table, s == 1 ? "我自己" : "玩家", x + 50, y + 179 - 24 - 6);
        Put(kit, table, "game.countscore", 0, x, y + 179 - 24);
        Put(kit, table, "game.scorenumber", 3, x + 55, y + 179 - 24 + 6);
        Put(kit, table, "game.scorenumber", 5, x + 64, y + 179 - 24 + 6);
        Put(kit, table, "game.scorenumber", 2, x + 151, y + 179 - 24 + 6);
        Put(kit, table, "game.scorenumber", 7, x + 160, y + 179 - 24 + 6);
    }
    Put(kit, table, "game.hostsign", 0, 12 + 141, ay + 300 - 30);
    Put(kit, table, "game.trustsignother", 0, 805 - 141 - 12, ay + 300 - 24);
    Put(kit, table, "game.roarsign", 0, 330 + 141 - 40, ay + 179 + 8);
    Put(kit, table, "game.passsign", 0, 805 - 141 - 12 - 80, ay + 380);
    Put(kit, table, "game.cardoutsign", 0, 12 + 141 + 10, ay + 530);
    // The right column's parts.
    PutSkin(kit, table, "Layout.ListHeadL", 811, 106, 1, 1);
    for (int i = 0; i < 3; ++i) {
        const char* head[] = {"Layout.ListHeadL", "Layout.ListHeadM", "Layout.ListHeadR"};
        const Kit::AnimationInfo* a = kit.FindAnimation(head[i]);
        // Frame widths are read directly below, so the lookup has to be checked here. A heading
        // that is found needs its three frames: left end, middle and right end.
        if (!a) continue;
        Put(kit, table, head[i], 0, 811 + i * 70, 106);
        // Fills the 70 pixel heading column by column between its ends. With ends 3 wide, the
        // first heading has its middle from 814 to 877 and its right end at 878.
        for (int x = 811 + i * 70 + a->frames[0].w; x < 811 + i * 70 + 70 - a->frames[2].w; ++x)
            Put(kit, table, head[i], 1, x, 106);
        Put(kit, table, head[i], 2, 811 + i * 70 + 70 - a->frames[2].w, 106);
    }
    Put(kit, table, "Layout.ScrollVer", 0, 1006, 124);
    Put(kit, table, "Layout.ScrollVer", 4, 1006, 150);
    Put(kit, table, "Layout.ScrollVer", 8, 1006, 326);
    Put(kit, table, "Layout.ItemPrev", 0, 811, 354);
    for (int i = 0; i < 4; ++i) {
        Put(kit, table, "Layout.ItemCase", 0, 827 + 38 * i, 354);
    }
    Put(kit, table, "Layout.ItemNext", 0, 985, 354);
    Put(kit, table, "Layout.ItemUpdate", 0, 1002, 364);
    Put(kit, table, "Layout.ChatFace", 0, 809, 712);
    Put(kit, table, "Layout.ChatEmote", 0, 835, 712);
    Put(kit, table, "Layout.ChatTalk", 0, 885, 712);
    PutSkin(kit, table, "Layout.EditBack", 809, 738, 156, 24);
    Put(kit, table, "Layout.ChatSend", 0, 969, 738);
    Save(table, dir + "/table.png");

    // Every card face, back and small face; every button in its four looks.
    std::unique_ptr<Canvas> cardsBoard = Board(13 * 74 + 8, 5 * 94 + 8 + 4 * 38, 0x1E6B3A);
    Canvas& cards = *cardsBoard;
    // Thirteen to a row in cells of 74 x 94; the back, frame 54, lands in the fifth row, third
    // column.
    for (int i = 0; i < 55; ++i) Put(kit, cards, "game.cardface", i, 4 + (i % 13) * 74, 4 + (i / 13) * 94);
    // The small faces start below the five large rows, 28 to a row, so 55 of them take two rows.
    for (int i = 0; i < 55; ++i) Put(kit, cards, "game.cardfaces", i, 4 + (i % 28) * 30, 4 + 5 * 94 + (i / 28) * 38);
    Save(cards, dir + "/cards.png");

    std::unique_ptr<Canvas> buttonsBoard = Board(4 * 100 + 200, 20 * 40, 0x2A5A3A);
    // The sheet is 20 rows of 40 high, one for each name in the list; a longer list needs a higher
    // board.
    Canvas& buttons = *buttonsBoard;
    int row = 0;
    for (const char* b : {"game.buttonstart", "game.buttonout", "game.buttonhint", "game.buttonroar", "game.buttonnoroar",
                          "game.buttonpass", "game.buttonbrandcards", "game.buttonlastturn", "game.buttonsortscards",
                          "game.buttontrust", "game.buttonuntrust", "game.buttonshowcards", "game.dlgbuttonok",
                          "game.dlgbuttoncancel", "game.buttonhistory", "game.buttonhist", "Emote.ButtonMandarin",
                          "Video.VideoButtonOpen", "Layout.BtnSetup", "Layout.ChatSend"}) {
        for (int look = 0; look < 4; ++look) Put(kit, buttons, b, look, 4 + look * 100, 4 + row * 40);
        Label(buttons, b, 410, 24 + row * 40);
        // The row advances even if nothing was drawn, so a missing button shows as a label with
        // empty space beside it.
        ++row;
    }
    Save(buttons, dir + "/buttons.png");

    // Panels and dialogs with their captions.
    std::unique_ptr<Canvas> panelsBoard = Board(1000, 760, 0x1E6B3A);
    Canvas& panels = *panelsBoard;
    Put(kit, panels, "game.setupback", 0, 10, 10);
    Put(kit, panels, "game.dlgpushbutton", 1, 70, 28);
    Put(kit, panels, "game.dlgbuttonok", 0, 40, 100);
    Put(kit, panels, "game.dlgbuttoncancel", 0, 130, 100);
    Put(kit, panels, "game.endback", 0, 330, 70);
    Put(kit, panels, "game.endsigntop", 1, 330 + 140, 10);
    Put(kit, panels, "game.checkbutton", 1, 330 + 145, 70 + 125);
    // Parts of the end dialog are placed from its corner at (330, 70), so this button lands at
    // (542, 307).
    Put(kit, panels, "game.dlgbuttonok", 0, 330 + 212, 70 + 280 - 43);
    Put(kit, panels, "game.GiftBack", 0, 10, 380);
    Put(kit, panels, "game.historyback", 0, 430, 380);
    Put(kit, panels, "game.countscore", 0, 430, 520);
    Put(kit, panels, "game.gameinfodi", 0, 430, 560);
    Put(kit, panels, "game.gameinfopai", 0, 430, 600);
    PutSkin(kit, panels, "Emote.Back", 700, 380, 180, 200);
    PutSkin(kit, panels, "Framework.BackItemList", 700, 600, 150, 80);
    PutSkin(kit, panels, "Framework.TextHint", 700, 700, 80, 16);
    PutSkin(kit, panels, "Emotion.Back_TL", 0, 0, 0, 0);
    Save(panels, dir + "/panels.png");

    // Animations, frame by frame, one row each.
    std::unique_ptr<Canvas> animsBoard = Board(1400, 1400, 0x1E6B3A);
    Canvas& anims = *animsBoard;
    int y = 0;
    for (const char* a : {"game.xipai", "game.clockblink3", "game.chick", "game.k105", "game.bomb", "game.bomb2", "game.win",
                          "game.lose", "game.alarmAni", "game.RosePropAni", "game.EggPropAni", "game.airplane",
                          "game.rocket", "game.breaksign1", "Video.VideoLogo"}) {
        const Kit::AnimationInfo* info = kit.FindAnimation(a);
        // A missing animation takes up no row, unlike on the buttons sheet.
        if (!info) continue;
        int x = 0, h = 0;
        // Frames that would start at 1300 or beyond are left out, so a long animation shows its
        // beginning.
        for (size_t i = 0; i < info->frames.size() && x < 1300; ++i) {
            Put(kit, anims, a, static_cast<int>(i), x, y);
            x += info->frames[i].w + 4;
            // The tallest frame sets the row's height, which keeps the next row from overlapping
            // it.
            h = std::max(h, info->frames[i].h);
        }
        y += h + 4;
        // The sheet is 1400 high; once a row would start below 1300 the remaining animations are
        // dropped.
        if (y > 1300) break;
    }
    Save(anims, dir + "/animations.png");

    // The faces, large.
    std::unique_ptr<Canvas> facesBoard = Board(10 * 44, 10 * 44, 0xFBF7EC);
    Canvas& faces = *facesBoard;
    for (int i = 0; i < 96; ++i) {
        const Canvas* t = kit.FindTexture(std::string("Emotion.e") + std::to_string(i));
        if (!t) continue;
        cairo_t* cr = faces.cr();
        cairo_save(cr);
        // Moved before scaling, so the cell positions stay in sheet pixels. The 44 pixel cell with
        // a margin of 2 holds a face of up to 20 x 20 at double size.
        cairo_translate(cr, 2 + (i % 10) * 44, 2 + (i / 10) * 44);
        cairo_scale(cr, 2, 2);
        cairo_set_source_surface(cr, t->surface(), 0, 0);
        // The filter belongs to the current source pattern, so it must be set after the surface is
        // chosen. Nearest keeps the enlarged pixels sharp.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    Save(faces, dir + "/faces.png");
}

} // namespace kvkit
