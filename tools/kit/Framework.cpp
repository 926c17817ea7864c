// The framework's resources: skins of the text hint, the item menu, the
// quick-phrase dialog, the face panel and the video panels, their buttons,
// the seat's name plate and video logos; and the resources the layout file
// names (namespace Layout): the window and title bar, the right column's
// panels, the user list's header cells and scroll bars, the chat buttons.
#include "tools/kit/Art.h"

#include <cmath>

namespace kvkit {

namespace {

// A flat skin (uniform middle, so its edges tile): fill, border, radius.
FrameDraw FlatSkin(const Rgb& fill, const Rgb& border, double radius, double borderWidth = 1)
{
    // The values are captured by copy because the returned drawer runs after the arguments, often
    // temporary colours, are gone. The frame index is ignored, so each frame gets the same box.
    return [=](cairo_t* cr, int, int w, int h) { Box(cr, 0, 0, w, h, radius, fill, border, borderWidth); };
}

// Adds the two diagonals to the path and draws nothing itself. The caller sets width and colour
// and then strokes, as BtnClose does.
void Cross(cairo_t* cr, double cx, double cy, double r)
{
    cairo_move_to(cr, cx - r, cy - r);
    cairo_line_to(cr, cx + r, cy + r);
    cairo_move_to(cr, cx + r, cy - r);
    cairo_line_to(cr, cx - r, cy + r);
}

// The red stroke across a switched-off camera or microphone.
void Slash(cairo_t* cr, double cx, double cy, double r)
{
    // Width and colour are left changed in the context, so the slash has to be the last thing an
    // icon draws. Camera and Microphone both call it at their end.
    cairo_set_line_width(cr, 2);
    SetColour(cr, Hex(0xFF4040));
    // From lower left to upper right, since y grows downwards. The factor 0.85 flattens the
    // stroke: with r = 7 it reaches 7 pixels sideways but 5.95 up and down.
    cairo_move_to(cr, cx - r, cy + r * 0.85);
    cairo_line_to(cr, cx + r, cy - r * 0.85);
    cairo_stroke(cr);
}

// Look 3 is the grey one; the other looks share white. Icons with colours of their own, such as
// Gift and ChatFace, test for look 3 themselves.
Rgb IconColour(int look) { return look == 3 ? Hex(0xB0B0B0) : Hex(0xFFFFFF); }

// Body and lens go into one path and are filled together. The shape runs from cx - 7 to cx + 7, so
// it stays centred whatever size the frame has.
void Camera(cairo_t* cr, int look, int w, int h, bool off)
{
    const double cx = w / 2.0, cy = h / 2.0;
    RoundRect(cr, cx - 7, cy - 4, 10, 8, 1.5);
    cairo_move_to(cr, cx + 3, cy - 1);
    cairo_line_to(cr, cx + 7, cy - 4);
    cairo_line_to(cr, cx + 7, cy + 4);
    cairo_line_to(cr, cx + 3, cy + 1);
    cairo_close_path(cr);
    SetColour(cr, IconColour(look));
    cairo_fill(cr);
    if (off) Slash(cr, cx, cy, 7);
}

// The capsule is filled first, then the cup and stem are stroked as one path in the same colour,
// which stays set in the context after the fill.
void Microphone(cairo_t* cr, int look, int w, int h, bool off)
{
    const double cx = w / 2.0, cy = h / 2.0;
    RoundRect(cr, cx - 2.5, cy - 6, 5, 8, 2.5);
    SetColour(cr, IconColour(look));
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.4);
    // Angles turn clockwise on screen because y points down, so 0.1 to 0.9 of pi is the lower
    // side: a cup that is open at the top.
    cairo_arc(cr, cx, cy, 4.5, 0.1 * M_PI, 0.9 * M_PI);
    // Starts a separate piece of the path. Without it the stem's line would run from the cup's end
    // instead of its lowest point.
    cairo_move_to(cr, cx, cy + 4.5);
    cairo_line_to(cr, cx, cy + 7);
    cairo_stroke(cr);
    if (off) Slash(cr, cx, cy, 6.5);
}

void Gift(cairo_t* cr, int look, int w, int h)
{
    const double cx = w / 2.0, cy = h / 2.0 + 1;
    cairo_rectangle(cr, cx - 6, cy - 3, 12, 8);
    SetColour(cr, look == 3 ? Hex(0xB0B0B0) : Hex(0xFF6080));
    cairo_fill(cr);
    // The lid takes the colour set for the box, as a fill clears the path but keeps the source. It
    // overhangs the box by one pixel on each side.
    cairo_rectangle(cr, cx - 7, cy - 6, 14, 3);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 1, cy - 6, 2, 11);
    // The ribbon crosses both lid and box. In look 3 it has the same grey as they do, so the gift
    // turns into a plain silhouette.
    SetColour(cr, IconColour(look));
    cairo_fill(cr);
}

