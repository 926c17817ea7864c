// The game's test resources, drawn pixel by pixel: card faces with a rank in
// a 3 x 5 font and a suit pip, backs, tints, glows, cursors and the clock.
#include "game/GameTestPacks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/FileLayer.h"
#include "engine/render/ImageFile.h"
#include "engine/resource/ResourceManager.h"
#include "tools/packbuilder/PackBuilder.h"

namespace gametest {

namespace {

// [SECTION] drawing ---------------------------------------------------------

struct Canvas {
    int w, h;
    std::vector<std::uint32_t> px;

    // The width is widened to size_t before the multiplication, so the product isn't computed in
    // int. The default fill of 0 has zero alpha, so any pixel left undrawn stays transparent.
    Canvas(int width, int height, std::uint32_t fill = 0)
        : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}

    void Put(int x, int y, std::uint32_t c)
    {
        // Points outside the canvas are dropped, so Fill, Frame, Paste, DrawText and DrawPip may
        // run over an edge without checking it themselves.
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
    }
    // Unlike Put this has no bounds check: the caller must keep 0 <= x < w and 0 <= y < h.
    std::uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    void Fill(int x, int y, int rw, int rh, std::uint32_t c)
    {
        for (int j = y; j < y + rh; ++j)
            for (int i = x; i < x + rw; ++i) Put(i, j, c);
    }
    void Frame(int x, int y, int rw, int rh, int thick, std::uint32_t c)
    {
        // The four bars lie inside the rectangle and overlap at the corners. That does no harm
        // even with a translucent colour, because Put replaces a pixel and doesn't blend.
        Fill(x, y, rw, thick, c);
        Fill(x, y + rh - thick, rw, thick, c);
        Fill(x, y, thick, rh, c);
        Fill(x + rw - thick, y, thick, rh, c);
    }
    void Paste(const std::vector<std::uint32_t>& src, int sw, int sh, int x, int y)
    {
        // Each source pixel replaces what is below it, transparent ones included. src must hold at
        // least sw * sh pixels, row by row.
        for (int j = 0; j < sh; ++j)
            for (int i = 0; i < sw; ++i) Put(x + i, y + j, src[static_cast<size_t>(j) * sw + i]);
    }
};

// A 3 x 5 font: each glyph five rows of three bits, the high bit left.
struct Glyph {
    char c;
    // Top row first. The 'A' starts with 2, binary 010, which is the middle column alone; its
    // third row 7, binary 111, is the crossbar.
    std::uint8_t rows[5];
};
const Glyph kGlyphs[] = {
    {'A', {2, 5, 7, 5, 5}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}}, {'4', {5, 5, 7, 1, 1}},
    {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}}, {'8', {7, 5, 7, 5, 7}},
    {'9', {7, 5, 7, 1, 7}}, {'1', {2, 6, 2, 2, 7}}, {'0', {7, 5, 5, 5, 7}}, {'J', {1, 1, 1, 5, 7}},
    {'Q', {7, 5, 5, 7, 1}}, {'K', {5, 5, 6, 5, 5}},
};

// Draws text with its top left corner at (x, y), one font bit becoming a scale x scale square. A
// character without a glyph draws nothing but still takes up its width.
void DrawText(Canvas& canvas, const std::string& text, int x, int y, int scale, std::uint32_t colour)
{
    for (char c : text) {
        for (const Glyph& g : kGlyphs) {
            if (g.c != c) continue;
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g.rows[row] & (4 >> col)) canvas.Fill(x + col * scale, y + row * scale, scale, scale, colour);
        }
        // Three columns of glyph and one of gap. At scale 2 the "0" of "10" starts 8 pixels right
        // of the "1".
        x += 4 * scale;
    }
}

