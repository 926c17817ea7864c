// The painter: queued commands run in order at the end of a scene, clipped
// to the dirty rectangle, and only the dirty area reaches the window; on a
// plain back buffer (a recorder in the window's place) and on the headless
// window surface. Then the queue rules, rendering states, stretch, scenes,
// surfaces and screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "PainterTestSupport.h"
#include "engine/core/CoreTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessBackend.h"

using namespace paintertest;

namespace {

// Small enough that areas running past the right and bottom edges are easy to write. Colours are
// 0xAARRGGBB; checks of shown pixels mask with 0xFFFFFF because the alpha byte depends on what was
// copied.
constexpr int kW = 64, kH = 48;
constexpr uint32_t kGreen = 0xFF00FF00, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

plat::LRESULT Proc(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return plat::DefWindowProcA(h, m, w, l); }

// A painter on a headless window (GetParam() true) or on a plain back buffer
// whose presents a recorder takes.
class PainterFrame : public ::testing::TestWithParam<bool> {
protected:
    // Runs once before the first SetUp of the suite, so the pools are there when painters and
    // textures ask for handles.
    static void SetUpTestSuite() { InitPoolsOnce(); }
    void SetUp() override
    {
        // Each window test registers the same class name again and asserts success, so every test
        // starts from a reset window system.
        plat::ResetWindowSystem();
        plat::HWND hwnd = FakeWindow();
        if (OnWindow()) {
            plat::WNDCLASSEXA wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = "KvPainter";
            ASSERT_NE(plat::RegisterClassExA(&wc), 0);
            // A popup has no frame or caption, so the window's area is exactly the painter's kW x
            // kH and pixel positions match the back buffer's.
            hwnd = plat::CreateWindowExA(0, "KvPainter", "p", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr,
                                         nullptr, nullptr);
            ASSERT_NE(hwnd, nullptr);
        } else {
            // Must be in place before the first frame below, or that present would be missing from
            // the counts.
            m_recorder = std::make_unique<RecordPresents>();
        }
        m_hwnd = hwnd;
        m_painter = CreatePainter(hwnd, kW, kH);
        ASSERT_NE(m_painter, nullptr);
        m_green = CreateTexture(8, 8, kGreen);
        m_red = CreateTexture(8, 8, kRed);
        ASSERT_GT(m_green, 0);
        ASSERT_GT(m_red, 0);
        // The first frame shows the whole (black) back buffer.
        Frame([] {});
    }
    void TearDown() override
    {
        // The painter goes first, while its window or the recorder still exists; the window system
        // is reset last.
        DestroyPainter(&m_painter);
        ReleaseTexture(m_green);
        ReleaseTexture(m_red);
        m_recorder.reset();
        plat::ResetWindowSystem();
    }

    bool OnWindow() const { return GetParam(); }
    // Opens a scene on the back buffer (handle 0), lets draw queue its commands, then has EndScene
    // run them and present. Pixels may only be checked after it returns. The result is EndScene's,
    // which is 1 even when nothing was dirty.
    template <class F>
    int Frame(F draw)
    {
        EXPECT_EQ(m_painter->BeginScene(0), 1);
        draw();
        return m_painter->EndScene(1);
    }
    // The whole 8 x 8 texture; only the alpha varies.
    TextureRegion Region(int tex, uint8_t alpha = 255) const { return TextureRegion{tex, 0, 0, 8, 8, alpha}; }
    Image32& Back() const { return *m_painter->BackBuffer()->GetImage(); }

    // What the window shows (alpha byte as copied).
    uint32_t Shown(int x, int y) const
    {
        if (OnWindow()) return plat::GetWindowPixel(m_hwnd, x, y);
        // Before any present there are no recorded pixels; the odd value makes a check fail there
        // instead of passing as an untouched 0.
        return Window().pixels ? Pixel(*Window().pixels, x, y) : 0xDEADBEEF;
    }
    int Presents() const
    {
        if (OnWindow()) return plat::headless::Current()->Window(m_hwnd)->presents;
        return int(Window().presents.size());
    }
    // Needs at least one earlier present, which the frame in SetUp provides: back() on an empty
    // list is undefined.
    plat::RECT LastPresent() const
    {
        if (OnWindow()) return plat::headless::Current()->Window(m_hwnd)->lastDirty;
        return Window().presents.back();
    }

    // Built with the fixture, thus before SetUp creates the painter, and destroyed only after
    // TearDown.
    UseFakeGlyphs m_fake;
    // Stays null in the window variant, where the headless backend keeps the counts instead.
    std::unique_ptr<RecordPresents> m_recorder;
    plat::HWND m_hwnd = nullptr;
    Painter* m_painter = nullptr;
    int m_green = 0, m_red = 0;
};

// The generated suffix lets a failure name its target: false gives "plain", true gives "window".
INSTANTIATE_TEST_SUITE_P(Targets, PainterFrame, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "window" : "plain"; });

TEST_P(PainterFrame, first_frame_presents_the_whole_viewport)
{
    // The one present is that of the empty frame in SetUp; the tests below count on from it.
    EXPECT_EQ(Presents(), 1);
    EXPECT_EQ(LastPresent(), (plat::RECT{0, 0, kW, kH}));
    EXPECT_EQ(m_painter->GetWidth(), kW);
    EXPECT_EQ(m_painter->GetHeight(), kH);
}