// Paints from back to front: background, shoulders, long hair, face, top hair, eyes, mouth. Each
// layer covers part of the one before, so the order matters.
void Avatar(cairo_t* cr, int w, int h, const Rgb& colour, bool female)
{
    cairo_rectangle(cr, 0, 0, w, h);
    VerticalGradient(cr, 0, h, Lighter(colour, 0.55), Lighter(colour, 0.2));
    cairo_fill(cr);
    // The figure is laid out for a height of 90, and s scales it: 1 for a 120 x 90 frame, about
    // 0.51 for 46 x 46. Sideways offsets start from cx and use the same s, so the proportions hold
    // when the frame's shape changes.
    const double cx = w / 2.0, s = h / 90.0;
    cairo_arc(cr, cx, h - 2, 34 * s, M_PI, 2 * M_PI);
    SetColour(cr, Darker(colour, 0.15));
    cairo_fill(cr);
    // The long hair has to come before the face. Its circle of 21 is wider than the face's 17, so
    // a rim stays visible around it, and the rectangle carries the hair down to 62 * s.
    if (female) {
        cairo_arc(cr, cx, 38 * s, 21 * s, 0, 2 * M_PI);
        SetColour(cr, Hex(0x5A3418));
        cairo_fill(cr);
        cairo_rectangle(cr, cx - 21 * s, 38 * s, 42 * s, 24 * s);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, 40 * s, 17 * s, 0, 2 * M_PI);
    SetColour(cr, Hex(0xF6D3AE));
    cairo_fill(cr);
    SetColour(cr, female ? Hex(0x5A3418) : Hex(0x2A2018));
    // Filling an open arc closes it with a straight chord. Here the chord lies near 34 * s, so the
    // hair covers the top of the head and stays clear of the eyes at 42 * s.
    cairo_arc(cr, cx, 37 * s, 17.5 * s, M_PI * 1.05, M_PI * 1.95);
    cairo_fill(cr);
    SetColour(cr, Hex(0x302018));
    cairo_arc(cr, cx - 6 * s, 42 * s, 1.8 * s, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx + 6 * s, 42 * s, 1.8 * s, 0, 2 * M_PI);
    cairo_fill(cr);
    // The width scales too, or the mouth would look too heavy in the small frame, where it is
    // about 0.77 pixels wide.
    cairo_set_line_width(cr, 1.5 * s);
    SetColour(cr, Hex(0xB04040));
    cairo_arc(cr, cx, 46 * s, 5 * s, 0.2 * M_PI, 0.8 * M_PI);
    cairo_stroke(cr);
}

} // namespace