// Suit pips by suit index 0 diamonds, 1 clubs, 2 hearts, 3 spades, on the
// square (u, v) in [-1, 1].
bool InPip(int suit, double u, double v)
{
    // Whether (u0, v0) lies in the circle of radius r about (cu, cv), by squared distances so that
    // no root is needed.
    auto disc = [](double u0, double v0, double cu, double cv, double r) {
        return (u0 - cu) * (u0 - cu) + (v0 - cv) * (v0 - cv) <= r * r;
    };
    // Two discs form the lobes and a triangle the body. The triangle's half width shrinks from
    // 0.95 at hv = -0.35 to 0 at hv = 0.95, and as v grows downwards the point is at the bottom.
    auto heart = [&](double hu, double hv) {
        return disc(hu, hv, -0.45, -0.35, 0.5) || disc(hu, hv, 0.45, -0.35, 0.5) ||
               (hv >= -0.35 && std::fabs(hu) <= 0.95 * (1.0 - (hv + 0.35) / 1.3));
    };
    switch (suit) {
    // A rhombus reaching v = 1 and -1 but only about 0.77 to either side, so it is taller than
    // wide.
    case 0: return std::fabs(u) * 1.3 + std::fabs(v) <= 1.0;
    case 1:
        // Three equal discs, one above and two below, with a narrow stem running down to the lower
        // edge of the square.
        return disc(u, v, 0, -0.45, 0.38) || disc(u, v, -0.45, 0.12, 0.38) || disc(u, v, 0.45, 0.12, 0.38) ||
               (std::fabs(u) < 0.12 && v > 0.1);
    case 2: return heart(u, v);
    // The heart with v negated, so its point is at the top, plus a stem. Any suit other than 0, 1
    // and 2 ends up here.
    default: return heart(u, -v) || (std::fabs(u) < 0.12 && v > 0.2);
    }
}

void DrawPip(Canvas& canvas, int suit, int cx, int cy, int size, std::uint32_t colour)
{
    // size is the half width, so the pip covers 2 * size + 1 pixels each way around (cx, cy). The
    // casts matter: integer division would turn every offset short of the edge into 0.
    for (int j = -size; j <= size; ++j)
        for (int i = -size; i <= size; ++i)
            if (InPip(suit, static_cast<double>(i) / size, static_cast<double>(j) / size))
                canvas.Put(cx + i, cy + j, colour);
}

// Draws one card at any size. The small cards are drawn by this function at their own size, not
// shrunk from the large ones, so they keep sharp edges.
Canvas UprightCard(int byte, int w, int h)
{
    Canvas card(w, h, kCardWhite);
    // The size of one font pixel: 70 / 35 gives 2 for the normal cards. For the 28 wide ones the
    // division gives 0, which max raises to 1, as scale 0 would draw no text and make the modulo
    // below divide by zero.
    const int scale = std::max(1, w / 35);
    if (byte < 1 || byte > 54) {
        card.Fill(0, 0, w, h, kBackBlue);
        // Two sets of diagonals cross into a lattice with a line every 4 * scale pixels, 8 on a 70
        // wide card. The 1000 keeps x - y + 1000 positive for heights up to 1000, and being a
        // multiple of both 4 and 8 it doesn't shift the pattern at scale 1 or 2.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + y) % (4 * scale) == 0 || (x - y + 1000) % (4 * scale) == 0) card.Put(x, y, 0xFF5070D0);
        card.Frame(0, 0, w, h, 1, kCardWhite);
        return card;
    }
    card.Frame(0, 0, w, h, 1, 0xFF808080);
    // Bytes 53 and 54 have no suit or rank, so they must leave before the division below, which
    // would give suit 4. They differ in colour alone, dark for 53 and red for 54, with a solid
    // block in the middle where other cards have a pip.
    if (byte >= 53) {
        const std::uint32_t colour = byte == 53 ? 0xFF101010 : 0xFFD01010;
        DrawText(card, "JK", 2 * scale, 2 * scale, scale, colour);
        card.Fill(w / 4, h / 3, w / 2, h / 3, colour);
        return card;
    }
    // Thirteen bytes to a suit, ace first. Byte 14 gives 13 / 13 = 1 and 13 % 13 + 1 = 1, the ace
    // of clubs; byte 52 gives suit 3 and rank 13, the king of spades.
    const int suit = (byte - 1) / 13, rank = (byte - 1) % 13 + 1;
    // Ranks count from 1, so index 0 is only a filler.
    static const char* const kRanks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    const std::uint32_t colour = suit == 0 || suit == 2 ? 0xFFD01010 : 0xFF101010;
    DrawText(card, kRanks[rank], 2 * scale, 2 * scale, scale, colour);
    // The corner pip, centred under the first character of the rank. At scale 2 the glyph covers x
    // 4 to 9 and y 4 to 13, and the pip has its centre at (7, 24) and half width 4, so it starts
    // at y 20, clear of the text.
    DrawPip(card, suit, 2 * scale + 3 * scale / 2, 9 * scale + 3 * scale, 3 * scale / 2 + 1, colour);
    DrawPip(card, suit, w / 2 + scale, h / 2 + scale, w / 5, colour);
    return card;
}