TEST_P(PainterFrame, nothing_is_presented_when_nothing_is_dirty)
{
    TextureRegion g = Region(m_green);
    // Queuing an image does not mark its place dirty; that is left to the caller. So the command
    // is accepted and the scene ends with 1, yet the present count stays at SetUp's one.
    EXPECT_EQ(Frame([&] { EXPECT_EQ(m_painter->DrawImage(nullptr, 0, 0, 0, 0, 0, 0, &g), 1); }), 1);
    EXPECT_EQ(Presents(), 1);
    EXPECT_EQ(Pixel(Back(), 0, 0), 0u); // the queue ran into no dirty area
    EXPECT_EQ(Shown(0, 0), 0u);
}

TEST_P(PainterFrame, commands_run_in_order_and_only_the_dirty_area_is_drawn_and_presented)
{
    TextureRegion g = Region(m_green), r = Region(m_red);
    Frame([&] {
        // Takes x, y, width and height, so this is the rectangle {4, 4, 10, 10}. The tiles reach
        // to 16 and the red image to 14, and both are cut at 10.
        m_painter->AddDirtyArea(4, 4, 6, 6);
        m_painter->DrawImage(nullptr, 0, 0, 16, 16, 0, 0, &g); // tiled 2 x 2
        m_painter->DrawImage(nullptr, 6, 6, 0, 0, 0, 0, &r);   // over it
    });
    EXPECT_EQ(Presents(), 2);
    EXPECT_EQ(LastPresent(), (plat::RECT{4, 4, 10, 10}));
    // The red image starts at x 6, so the two columns 4 and 5 stay green over the full height.
    EXPECT_EQ(CountNot(Back(), plat::RECT{4, 4, 6, 10}, kGreen), 0);
    EXPECT_EQ(CountNot(Back(), plat::RECT{6, 6, 10, 10}, kRed), 0);
    EXPECT_EQ(Pixel(Back(), 6, 4), kGreen);
    EXPECT_EQ(Pixel(Back(), 3, 3), 0u); // outside the dirty area nothing changed
    EXPECT_EQ(Pixel(Back(), 10, 10), 0u);
    EXPECT_EQ(Shown(4, 4) & 0xFFFFFF, kGreen & 0xFFFFFF);
    EXPECT_EQ(Shown(9, 9) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(Shown(3, 4), 0u);
    // The dirty rectangle is emptied by the present.
    plat::RECT dirty{1, 1, 1, 1};
    m_painter->GetDirtyRect(&dirty);
    EXPECT_TRUE(plat::IsRectEmpty(&dirty));
}

TEST_P(PainterFrame, rendering_switched_off_presents_once_more_then_nothing_until_on)
{
    m_painter->EnableRendering(0);
    Frame([&] { m_painter->AddDirtyArea(0, 0, 4, 4); });
    // The first frame after switching off still presents, making two with SetUp's. The second is
    // neither drawn nor presented, although it has a dirty area.
    EXPECT_EQ(Presents(), 2);
    TextureRegion g = Region(m_green);
    Frame([&] {
        m_painter->AddDirtyArea(0, 0, 4, 4);
        m_painter->DrawImage(nullptr, 0, 0, 0, 0, 0, 0, &g);
    });
    EXPECT_EQ(Presents(), 2);
    EXPECT_EQ(Pixel(Back(), 0, 0), 0u);
    m_painter->EnableRendering(1);
    // No area is added here, so the full present that follows shows that switching rendering on
    // again makes the whole viewport dirty.
    Frame([&] { m_painter->DrawImage(nullptr, 0, 0, 0, 0, 0, 0, &g); });
    EXPECT_EQ(Presents(), 3);
    EXPECT_EQ(LastPresent(), (plat::RECT{0, 0, kW, kH}));
    EXPECT_EQ(Shown(7, 7) & 0xFFFFFF, kGreen & 0xFFFFFF);
}

TEST_P(PainterFrame, clear_colour_makes_everything_dirty_once)
{
    Frame([&] { m_painter->Clear(kBlue); });
    EXPECT_EQ(LastPresent(), (plat::RECT{0, 0, kW, kH}));
    EXPECT_EQ(CountNot(Back(), plat::RECT{0, 0, kW, kH}, kBlue), 0);
    EXPECT_EQ(Shown(kW - 1, kH - 1) & 0xFFFFFF, kBlue & 0xFFFFFF);
    Frame([] {});
    EXPECT_EQ(Presents(), 2); // the clear colour went back to none
}

TEST_P(PainterFrame, present_copies_a_part_or_the_whole_viewport)
{
    Frame([&] { m_painter->Clear(kBlue); });
    const int before = Presents();
    // The frame has just emptied the dirty rectangle, so the area copied comes from the arguments
    // alone: a null source means the whole viewport.
    EXPECT_EQ(m_painter->Present(m_hwnd, nullptr, nullptr), 1);
    EXPECT_EQ(Presents(), before + 1);
    EXPECT_EQ(LastPresent(), (plat::RECT{0, 0, kW, kH}));
    plat::RECT src{2, 2, 6, 6};
    EXPECT_EQ(m_painter->Present(m_hwnd, nullptr, &src), 1);
    EXPECT_EQ(LastPresent(), src);
}

TEST_P(PainterFrame, text_of_the_selected_font_is_drawn_in_its_colour)
{
    Frame([&] {
        m_painter->Clear(0xFFFFFFFF);
        // The last argument limits the text to 3 of its 6 characters. The fake glyphs sit one
        // pixel in from the text position, so 10, 5 puts ink at 11, 6.
        EXPECT_EQ(m_painter->DrawText(nullptr, 10, 5, 0, 0, kRed, 0, "abcdef", 3), 1);
    });
    // Exactly three 4 x 8 boxes on the 6-pixel grid.
    EXPECT_EQ(InkBox(Back(), 0xFFFFFFFF), (plat::RECT{11, 6, 27, 14}));
    // The ink box only gives the outer bounds, so each glyph is checked by itself: i = 2 covers x
    // 23 to 27, where the box ends.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CountNot(Back(), plat::RECT{11 + 6 * i, 6, 15 + 6 * i, 14}, kRed), 0) << i;
    EXPECT_EQ(Shown(11, 6) & 0xFFFFFF, kRed & 0xFFFFFF);
}

// Two answers are told apart: bad or invisible input returns 0, while clips that do not meet
// return 1. Neither may add a command, so the queue is counted before EndScene runs it.
TEST(PainterQueue, images_and_text_outside_the_image_or_with_bad_input_queue_nothing)
{
    InitPoolsOnce();
    UseFakeGlyphs fake;
    RecordPresents recorder;
    Painter* p = CreatePainter(FakeWindow(), kW, kH);
    ASSERT_NE(p, nullptr);
    int tex = CreateTexture(8, 8, kGreen);
    TextureRegion good{tex, 0, 0, 8, 8, 255};
    struct Case {
        const char* what;
        TextureRegion region;
        int x, y;
    } cases[] = {
        {"no texture", {0, 0, 0, 8, 8, 255}, 0, 0},
        {"alpha 0", {tex, 0, 0, 8, 8, 0}, 0, 0},
        {"negative x", {tex, -1, 0, 8, 8, 255}, 0, 0},
        {"zero width", {tex, 0, 0, 0, 8, 255}, 0, 0},
        {"left of the image", good, -8, 0},
        {"below the image", good, 0, kH},
    };
    ASSERT_EQ(p->BeginScene(0), 1);
    // The last two cases only touch the image: x -8 with width 8 ends at column 0, and kH is the
    // first row below. Edges that touch do not count as visible.
    for (const Case& c : cases) EXPECT_EQ(p->DrawImage(nullptr, c.x, c.y, 0, 0, 0, 0, &c.region), 0) << c.what;
    EXPECT_EQ(p->DrawImage(nullptr, 0, 0, 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(p->DrawText(nullptr, 0, 0, 0, 0, 0, 0, "a", 0), 0);       // colour 0
    EXPECT_EQ(p->DrawText(nullptr, 0, 0, 0, 0, kRed, 0, "", 0), 0);
    EXPECT_EQ(p->DrawText(nullptr, 0, 0, 0, 0, kRed, 0, nullptr, 0), 0);
    EXPECT_EQ(p->DrawText(nullptr, kW, 0, 0, 0, kRed, 0, "a", 0), 0);   // outside
    p->SelectFont(250);                                                   // not a font
    EXPECT_EQ(p->DrawText(nullptr, 0, 0, 0, 0, kRed, 0, "a", 0), 0);
    // Font 0 selects the default font again, so the checks after this do not fail for want of a
    // font.
    p->SelectFont(0);
    EXPECT_EQ(p->BackBuffer()->CommandCount(), 0);
    // Clips that do not meet answer 1 and queue nothing.
    p->SetClipArea(0, 0, 10, 10);
    plat::RECT apart{20, 20, 30, 30};
    EXPECT_EQ(p->DrawImage(&apart, 0, 0, 0, 0, 0, 0, &good), 1);
    EXPECT_EQ(p->DrawRect(&apart, 0, 0, 5, 5, kRed, kRed), 1);
    EXPECT_EQ(p->BackBuffer()->CommandCount(), 0);
    EXPECT_EQ(p->DrawLine(nullptr, -50, -50, 500, 500, kRed), 1); // lines are not checked
    EXPECT_EQ(p->BackBuffer()->CommandCount(), 1);
    p->EndScene(1);
    ReleaseTexture(tex);
    DestroyPainter(&p);
    EXPECT_EQ(p, nullptr);
}

// The same set-up on the plain back buffer only, for tests that look at pixels and painter state.
// The glyphs and the recorder are members, so they exist before CreatePainter and outlive
// DestroyPainter.
class PlainPainter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitPoolsOnce(); }
    void SetUp() override
    {
        m_painter = CreatePainter(FakeWindow(), kW, kH);
        ASSERT_NE(m_painter, nullptr);
        m_tex = CreateTexture(8, 8, kGreen);
        // Uses up the first full present, so that each test starts with an empty dirty rectangle
        // and must mark what it wants drawn.
        Frame([] {});
    }
    void TearDown() override
    {
        DestroyPainter(&m_painter);
        ReleaseTexture(m_tex);
    }
    template <class F>
    void Frame(F draw)
    {
        m_painter->BeginScene(0);
        draw();
        m_painter->EndScene(1);
    }
    // Looked up on every call, since Resize may put another image in place.
    Image32& Back() const { return *m_painter->BackBuffer()->GetImage(); }

    UseFakeGlyphs m_fake;
    RecordPresents m_recorder;
    Painter* m_painter = nullptr;
    int m_tex = 0;
};

TEST_F(PlainPainter, a_tint_draws_the_coverage_in_its_colour_with_the_regions_alpha_folded_in)
{
    TextureRegion opaque{m_tex, 0, 0, 8, 8, 255}, half{m_tex, 0, 0, 8, 8, 128};
    Frame([&] {
        m_painter->InvalidateAll();
        // The tint's alpha and the region's combine as in the third call: (128 + 1) x 255 / 256
        // gives 128, so an opaque region leaves the tint's alpha as it was.
        m_painter->DrawImage(nullptr, 0, 0, 0, 0, 0x80FFFFFF, 0, &opaque); // stored with alpha 0x80
        m_painter->DrawImage(nullptr, 10, 0, 0, 0, 0, 0, &half);           // tint 0: the region's own alpha
        m_painter->DrawImage(nullptr, 20, 0, 0, 0, 0xFFFF0000, 0, &half);  // (255 + 1) x 128 / 256 = 128
    });
    // 255 x 128 / 256 rounds down to 127, or 0x7F, per channel. The top byte stays the 0 of the
    // untouched back buffer.
    EXPECT_EQ(Pixel(Back(), 0, 0), 0x007F7F7Fu);  // white at a' 128 over transparent black
    EXPECT_EQ(Pixel(Back(), 10, 0), 0x00007F00u); // green at 128
    EXPECT_EQ(Pixel(Back(), 20, 0), 0x007F0000u);
}

TEST_F(PlainPainter, width_alone_draws_once_and_width_with_height_tiles)
{
    TextureRegion g{m_tex, 0, 0, 8, 8, 255};
    Frame([&] {
        m_painter->InvalidateAll();
        m_painter->DrawImage(nullptr, 0, 0, 100, 0, 0, 0, &g);
        // Tiles start at x 0, 8 and 16 and at y 20 and 28; the last column and the last row are
        // cut to 4 pixels to fit 20 x 12.
        m_painter->DrawImage(nullptr, 0, 20, 20, 12, 0, 0xFF0000FF, &g);
    });
    EXPECT_EQ(InkBox(Back(), 0), (plat::RECT{0, 0, 20, 32}));
    EXPECT_EQ(CountNot(Back(), plat::RECT{0, 0, 8, 8}, kGreen), 0);
    // Empty beyond the first 8 pixels: with height 0, the width of 100 neither repeats nor
    // stretches the image.
    EXPECT_EQ(CountNot(Back(), plat::RECT{8, 0, 64, 8}, 0), 0);
    EXPECT_EQ(CountNot(Back(), plat::RECT{0, 20, 20, 32}, kGreen), 0); // tiles cover the back colour
}

TEST_F(PlainPainter, blend_modes_are_stamped_when_queued)
{
    int grey = CreateTexture(4, 4, 0xFF303030);
    TextureRegion r{grey, 0, 0, 4, 4, 255};
    Frame([&] {
        m_painter->Clear(0xFF404040);
        // Returns the mode that was set before. A mode out of range, such as 0 or 5 below, returns
        // 0 and leaves the current one alone.
        EXPECT_EQ(m_painter->SetBlendMode(BLEND_ADD), BLEND_ALPHA);
        m_painter->DrawImage(nullptr, 0, 0, 0, 0, 0, 0, &r);
        EXPECT_EQ(m_painter->SetBlendMode(BLEND_SUB), BLEND_ADD);
        m_painter->DrawImage(nullptr, 4, 0, 0, 0, 0, 0, &r);
        m_painter->SetBlendMode(BLEND_MUL);
        m_painter->DrawImage(nullptr, 8, 0, 0, 0, 0, 0, &r);
        EXPECT_EQ(m_painter->SetBlendMode(0), 0);
        EXPECT_EQ(m_painter->SetBlendMode(5), 0);
        EXPECT_EQ(m_painter->GetBlendMode(), BLEND_MUL);
        // Set back before EndScene runs the queue. If commands read the mode when drawn instead of
        // when queued, all three images would come out alpha blended.
        m_painter->SetBlendMode(BLEND_ALPHA);
    });
    EXPECT_EQ(Pixel(Back(), 0, 0), 0xFF6F6F6Fu); // 0x40 + (0x30 x 255 >> 8)
    // The same term as above taken away: 0x30 x 255 >> 8 is 0x2F, and 0x40 - 0x2F is 0x11.
    EXPECT_EQ(Pixel(Back(), 4, 0), 0xFF111111u);
    // The three channels of 0x30 add up to 0x90, or 144; 144 x 85 is 12240, and >> 8 gives 47, or
    // 0x2F.
    EXPECT_EQ(Pixel(Back(), 8, 0), 0xFF2F2F2Fu); // grey of 0x30: (0x90 x 85) >> 8
    ReleaseTexture(grey);
}

TEST_F(PlainPainter, clip_of_the_call_meets_the_clip_of_the_target)
{
    TextureRegion g{m_tex, 0, 0, 8, 8, 255};
    Frame([&] {
        m_painter->InvalidateAll();
        m_painter->SetClipArea(2, 2, 10, 10);
        plat::RECT call{4, 0, 40, 6};
        // The call's {4, 0, 40, 6} and the target's {2, 2, 12, 12} meet in {4, 2, 12, 6}, the ink
        // box expected below.
        m_painter->DrawImage(&call, 0, 0, 32, 32, 0, 0, &g);
        plat::RECT clip;
        m_painter->GetClipRect(&clip);
        EXPECT_EQ(clip, (plat::RECT{2, 2, 12, 12}));
        // A zero width removes the clip. The image queued before keeps the clip it was given, as
        // its ink box shows once the frame has run.
        m_painter->SetClipArea(5, 5, 0, 10);
        m_painter->GetClipRect(&clip);
        EXPECT_TRUE(plat::IsRectEmpty(&clip));
    });
    EXPECT_EQ(InkBox(Back(), 0), (plat::RECT{4, 2, 12, 6}));
    // The clip is gone at the next scene.
    Frame([&] {
        // Starts out non-empty, so the empty result below must have been written by GetClipRect.
        plat::RECT clip{1, 1, 2, 2};
        m_painter->SetClipArea(1, 1, 5, 5);
        // Ends Frame's own scene and opens another, which Frame's closing EndScene then ends, so
        // the calls stay paired.
        m_painter->EndScene(0);
        m_painter->BeginScene(0);
        m_painter->GetClipRect(&clip);
        EXPECT_TRUE(plat::IsRectEmpty(&clip));
    });
}

TEST_F(PlainPainter, rectangles_and_lines_stay_inside_the_dirty_area)
{
    Frame([&] {
        m_painter->AddDirtyArea(0, 0, 20, 20);
        m_painter->DrawRect(nullptr, 2, 2, 30, 30, kRed, kBlue);
        m_painter->DrawLine(nullptr, 0, 10, 63, 10, kGreen);
    });
    EXPECT_EQ(Pixel(Back(), 2, 2), kRed);
    EXPECT_EQ(Pixel(Back(), 5, 5), kBlue);
    EXPECT_EQ(Pixel(Back(), 19, 10), kGreen);
    // Left edge 0 comes from the line and top edge 2 from the rectangle; right and bottom are
    // where the dirty area cuts both.
    EXPECT_EQ(InkBox(Back(), 0), (plat::RECT{0, 2, 20, 20}));
    // A whole frame draws the outline's far sides too.
    Frame([&] {
        m_painter->InvalidateAll();
        m_painter->DrawRect(nullptr, 2, 2, 30, 30, kRed, 0);
    });
    // The last pixel of the outline: 2 + 30 - 1 = 31. The frame before had cut it off at 20.
    EXPECT_EQ(Pixel(Back(), 31, 31), kRed);
}

TEST_F(PlainPainter, dirty_rectangles_unite_and_are_cut_to_the_viewport)
{
    plat::RECT old, dirty;
    m_painter->AddDirtyArea(-5, -5, 10, 10);
    plat::RECT more{50, 40, 100, 100};
    // Hands back the rectangle as it was before the union: -5, -5 with size 10 ends at 5 and is
    // cut to {0, 0, 5, 5}.
    m_painter->AddDirtyRect(&more, &old);
    EXPECT_EQ(old, (plat::RECT{0, 0, 5, 5}));
    m_painter->GetDirtyRect(&dirty);
    // One rectangle is kept, not a list. {0, 0, 5, 5} and {50, 40, 64, 48} are joined by their
    // bounding box, which here is the whole viewport though the middle was never marked.
    EXPECT_EQ(dirty, (plat::RECT{0, 0, kW, kH}));
    m_painter->GetDirtyRect(nullptr); // out-parameters may be null
}

TEST_F(PlainPainter, second_begin_scene_is_refused_and_logged_without_a_box)
{
    coretest::LogCapture log;
    // Drops boxes left by earlier tests, so that the empty list below speaks for this one only.
    plat::ClearShownMessageBoxes();
    EXPECT_EQ(m_painter->BeginScene(0), 1);
    EXPECT_EQ(m_painter->BeginScene(0), 0);
    EXPECT_TRUE(log.Contains("Can't begin scene!"));
    EXPECT_TRUE(plat::GetShownMessageBoxes().empty());
    // The refused call leaves the first scene open, so a single EndScene closes it and the next
    // BeginScene succeeds.
    m_painter->EndScene(1);
    EXPECT_EQ(m_painter->BeginScene(0), 1);
    m_painter->EndScene(0);
}

TEST_F(PlainPainter, default_font_stays_the_default_while_another_is_selected)
{
    int def = m_painter->GetDefaultFont();
    ASSERT_GT(def, 0);
    EXPECT_EQ(GetXFontHeight(def), 12);
    // Compared byte by byte, so the literal must be compiled in the same encoding that lfFaceName
    // holds.
    EXPECT_EQ(std::string(GetXFontLogFont(def)->lfFaceName), "宋体");
    EXPECT_EQ(m_painter->GetFont(), def);
    int other = CreateXFont("Other", 16, 0, 0);
    // Returns the earlier selection. That is 0, meaning "the default", although GetFont resolves
    // it to the default font's handle.
    EXPECT_EQ(m_painter->SelectFont(other), 0);
    EXPECT_EQ(m_painter->GetFont(), other);
    EXPECT_EQ(m_painter->GetDefaultFont(), def);
    // Deselects the font before its handle is released.
    EXPECT_EQ(m_painter->SelectFont(0), other);
    ReleaseXFont(other);
}

TEST_F(PlainPainter, resize_keeps_a_larger_buffer_and_registers_it_again)
{
    Scene* back = m_painter->BackBuffer();
    Image32* image = back->GetImage();
    int handle = back->TextureHandle();
    EXPECT_EQ(GetTextureImage(handle), image);
    EXPECT_EQ(m_painter->Resize(kW, kH), 1);
    EXPECT_EQ(back->TextureHandle(), handle); // same size: nothing to do
    // Smaller than the buffer, so the image stays and only the viewport shrinks. The dirty
    // rectangle was empty after SetUp; Resize itself marks the new viewport.
    EXPECT_EQ(m_painter->Resize(32, 16), 1);
    EXPECT_EQ(back->GetImage(), image);
    EXPECT_EQ(m_painter->GetWidth(), 32);
    plat::RECT dirty;
    m_painter->GetDirtyRect(&dirty);
    EXPECT_EQ(dirty, (plat::RECT{0, 0, 32, 16}));
    EXPECT_EQ(m_painter->Resize(100, 80), 1);
    // From here the old pointer serves only for comparison. Code holding an image or a texture
    // handle across a Resize must fetch it again from the scene.
    EXPECT_NE(back->GetImage(), image);
    EXPECT_EQ(GetTextureImage(back->TextureHandle()), back->GetImage());
    EXPECT_EQ(m_painter->Resize(0, 10), 0);
}

TEST_F(PlainPainter, stretch_copies_the_source_area_scaled_onto_the_destination)
{
    Frame([&] {
        m_painter->Clear(0xFF000000);
        m_painter->DrawRect(nullptr, 0, 0, 2, 2, 0, kRed);
        m_painter->DrawRect(nullptr, 2, 0, 2, 2, 0, kGreen);
    });
    plat::RECT src, dirty;
    // Both areas take x, y, width and height. Going from 4 x 2 to 8 x 4 doubles each pixel: the
    // red half lands on x 20 to 24, the green on 24 to 28.
    m_painter->SetStretchSourceArea(0, 0, 4, 2);
    m_painter->GetStretchSource(&src);
    EXPECT_EQ(src, (plat::RECT{0, 0, 4, 2}));
    m_painter->SetStretchDestArea(20, 20, 8, 4);
    // An empty frame is enough: with both areas set, the copy needs no command and no dirty area
    // from the caller.
    Frame([] {});
    EXPECT_EQ(CountNot(Back(), plat::RECT{20, 20, 24, 24}, kRed), 0);
    EXPECT_EQ(CountNot(Back(), plat::RECT{24, 20, 28, 24}, kGreen), 0);
    // The first column past the destination keeps the clear colour, so the copy does not spill
    // over.
    EXPECT_EQ(Pixel(Back(), 28, 20), 0xFF000000u);
    // Clearing one side switches stretching off and everything is dirty.
    m_painter->SetStretchDestArea(0, 0, 0, 0);
    m_painter->GetDirtyRect(&dirty);
    EXPECT_EQ(dirty, (plat::RECT{0, 0, kW, kH}));
}

// A surface of POOL_SURFACE that fills its area.
class SolidSurface : public PaintSurface {
public:
    int GetWidth() const override { return 4; }
    int GetHeight() const override { return 4; }
    // Ignores the width and height it is passed and fills its fixed size at the given place.
    void DrawInto(Image32* image, int x, int y, int, int) override { image->FillRect(x, y, 4, 4, kBlue); }
};

TEST_F(PlainPainter, surfaces_and_scenes_of_the_pools_draw_into_the_back_buffer)
{
    SolidSurface surface;
    // The pool is given the address of a local object, which is why both handles are removed
    // before the test returns.
    int s = GetHandlePool(POOL_SURFACE).Add(&surface);
    ASSERT_GT(s, 0);
    Scene offscreen(nullptr);
    ASSERT_EQ(offscreen.Resize(8, 8), 1);
    int scene = GetHandlePool(POOL_SCENE).Add(&offscreen);
    ASSERT_GT(scene, 0);
    // Drawing into the scene between its own BeginScene and EndScene.
    ASSERT_EQ(m_painter->BeginScene(scene), 1);
    m_painter->DrawRect(nullptr, 0, 0, 8, 8, 0, kRed);
    EXPECT_EQ(m_painter->EndScene(1), 0); // scenes other than the back buffer are not presented
    EXPECT_EQ(Pixel(*offscreen.GetImage(), 7, 7), kRed);

    Frame([&] {
        m_painter->InvalidateAll();
        // The surface paints itself first, then the colour 0x80FFFFFF is laid over it.
        EXPECT_EQ(m_painter->DrawSurface(nullptr, 10, 0, 0, 0, 0x80FFFFFF, 0, s), 1);
        EXPECT_EQ(m_painter->DrawScene(scene, 20, 0, 0, 0, 8, 8), 1);
        // Handle 0 is the back buffer for BeginScene, but it is refused as a source, as is an
        // unused handle. DrawSurface differs: it queues an unused handle and finds the slot empty
        // only when the queue runs.
        EXPECT_EQ(m_painter->DrawScene(0, 20, 0, 0, 0, 8, 8), 0);
        EXPECT_EQ(m_painter->DrawScene(200, 20, 0, 0, 0, 8, 8), 0);
        EXPECT_EQ(m_painter->DrawSurface(nullptr, 30, 0, 0, 0, 0, 0, 199), 1); // empty slot: draws nothing
    });
    // Red and green get 255 x 128 >> 8 = 0x7F from the overlay. Blue is the sum of two halves,
    // each rounded down to 127, so it ends at 254, or 0xFE.
    EXPECT_EQ(Pixel(Back(), 10, 0), 0xFF7F7FFEu); // blue, then the overlay at 128
    EXPECT_EQ(Pixel(Back(), 27, 7), kRed);
    EXPECT_EQ(Pixel(Back(), 30, 0), 0u);
    GetHandlePool(POOL_SURFACE).Remove(s);
    GetHandlePool(POOL_SCENE).Remove(scene);
}

TEST(PainterSetUp, refuses_a_null_window_a_zero_size_and_a_second_init)
{
    InitPoolsOnce();
    UseFakeGlyphs fake;
    EXPECT_EQ(CreatePainter(nullptr, 10, 10), nullptr);
    EXPECT_EQ(CreatePainter(FakeWindow(), 0, 10), nullptr);
    Painter* p = CreatePainter(FakeWindow(), 10, 10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Init(FakeWindow(), 10, 10), 0);
    // Shutdown leaves the object usable but empty: the calls after it answer 0 or null, and
    // DestroyPainter may still follow.
    EXPECT_EQ(p->Shutdown(), 1);
    EXPECT_EQ(p->GetDefaultFont(), 0);
    EXPECT_EQ(p->BackBuffer(), nullptr);
    EXPECT_EQ(p->DrawRect(nullptr, 0, 0, 1, 1, 0, kRed), 0);
    EXPECT_EQ(p->Screenshot(nullptr, SHOT_PNG), 0);
    DestroyPainter(&p);
    // The first call set the pointer to null, so this one checks that a null painter is accepted.
    DestroyPainter(&p);
}

// Makes a temporary folder the resource directory, where shots without a path of their own are
// written, and draws a known picture. Win() gives a path in the form the engine takes, Host() the
// form for the file system.
class Screenshots : public PlainPainter {
protected:
    void SetUp() override
    {
        PlainPainter::SetUp();
        m_oldDir = GetResourceDirectory();
        ASSERT_EQ(SetResourceDirectory(m_dir.Win().c_str()), 1);
        Frame([&] {
            m_painter->Clear(0xFF102030);
            // The three channels differ, so swapped red and blue would show. The rectangle lies
            // near the top left, so an image read back upside down fails at 2, 3 too.
            m_painter->DrawRect(nullptr, 1, 2, 3, 4, 0, 0xFFC08040);
        });
    }
    void TearDown() override
    {
        // The directory is a global setting; it is restored before m_dir is destroyed with the
        // fixture.
        SetResourceDirectory(m_oldDir.c_str());
        PlainPainter::TearDown();
    }
    std::string Read(const std::string& name) const { return coretest::ReadHostFile(m_dir.Host(name)); }

    // The engine's BMP reader refuses files whose header gives image size
    // 0, which is what the writer puts there; read the rows directly.
    static Image32* ReadOwnBmp(const void* data, unsigned size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        // Reads four little-endian bytes. The top one is widened to unsigned first, as shifting it
        // into the sign bit of an int is not portable.
        auto le32 = [p](int at) { return int32_t(p[at] | p[at + 1] << 8 | p[at + 2] << 16 | uint32_t(p[at + 3]) << 24); };
        // 54 is the 14-byte file header plus the 40-byte info header; the pixels must start right
        // after them.
        if (size < 54 || p[0] != 'B' || p[1] != 'M' || le32(10) != 54) return nullptr;
        // A negative height marks rows stored top to bottom. A bottom-up file gives h below 0 here
        // and is refused.
        const int w = le32(18), h = -le32(22);
        // Makes sure all w x h x 4 bytes are there before the rows are read. At 32 bits a row
        // needs no padding, so the stride is w x 4.
        if (w <= 0 || h <= 0 || (p[28] | p[29] << 8) != 32 || size < 54u + unsigned(w) * unsigned(h) * 4) return nullptr;
        // The caller owns the image; the test puts it in a unique_ptr.
        auto* img = new Image32(w, h, 0);
        img->ImportRows(p + 54, w * 4, w, h, 32, 0);
        return img;
    }

    coretest::TempDir m_dir;
    std::string m_oldDir;
};

TEST_F(Screenshots, every_type_is_written_and_reads_back)
{
    // The order of the table matters, as each extension counts from 000 on its own. Type 7 falls
    // back to VGF and 0x100 | SHOT_PNG is taken as PNG, so both get number 001 after the plain
    // types have used 000. JPG is lossy, so only its size is compared.
    struct Case {
        int type;
        const char* name;
        Image32* (*load)(const void*, unsigned);
        bool exact;
    } cases[] = {
        {SHOT_BMP, "Shot000.BMP", ReadOwnBmp, true}, {SHOT_PNG, "Shot000.PNG", LoadPngImage, true},
        {SHOT_JPG, "Shot000.JPG", LoadJpegImage, false}, {SHOT_TGA, "Shot000.TGA", LoadTgaImage, true},
        {SHOT_VGF, "Shot000.VGF", LoadVgfImage, true}, {7, "Shot001.VGF", LoadVgfImage, true},
        {0x100 | SHOT_PNG, "Shot001.PNG", LoadPngImage, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m_painter->Screenshot(nullptr, c.type), 1);
        std::string data = Read(c.name);
        ASSERT_FALSE(data.empty());
        std::unique_ptr<Image32> img(c.load(data.data(), unsigned(data.size())));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->m_nWidth, kW);
        EXPECT_EQ(img->m_nHeight, kH);
        if (c.exact) {
            EXPECT_EQ(Pixel(*img, 0, 0) & 0xFFFFFF, 0x102030u);
            EXPECT_EQ(Pixel(*img, 2, 3) & 0xFFFFFF, 0xC08040u);
        }
    }
}