// The namespaces used here, such as Video and Emotion, must have been added to the kit before,
// because its lookup throws for an unknown one. Call it once per kit: the kit appends each name to
// its lists without looking for duplicates.
void AddFramework(Kit& kit, const Captions& captions)
{
    // Skins.
    AddNineSlice(kit, "Framework", "TextHint", 9, 9, 4, FlatSkin(Hex(0xFFF6C8), Hex(0x8A7030), 3));
    // 17 is 8 + 1 + 8: two corners and a middle of one pixel. The other skins follow the same sum,
    // and each radius is smaller than its corner so that the curve does not reach the middle.
    AddNineSlice(kit, "Framework", "BackItemList", 17, 17, 8, FlatSkin(Hex(0x978466, 0.97), Hex(0xE8D098), 6, 1.5));
    AddNineSlice(kit, "Emote", "Back", 17, 17, 8, FlatSkin(Hex(0xFFF8E8, 0.98), Hex(0xA07838), 7, 1.5));
    AddNineSlice(kit, "Video", "VideoBack", 21, 21, 10, FlatSkin(Hex(0x20262E, 0.92), Hex(0xC8A050), 8, 1.5));

    // Quick-phrase dialog.
    const Rgb emote = Hex(0xC07A30);
    // A caption's key is the namespace, a dot and the button's name. Buttons with words pass no
    // drawer; the icon buttons below pass an empty caption, size 0 and a drawer.
    AddButton(kit, "Emote", "ButtonPrev", 44, 18, emote, Cap(captions, "Emote.ButtonPrev"), 12);
    AddButton(kit, "Emote", "ButtonNext", 44, 18, emote, Cap(captions, "Emote.ButtonNext"), 12);
    AddButton(kit, "Emote", "ButtonDialect", 56, 22, Hex(0x2F7FC8), Cap(captions, "Emote.ButtonDialect"), 13);
    AddButton(kit, "Emote", "ButtonMandarin", 64, 22, Hex(0x2F7FC8), Cap(captions, "Emote.ButtonMandarin"), 13);
    AddPicture(kit, "Emote", "MoveBack", 8, 14, [](cairo_t* cr, int, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        VerticalGradient(cr, 0, h, Hex(0xFFE9A0), Hex(0xF8D070));
        cairo_fill(cr);
    });

    // Video panel: its buttons, the voice meter, the logos, the name plate.
    const Rgb video = Hex(0x3A4A5C);
    AddButton(kit, "Video", "VideoButtonPhoto", 22, 18, video, "", 0, [](cairo_t* cr, int look, int w, int h) {
        const double cx = w / 2.0, cy = h / 2.0;
        RoundRect(cr, cx - 7, cy - 4, 14, 9, 2);
        SetColour(cr, IconColour(look));
        cairo_fill(cr);
        cairo_arc(cr, cx, cy + 0.5, 2.6, 0, 2 * M_PI);
        // The lens has the button's own base colour, so it looks like a hole in the body. The
        // lambda captures nothing and repeats the value, so a change to the variable video has to
        // be made here as well.
        SetColour(cr, Hex(0x3A4A5C));
        cairo_fill(cr);
    });
    AddButton(kit, "Video", "VideoButtonZoom", 22, 18, video, "", 0, [](cairo_t* cr, int look, int w, int h) {
        cairo_arc(cr, w / 2.0 - 1, h / 2.0 - 1, 4.5, 0, 2 * M_PI);
        // The ring's centre is shifted up and left by one, which puts its lower right edge near
        // +2.2. The handle starts at +2.5, and the width of 1.8 closes the small gap.
        cairo_move_to(cr, w / 2.0 + 2.5, h / 2.0 + 2.5);
        cairo_line_to(cr, w / 2.0 + 6, h / 2.0 + 6);
        cairo_set_line_width(cr, 1.8);
        SetColour(cr, IconColour(look));
        cairo_stroke(cr);
    });
    // The Close buttons show the device struck through and the Open buttons show it plain; the two
    // audio buttons below follow the same rule.
    AddButton(kit, "Video", "VideoButtonClose", 22, 18, video, "", 0,
              [](cairo_t* cr, int look, int w, int h) { Camera(cr, look, w, h, true); });
    AddButton(kit, "Video", "VideoButtonOpen", 22, 18, video, "", 0,
              [](cairo_t* cr, int look, int w, int h) { Camera(cr, look, w, h, false); });
    // Gift already has the signature of a drawer and is passed as it is. Camera and Microphone
    // take one more argument and need a lambda around them.
    AddButton(kit, "Video", "VideoButtonProp", 22, 18, video, "", 0, Gift);
    AddButton(kit, "Video", "AudioButtonClose", 22, 18, video, "", 0,
              [](cairo_t* cr, int look, int w, int h) { Microphone(cr, look, w, h, true); });
    AddButton(kit, "Video", "AudioButtonOpen", 22, 18, video, "", 0,
              [](cairo_t* cr, int look, int w, int h) { Microphone(cr, look, w, h, false); });
    AddPicture(kit, "Video", "VoicePanel", 80, 5, [](cairo_t* cr, int, int w, int h) {
        // The gradient runs along the width, from green over yellow to red. Yellow sits at 0.7,
        // pixel 56 of 80, so the change to red fills just the last 24 pixels.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.2, 0.8, 0.3);
        cairo_pattern_add_color_stop_rgb(p, 0.7, 0.95, 0.85, 0.2);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.3, 0.15);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // The context holds its own reference to the pattern, so this gives up ours; leaving it
        // out would leak the pattern.
        cairo_pattern_destroy(p);
    });
    // One pixel larger on each side than the 80 x 5 meter, which leaves the one-pixel border
    // visible around it.
    AddPicture(kit, "Video", "VoicePanelBack", 82, 7, FlatSkin(Hex(0x101418, 0.8), Hex(0x8090A0), 0));
    // Logos: a man for chairs 0 to 3, a woman for 4 to 7, at the middle
    // video size; frame 8 at the smallest.
    std::vector<Size> logoSizes(8, Size{120, 90});
    // Becomes frame 8. Eight logos of 120 take 960 pixels and this one ends at 1006, so the sheet
    // stays within one row of 1024.
    logoSizes.push_back(Size{46, 46});
    const std::uint32_t chairs[4] = {0x3070C0, 0x30A050, 0xC07030, 0x8050B0};
    std::vector<Frame> logo = kit.Sheet("Video", "VideoLogo", logoSizes, [&](cairo_t* cr, int i, int w, int h) {
        // Chairs 0 and 4 share a colour, as do 1 and 5 and so on; the figure tells them apart.
        // Frame 8 fails both tests and gets the man on grey-blue.
        Avatar(cr, w, h, Hex(i < 8 ? chairs[i % 4] : 0x607080), i >= 4 && i < 8);
    });
    // Sheet stores the texture and returns where its frames lie; the animation then plays those
    // frames. Both may carry one name because the kit keeps textures and animations apart.
    kit.AddAnimation("Video", "VideoLogo", logo);
    std::vector<Frame> plate = kit.Sheet("Video", "NameUiBack", {{6, 21}, {4, 21}, {6, 21}}, [](cairo_t* cr, int i, int w, int h) {
        // Each frame shows a different part of one plate 20 pixels wide: the left end at 0, a
        // straight piece from pixel 10 on, and the right end at 6 - 20 = -14. Sheet clips to the
        // frame, which cuts off the rest.
        const double x = i == 0 ? 0 : (i == 2 ? -20 + w : -10);
        // The half pixel puts the one-pixel line on pixel centres, so it stays sharp. The corners
        // end 5.5 pixels in, inside the end frames of 6.
        RoundRect(cr, x + 0.5, 0.5, 20 - 1, h - 1, 5);
        VerticalGradient(cr, 0, h, Hex(0x4A3A2A, 0.92), Hex(0x20180F, 0.92));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        SetColour(cr, Hex(0xC8A050));
        cairo_stroke(cr);
    });
    kit.AddAnimation("Video", "NameUiBack", plate);

    // Faces panel: nine frame parts around 212 x 212, and the hover frame.
    {
        Canvas frame(13, 13);
        // FlatSkin returns a drawer, which is called at once on the whole canvas. 13 pixels are 6
        // + 1 + 6, the division that the cells below cut out.
        FlatSkin(Hex(0xFFFBEE, 0.98), Hex(0xA07838), 5, 1.5)(frame.cr(), 0, 13, 13);
        kit.AddTexture("Emotion", "Back", frame);
        const char* parts[9] = {"TL", "TC", "TR", "ML", "MC", "MR", "BL", "BC", "BR"};
        // Each row is x, y, width and height, in the same order as the part names; change both
        // together. The last, {7, 7, 6, 6}, ends at 13, the edge of the canvas.
        const int cells[9][4] = {{0, 0, 6, 6}, {6, 0, 1, 6}, {7, 0, 6, 6}, {0, 6, 6, 1}, {6, 6, 1, 1},
                                 {7, 6, 6, 1}, {0, 7, 6, 6}, {6, 7, 1, 6}, {7, 7, 6, 6}};
        for (int i = 0; i < 9; ++i) {
            Frame f;
            // Has to match the name under which AddTexture stored the canvas above: namespace,
            // dot, name. AddAnimation writes it into the script without checking it.
            f.texture = "Emotion.Back";
            f.x = cells[i][0];
            f.y = cells[i][1];
            f.w = cells[i][2];
            f.h = cells[i][3];
            kit.AddAnimation("Emotion", std::string("Back_") + parts[i], {f});
        }
        Canvas target(20, 20);
        // The inset is half the stroke's width, so the line's outer edge meets the canvas edge
        // exactly: 0.75 + 18.5 + 0.75 = 20.
        RoundRect(target.cr(), 0.75, 0.75, 18.5, 18.5, 3);
        cairo_set_line_width(target.cr(), 1.5);
        SetColour(target.cr(), Hex(0xE07010));
        cairo_stroke(target.cr());
        kit.AddTexture("Emotion", "Target", target);
    }
}