// The upright image turned on its side: left rotates counter-clockwise.
Canvas Sideways(const Canvas& up, bool left)
{
    // Width and height change places: a 70 x 90 card becomes 90 x 70.
    Canvas out(up.h, up.w);
    // Walks over the target and looks up the source of each pixel, so no gap can appear. For left,
    // target (0, 0) takes the upright card's top right corner; for right, its bottom left. With
    // the swapped size both lookups stay within the range that At needs.
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.Put(x, y, left ? up.At(up.w - 1 - y, x) : up.At(y, up.h - 1 - x));
    return out;
}

// Faces in byte order (frame byte - 1), the back as frame 54, laid in rows
// of cols frames from (x0, y0).
std::vector<FrameRect> Grid(int cols, int w, int h, int x0 = 0, int y0 = 0, int count = 55)
{
    // Frame f sits in column f % cols and row f / cols. With 13 columns of 70 x 90, the back,
    // frame 54, is at column 2 of row 4, which is (140, 360). The callers must paste their cards
    // by the same formula.
    std::vector<FrameRect> frames;
    for (int f = 0; f < count; ++f) frames.push_back(FrameRect{x0 + (f % cols) * w, y0 + (f / cols) * h});
    return frames;
}

// The engine's own TGA writer, into memory.
std::string TgaBytes(int w, int h, const std::vector<std::uint32_t>& argb)
{
    char* data = nullptr;
    size_t size = 0;
    // The stream allocates and grows the buffer itself, but data and size can be relied on only
    // after a flush or close.
    FILE* stream = open_memstream(&data, &size);
    if (!stream) return {};
    (void)WriteTgaFile(stream, argb.data(), w, w, h); // always 1: the stream reports its own errors
    // Has to come before data and size are read: closing flushes the last bytes and sets both.
    std::fclose(stream);
    // Built with an explicit size because the image can contain zero bytes. The string holds its
    // own copy, so the stream's buffer, which belongs to the caller, can be freed next.
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

// The folder is "game/" whatever namespace the kit has; AddNamePlate, which wants another folder,
// spells out its own paths.
std::string TextureFile(const std::string& name) { return "game/" + name + ".tga"; }
std::string ScriptFile(const std::string& name) { return "game/" + name + ".ani.xml"; }

} // namespace

// Uses the same drawing as AddCards, so at equal size the pixels equal those pasted into the card
// sheets.
std::vector<std::uint32_t> DrawCardFace(int byte, int w, int h) { return UprightCard(byte, w, h).px; }

// The texture goes in by its full name with the namespace, such as "game.cardface". Size 90 x 70
// with a frame at (70, 0) gives rectangle="70,0,90,70". The text isn't escaped, so the name must
// not hold quotes or other XML markup.
std::string AnimationScript(const std::string& texture, int w, int h, const std::vector<FrameRect>& frames)
{
    std::string script = "<animation size=\"" + std::to_string(w) + "," + std::to_string(h) + "\">";
    for (const FrameRect& f : frames) {
        script += "<aniframe texture=\"" + texture + "\" rectangle=\"" + std::to_string(f.x) + "," + std::to_string(f.y) +
                  "," + std::to_string(w) + "," + std::to_string(h) + "\" alpha=\"255\" method=\"1\"/>";
    }
    return script + "</animation>";
}

// [SECTION] the kit -------------------------------------------------------------