TEST_F(Screenshots, numbering_takes_the_first_free_number_and_never_overwrites)
{
    coretest::WriteHostFile(m_dir.Host("Shot000.PNG"), "keep");
    // Leaves a gap at 001. The first shot fills it, and the second must step over 002 to 003.
    coretest::WriteHostFile(m_dir.Host("Shot002.PNG"), "keep too");
    ASSERT_EQ(m_painter->Screenshot(nullptr, SHOT_PNG), 1);
    ASSERT_EQ(m_painter->Screenshot(nullptr, SHOT_PNG), 1);
    EXPECT_EQ(Read("Shot000.PNG"), "keep");
    EXPECT_EQ(Read("Shot002.PNG"), "keep too");
    EXPECT_FALSE(Read("Shot001.PNG").empty());
    EXPECT_FALSE(Read("Shot003.PNG").empty());
    // A path of its own is written as it is.
    std::string own = m_dir.Win("own.bmp");
    ASSERT_EQ(m_painter->Screenshot(own.c_str(), SHOT_BMP), 1);
    EXPECT_EQ(Read("own.bmp").substr(0, 2), "BM");
}

TEST_F(Screenshots, a_symbolic_link_in_place_of_a_shot_is_not_followed)
{
    coretest::TempDir elsewhere;
    coretest::WriteHostFile(elsewhere.Host("victim.txt"), "untouched");
    std::filesystem::create_symlink(elsewhere.Host("victim.txt"), m_dir.Host("own.png"));
    // A path given by the caller is not swapped for another name: with a link there the call
    // fails.
    EXPECT_EQ(m_painter->Screenshot(m_dir.Win("own.png").c_str(), SHOT_PNG), 0);
    for (int type : {SHOT_BMP, SHOT_JPG, SHOT_VGF}) {
        // The type alone picks the writer, so these names need no extension; the number keeps them
        // apart.
        std::filesystem::create_symlink(elsewhere.Host("victim.txt"), m_dir.Host("link" + std::to_string(type)));
        EXPECT_EQ(m_painter->Screenshot(m_dir.Win("link" + std::to_string(type)).c_str(), type), 0) << type;
    }
    // Every link leads to this one file, so a single check covers all the attempts.
    EXPECT_EQ(coretest::ReadHostFile(elsewhere.Host("victim.txt")), "untouched");
}

