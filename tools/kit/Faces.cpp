// The 96 chat faces, drawn by code: 20 x 20 textures for the face panel and
// the same pictures as GIF files in "Emotion.Ani" for the chat page; and
// the splash picture shown while the program loads.
#include "tools/kit/Art.h"

#include <gif_lib.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kvkit {

namespace {

constexpr int kFace = 20;

// Face i: eyes i % 8, mouth (i / 8) % 8, and a touch of mood i / 16 that
// also colours it; no two faces are alike.
void DrawFace(cairo_t* cr, int i)
{
    // Takes i from 0 to 95, which keeps mood within the six skins. The mouth repeats after 64
    // faces, but the mood has moved on by then: faces 6 and 70 both have eyes 6 and mouth 0, yet
    // moods 0 and 4.
    const int eyes = i % 8, mouth = (i / 8) % 8, mood = i / 16;
    const std::uint32_t skins[6] = {0xFFD23C, 0xFFC830, 0xFFB8A0, 0xFFD86A, 0xFF8A50, 0xA8D8FF};
    const double cx = 10, cy = 10.5;
    // The inner circle lies up and left of the centre, which puts the light spot there and makes
    // the face look round.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - 3, cy - 4, 1, cx, cy, 9.5);
    const Rgb skin = Hex(skins[mood]);
    const Rgb light = Lighter(skin, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(p, 1, skin.r, skin.g, skin.b);
    cairo_arc(cr, cx, cy, 9, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern after cairo_set_source, so dropping ours
    // here frees nothing still in use and prevents a leak.
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Darker(skin, 0.45));
    cairo_stroke(cr);

    const Rgb ink = Hex(0x3A2410);
    SetColour(cr, ink);
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Runs once for the left eye (-1) and once for the right (+1), at x 6.7 and 13.3. A case that
    // changes the colour or line width must set them back, or the second eye and the mouth would
    // inherit the change.
    for (int side = -1; side <= 1; side += 2) {
        const double ex = cx + side * 3.3, ey = cy - 2;
        switch (eyes) {
        case 0: cairo_arc(cr, ex, ey, 1.3, 0, 2 * M_PI); cairo_fill(cr); break;                     // dots
        case 1: cairo_arc(cr, ex, ey + 1, 1.8, 1.15 * M_PI, 1.85 * M_PI); cairo_stroke(cr); break;  // happy
        case 2: cairo_move_to(cr, ex - 1.8, ey); cairo_line_to(cr, ex + 1.8, ey); cairo_stroke(cr); break;  // closed
        case 3:  // wide open
            cairo_arc(cr, ex, ey, 2.2, 0, 2 * M_PI);
            SetColour(cr, Hex(0xFFFFFF));
            cairo_fill_preserve(cr);
            SetColour(cr, ink);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
            cairo_arc(cr, ex, ey + 0.4, 1, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_set_line_width(cr, 1.2);
            break;
        case 4:  // hearts
            // Uses the bare outline in place of DrawSuit so that the hearts can have their own
            // red. The size of 4 reaches two pixels either side of the eye's centre.
            SuitPath(cr, 2, ex, ey, 4);
            SetColour(cr, Hex(0xE02040));
            cairo_fill(cr);
            SetColour(cr, ink);
            break;
        case 5:  // crosses
            cairo_move_to(cr, ex - 1.5, ey - 1.5); cairo_line_to(cr, ex + 1.5, ey + 1.5);
            cairo_move_to(cr, ex + 1.5, ey - 1.5); cairo_line_to(cr, ex - 1.5, ey + 1.5);
            cairo_stroke(cr);
            break;
        case 6:  // a wink: one dot, one line
            if (side < 0) { cairo_arc(cr, ex, ey, 1.3, 0, 2 * M_PI); cairo_fill(cr); }
            else { cairo_arc(cr, ex, ey - 0.5, 1.8, 0.15 * M_PI, 0.85 * M_PI); cairo_stroke(cr); }
            break;
        default:  // sunglasses
            RoundRect(cr, ex - 2.6, ey - 1.8, 5.2, 3.6, 1.2);
            cairo_fill(cr);
            break;
        }
    }
    // The lenses end at x 9.3 and begin again at 10.7, so this short line joins them into one pair
    // of glasses. It needs both lenses and so stands after the loop.
    if (eyes == 7) {
        cairo_move_to(cr, cx - 0.8, cy - 2);
        cairo_line_to(cr, cx + 0.8, cy - 2);
        cairo_stroke(cr);
    }

    const double my = cy + 3.5;
    switch (mouth) {
    case 0: cairo_arc(cr, cx, my - 2, 3.5, 0.2 * M_PI, 0.8 * M_PI); cairo_stroke(cr); break;   // smile
    case 1:  // laugh
        cairo_move_to(cr, cx - 4, my - 0.5);
        // The negative arc goes from pi down to 0 through the lower half, giving an open mouth
        // with a flat top. The plain cairo_arc between the same angles would go over the upper
        // half.
        cairo_arc_negative(cr, cx, my - 0.5, 4, M_PI, 0);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case 2: cairo_arc(cr, cx, my + 2.5, 3.2, 1.2 * M_PI, 1.8 * M_PI); cairo_stroke(cr); break;  // frown
    case 3: cairo_move_to(cr, cx - 3, my); cairo_line_to(cr, cx + 3, my); cairo_stroke(cr); break;  // flat
    case 4: cairo_arc(cr, cx, my, 1.8, 0, 2 * M_PI); cairo_fill(cr); break;  // surprised
    case 5:  // tongue out
        cairo_move_to(cr, cx - 3.5, my - 0.5);
        cairo_line_to(cr, cx + 3.5, my - 0.5);
        cairo_stroke(cr);
        cairo_arc(cr, cx + 1, my + 1, 1.8, 0, M_PI);
        SetColour(cr, Hex(0xE04050));
        cairo_fill(cr);
        SetColour(cr, ink);
        break;
    case 6:  // wavy
        cairo_move_to(cr, cx - 4, my);
        cairo_curve_to(cr, cx - 2.5, my - 2, cx - 1.5, my + 2, cx, my);
        cairo_curve_to(cr, cx + 1.5, my - 2, cx + 2.5, my + 2, cx + 4, my);
        cairo_stroke(cr);
        break;
    default:  // a grin with teeth
        RoundRect(cr, cx - 4, my - 1.5, 8, 3.5, 1.2);
        SetColour(cr, Hex(0xFFFFFF));
        cairo_fill_preserve(cr);
        SetColour(cr, ink);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        break;
    }

    // The mood mark is drawn last so that it lies over the face. Mood 0 falls to the default and
    // adds nothing beyond its skin colour.
    switch (mood) {
    case 1:  // blush
        for (int side = -1; side <= 1; side += 2) {
            cairo_arc(cr, cx + side * 5.5, cy + 1.5, 1.6, 0, 2 * M_PI);
            SetColour(cr, Hex(0xFF6070, 0.6));
            cairo_fill(cr);
        }
        break;
    case 2:  // a tear
        cairo_move_to(cr, cx + 4.5, cy - 0.5);
        cairo_curve_to(cr, cx + 3, cy + 2, cx + 4, cy + 3.5, cx + 4.8, cy + 3.5);
        cairo_curve_to(cr, cx + 5.6, cy + 3.5, cx + 6.4, cy + 2, cx + 4.5, cy - 0.5);
        SetColour(cr, Hex(0x40A0FF));
        cairo_fill(cr);
        break;
    case 3:  // a drop of sweat
        cairo_arc(cr, cx + 7, cy - 5, 1.6, 0, 2 * M_PI);
        SetColour(cr, Hex(0x60B0FF));
        cairo_fill(cr);
        break;
    case 4:  // an angry mark
        cairo_set_line_width(cr, 1.1);
        SetColour(cr, Hex(0xD00000));
        cairo_move_to(cr, cx + 4, cy - 8);
        cairo_line_to(cr, cx + 6, cy - 6);
        cairo_move_to(cr, cx + 7.5, cy - 8);
        cairo_line_to(cr, cx + 5.5, cy - 6);
        cairo_stroke(cr);
        break;
    case 5:  // cold: a little snowflake
        cairo_set_line_width(cr, 0.9);
        SetColour(cr, Hex(0xFFFFFF));
        // Three lines through the same point, 60 degrees apart, make the six arms of the flake.
        for (int k = 0; k < 3; ++k) {
            const double a = k * M_PI / 3;
            cairo_move_to(cr, cx + 6 + std::cos(a) * 2.2, cy - 6 + std::sin(a) * 2.2);
            cairo_line_to(cr, cx + 6 - std::cos(a) * 2.2, cy - 6 - std::sin(a) * 2.2);
        }
        cairo_stroke(cr);
        break;
    default:
        break;
    }
}

// The write callback for giflib: UserData is the string handed to EGifOpen, and the encoded bytes
// are added to its end. Returning the full length tells the library that the write succeeded; a
// different count is taken as an error.
int AppendGif(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    return length;
}

// The picture over the chat page's colour, in at most 64 colours.
std::string GifBytes(const Canvas& c, const Rgb& page)
{
    const int w = c.w(), h = c.h();
    std::vector<GifByteType> r(static_cast<size_t>(w * h)), g(r.size()), b(r.size()), index(r.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = c.Pixel(x, y);
            // The picture is flattened onto the page colour, as the GIF is written without
            // transparency. The blend multiplies by alpha itself, so it counts on colours not yet
            // multiplied. A half-covered pixel with alpha 128 and red 255 over a page red of 251
            // gives 128 + 125 = 253.
            const double a = (p >> 24) / 255.0;
            const size_t k = static_cast<size_t>(y * w + x);
            r[k] = static_cast<GifByteType>(std::lround(((p >> 16) & 0xFF) * a + page.r * 255 * (1 - a)));
            g[k] = static_cast<GifByteType>(std::lround(((p >> 8) & 0xFF) * a + page.g * 255 * (1 - a)));
            b[k] = static_cast<GifByteType>(std::lround((p & 0xFF) * a + page.b * 255 * (1 - a)));
        }
    }
    int colours = 64;
    GifColorType palette[256];
    // The quantizer may find fewer than 64 colours and lowers the count it was given. Zeroing the
    // table first makes the unused entries black instead of random memory.
    std::memset(palette, 0, sizeof palette);
    if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &colours, r.data(), g.data(), b.data(),
                          index.data(), palette) != GIF_OK)
        return std::string();
    // The size stays 64 whatever count came back, because giflib accepts only powers of two for a
    // colour map. The 6 in the screen description is the matching number of bits.
    ColorMapObject* map = GifMakeMapObject(64, palette);
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &error);
    bool ok = gif && map;
    // Each step runs only if the ones before it succeeded, so a null gif or map never reaches the
    // library's drawing calls. The rows must go in from top to bottom, after both descriptions.
    ok = ok && EGifPutScreenDesc(gif, w, h, 6, 0, map) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(gif, index.data() + y * w, w) == GIF_OK;
    // Closing writes the end of the GIF through AppendGif, so out must still exist here and is
    // complete only afterwards. The file is closed and the map freed after a failed step too; the
    // caller then gets an empty string.
    if (gif) EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return ok ? out : std::string();
}

} // namespace