GameResourceKit& GameResourceKit::AddTexture(const std::string& name, const std::string& file, int w, int h,
                                             const std::vector<std::uint32_t>& argb)
{
    // Entries keep the order in which they were added, and adding a name twice lists it twice.
    // Files are keyed by path, so a second add to the same path replaces the bytes.
    m_entries.push_back(Entry{"texture", name, file});
    // The pixels are encoded at this moment; drawing on the canvas after the call no longer
    // changes the texture.
    m_files[file] = TgaBytes(w, h, argb);
    return *this;
}

GameResourceKit& GameResourceKit::AddAnimation(const std::string& name, const std::string& file,
                                               const std::string& script)
{
    // The script is stored as given. Nothing here checks that it is well formed or that the
    // texture it names is in the kit.
    m_entries.push_back(Entry{"animation", name, file});
    m_files[file] = script;
    return *this;
}

GameResourceKit& GameResourceKit::AddEffect(const std::string& name)
{
    const std::string file = "game/" + name + ".wav";
    m_entries.push_back(Entry{"effect", name, file});
    // With the default namespace, "snd_r0" gives the file game/snd_r0.wav holding the text
    // "game.snd_r0" and no audio data.
    m_files[file] = m_namespace + "." + name;
    return *this;
}

GameResourceKit& GameResourceKit::AddFile(const std::string& file, const std::string& bytes)
{
    // Replaces the bytes if the path is already there. Called after AddTexture or AddAnimation
    // with the same path, it swaps the content under an unchanged list entry.
    m_files[file] = bytes;
    return *this;
}

GameResourceKit& GameResourceKit::Declare(const std::string& kind, const std::string& name, const std::string& file)
{
    // Touches the list and not m_files, so unless another call adds the file, the entry names one
    // that isn't in the pack.
    m_entries.push_back(Entry{kind, name, file});
    return *this;
}

GameResourceKit& GameResourceKit::Without(const std::string& name)
{
    // The name is only noted here and applied in ResourceList, so it works before or after the
    // matching Add call. It matches every kind: "cardface" leaves out both the texture and the
    // animation of that name.
    m_left.insert(name);
    return *this;
}

