// The style, quad and paint controls: skins of two to nine slices from the
// frames of the bound animation, a texture region set by the owner, and a
// texture mirrored by a GDI bitmap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "engine/gui/uiPaintCtrl.h"
#include "engine/gui/uiQuadCtrl.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/render/Image32.h"
#include "engine/render/Texture.h"
#include "platform/Gdi.h"

namespace {

using ctltest::ControlKernel;
using ctltest::FrameSize;

// An image as "x,y wxh @frameX".
std::string Placed(const guitest::RecordingPainter::Image& image)
{
    // region.x is the frame's left edge on the texture, the sum of the widths before it: frames
    // 10, 4 and 10 wide start at 0, 10 and 14. A size of 0x0 shows up where the draw is not
    // stretched.
    return std::to_string(image.x) + "," + std::to_string(image.y) + " " + std::to_string(image.w) + "x" +
           std::to_string(image.h) + " @" + std::to_string(image.region.x);
}

// The draws come in the order recorded. Tests compare the whole list, so an extra draw or a
// changed order fails as well.
std::vector<std::string> Images(const ControlKernel& kernel)
{
    std::vector<std::string> out;
    for (const auto& image : kernel.P().images) out.push_back(Placed(image));
    return out;
}

class SkinControls : public ::testing::Test {
protected:

    // A style control over the named frames, w x h at (10, 20).
    uiStyleCtrl* Skin(const std::vector<FrameSize>& frames, int w, int h, int vertical = 0)
    {
        // A new name for every call, since one test builds several skins while the earlier
        // animations are still registered.
        const std::string name = "ctltest.skin" + std::to_string(++m_count);
        animations.Add(name, frames);
        auto* s = new uiStyleCtrl;
        EXPECT_EQ(s->FromAnimation("skin", name.c_str(), w, h, nullptr, 0), 1);
        s->SetVertical(vertical);
        EXPECT_EQ(kernel.AppendChild(s, 10, 20), 1);
        return s;
    }