void AddFaces(Kit& kit)
{
    const Rgb page = Hex(0xFBF7EC);  // the chat page's background (ChatView.html)
    // One canvas serves both outputs: the texture takes the face as drawn, while the GIF is
    // blended onto the page colour. A change of the page's background needs the same change here,
    // or the GIFs show as squares.
    for (int i = 0; i < 96; ++i) {
        Canvas face(kFace, kFace);
        DrawFace(face.cr(), i);
        char name[16];
        std::snprintf(name, sizeof name, "e%d", i);
        kit.AddTexture("Emotion", name, face);
        kit.AddPackEntry("Emotion.Ani", std::to_string(i) + ".gif", GifBytes(face, page));
    }
}

void AddSplash(Kit& kit)
{
    // 136 x 130, a plain 24-bit BMP with its rows from the bottom up.
    const int w = 136, h = 130;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, w, h);
    VerticalGradient(cr, 0, h, Hex(0x1E6B3A), Hex(0x0C3A1E));
    cairo_fill(cr);
    cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    cairo_set_line_width(cr, 2);
    SetColour(cr, Hex(0xD8B060));
    cairo_stroke(cr);
    // The centres fall at x 32, 56, 80 and 104, evenly about the middle of the picture at 68.
    for (int s = 0; s < 4; ++s) DrawSuit(cr, s, 32 + 24 * s, 36, 20);
    TextStyle name;
    name.size = 22;
    name.bold = true;
    name.fill = Hex(0xFFE9A8);
    name.outline = Hex(0x3A2400);
    DrawText(cr, "Kelvane", w / 2.0, 84, Align::Centre, name);
    TextStyle note;
    note.size = 12;
    note.fill = Hex(0xFFFFFF);
    // The bytes of "正在加载资源…" in UTF-8, as the tool reads its captions.
    DrawText(cr, "\xE6\xAD\xA3\xE5\x9C\xA8\xE5\x8A\xA0\xE8\xBD\xBD\xE8\xB5\x84\xE6\xBA\x90\xE2\x80\xA6", w / 2.0, 112,
             Align::Centre, note);

    std::string bmp;
    // Writes the lowest byte first, as BMP requires, whatever the byte order of the machine. The
    // same helper writes the header fields and the pixels.
    auto put = [&bmp](std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) bmp += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    // BMP rows must fill a multiple of four bytes. Here 136 * 3 = 408 already does, so no padding
    // is added; a width of 135 would give 405, rounded up to 408 with three zero bytes per row.
    const int row = (w * 3 + 3) / 4 * 4;
    bmp += "BM";
    // The header is 14 bytes of file header and 40 of picture header, hence the 54, which is also
    // where the pixels start. The total here is 54 + 408 * 130 = 53094 bytes. The fields have no
    // names in the file, so their order and widths must stay as they are.
    put(static_cast<std::uint32_t>(54 + row * h), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(w, 4);
    put(h, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(static_cast<std::uint32_t>(row * h), 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = h - 1; y >= 0; --y) {
        // The mask drops alpha, and writing the lowest byte first yields blue, green, red, the
        // order a 24-bit BMP expects.
        for (int x = 0; x < w; ++x) put(c.Pixel(x, y) & 0xFFFFFF, 3);
        for (int pad = w * 3; pad < row; ++pad) bmp += '\0';
    }
    kit.AddFile("Res\\Loading.bmp", bmp);
}

} // namespace kvkit