// The scripts built here name their textures with a fixed "game." prefix, unlike those of
// AddImages, so they find them only in a kit whose namespace is "game".
GameResourceKit& GameResourceKit::AddCards()
{
    // Upright faces 13 to a row; the drop cursor at (300, 360) beside the
    // last row: a bar at the right of the strip that stays visible when the
    // next card overlaps.
    Canvas faces(910, 450);
    // The last pass asks for byte 55, which is out of range and therefore draws the back. The
    // sheet is 13 * 70 by 5 * 90, and its last row holds just three cards, ending at x 210, which
    // leaves room for the cursor at 300.
    for (int f = 0; f < 55; ++f) {
        const Canvas card = UprightCard(f + 1, 70, 90);
        faces.Paste(card.px, 70, 90, (f % 13) * 70, (f / 13) * 90);
    }
    // The bar covers x 310 to 315 over the full card height; the next line adds a small nub on its
    // left side at half height.
    faces.Fill(300 + 10, 360, 6, 90, 0xFF20E040);
    faces.Fill(300 + 4, 360 + 41, 6, 8, 0xFF20E040);
    AddTexture("cardface", TextureFile("cardface"), faces.w, faces.h, faces.px);
    // Columns and cell size must agree with the paste loop above, or the frames cut through the
    // wrong cards.
    AddAnimation("cardface", ScriptFile("cardface"), AnimationScript("game.cardface", 70, 90, Grid(13, 70, 90)));

    // Sideways faces 11 to a row: left ones from y 0, the cursor at
    // (0, 360), right ones from y 440.
    Canvas side(990, 790);
    // 55 cards fill exactly five rows of 11. The left block therefore ends at y 350, the cursor
    // strip takes 360 to 430, and the right block runs from 440 to the sheet's lower edge at 790.
    for (int f = 0; f < 55; ++f) {
        const Canvas up = UprightCard(f + 1, 70, 90);
        side.Paste(Sideways(up, true).px, 90, 70, (f % 11) * 90, (f / 11) * 70);
        side.Paste(Sideways(up, false).px, 90, 70, (f % 11) * 90, 440 + (f / 11) * 70);
    }
    // A bar across the whole width at the bottom of the 90 x 70 cursor area, y 424 to 429.
    side.Fill(0, 360 + 64, 90, 6, 0xFF20E040);
    AddTexture("cardface2", TextureFile("cardface2"), side.w, side.h, side.px);
    AddAnimation("cardfaceL", ScriptFile("cardfaceL"), AnimationScript("game.cardface2", 90, 70, Grid(11, 90, 70)));
    // Shares the texture of cardfaceL; only the start at y 440 tells the two grids apart.
    AddAnimation("cardfaceR", ScriptFile("cardfaceR"),
                 AnimationScript("game.cardface2", 90, 70, Grid(11, 90, 70, 0, 440)));

    Canvas small(11 * kSmallCardW, 5 * kSmallCardH);
    for (int f = 0; f < 55; ++f) {
        const Canvas card = UprightCard(f + 1, kSmallCardW, kSmallCardH);
        small.Paste(card.px, kSmallCardW, kSmallCardH, (f % 11) * kSmallCardW, (f / 11) * kSmallCardH);
    }
    // Here the texture and the animation have different names, "cardfacesmall" and "cardfaces", so
    // Without has to be given the one that is meant.
    AddTexture("cardfacesmall", TextureFile("cardfacesmall"), small.w, small.h, small.px);
    AddAnimation("cardfaces", ScriptFile("cardfaces"),
                 AnimationScript("game.cardfacesmall", kSmallCardW, kSmallCardH, Grid(11, kSmallCardW, kSmallCardH)));

    // Shadows, selection and cover tint, glow rings: one of each shape.
    Canvas layers(496, 102);
    // The six shapes stand side by side, 70 + 90 + 66 + 86 + 82 + 102 = 496 wide. The shadows have
    // the card's size and are translucent with alpha 0x50. The tints are opaque and 4 pixels
    // smaller each way, the glow rings 12 larger, with a transparent inside.
    layers.Fill(0, 0, 70, 90, 0x50000000);
    layers.Fill(70, 0, 90, 70, 0x50000000);
    layers.Fill(160, 0, 66, 86, 0xFF2050FF);
    layers.Fill(226, 0, 86, 66, 0xFF2050FF);
    layers.Frame(312, 0, 82, 102, 4, 0xFFFFE040);
    layers.Frame(394, 0, 102, 82, 4, 0xFFFFE040);
    AddTexture("cardlayers", TextureFile("cardlayers"), layers.w, layers.h, layers.px);
    AddAnimation("Shadows", ScriptFile("Shadows"), AnimationScript("game.cardlayers", 70, 90, {{0, 0}}));
    AddAnimation("ShadowsLR", ScriptFile("ShadowsLR"), AnimationScript("game.cardlayers", 90, 70, {{70, 0}}));
    AddAnimation("LayerChecked", ScriptFile("LayerChecked"), AnimationScript("game.cardlayers", 66, 86, {{160, 0}}));
    AddAnimation("LayerCheckedLR", ScriptFile("LayerCheckedLR"),
                 AnimationScript("game.cardlayers", 86, 66, {{226, 0}}));
    AddAnimation("LayerGlowBox", ScriptFile("LayerGlowBox"), AnimationScript("game.cardlayers", 82, 102, {{312, 0}}));
    AddAnimation("LayerGlowBoxLR", ScriptFile("LayerGlowBoxLR"),
                 AnimationScript("game.cardlayers", 102, 82, {{394, 0}}));
    return *this;
}

