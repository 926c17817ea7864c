// The static text control: measuring with the painter's default font,
// auto-size, alignment inside the control, colours and the background frame.
#include <gtest/gtest.h>

#include <string>

#include "ControlTestSupport.h"
#include "engine/gui/uiTextCtrl.h"

namespace {

using ctltest::ControlKernel;

class TextCtrl : public ::testing::Test {
protected:
    // A text control attached to the kernel at (10, 20).
    uiTextCtrl* Attach(const char* name = "label")
    {
        auto* t = new uiTextCtrl;
        // Created with zero width and height, so a size seen later comes from SetText or SetSize.
        EXPECT_EQ(t->Create(name, 0, 0, nullptr, 0), 1);
        EXPECT_EQ(kernel.AppendChild(t, 10, 20), 1);
        return t;
    }

    // Members are built in declaration order and destroyed in reverse, so the platform also
    // outlives the kernel.
    ctltest::PlatformScope platform; // before the kernel

    ControlKernel kernel;
};

TEST_F(TextCtrl, carries_its_own_class_record_over_gui)
{
    uiTextCtrl t;
    EXPECT_STREQ(t.GetRuntimeClass()->name, "uiTextCtrl");
    EXPECT_EQ(t.IsKindOf(&GUI::kClass), 1);
    EXPECT_EQ(t.IsKindOf(&uiTextCtrl::kClass), 1);
    EXPECT_EQ(t.GetTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(t.GetHorizontalAlign(), -1);
    EXPECT_EQ(t.GetVerticalAlign(), -1);
}

TEST_F(TextCtrl, set_text_measures_in_the_default_font_and_takes_that_size)
{
    uiTextCtrl* t = Attach();
    // ASCII advances by the average width, double-byte characters by the
    // maximum width.
    EXPECT_EQ(t->SetText("AB中", 0), 3);
    EXPECT_EQ(t->GetFont(), kernel.P().GetDefaultFont());
    // Two ASCII cells and one double-byte cell: 6 + 6 + 12 = 24.
    EXPECT_EQ(t->GetWidth(), 24);
    EXPECT_EQ(t->GetHeight(), 12);
    // The second argument limits the characters kept, and 0 takes the whole text; the result
    // counts characters, not bytes.
    EXPECT_EQ(t->SetText("AB中文", 2), 2);
    EXPECT_STREQ(t->GetText(), "AB");
    EXPECT_EQ(t->GetWidth(), 12);
}

TEST_F(TextCtrl, a_two_line_text_makes_the_control_two_lines_tall)
{
    uiTextCtrl* t = Attach();
    t->SetText("ABCD\nEF", 0);
    EXPECT_EQ(t->GetHeight(), 24);
    // The longest line sets the width: "ABCD" is 4 x 6 = 24, while "EF" needs only 12.
    EXPECT_EQ(t->GetWidth(), 24);
    // A lone carriage return breaks the line too, giving 3 x 12 = 36.
    t->SetText("A\rB\rC", 0);
    EXPECT_EQ(t->GetHeight(), 36);
}

TEST_F(TextCtrl, an_empty_text_keeps_the_size_and_draws_nothing)
{
    uiTextCtrl* t = Attach();
    t->SetText("Hello", 0);
    ASSERT_EQ(t->GetWidth(), 30);
    // Empty and null text both answer 0 and leave the 30 x 12 measured for "Hello".
    EXPECT_EQ(t->SetText("", 0), 0);
    EXPECT_EQ(t->SetText(nullptr, 0), 0);
    EXPECT_EQ(t->GetWidth(), 30);
    EXPECT_EQ(t->GetHeight(), 12);
    kernel.Frame();
    EXPECT_TRUE(kernel.P().texts.empty());
}

TEST_F(TextCtrl, clear_text_keeps_size_and_extent)
{
    uiTextCtrl* t = Attach();
    t->SetText("Hello", 0);
    t->ClearText();
    EXPECT_STREQ(t->GetText(), "");
    EXPECT_EQ(t->GetWidth(), 30);
    EXPECT_EQ(t->GetExtent().cx, 30);
}

TEST_F(TextCtrl, without_a_kernel_the_font_stays_unset_until_it_is_drawn)
{
    auto* t = new uiTextCtrl;
    ASSERT_EQ(t->Create("early", 5, 5, nullptr, 0), 1);
    EXPECT_EQ(t->SetText("AB", 0), 2);
    EXPECT_EQ(t->GetFont(), 0);
    EXPECT_EQ(t->GetWidth(), 5);   // not measured
    ASSERT_EQ(kernel.AppendChild(t, 0, 0), 1);
    // The first draw finds the default font and measures with it, so the created width of 5
    // becomes 2 x 6 = 12.
    kernel.Frame();
    EXPECT_EQ(t->GetFont(), kernel.P().GetDefaultFont());
    EXPECT_EQ(t->GetWidth(), 12);
    ASSERT_EQ(kernel.P().texts.size(), 1u);
    EXPECT_EQ(kernel.P().texts[0].text, "AB");
}

TEST_F(TextCtrl, set_align_takes_each_value_by_its_sign)
{
    uiTextCtrl t;
    struct Case {
        int h, v, wantH, wantV;
    } cases[] = {{7, -2, 1, -1}, {0, 0, 0, 0}, {-9, 3, -1, 1}, {1, -1, 1, -1}};
    for (const Case& c : cases) {
        t.SetAlign(c.h, c.v);
        EXPECT_EQ(t.GetHorizontalAlign(), c.wantH) << c.h;
        EXPECT_EQ(t.GetVerticalAlign(), c.wantV) << c.v;
    }
}

TEST_F(TextCtrl, draws_aligned_inside_the_control_in_its_colours_and_font)
{
    struct Case {
        int h, v;
        // The offset is a share of the free space: centred (100 - 12) / 2 = 44 and (30 - 12) / 2 =
        // 9, right and bottom the full 88 and 18.
        int dx, dy;
    } cases[] = {
        {-1, -1, 0, 0}, {0, 0, 44, 9}, {1, 1, 88, 18}, {0, -1, 44, 0},
    };
    uiTextCtrl* t = Attach();
    // With auto-size on, SetText would shrink the control to the text and leave no space to align
    // in.
    t->SetAutoSize(0);
    t->SetText("AB", 0);   // 12 x 12
    ASSERT_EQ(t->SetSize(100, 30), 1);
    t->SetTextColor(0xFF112233);
    t->SetBackColor(0x80000000);
    for (const Case& c : cases) {
        // Drops the earlier records, so the count of one below belongs to this frame alone.
        kernel.P().Forget();
        t->SetAlign(c.h, c.v);
        kernel.Frame();
        ASSERT_EQ(kernel.P().texts.size(), 1u) << c.h << "," << c.v;
        const auto& text = kernel.P().texts[0];
        EXPECT_EQ(text.x, 10 + c.dx) << c.h << "," << c.v;
        EXPECT_EQ(text.y, 20 + c.dy) << c.h << "," << c.v;
        EXPECT_EQ(text.colour, 0xFF112233u);
        EXPECT_EQ(text.back, 0x80000000u);
        EXPECT_EQ(text.font, kernel.P().GetDefaultFont());
        EXPECT_EQ(text.text, "AB");
    }
    // The painter's selection comes back after the draw.
    EXPECT_EQ(kernel.P().SelectFont(0), 0);
}

TEST_F(TextCtrl, text_wider_than_the_control_gets_a_negative_offset)
{
    uiTextCtrl* t = Attach();
    t->SetAutoSize(0);
    t->SetText("ABCDEFGHIJ", 0);   // 60 wide
    t->SetSize(40, 12);
    t->SetAlign(0, 0);
    kernel.Frame();
    ASSERT_EQ(kernel.P().texts.size(), 1u);
    // Centring gives (40 - 60) / 2 = -10, and the control stands at x = 10.
    EXPECT_EQ(kernel.P().texts[0].x, 10 - 10);
}

TEST_F(TextCtrl, a_text_colour_of_zero_draws_no_glyphs_but_the_background_frame)
{
    ctltest::Animations animations;
    animations.Add("ctltest.back", {{40, 16}});
    auto* t = new uiTextCtrl;
    ASSERT_EQ(t->FromAnimation("back", "ctltest.back", 0, 0, nullptr, 0), 1);
    ASSERT_EQ(kernel.AppendChild(t, 0, 0), 1);
    t->SetText("AB", 0);
    EXPECT_EQ(t->SetTextColor(0), 0xFFFFFFFFu);
    kernel.Frame();
    EXPECT_TRUE(kernel.P().texts.empty());
    EXPECT_EQ(kernel.P().images.size(), 1u);
}

TEST_F(TextCtrl, set_text_f_formats_without_cutting)
{
    uiTextCtrl* t = Attach();
    std::string longWord(400, 'x');
    EXPECT_EQ(t->SetTextF("%d:%s", 42, longWord.c_str()), 403);
    EXPECT_EQ(std::string(t->GetText()), "42:" + longWord);
    // The percent sign arrives in an argument, so it is copied as text and not formatted again;
    // the five characters include '%' and 'd'.
    EXPECT_EQ(t->SetTextF("%s", "剩余%d秒"), 5);
}

TEST_F(TextCtrl, set_font_answers_the_previous_handle)
{
    uiTextCtrl* t = Attach();
    const int def = kernel.P().GetDefaultFont();
    EXPECT_EQ(t->SetFont(0), 0);
    // The call before asked for font 0 and got the default font in its place, which this call
    // hands back as the previous one.
    EXPECT_EQ(t->SetFont(0), def);
}

} // namespace