    // Members are destroyed in reverse order, so the animations go last, after the kernel and the
    // platform.
    ctltest::Animations animations;
    ctltest::PlatformScope platform; // before the kernel
    ControlKernel kernel;

private:
    int m_count = 0;
};

// End slices and corners keep their frame's size and sit on the control's edges; what lies between
// is stretched to fill the gap. With only two slices the gap stays empty: a 100 wide skin at x 10
// ends at 110, so an 8 wide end starts at 102. Downwards, 60 less ends of 5 and 7 leaves 48 for
// the middle.
TEST_F(SkinControls, skins_place_each_slice_from_its_own_frame)
{
    struct Case {
        const char* what;
        // Row by row from the top left. Eight frames leave out the centre, so the right edge is
        // index 4 there and index 5 among nine.
        std::vector<FrameSize> frames;
        int w, h, vertical;
        // Each edge is fitted between its own two corners, so opposite edges may differ. In the
        // nine slice case the left edge is 30 - 4 - 6 = 20 high, but the right one is 30 - 3 - 5 =
        // 22 high and starts at 23. The centre takes its width from the top edge (40 - 4 - 5 = 31)
        // and its height from the left edge.
        std::vector<std::string> images;
    };
    // Frames lie side by side on the texture, so @ names the frame by its x.
    const Case cases[] = {
        {"three slices across: the middle spans 80 from x + 10",
         {{10, 12}, {4, 12}, {10, 12}}, 100, 12, 0,
         {"10,20 10x12 @0", "20,20 80x12 @10", "100,20 10x12 @14"}},
        {"two slices with a narrower end still end at the right edge",
         {{20, 12}, {8, 12}}, 100, 12, 0,
         {"10,20 20x12 @0", "102,20 8x12 @20"}},
        {"two slices downwards",
         {{16, 6}, {16, 4}}, 16, 50, 1,
         {"10,20 16x6 @0", "10,66 16x4 @16"}},
        {"three slices downwards",
         {{16, 5}, {16, 2}, {16, 7}}, 16, 60, 1,
         {"10,20 16x5 @0", "10,25 16x48 @16", "10,73 16x7 @32"}},
        {"four corners and nothing between",
         {{4, 4}, {5, 4}, {4, 6}, {5, 6}}, 40, 30, 0,
         {"10,20 4x4 @0", "45,20 5x4 @4", "10,44 4x6 @9", "45,44 5x6 @13"}},
        {"eight slices around an empty centre",
         {{4, 4}, {2, 4}, {5, 3}, {4, 2}, {5, 2}, {4, 6}, {2, 6}, {5, 6}}, 40, 30, 0,
         {"10,20 4x4 @0", "14,20 31x4 @4", "45,20 5x3 @6", "10,24 4x20 @11", "45,23 5x21 @15",
          "10,44 4x6 @20", "14,44 31x6 @24", "45,44 5x6 @26"}},
        {"nine slices",
         {{4, 4}, {2, 4}, {5, 3}, {4, 2}, {2, 2}, {5, 2}, {4, 6}, {2, 6}, {5, 5}}, 40, 30, 0,
         {"10,20 4x4 @0", "14,20 31x4 @4", "45,20 5x3 @6", "10,24 4x20 @11", "14,24 31x20 @15",
          "45,23 5x22 @17", "10,44 4x6 @22", "14,44 31x6 @26", "45,45 5x5 @28"}},
    };
    for (const Case& c : cases) {
        // Removes the skin of the previous case. The frame after it carries out the pending
        // deletion, and Forget then drops whatever was recorded, so the list compared below
        // belongs to this case alone.
        kernel.RemoveAllChildren(1);
        kernel.Frame();
        kernel.P().Forget();
        Skin(c.frames, c.w, c.h, c.vertical);
        kernel.Frame();
        EXPECT_EQ(Images(kernel), c.images) << c.what;
    }
}

// Five frames match no slice layout, so only the current one is drawn, unstretched. Frame 2 starts
// at 10 + 11 = 21 on the texture.
TEST_F(SkinControls, other_frame_counts_draw_the_current_frame_like_a_plain_control)
{
    uiStyleCtrl* s = Skin({{10, 8}, {11, 8}, {12, 8}, {13, 8}, {14, 8}}, 100, 30);
    s->SeekFrame(2, 1, 1);
    kernel.Frame();
    EXPECT_EQ(Images(kernel), (std::vector<std::string>{"10,20 0x0 @21"}));
}

TEST_F(SkinControls, a_style_control_without_animation_draws_nothing)
{
    auto* s = new uiStyleCtrl;
    ASSERT_EQ(s->Create("bare", 50, 50, nullptr, 0), 1);
    ASSERT_EQ(kernel.AppendChild(s, 0, 0), 1);
    kernel.Frame();
    EXPECT_TRUE(kernel.P().images.empty());
    // SetVertical returns the previous setting: 0 from the start, then the 1 just set.
    EXPECT_EQ(s->SetVertical(1), 0);
    EXPECT_EQ(s->SetVertical(0), 1);
}

// Two ends of 10 in a width of 15 would leave the middle -5, so it is left out. The last slice
// still ends at the right edge, 10 + 15 - 10 = 15, and overlaps the first by 5.
TEST_F(SkinControls, a_skin_smaller_than_its_ends_draws_no_middle)
{
    Skin({{10, 12}, {4, 12}, {10, 12}}, 15, 12);
    kernel.Frame();
    EXPECT_EQ(Images(kernel), (std::vector<std::string>{"10,20 10x12 @0", "15,20 10x12 @14"}));
}

// [quad] ----------------------------------------------------------------------

TEST_F(SkinControls, a_quad_region_must_have_a_positive_size_and_origin)
{
    auto* q = new uiQuadCtrl;
    ASSERT_EQ(q->Create("quad", 5, 5, nullptr, 0), 1);
    ASSERT_EQ(kernel.AppendChild(q, 3, 4), 1);
    EXPECT_EQ(q->GetRegion(), nullptr);
    // Setting a region also resizes the control, here from 5x5 to 30x20.
    ASSERT_EQ(q->SetRegionValues(animations.Texture(), 2, 3, 30, 20, 200), 1);
    EXPECT_EQ(q->GetWidth(), 30);
    EXPECT_EQ(q->GetHeight(), 20);
    // Each row breaks one rule: a width or height of 0 or less, or a negative origin. An origin of
    // 0 is accepted, as the fitted quad below shows.
    struct Bad {
        int x, y, w, h;
    } bad[] = {{0, 0, 0, 10}, {0, 0, 10, 0}, {-1, 0, 5, 5}, {0, -1, 5, 5}, {0, 0, -5, 5}};
    for (const Bad& b : bad) {
        EXPECT_EQ(q->SetRegionValues(animations.Texture(), b.x, b.y, b.w, b.h, 255), 0);
        // A refused call leaves the earlier region whole, so the frame below still draws it with x
        // 2 and alpha 200.
        ASSERT_NE(q->GetRegion(), nullptr);
        EXPECT_EQ(q->GetRegion()->x, 2);
        EXPECT_EQ(q->GetRegion()->width, 30);
    }
    kernel.Frame();
    ASSERT_EQ(kernel.P().images.size(), 1u);
    const auto& image = kernel.P().images[0];
    EXPECT_EQ(Placed(image), "3,4 0x0 @2");
    EXPECT_FALSE(image.clipped);
    EXPECT_EQ(image.region.alpha, 200);
    EXPECT_EQ(image.region.texture, animations.Texture());
}

TEST_F(SkinControls, a_fitted_quad_stretches_over_the_control_and_a_cleared_one_draws_nothing)
{
    auto* q = new uiQuadCtrl;
    ASSERT_EQ(q->Create("quad", 5, 5, nullptr, 0), 1);
    ASSERT_EQ(kernel.AppendChild(q, 0, 0), 1);
    ASSERT_EQ(q->SetRegionValues(animations.Texture(), 0, 0, 16, 12, 255), 1);
    q->SetFitToControl(1);
    // Comes after the region, which had sized the control to 16x12. The draw then follows the
    // control and covers ten times the region's width and height.
    q->SetSize(160, 120);
    kernel.Frame();
    EXPECT_EQ(Images(kernel), (std::vector<std::string>{"0,0 160x120 @0"}));
    // Without this the draw of the first frame would still be listed and the check for no images
    // would fail.
    kernel.P().Forget();
    EXPECT_EQ(q->SetRegion(nullptr), 1);
    EXPECT_EQ(q->GetRegion(), nullptr);
    EXPECT_EQ(q->GetWidth(), 160);   // a size of 0 keeps the dimension
    kernel.Frame();
    EXPECT_TRUE(kernel.P().images.empty());
}

// [paint] ---------------------------------------------------------------------

uint32_t Pixel(int texture, int x, int y)
{
    // Rows are as long as the texture's stored width (argument 0), which need not be the width
    // asked for (argument 1), so the stored width is the stride. Nothing checks x and y; they must
    // lie inside the texture.
    return GetTextureBits(texture)[y * GetTextureWidth(texture, 0) + x];
}

TEST_F(SkinControls, a_paint_control_makes_its_surface_on_first_attachment)
{
    auto* p = new uiPaintCtrl;
    ASSERT_EQ(p->Create("paint", 40, 20, nullptr, 0), 1);
    // Create alone makes no device context; drawing has to wait until the control is attached.
    EXPECT_EQ(p->GetDC(), nullptr);
    ASSERT_EQ(kernel.AppendChild(p, 0, 0), 1);
    ASSERT_NE(p->GetDC(), nullptr);
    ASSERT_NE(p->GetSurface(), nullptr);
    const int texture = p->GetSurface()->GetTexture();
    EXPECT_EQ(GetTextureWidth(texture, 1), 40);
    EXPECT_EQ(GetTextureHeight(texture), 20);
    // Its rows line up with the texture's rows.
    EXPECT_EQ(p->GetSurface()->GetRowBytes(), GetTextureWidth(texture, 0) * 4);
    // Region alpha 0 until a drawing pass: nothing is shown.
    kernel.Frame();
    EXPECT_TRUE(kernel.P().images.empty());
}

// A resize makes a new texture and retires the old one, freeing whichever was retired before. So
// 20x10 to 30x12 keeps the first alive, and going on to 40x12 frees it and retires the second; the
// retired count stays 1. Deleting the control frees both the current and the retired texture.
TEST_F(SkinControls, a_resized_paint_texture_stays_alive_until_the_next_resize)
{
    auto* p = new uiPaintCtrl;
    ASSERT_EQ(p->Create("paint", 20, 10, nullptr, 0), 1);
    ASSERT_EQ(kernel.AppendChild(p, 0, 0), 1);
    const int first = p->GetSurface()->GetTexture();
    // The fill differs from the colour given to EndDraw, so no pixel counts as untouched and the
    // whole surface keeps 0xFF123456 for the checks after the resize.
    p->BeginDraw(0xFF123456, 255);
    p->EndDraw(0xFF010101, 255);
    ASSERT_EQ(p->SetSize(30, 12), 1);
    const int second = p->GetSurface()->GetTexture();
    EXPECT_NE(second, first);
    EXPECT_NE(GetTextureImage(first), nullptr);
    EXPECT_EQ(p->GetSurface()->GetRetiredCount(), 1);
    // Contents are kept where the sizes overlap, the rest is 0.
    EXPECT_EQ(Pixel(second, 19, 9), 0xFF123456u);
    EXPECT_EQ(Pixel(second, 25, 11), 0u);
    EXPECT_EQ(p->GetRegion().texture, second);
    EXPECT_EQ(p->GetRegion().width, 30);
    EXPECT_EQ(p->GetRegion().alpha, 255);   // kept

    ASSERT_EQ(p->SetSize(40, 12), 1);
    EXPECT_EQ(GetTextureImage(first), nullptr);
    EXPECT_NE(GetTextureImage(second), nullptr);
    EXPECT_EQ(p->GetSurface()->GetRetiredCount(), 1);

    // Taken while the control still exists; after the removal and the frame below, p must not be
    // used.
    const int third = p->GetSurface()->GetTexture();
    kernel.RemoveChild(p, 1);
    kernel.Frame();   // the pending deletion
    EXPECT_EQ(GetTextureImage(second), nullptr);
    EXPECT_EQ(GetTextureImage(third), nullptr);
}

// BeginDraw fills the surface with a marker colour, and EndDraw given the same colour turns the
// pixels that still hold it transparent. Drawing in the marker colour itself would vanish the same
// way.
TEST_F(SkinControls, untouched_pixels_of_a_drawing_pass_become_transparent)
{
    auto* p = new uiPaintCtrl;
    ASSERT_EQ(p->Create("paint", 40, 16, nullptr, 0), 1);
    ASSERT_EQ(kernel.AppendChild(p, 5, 6), 1);
    ASSERT_EQ(p->BeginDraw(0xff010101, 255), 1);
    plat::HDC dc = p->GetDC();
    plat::SetTextColor(dc, 0x00FFFFFF);
    plat::RECT r{0, 0, 40, 16};
    ASSERT_GT(plat::DrawTextA(dc, "W", -1, &r, 0), 0);
    ASSERT_EQ(p->EndDraw(0xff010101, 255), 1);
    const int texture = p->GetSurface()->GetTexture();
    int opaque = 0, transparent = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 40; ++x) {
            const uint32_t px = Pixel(texture, x, y);
            if (px >> 24 == 0xFF) {
                ++opaque;
                // Drawn pixels must be pure white: the text has no blended edges, and the check
                // below allows no alpha between 0 and 0xFF.
                EXPECT_EQ(px & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
            } else {
                ++transparent;
                EXPECT_EQ(px >> 24, 0u) << x << "," << y;
            }
        }
    }
    EXPECT_GT(opaque, 0);
    // More than 320 of the 640 pixels must be clear, since one letter covers only a small part of
    // the surface.
    EXPECT_GT(transparent, 40 * 16 / 2);
    EXPECT_EQ(Pixel(texture, 39, 15) >> 24, 0u);
    kernel.Frame();
    // After the pass the control is shown, unlike a freshly attached one, whose region alpha is 0.
    EXPECT_EQ(Images(kernel), (std::vector<std::string>{"5,6 0x0 @0"}));
    EXPECT_EQ(kernel.P().images[0].region.texture, texture);
}

} // namespace