// As in AddCards the scripts use a fixed "game." prefix, so the kit's namespace must be "game".
// The whole clock shares one texture.
GameResourceKit& GameResourceKit::AddClock()
{
    // Face at (0, 0), digits from (64, 0), blink n's three frames from
    // (0, 64 + 40 (n - 1)).
    Canvas sheet(kClockSize + 100, kClockSize + 5 * kBlinkSize);
    const int r = kClockSize / 2;
    for (int y = 0; y < kClockSize; ++y)
        for (int x = 0; x < kClockSize; ++x) {
            // Squared distance from the centre (32, 32). Up to 32 * 32 = 1024 is inside the disc,
            // and from 29 * 29 = 841 on it is the white rim; the corners beyond stay transparent.
            const int d2 = (x - r) * (x - r) + (y - r) * (y - r);
            if (d2 <= r * r) sheet.Put(x, y, d2 >= (r - 3) * (r - 3) ? 0xFFFFFFFF : 0xFF303030);
        }
    std::vector<FrameRect> digits;
    for (int d = 0; d < 10; ++d) {
        Canvas digit(10, 14);
        // At scale 2 a digit is 6 x 10, so starting at (2, 2) leaves a margin of 2 on each side of
        // the 10 x 14 cell.
        DrawText(digit, std::string(1, static_cast<char>('0' + d)), 2, 2, 2, 0xFFFFFFFF);
        sheet.Paste(digit.px, 10, 14, kClockSize + 10 * d, 0);
        digits.push_back(FrameRect{kClockSize + 10 * d, 0});
    }
    for (int n = 1; n <= 5; ++n) {
        std::vector<FrameRect> frames;
        // Three frames in a row, the middle one lighter, which makes the blink. The number is 12 x
        // 20 at scale 4, so (14, 10) centres it in the 40 x 40 image.
        for (int k = 0; k < 3; ++k) {
            Canvas blink(kBlinkSize, kBlinkSize);
            blink.Fill(4, 4, kBlinkSize - 8, kBlinkSize - 8, k == 1 ? 0xFFFF6060 : 0xFFC01010);
            DrawText(blink, std::string(1, static_cast<char>('0' + n)), 14, 10, 4, 0xFFFFFFFF);
            // For n = 5 and k = 2 this is (80, 224), and the image ends at y 264, exactly the
            // height of the sheet.
            const int x = k * kBlinkSize, y = kClockSize + (n - 1) * kBlinkSize;
            sheet.Paste(blink.px, kBlinkSize, kBlinkSize, x, y);
            frames.push_back(FrameRect{x, y});
        }
        const std::string name = "clockblink" + std::to_string(n);
        AddAnimation(name, ScriptFile(name), AnimationScript("game.clocksheet", kBlinkSize, kBlinkSize, frames));
    }
    // Must follow both loops, since AddTexture encodes the sheet as it is now. The blink
    // animations therefore stand in the list ahead of the texture they use.
    AddTexture("clocksheet", TextureFile("clocksheet"), sheet.w, sheet.h, sheet.px);
    AddAnimation("clock", ScriptFile("clock"), AnimationScript("game.clocksheet", kClockSize, kClockSize, {{0, 0}}));
    AddAnimation("clocknum", ScriptFile("clocknum"), AnimationScript("game.clocksheet", 10, 14, digits));
    for (int s = 0; s <= 5; ++s) AddEffect("snd_r" + std::to_string(s));
    return *this;
}

const std::vector<PanelImage>& PanelImages()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Each row is name, frame width, frame height and number of frames.
    static const std::vector<PanelImage> images = {
        {"endback", 480, 260, 1},      {"win", 200, 70, 2},          {"lose", 200, 70, 2},
        {"endsigntop", 240, 56, 2},    {"dlgbuttonok", 76, 28, 4},   {"dlgbuttoncancel", 76, 28, 4},
        {"checkbutton", 16, 16, 2},    {"setupback", 300, 140, 1},   {"dlgpushbutton", 20, 20, 2},
        {"GiftBack", 400, 260, 1},     {"trustsignother", 40, 20, 1}, {"breaksign1", 57, 24, 2},
        {"breaksign2", 57, 24, 2},     {"roarsign", 48, 22, 2},      {"cardoutsign", 48, 24, 4},
        {"hostsign", 30, 20, 1},       {"mjsign", 30, 20, 1},        {"alarmAni", 78, 55, 2},
        {"countscore", 180, 24, 1},    {"scorenumber", 11, 14, 10},  {"gameinfodi", 240, 28, 2},
        {"gameinfoturn", 240, 30, 1},  {"gameinfopai", 240, 30, 1},  {"historyback", 415, 120, 1},
    };
    return images;
}