TEST_F(Screenshots, a_name_taken_by_a_link_or_a_folder_passes_the_shot_to_the_next_free_one)
{
    namespace fs = std::filesystem;
    coretest::TempDir elsewhere;
    coretest::WriteHostFile(elsewhere.Host("victim.txt"), "untouched");
    // The next names, planted: a link to a file not there yet, a link to a
    // file that is, and a folder.
    fs::create_symlink(elsewhere.Host("made.txt"), m_dir.Host("Shot000.TGA"));
    // In lower case on purpose: the shot must still end up at 003, so a name counts as taken
    // whatever its case, as on Windows.
    fs::create_symlink(elsewhere.Host("victim.txt"), m_dir.Host("shot001.tga"));
    fs::create_directory(m_dir.Host("Shot002.TGA"));
    ASSERT_EQ(m_painter->Screenshot(nullptr, SHOT_TGA), 1);
    std::string data = Read("Shot003.TGA");
    std::unique_ptr<Image32> img(LoadTgaImage(data.data(), unsigned(data.size())));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->m_nWidth, kW);
    // Would exist if the shot had been written through the first link. The checks after it show
    // that the planted entries were not replaced either.
    EXPECT_FALSE(fs::exists(elsewhere.Host("made.txt")));
    EXPECT_EQ(coretest::ReadHostFile(elsewhere.Host("victim.txt")), "untouched");
    EXPECT_TRUE(fs::is_symlink(m_dir.Host("Shot000.TGA")));
    EXPECT_TRUE(fs::is_symlink(m_dir.Host("shot001.tga")));
    EXPECT_TRUE(fs::is_empty(m_dir.Host("Shot002.TGA")));
}

TEST_F(Screenshots, a_smaller_viewport_saves_only_the_viewport)
{
    // The back buffer keeps its larger 64 x 48 image after shrinking, so the writer has to take
    // the size from the viewport, not from the image.
    ASSERT_EQ(m_painter->Resize(10, 6), 1);
    ASSERT_EQ(m_painter->Screenshot(nullptr, SHOT_TGA), 1);
    std::string data = Read("Shot000.TGA");
    std::unique_ptr<Image32> img(LoadTgaImage(data.data(), unsigned(data.size())));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->m_nWidth, 10);
    EXPECT_EQ(img->m_nHeight, 6);
}

} // namespace
