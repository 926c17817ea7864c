// Stock controls in a headless window of the real kernel: a click gives an
// edit control the keyboard, typed ASCII and Chinese arrive through the
// platform's input as characters and input-method characters, and the
// frame loop draws the text into the window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/gui/GuiKernel.h"
#include "engine/gui/Ime.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Font.h"
#include "engine/render/Image32.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

class ControlsInWindow : public kerneltest::KernelFixture {
protected:
    // Runs the frame loop until frames update passes have run.
    void RunFrames(int frames)
    {
        kerneltest::Probe* probe = Add("frames", 199, 149, 1, 1);
        probe->onUpdate = [probe, frames](float) {
            if (static_cast<int>(probe->updates.size()) == frames) plat::PostQuitMessage(0);
        };
        ASSERT_EQ(kernel->Run(0, 0xFF000000u, 30, 1), 1);
        probe->onUpdate = nullptr;
    }
    // Pixels of the window's client area in (x, y, w, h) that are not black.
    int Lit(int x0, int y0, int w, int h) const
    {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if ((plat::GetWindowPixel(hwnd, x, y) & 0xFFFFFF) != 0) ++n;
        return n;
    }
};

TEST_F(ControlsInWindow, typing_ascii_and_chinese_into_a_focused_edit_shows_the_text)
{
    auto* edit = new uiEditCtrl;
    ASSERT_EQ(edit->Create("chat", 150, 20, nullptr, 0), 1);
    edit->SetTextColor(0xFFFFFFFF);
    edit->SetCaretColor(0);
    ASSERT_EQ(kernel->AppendChild(edit, 20, 30), 1);
    RunFrames(1);
    EXPECT_EQ(Lit(20, 30, 150, 20), 0);

    Click(25, 35);
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_KEYBOARD), edit);
    plat::input::TypeText("ok中文!");
    Pump();
    EXPECT_STREQ(edit->GetText(), "ok中文!");
    EXPECT_EQ(edit->GetLength(), 5);
    EXPECT_EQ(edit->GetCaret(), 5);

    RunFrames(2);
    EXPECT_GT(Lit(20, 30, 150, edit->GetHeight()), 0) << "the text is drawn";
    EXPECT_EQ(Lit(0, 0, 200, 25), 0) << "and nothing above the edit";

    // Keys reach it too: Backspace as a character, Home as a key.
    plat::input::KeyDown(plat::VK_BACK);
    plat::input::KeyUp(plat::VK_BACK);
    plat::input::KeyDown(plat::VK_HOME);
    plat::input::KeyUp(plat::VK_HOME);
    Pump();
    EXPECT_STREQ(edit->GetText(), "ok中文");
    EXPECT_EQ(edit->GetCaret(), 0);
}

TEST_F(ControlsInWindow, the_composition_window_opens_at_the_caret_as_last_drawn)
{
    ASSERT_EQ(LoadImeModule(), 1);
    auto* edit = new uiEditCtrl;
    ASSERT_EQ(edit->Create("chat", 150, 20, nullptr, 0), 1);
    ASSERT_EQ(kernel->AppendChild(edit, 20, 30), 1);
    Click(25, 35);
    plat::input::TypeText("ab");
    Pump();
    RunFrames(1);   // the caret shows at the first frame after typing
    ASSERT_EQ(edit->IsCaretShown(), 1);
    EXPECT_EQ(edit->GetCaretX(), 20 + 12);
    Send(plat::WM_IME_COMPOSITION, 0, 0);
    const auto* record = plat::headless::Current()->Window(hwnd);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->imePosition.x, 32);
    EXPECT_EQ(record->imePosition.y, 30);
    UnloadImeModule();
}

TEST_F(ControlsInWindow, a_text_control_draws_its_caption_in_the_window)
{
    auto* label = new uiTextCtrl;
    ASSERT_EQ(label->Create("label", 0, 0, nullptr, 0), 1);
    ASSERT_EQ(kernel->AppendChild(label, 40, 60), 1);
    EXPECT_EQ(label->SetText("剩余10秒", 0), 5);
    EXPECT_GT(label->GetWidth(), 0);
    RunFrames(1);
    EXPECT_GT(Lit(40, 60, label->GetWidth(), label->GetHeight()), 0);
    EXPECT_EQ(Lit(0, 0, 200, 55), 0);
}

// A bold glyph that fills its cell reaches a column past it: the last one of
// a text still shows that column, the control keeps its measured size, and
// the column is cleared again when the text changes.
TEST_F(ControlsInWindow, a_bold_text_draws_the_right_column_of_its_last_glyph)
{
    const int font = CreateXFont("宋体", 12, XFONT_BOLD, 0);
    ASSERT_GT(font, 0);
    auto* label = new uiTextCtrl;
    ASSERT_EQ(label->Create("link", 0, 0, nullptr, 0), 1);
    ASSERT_EQ(kernel->AppendChild(label, 40, 60), 1);
    (void)label->SetFont(font); // the previous handle: none yet
    // Lit pixels of window column x in the label's rows.
    auto column = [&](int x) { return Lit(x, 60, 1, 12); };
    struct Case {
        const char* text;
        bool passesCell; // the last glyph's ink passes its 6-pixel cell
    };
    const Case cases[] = {{"m", true}, {"example.com", true}, {"Wm", true}, {"4", true}, {"award", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int n = static_cast<int>(std::strlen(c.text));
        label->SetText(c.text, 0);
        EXPECT_EQ(label->GetWidth(), 6 * n) << "the measured width";
        EXPECT_EQ(label->GetHeight(), 12);
        RunFrames(1);
        const GlyphImage* last = GetXFont(font)->Glyph(static_cast<unsigned char>(c.text[n - 1]));
        ASSERT_NE(last, nullptr);
        const int right = last->originX + last->boxWidth - 1; // in the glyph's cell
        EXPECT_EQ(right >= 6, c.passesCell);
        int inked = 0;
        for (int y = 0; y < last->boxHeight; ++y)
            if (last->image->Row(y)[last->boxWidth - 1] >> 24) ++inked;
        ASSERT_GT(inked, 0);
        EXPECT_EQ(column(40 + 6 * (n - 1) + right), inked) << "the glyph's right column";
    }
    label->SetText("mm", 0);
    RunFrames(1);
    EXPECT_GT(column(40 + 12), 0);
    label->SetText("m", 0);
    RunFrames(1);
    EXPECT_EQ(column(40 + 12), 0) << "the old text's column is cleared";
    EXPECT_GT(column(40 + 6), 0);
    label->SetTextColor(0);
    RunFrames(1);
    EXPECT_EQ(Lit(30, 55, 40, 20), 0) << "and nothing is left of it";
    ReleaseXFont(font);
}

} // namespace