std::uint32_t PanelFrameColour(const std::string& name, int frame)
{
    // A hash of the name spread over the three channels, the frame in the
    // blue one; never the table's green nor black.
    std::uint32_t h = 2166136261u;
    // FNV-1a: xor the byte in, then multiply, wrapping at 32 bits. The cast keeps a char above 127
    // from being sign extended, so the colours are the same whether char is signed or not.
    for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    // Red lies in 0x40 to 0xBF and green in 0x40 to 0x7F, so neither channel can be dark enough
    // for black.
    const std::uint32_t r = 0x40 + (h & 0x7F), g = 0x40 + ((h >> 8) & 0x3F);
    // Each frame moves blue by 24, wrapping at 256. From a base of 0x30, frame 9 gives 48 + 216 =
    // 264, which wraps to 8. The steps repeat only after 32 frames, so shorter animations have a
    // different colour in each frame.
    const std::uint32_t b = (0x30 + ((h >> 16) & 0x3F) + 0x18 * static_cast<std::uint32_t>(frame)) & 0xFF;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Frames lie side by side in one texture per image. The script takes its prefix from m_namespace,
// so this works for a kit of any namespace.
GameResourceKit& GameResourceKit::AddImages(const std::vector<PanelImage>& images)
{
    for (const PanelImage& image : images) {
        Canvas sheet(image.w * image.frames, image.h);
        std::vector<FrameRect> frames;
        for (int f = 0; f < image.frames; ++f) {
            sheet.Fill(f * image.w, 0, image.w, image.h, PanelFrameColour(image.name, f));
            // Drawn over the fill, so the outermost pixel of each frame isn't PanelFrameColour; a
            // test that looks for that colour has to sample further in.
            sheet.Frame(f * image.w, 0, image.w, image.h, 1, 0xFF202020);
            frames.push_back(FrameRect{f * image.w, 0});
        }
        // "win" becomes the animation "win" on the texture "win_sheet". Without("win") thus drops
        // the animation and leaves the texture listed.
        const std::string texture = std::string(image.name) + "_sheet";
        AddTexture(texture, TextureFile(texture), sheet.w, sheet.h, sheet.px);
        AddAnimation(image.name, ScriptFile(image.name),
                     AnimationScript(m_namespace + "." + texture, image.w, image.h, frames));
    }
    return *this;
}

GameResourceKit& GameResourceKit::AddPanels() { return AddImages(PanelImages()); }

const std::vector<PanelImage>& TableImages()
{
    // No name occurs in PanelImages too, so a kit can take both AddPanels and AddTable without one
    // overwriting the other's files.
    static const std::vector<PanelImage> images = {
        {"gamelogo", 500, 300, 1},      {"gametitle", 120, 20, 1},     {"startsign", 60, 30, 1},
        {"passsign", 50, 26, 1},        {"RosePropAni", 40, 40, 2},    {"DiamondPropAni", 42, 40, 2},
        {"BrickPropAni", 44, 40, 2},    {"EggPropAni", 46, 40, 2},     {"buttonstart", 90, 36, 4},
        {"buttonout", 80, 34, 4},       {"buttonhint", 70, 32, 4},     {"buttonroar", 76, 30, 4},
        {"buttonnoroar", 78, 30, 4},    {"buttonpass", 72, 33, 4},     {"buttonbrandcards", 60, 24, 4},
        {"buttonlastturn", 62, 25, 4},  {"buttonsortscards", 64, 26, 4}, {"buttontrust", 66, 27, 4},
        {"buttonuntrust", 66, 27, 4},   {"buttonshowcards", 66, 27, 4}, {"buttonhistory", 30, 20, 4},
        {"buttonhist", 32, 22, 4},      {"trustsignself", 100, 40, 1}, {"airplane", 200, 100, 2},
        {"rocket", 80, 200, 2},         {"jiefeng", 150, 60, 2},       {"yaobai_bomb", 300, 120, 2},
        {"chick", 100, 100, 2},         {"k105", 120, 90, 2},          {"gundao", 160, 80, 2},
        {"hema", 180, 90, 2},           {"bomb", 140, 140, 2},         {"bomb2", 150, 150, 2},
        {"xipai", 200, 150, 3},
    };
    return images;
}

GameResourceKit& GameResourceKit::AddTable()
{
    AddImages(TableImages());
    // The bomb-run image is a region of a texture of its own.
    Canvas bomb(420, 294, PanelFrameColour("bomb_0", 0));
    // One plain colour without a border, and a texture entry alone: no animation is added for it.
    AddTexture("bomb_0", TextureFile("bomb_0"), bomb.w, bomb.h, bomb.px);
    AddEffect("snd_selected");
    AddEffect("sndbutton");
    return *this;
}

GameResourceKit& GameResourceKit::AddNamePlate()
{
    // Frames of their own sizes: no box in the script.
    const int widths[3] = {6, 4, 6};
    // 16 is the sum of the three widths. The script is put together by hand because
    // AnimationScript always writes a size and gives all frames the same one.
    Canvas sheet(16, 21);
    std::string script = "<animation>";
    // x adds the width of the slice just drawn before f moves on, so the slices start at 0, 6 and
    // 10.
    for (int f = 0, x = 0; f < 3; x += widths[f], ++f) {
        sheet.Fill(x, 0, widths[f], 21, PanelFrameColour("NameUiBack", f));
        script += "<aniframe texture=\"" + m_namespace + ".nameplate\" rectangle=\"" + std::to_string(x) + ",0," +
                  std::to_string(widths[f]) + ",21\" alpha=\"255\" method=\"1\"/>";
    }
    AddTexture("nameplate", "video/nameplate.tga", sheet.w, sheet.h, sheet.px);
    AddAnimation("NameUiBack", "video/NameUiBack.ani.xml", script + "</animation>");
    return *this;
}

// Built anew from the entries on each call, in the order they were added, so it reflects every
// Add, Declare and Without so far.
std::string GameResourceKit::ResourceList() const
{
    std::string list = "<resources name=\"" + m_namespace + "\">";
    for (const Entry& e : m_entries) {
        if (m_left.count(e.name)) continue;
        list += "<" + e.kind + " resname=\"" + e.name + "\" filename=\"" + e.file + "\"/>";
    }
    return list + "</resources>";
}

bool GameResourceKit::WritePack(const std::string& hostPath, const std::string& listName,
                                const std::string& password) const
{
    kvtools::PackBuilder pack;
    pack.SetPassword(password);
    // Writes all files, including those of resources that Without dropped from the list and those
    // that AddFile brought in unlisted.
    for (const auto& [file, bytes] : m_files) pack.Add(file, bytes);
    pack.Add(listName, ResourceList());
    return pack.WriteTo(hostPath);
}

bool GameResourceKit::WriteLoose(const std::string& hostDir, const std::string& listName) const
{
    // Creates the missing folders first, as an output stream doesn't. A folder that can't be
    // created throws a filesystem error instead of returning false. Binary mode keeps the image
    // bytes from newline translation.
    auto write = [&](const std::string& relative, const std::string& bytes) {
        const std::filesystem::path path = std::filesystem::path(hostDir) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return static_cast<bool>(out);
    };
    bool ok = true;
    // The write stands before "&& ok" so that it still runs after an earlier failure: one bad file
    // doesn't keep the others from being written.
    for (const auto& [file, bytes] : m_files) ok = write(file, bytes) && ok;
    return write(listName, ResourceList()) && ok;
}

// The steps build on each other and the first failure returns 0. The pack stays attached even
// then, so the caller has to detach it, as TickHarness does with DetachAllPacks.
int LoadGamePack(const std::string& systemPath, const char* listName, const char* password)
{
    if (!AttachPack(systemPath.c_str(), password, 0)) return 0;
    unsigned size = 0;
    void* list = LoadFile(listName, &size, false);
    if (!list) return 0;
    // The result is kept in a variable so that the list's memory is freed whether or not it could
    // be read. Loading the resources starts only if it could.
    const int listed = LoadResourceList(list, size, password, 0);
    FreeFileData(list);
    return listed && LoadAllPendingResources(nullptr, 1124, 1) ? 1 : 0;
}

} // namespace gametest