// Everything here goes into the namespace Layout, which must be in the kit before the call. Strips
// made with Sheet need the AddAnimation that follows them, as Sheet stores a texture and no
// animation.
void AddLayout(Kit& kit, const Captions& captions)
{
    // The window behind everything, the title bar, the right column.
    AddNineSlice(kit, "Layout", "WindowBack", 9, 9, 4, FlatSkin(Hex(0x103A22), Hex(0x2A1A0E), 0, 2));
    // Two ends of 8 pixels and a middle of 1. The gradient runs from top to bottom, so the three
    // pieces match wherever they meet.
    std::vector<Frame> title = kit.Sheet("Layout", "TitleBack", {{8, 28}, {1, 28}, {8, 28}}, [](cairo_t* cr, int i, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        VerticalGradient(cr, 0, h, Hex(0x8A2A1A), Hex(0x4A120A));
        cairo_fill(cr);
        SetColour(cr, Hex(0xE8B060, 0.8));
        // The light line lies on row 26 of 28, which leaves the dark foot of the gradient visible
        // under it.
        cairo_rectangle(cr, 0, h - 2, w, 1);
        cairo_fill(cr);
        SetColour(cr, Hex(0xFFFFFF, 0.18));
        cairo_rectangle(cr, 0, 0, w, 1);
        cairo_fill(cr);
        // The dark side line belongs to the outer edges: column 0 of the left end, column 7 of the
        // right. In the middle piece it would return with each repeat of that piece.
        if (i != 1) {
            SetColour(cr, Hex(0x2A0804));
            cairo_rectangle(cr, i == 0 ? 0 : w - 1, 0, 1, h);
            cairo_fill(cr);
        }
    });
    kit.AddAnimation("Layout", "TitleBack", title);

    const Rgb bar = Hex(0x6A2416);
    AddButton(kit, "Layout", "BtnClose", 26, 22, Hex(0xB03020), "", 0, [](cairo_t* cr, int look, int w, int h) {
        Cross(cr, w / 2.0, h / 2.0, 4.5);
        // Setting width and colour after the path is fine, because cairo reads them when it
        // strokes.
        cairo_set_line_width(cr, 2);
        SetColour(cr, IconColour(look));
        cairo_stroke(cr);
    });
    AddButton(kit, "Layout", "BtnMax", 26, 22, bar, "", 0, [](cairo_t* cr, int look, int w, int h) {
        cairo_rectangle(cr, w / 2.0 - 5, h / 2.0 - 4.5, 10, 9);
        cairo_set_line_width(cr, 1.6);
        SetColour(cr, IconColour(look));
        cairo_stroke(cr);
    });
    AddButton(kit, "Layout", "BtnRestore", 26, 22, bar, "", 0, [](cairo_t* cr, int look, int w, int h) {
        // The front window is a full rectangle. The back one is an open line that starts on the
        // front's top edge, goes round and ends at +2, the front's right edge (-5 + 7), so it
        // seems to lie behind.
        cairo_rectangle(cr, w / 2.0 - 5, h / 2.0 - 2, 7, 6.5);
        cairo_move_to(cr, w / 2.0 - 2, h / 2.0 - 2);
        cairo_line_to(cr, w / 2.0 - 2, h / 2.0 - 5);
        cairo_line_to(cr, w / 2.0 + 5, h / 2.0 - 5);
        cairo_line_to(cr, w / 2.0 + 5, h / 2.0 + 1.5);
        cairo_line_to(cr, w / 2.0 + 2, h / 2.0 + 1.5);
        cairo_set_line_width(cr, 1.4);
        SetColour(cr, IconColour(look));
        cairo_stroke(cr);
    });
    AddButton(kit, "Layout", "BtnMin", 26, 22, bar, "", 0, [](cairo_t* cr, int look, int w, int h) {
        cairo_rectangle(cr, w / 2.0 - 5, h / 2.0 + 3, 10, 2);
        SetColour(cr, IconColour(look));
        cairo_fill(cr);
    });
    for (const char* name : {"BtnSetup", "BtnHelp", "BtnShop", "BtnPay"}) {
        // The caption's key is built from the name, for example Layout.BtnSetup, so a button added
        // to this list needs a caption under that key.
        AddButton(kit, "Layout", name, 48, 22, bar, Cap(captions, std::string("Layout.") + name), 13);
    }

    AddNineSlice(kit, "Layout", "PanelBack", 13, 13, 6, FlatSkin(Hex(0x5A3A22), Hex(0x2A1A0E), 4, 2));
    AddNineSlice(kit, "Layout", "AdBack", 13, 13, 6, FlatSkin(Hex(0xF0E0B8), Hex(0xA07838), 5));
    AddNineSlice(kit, "Layout", "EditBack", 9, 9, 4, FlatSkin(Hex(0xFBF7EC), Hex(0x3A2414), 3));

    // The user list's header cells: three looks (normal, hover, pressed) of
    // left end, middle and right end; left for the first column, right for
    // the last, middle for the others.
    const char* heads[3] = {"ListHeadL", "ListHeadM", "ListHeadR"};
    // The kind decides just one thing in the drawing, the dividing line, so the cells for the
    // first and the middle columns look the same.
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<Size> sizes;
        for (int look = 0; look < 3; ++look) {
            sizes.push_back({4, 18});
            sizes.push_back({1, 18});
            sizes.push_back({4, 18});
        }
        std::vector<Frame> frames = kit.Sheet("Layout", heads[kind], sizes, [kind](cairo_t* cr, int i, int w, int h) {
            // Undoes the order in which the sizes were pushed: frame 5 is look 1, part 2, the
            // right end under the mouse. Both loops must keep that order.
            const int look = i / 3, part = i % 3;
            const Rgb base = look == 0 ? Hex(0x8A5A2A) : (look == 1 ? Hex(0xA8703A) : Hex(0x6A4420));
            cairo_rectangle(cr, 0, 0, w, h);
            VerticalGradient(cr, 0, h, Lighter(base, 0.2), Darker(base, 0.15));
            cairo_fill(cr);
            SetColour(cr, Hex(0x2A1A0A));
            cairo_rectangle(cr, 0, h - 1, w, 1);
            cairo_fill(cr);
            if (part == 2 && kind != 2) {  // the line between two columns
                // A dark line in the last column of pixels and a light one beside it make a
                // groove. It starts 2 pixels down and stops 2 pixels early, so it is 14 high in a
                // cell of 18.
                SetColour(cr, Hex(0x3A2410));
                cairo_rectangle(cr, w - 1, 2, 1, h - 4);
                cairo_fill(cr);
                SetColour(cr, Hex(0xE0B878, 0.6));
                cairo_rectangle(cr, w - 2, 2, 1, h - 4);
                cairo_fill(cr);
            }
        });
        kit.AddAnimation("Layout", heads[kind], frames);
    }

    // Scroll bars: first arrow, thumb and second arrow in four looks, and a
    // track.
    for (int vertical = 0; vertical < 2; ++vertical) {
        // Thirteen frames: 0 to 3 the first arrow, 4 to 7 the thumb, 8 to 11 the second arrow, 12
        // the track. The drawer works out part and look from these positions.
        std::vector<Size> sizes;
        for (int look = 0; look < 4; ++look) sizes.push_back({14, 14});
        for (int look = 0; look < 4; ++look) sizes.push_back(vertical ? Size{14, 22} : Size{22, 14});
        for (int look = 0; look < 4; ++look) sizes.push_back({14, 14});
        sizes.push_back(vertical ? Size{14, 1} : Size{1, 14});
        std::vector<Frame> frames = kit.Sheet("Layout", vertical ? "ScrollVer" : "ScrollHor", sizes,
                                              [vertical](cairo_t* cr, int i, int w, int h) {
            // The track has to be caught first: 12 / 4 and 12 % 4 would make it part 3 in look 0,
            // and it would be drawn as an arrow.
            if (i == 12) {
                cairo_rectangle(cr, 0, 0, w, h);
                SetColour(cr, Hex(0xE4D8BC));
                cairo_fill(cr);
                return;
            }
            // Frame 6, for example, is part 1 in look 2: the thumb in its darker colour.
            const int look = i % 4, part = i / 4;
            Rgb base = Hex(0x9A6A3A);
            if (look == 1) base = Lighter(base, 0.2);
            if (look == 2) base = Darker(base, 0.2);
            if (look == 3) base = Hex(0xB0A898);
            Panel(cr, 0.5, 0.5, w - 1, h - 1, 3, base, 1);
            SetColour(cr, look == 3 ? Hex(0xE8E8E8) : Hex(0xFFF0D0));
            const double cx = w / 2.0, cy = h / 2.0;
            if (part == 1) {
                // Three grip lines, 3 pixels apart around the centre, lying across the direction
                // in which the thumb moves.
                for (int k = -1; k <= 1; ++k) {
                    if (vertical) cairo_rectangle(cr, cx - 3, cy + k * 3 - 0.5, 6, 1);
                    else cairo_rectangle(cr, cx + k * 3 - 0.5, cy - 3, 1, 6);
                }
                cairo_fill(cr);
                return;
            }
            // The sign turns the arrow: -1 points up or left, 1 down or right. For the upper arrow
            // the base lies at cy + 2 and the tip at cy - 2.5.
            const double d = part == 0 ? -1 : 1;
            if (vertical) {
                cairo_move_to(cr, cx - 3.5, cy - d * 2);
                cairo_line_to(cr, cx + 3.5, cy - d * 2);
                cairo_line_to(cr, cx, cy + d * 2.5);
            } else {
                cairo_move_to(cr, cx - d * 2, cy - 3.5);
                cairo_line_to(cr, cx - d * 2, cy + 3.5);
                cairo_line_to(cr, cx + d * 2.5, cy);
            }
            cairo_close_path(cr);
            cairo_fill(cr);
        });
        kit.AddAnimation("Layout", vertical ? "ScrollVer" : "ScrollHor", frames);
    }

    // The props view.
    const Rgb item = Hex(0x8A5A2A);
    for (int next = 0; next < 2; ++next) {
        AddButton(kit, "Layout", next ? "ItemNext" : "ItemPrev", 14, 36, item, "", 0,
                  [next](cairo_t* cr, int look, int w, int h) {
                      // Mirrors one triangle for both buttons. In a frame 14 wide, ItemPrev has
                      // its base at x = 10 and its tip at 4, ItemNext the reverse.
                      const double d = next ? 1 : -1;
                      cairo_move_to(cr, w / 2.0 - d * 3, h / 2.0 - 5);
                      cairo_line_to(cr, w / 2.0 - d * 3, h / 2.0 + 5);
                      cairo_line_to(cr, w / 2.0 + d * 3, h / 2.0);
                      cairo_close_path(cr);
                      SetColour(cr, IconColour(look));
                      cairo_fill(cr);
                  });
    }
    AddButton(kit, "Layout", "ItemUpdate", 16, 16, item, "", 0, [](cairo_t* cr, int look, int w, int h) {
        // An almost closed ring, with its gap at the upper right where the arrowhead goes.
        cairo_arc(cr, w / 2.0, h / 2.0, 4.5, 0.3, 1.75 * M_PI);
        cairo_set_line_width(cr, 1.6);
        SetColour(cr, IconColour(look));
        cairo_stroke(cr);
        // The triangle covers the arc's end, near +3.2, -3.2. It comes after the stroke, which has
        // cleared the path, so the ring itself is not filled.
        cairo_move_to(cr, w / 2.0 + 4.5, h / 2.0 - 5);
        cairo_line_to(cr, w / 2.0 + 5.5, h / 2.0 + 0.5);
        cairo_line_to(cr, w / 2.0 + 0.5, h / 2.0 - 1.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    AddPicture(kit, "Layout", "ItemCase", 36, 36, FlatSkin(Hex(0xFFF8E4), Hex(0xA07838), 4));

    // The chat's buttons.
    const Rgb chat = Hex(0x8A5A2A);
    AddButton(kit, "Layout", "ChatSend", 50, 24, Hex(0x2E8A4A), Cap(captions, "Layout.ChatSend"), 13);
    AddButton(kit, "Layout", "ChatEmote", 48, 22, chat, Cap(captions, "Layout.ChatEmote"), 12);
    AddButton(kit, "Layout", "ChatFace", 24, 22, chat, "", 0, [](cairo_t* cr, int look, int w, int h) {
        const double cx = w / 2.0, cy = h / 2.0;
        cairo_arc(cr, cx, cy, 6.5, 0, 2 * M_PI);
        // The face is yellow in place of the usual white and turns grey in look 3; eyes and mouth
        // stay dark in each look.
        SetColour(cr, look == 3 ? Hex(0xD0D0D0) : Hex(0xFFD23C));
        cairo_fill(cr);
        SetColour(cr, Hex(0x402810));
        cairo_arc(cr, cx - 2.3, cy - 1.5, 1, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, cx + 2.3, cy - 1.5, 1, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.2);
        cairo_arc(cr, cx, cy + 0.5, 3.5, 0.15 * M_PI, 0.85 * M_PI);
        cairo_stroke(cr);
    });
    // Shares the microphone drawing with the video panel, here without the slash.
    AddButton(kit, "Layout", "ChatTalk", 24, 22, chat, "", 0,
              [](cairo_t* cr, int look, int w, int h) { Microphone(cr, look, w, h, false); });
}

} // namespace kvkit
