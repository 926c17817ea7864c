// The edit control: typed and input-method characters, commands, caret and
// scrolling, selection, the clipboard, read-only, events 513 to 518 to the
// receiver, the blinking caret and the drawing of a selection.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "engine/gui/uiEditCtrl.h"
#include "platform/DisplayBackend.h"
#include "platform/Files.h"
#include "platform/Threads.h"
#include "platform/Window.h"

namespace {

using ctltest::ControlKernel;
using ctltest::HeldKey;

// Writes the events it gets as "517:65"; a filter may reject characters.
class Receiver : public GUI {
public:
    // Logs every event before the filter is asked, so a rejected character still leaves its line
    // in the log. Only EV_EDIT_CHAR reaches the filter. A nonzero answer keeps the character out
    // of the text, and 0, also the answer when no filter is set, lets it in.
    int OnEvent(GUI*, int code, plat::WPARAM wparam, plat::LPARAM) override
    {
        events.push_back(std::to_string(code) + ":" + std::to_string(wparam));
        return code == EV_EDIT_CHAR && filter ? filter(static_cast<int>(wparam)) : 0;
    }
    // Swaps the log out, so each call returns only what arrived since the last one. Tests also
    // call it without using the result, to drop the events of their own preparation.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    std::vector<std::string> events;
    std::function<int(int)> filter;
};

using Events = std::vector<std::string>;

// The ASSERT macros return from this helper alone, so after a fatal failure here the calling test
// still runs on.
void PutClipboard(const char* text)
{
    ASSERT_TRUE(plat::OpenClipboard(nullptr));
    plat::EmptyClipboard();
    // The closing zero is part of the block, because CF_TEXT carries no length of its own: "34"
    // takes 3 bytes.
    const size_t n = std::strlen(text) + 1;
    plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE, n);
    std::memcpy(plat::GlobalLock(block), text, n);
    plat::GlobalUnlock(block);
    // From here on the clipboard owns the block, which is why there is no matching GlobalFree.
    ASSERT_NE(plat::SetClipboardData(plat::CF_TEXT, block), nullptr);
    plat::CloseClipboard();
}

std::string GetClipboard()
{
    std::string out;
    if (!plat::OpenClipboard(nullptr)) return "<closed>";
    plat::HGLOBAL block = plat::GetClipboardData(plat::CF_TEXT);
    if (block) {
        // The text is copied while the block is locked, as the pointer is good only until
        // GlobalUnlock.
        out = static_cast<const char*>(plat::GlobalLock(block));
        plat::GlobalUnlock(block);
    } else {
        out = "<none>";
    }
    plat::CloseClipboard();
    return out;
}

// Refuses text in both clipboard directions. The rest either ignores the call or gives a fixed
// answer, so a window can be made and drawn without a real display. The work area is 40 pixels
// lower than the screen, 984 against 1024.
class NoClipboardBackend : public plat::DisplayBackend {
public:
    const char* Name() const override { return "noclip"; }
    plat::SIZE ScreenSize() override { return {1280, 1024}; }
    plat::RECT WorkArea() override { return {0, 0, 1280, 984}; }
    void WindowCreated(const plat::BackendWindowInfo&) override {}
    void WindowDestroyed(plat::HWND) override {}
    void WindowShown(plat::HWND, bool, bool, bool) override {}
    void WindowMoved(plat::HWND, const plat::RECT&) override {}
    void WindowTitleChanged(plat::HWND, const std::string&) override {}
    void WindowTopMostChanged(plat::HWND, bool) override {}
    void WindowFlashed(plat::HWND) override {}
    void SurfacePresented(plat::HWND, const plat::RECT&, const std::uint32_t*, int, int, int) override {}
    void CursorChanged(int) override {}
    void CaptureChanged(plat::HWND) override {}
    void ImePositionChanged(plat::HWND, plat::POINT) override {}
    void PumpEvents() override {}
    plat::DWORD PollIntervalMs() override { return plat::INFINITE; }
    // This refusal is what makes Copy answer 0 in the clipboard-less test.
    bool SetClipboardText(const std::string&) override { return false; }
    bool GetClipboardText(std::string*) override { return false; }
    // Hands back the answer it was given instead of showing a box, so a test cannot hang on one.
    int ShowMessageBox(plat::HWND, const std::string&, const std::string&, plat::UINT, int answer) override { return answer; }
    bool ShellOpen(const std::string&) override { return false; }
};

// The display backend of a fixture, picked before its kernel makes a window:
// the headless one, or one without a clipboard.
struct BackendScope {
    // With noClipboard false nothing is installed, and installed keeps its initial true. It can
    // only turn false when a requested backend was refused.
    explicit BackendScope(bool noClipboard) : noClipboard(noClipboard)
    {
        if (noClipboard) installed = plat::SetDisplayBackend(std::make_unique<NoClipboardBackend>());
    }
    ~BackendScope()
    {
        // The kernel's window has gone by now.
        if (noClipboard) {
            EXPECT_TRUE(plat::SetDisplayBackend(nullptr));
        }
    }
    bool noClipboard;
    bool installed = true;
};

template <bool NoClipboard>
class EditCtrlFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The receiver is never added to the kernel; it serves only as the control that the edit
        // reports its events to.
        EXPECT_EQ(receiver.Create("receiver", 1, 1, nullptr, 0), 1);
        edit = new uiEditCtrl;
        // 60 pixels: ten ASCII characters of the default font.
        ASSERT_EQ(edit->Create("edit", 60, 20, &receiver, 0), 1);
        // The edit sits at (10, 30), so the mouse tests subtract that from window coordinates: a
        // press at (18, 35) is local (8, 5).
        ASSERT_EQ(kernel.AppendChild(edit, 10, 30), 1);
    }

    void Type(const char* ascii)
    {
        // The cast keeps bytes from 0x80 up positive where char is signed. Each byte becomes a
        // character of its own, so double-byte text cannot be typed this way and goes through
        // OnImeMessage or SetText.
        for (const char* p = ascii; *p; ++p) edit->OnChar(static_cast<unsigned char>(*p), 0);
    }
    // The last argument is 1 for a key going down; the Tab test passes 0 for a key going up.
    void Key(int vk) { edit->OnKey(vk, 0, 1); }
    std::string Text() const { return edit->GetText(); }

    ctltest::PlatformScope platform; // before the backend and the kernel
    // Members are built from top to bottom and destroyed in reverse. The backend is therefore in
    // place before the kernel makes its window, and is put back only after that window has gone.
    BackendScope backend{NoClipboard};
    ControlKernel kernel;
    Receiver receiver;
    uiEditCtrl* edit = nullptr;
};

using EditCtrl = EditCtrlFixture<false>;
using EditCtrlWithoutClipboard = EditCtrlFixture<true>;

TEST_F(EditCtrl, typed_and_input_method_characters_go_in_at_the_caret_with_their_events)
{
    EXPECT_STREQ(edit->GetRuntimeClass()->name, "uiEditCtrl");
    edit->OnChar('A', 0);
    edit->OnImeMessage(plat::WM_IME_CHAR, 0xD6D0, 0);   // "中"
    edit->OnChar('b', 0);
    EXPECT_EQ(Text(), "A中b");
    // Length, caret and anchor count characters, not bytes: the double-byte character counts once,
    // so three insertions give 3.
    EXPECT_EQ(edit->GetLength(), 3);
    EXPECT_EQ(edit->GetCaret(), 3);
    EXPECT_EQ(edit->GetAnchor(), 3);
    // Each character sends 517 with its code first and 518 once the text has changed. 54992 is
    // 0xD6D0, the double-byte code in one piece and not as two bytes.
    EXPECT_EQ(receiver.Take(), (Events{"517:65", "518:1", "517:54992", "518:1", "517:98", "518:1"}));
    // Two steps left take the caret from 3 to 1, between "A" and the double-byte character; the
    // insertion there leaves it at 2.
    Key(plat::VK_LEFT);
    Key(plat::VK_LEFT);
    edit->OnImeMessage(plat::WM_IME_CHAR, 0xCEC4, 0);   // "文" before "中"
    EXPECT_EQ(Text(), "A文中b");
    EXPECT_EQ(edit->GetCaret(), 2);
}

TEST_F(EditCtrl, the_changed_flag_starts_clear_and_stays_set)
{
    EXPECT_EQ(edit->IsChanged(), 0);
    Type("x");
    EXPECT_EQ(edit->IsChanged(), 1);
    // Code 8 is Backspace. It empties the text again, but the changed flag does not compare with
    // the starting text and stays 1.
    edit->OnChar(8, 0);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(edit->IsChanged(), 1);
    // Backspace adds only a 518: it is an editing command, so no 517 offers it to the filter.
    EXPECT_EQ(receiver.Take(), (Events{"517:120", "518:1", "518:1"}));
}

TEST_F(EditCtrl, delete_at_the_end_and_backspace_at_the_start_do_nothing)
{
    Type("ab");
    receiver.Take();
    // Typing left the caret at 2, behind the last character, so Delete finds nothing to remove.
    Key(plat::VK_DELETE);
    EXPECT_EQ(Text(), "ab");
    Key(plat::VK_HOME);
    edit->OnChar(8, 0);
    EXPECT_EQ(Text(), "ab");
    // A command that removes nothing sends no 518 either.
    EXPECT_TRUE(receiver.Take().empty());
    Key(plat::VK_DELETE);   // the character at the caret
    EXPECT_EQ(Text(), "b");
    EXPECT_EQ(receiver.Take(), (Events{"518:1"}));
}

TEST_F(EditCtrl, backspace_and_delete_remove_whole_double_byte_characters)
{
    // SetText leaves the caret behind the last character, which is why the Backspace that follows
    // takes the final one.
    edit->SetText("中A文", 0, 0);
    edit->OnChar(8, 0);
    EXPECT_EQ(Text(), "中A");
    Key(plat::VK_HOME);
    Key(plat::VK_DELETE);
    EXPECT_EQ(Text(), "A");
}

TEST_F(EditCtrl, typing_replaces_the_selection_and_a_code_with_a_zero_high_byte_inserts_nothing)
{
    edit->SetText("hello", 0, 0);
    // Code 1 is Ctrl+A as a character. The anchor goes to the start and the caret to the end, so
    // the selection runs forward from 0 to 5.
    edit->OnChar(1, 0);   // select all
    EXPECT_EQ(edit->GetAnchor(), 0);
    EXPECT_EQ(edit->GetCaret(), 5);
    receiver.Take();
    Type("J");
    EXPECT_EQ(Text(), "J");
    edit->OnChar(1, 0);
    receiver.Take();
    // 0xC8 alone has a zero high byte. It is still reported as 517:200 and still removes the
    // selected "J", but nothing takes its place, so the single 518 stands for the removal.
    edit->OnChar(0xC8, 0);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(receiver.Take(), (Events{"517:200", "518:1"}));
}

TEST_F(EditCtrl, enter_tab_and_escape_only_report)
{
    Type("q");
    receiver.Take();
    // Enter arrives as character 13 and gives 514, while Tab and Escape report from their
    // key-down, as 515 and 516.
    edit->OnChar(13, 0);
    Key(plat::VK_TAB);
    Key(plat::VK_ESCAPE);
    edit->OnChar(9, 0);    // Tab and Escape as characters are ignored
    edit->OnChar(27, 0);
    edit->OnKey(plat::VK_TAB, 0, 0);   // key-up
    EXPECT_EQ(receiver.Take(), (Events{"514:0", "515:0", "516:0"}));
    EXPECT_EQ(Text(), "q");
}

TEST_F(EditCtrl, a_filter_keeps_digits_out_but_paste_passes)
{
    // Nonzero means refused, so the digits are the characters that stay out.
    receiver.filter = [](int code) { return code >= '0' && code <= '9' ? 1 : 0; };
    Type("a1b2");
    EXPECT_EQ(Text(), "ab");
    PutClipboard("34");
    edit->OnChar(22, 0);
    // The typed 1 and 2 were refused, yet the pasted 3 and 4 are in: character 22, Ctrl+V, does
    // not let the filter decide on each character.
    EXPECT_EQ(Text(), "ab34");
}

TEST_F(EditCtrl, pasting_a_line_break_between_two_letters_inserts_the_letters)
{
    PutClipboard("x\r\ny");
    edit->OnChar(22, 0);
    // Of the four pasted characters "\r" and "\n" are dropped, and the caret counts only the two
    // that went in.
    EXPECT_EQ(Text(), "xy");
    EXPECT_EQ(edit->GetCaret(), 2);
    PutClipboard("\n");
    receiver.Take();
    edit->OnChar(22, 0);
    EXPECT_EQ(Text(), "xy");
    // A paste that consists of nothing but a line break inserts no character and still sends 518.
    EXPECT_EQ(receiver.Take(), (Events{"518:1"}));
}

TEST_F(EditCtrl, insert_text_keeps_double_byte_characters_whose_trail_looks_like_a_line_break)
{
    // No GBK trail byte is 0x0A, but a lead byte before "\n" stays a pair
    // only when the walk says so: the walk decides, never a byte search.
    EXPECT_EQ(edit->InsertText("A\n中", 0, 1), 2);
    EXPECT_EQ(Text(), "A中");
    EXPECT_EQ(edit->GetAnchor(), 0);   // selected
    EXPECT_EQ(edit->GetCaret(), 2);
    EXPECT_EQ(edit->InsertText("", 0, 0), 0);
    EXPECT_EQ(edit->InsertText(nullptr, 0, 0), 0);
    // Replacing with an empty string answers 0 and deletes nothing; it is no way to clear a
    // selection.
    EXPECT_EQ(edit->ReplaceSelection("", 0, 0), 0);
    EXPECT_EQ(Text(), "A中");
}

TEST_F(EditCtrl, copy_and_cut_go_through_the_clipboard)
{
    edit->SetText("abc中d", 0, 0);
    Key(plat::VK_HOME);
    Key(plat::VK_RIGHT);
    {
        // Home and Right put the caret at 1. Three more steps with Shift held leave the anchor
        // there and take the caret to 4, which selects "bc" and the double-byte character.
        HeldKey shift(plat::VK_SHIFT);
        Key(plat::VK_RIGHT);
        Key(plat::VK_RIGHT);
        Key(plat::VK_RIGHT);
    }
    char buffer[16];
    // The answer is 3 characters although the copied text is 4 bytes long.
    EXPECT_EQ(edit->GetSelectedText(buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "bc中");
    // A size of 3 leaves room for two bytes and the closing zero. The answer stays the full count,
    // so a caller can notice the cut.
    EXPECT_EQ(edit->GetSelectedText(buffer, 3), 3);   // cut to size - 1
    EXPECT_STREQ(buffer, "bc");
    // With no buffer the call only counts.
    EXPECT_EQ(edit->GetSelectedText(nullptr, 0), 3);
    edit->OnChar(3, 0);
    EXPECT_EQ(GetClipboard(), "bc中");
    EXPECT_EQ(Text(), "abc中d");
    // Character 24 is Ctrl+X. The caret ends where the removed text began.
    edit->OnChar(24, 0);
    EXPECT_EQ(Text(), "ad");
    EXPECT_EQ(edit->GetCaret(), 1);
    EXPECT_EQ(edit->Copy(0), 0);   // nothing selected
    EXPECT_EQ(GetClipboard(), "bc中");
}

TEST_F(EditCtrl, shift_right_extends_the_selection_and_right_alone_collapses_it)
{
    edit->SetText("abcd", 0, 0);
    Key(plat::VK_HOME);
    {
        HeldKey shift(plat::VK_SHIFT);
        Key(plat::VK_RIGHT);
        EXPECT_EQ(edit->GetAnchor(), 0);
        EXPECT_EQ(edit->GetCaret(), 1);
        Key(plat::VK_RIGHT);
        EXPECT_EQ(edit->GetCaret(), 2);
    }
    // Without Shift the caret goes one on from 2 to 3 instead of stopping at the end of the
    // selection, and the anchor follows it.
    Key(plat::VK_RIGHT);
    EXPECT_EQ(edit->GetCaret(), 3);
    EXPECT_EQ(edit->GetAnchor(), 3);
}

TEST_F(EditCtrl, a_read_only_edit_copies_but_changes_nothing)
{
    edit->SetText("abc", 0, 0);
    edit->OnChar(1, 0);
    edit->SetReadOnly(1);
    receiver.Take();
    edit->OnChar(3, 0);
    EXPECT_EQ(GetClipboard(), "abc");
    // Other text on the clipboard makes the next check meaningful: "abc" can only return through
    // Ctrl+Insert.
    PutClipboard("zz");
    {
        HeldKey ctrl(plat::VK_CONTROL);
        Key(plat::VK_INSERT);
    }
    EXPECT_EQ(GetClipboard(), "abc");
    // "zz" goes in once more, so that a read-only cut which still copied would show up below.
    PutClipboard("zz");
    Type("x");
    edit->OnChar(8, 0);
    Key(plat::VK_DELETE);
    edit->OnChar(24, 0);
    edit->OnChar(22, 0);
    {
        HeldKey shift(plat::VK_SHIFT);
        Key(plat::VK_INSERT);
    }
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(GetClipboard(), "zz");
    // Not even 517 is sent for the typed "x": a read-only edit turns it away before the receiver
    // is asked.
    EXPECT_TRUE(receiver.Take().empty());
}

TEST_F(EditCtrl, shift_insert_pastes_and_ctrl_insert_copies)
{
    PutClipboard("pq");
    {
        HeldKey shift(plat::VK_SHIFT);
        Key(plat::VK_INSERT);
    }
    EXPECT_EQ(Text(), "pq");
    edit->OnChar(1, 0);
    // Replaces the "pq" pasted above, so finding it again proves that Ctrl+Insert copied.
    PutClipboard("other");
    {
        HeldKey ctrl(plat::VK_CONTROL);
        Key(plat::VK_INSERT);
    }
    EXPECT_EQ(GetClipboard(), "pq");
}

TEST_F(EditCtrl, moving_left_past_the_view_keeps_two_characters_in_sight)
{
    edit->SetText("ABCDEFGHIJKLMNOP", 0, 0);   // 96 pixels in a 60-pixel control
    Key(plat::VK_END);
    EXPECT_EQ(edit->GetCaret(), 16);
    // Ten of the 16 characters fit, so with the caret at the end the first visible one is 16 - 10
    // = 6.
    EXPECT_EQ(edit->GetScroll(), 6);
    // Ten steps left bring the caret to 6, the first visible character, which still needs no
    // scrolling.
    for (int i = 0; i < 10; ++i) Key(plat::VK_LEFT);
    EXPECT_EQ(edit->GetCaret(), 6);
    EXPECT_EQ(edit->GetScroll(), 6);
    Key(plat::VK_LEFT);
    EXPECT_EQ(edit->GetCaret(), 5);
    // Caret 5 lies before the view, so the scroll jumps to 5 - 2 = 3 and two characters stay
    // visible to its left.
    EXPECT_EQ(edit->GetScroll(), 3);
    Key(plat::VK_HOME);
    EXPECT_EQ(edit->GetScroll(), 0);
    Key(plat::VK_END);
    EXPECT_EQ(edit->GetScroll(), 6);
}

TEST_F(EditCtrl, set_caret_refuses_indexes_outside_the_text)
{
    edit->SetText("ab", 0, 0);
    // Valid positions run from 0 up to and including the length, here 2. A refused index answers 0
    // and leaves the caret alone.
    EXPECT_EQ(edit->SetCaret(-1, 0), 0);
    EXPECT_EQ(edit->SetCaret(3, 0), 0);
    EXPECT_EQ(edit->GetCaret(), 2);
    EXPECT_EQ(edit->SetCaret(0, 0), 1);
}

TEST_F(EditCtrl, the_first_use_takes_the_default_font_and_its_height)
{
    EXPECT_EQ(edit->GetFont(), 0);
    kernel.Frame();
    EXPECT_EQ(edit->GetFont(), kernel.P().GetDefaultFont());
    // The height of 20 passed to Create gives way to the font's 12; the width is kept.
    EXPECT_EQ(edit->GetHeight(), 12);
    EXPECT_EQ(edit->GetWidth(), 60);
}

TEST_F(EditCtrl, a_press_places_the_caret_by_the_nearer_character_edge_and_dragging_selects)
{
    edit->SetText("ABCDEF", 0, 0);
    kernel.Frame();
    // Local x 8 is 2 pixels into "B" (6..12): caret 1; local 10 is past its
    // middle: caret 2. Only the press acts; no EV_LBUTTON goes out.
    kernel.Mouse(plat::WM_MOUSEMOVE, 18, 35);
    kernel.Mouse(plat::WM_LBUTTONDOWN, 18, 35);
    EXPECT_EQ(edit->GetCaret(), 1);
    kernel.Mouse(plat::WM_LBUTTONUP, 18, 35);
    kernel.Mouse(plat::WM_LBUTTONDOWN, 20, 35);
    EXPECT_EQ(edit->GetCaret(), 2);
    EXPECT_EQ(edit->GetAnchor(), 2);
    kernel.Mouse(plat::WM_MOUSEMOVE, 10 + 31, 35);   // 31: inside "F" past its middle
    // "F" covers local 30 to 36, and 31 is nearer its left edge, so the caret lands at 5 while the
    // anchor stays where the press put it.
    EXPECT_EQ(edit->GetCaret(), 5);
    EXPECT_EQ(edit->GetAnchor(), 2);
    kernel.Mouse(plat::WM_LBUTTONUP, 10 + 31, 35);
    kernel.Mouse(plat::WM_MOUSEMOVE, 10 + 2, 35);   // no capture: nothing moves
    EXPECT_EQ(edit->GetCaret(), 5);
    // rfind with position 0 looks only at the start of the string, so this asks whether an event
    // begins with "84:".
    for (const std::string& e : receiver.Take()) EXPECT_EQ(e.rfind("84:", 0), std::string::npos) << e;
    {
        HeldKey shift(plat::VK_SHIFT);
        kernel.Mouse(plat::WM_LBUTTONDOWN, 10 + 1, 35);
    }
    EXPECT_EQ(edit->GetCaret(), 0);
    EXPECT_EQ(edit->GetAnchor(), 2);   // Shift keeps the anchor
    // A double click selects nothing of its own.
    kernel.Mouse(plat::WM_LBUTTONDBLCLK, 10 + 20, 35);
    // Local 20 would have put the caret at 3, so a caret still at 0 shows that the double click
    // did not act as a press.
    EXPECT_EQ(edit->GetCaret(), 0);
}

TEST_F(EditCtrl, keyboard_focus_follows_the_focus_role_and_reports_it)
{
    kernel.Mouse(plat::WM_MOUSEMOVE, 12, 32);
    kernel.Mouse(plat::WM_LBUTTONDOWN, 12, 32);   // the press gives the focus
    EXPECT_EQ(kernel.GetRoleHolder(ROLE_KEYBOARD), edit);
    EXPECT_EQ(edit->IsFocused(), 1);
    kernel.Mouse(plat::WM_LBUTTONUP, 12, 32);
    kernel.Mouse(plat::WM_MOUSEMOVE, 300, 300);
    kernel.Mouse(plat::WM_LBUTTONDOWN, 300, 300);   // the kernel takes the focus
    EXPECT_EQ(kernel.GetRoleHolder(ROLE_KEYBOARD), nullptr);
    EXPECT_EQ(edit->IsFocused(), 0);
    // Other events may lie between the two focus reports, so only the 513 entries are kept: 1 for
    // gaining the focus, 0 for losing it.
    Events focus;
    for (const std::string& e : receiver.Take())
        if (e.rfind("513:", 0) == 0) focus.push_back(e);
    EXPECT_EQ(focus, (Events{"513:1", "513:0"}));
}

TEST_F(EditCtrl, the_caret_blinks_every_half_second_while_focused)
{
    // A fixed clock makes the blink times exact, whatever the speed of the machine.
    plat::UseTestClock(1000);
    edit->SetText("ab", 0, 0);
    kernel.SetRoleHolder(ROLE_FOCUS, edit);
    kernel.Frame();
    EXPECT_EQ(edit->IsCaretShown(), 1);
    ASSERT_EQ(kernel.P().lines.size(), 1u);
    const auto& line = kernel.P().lines[0];
    // Two characters of 6 pixels each lie before the caret: 10 + 12 = 22.
    EXPECT_EQ(line.x0, 10 + 12);
    EXPECT_EQ(line.y0, 30);
    EXPECT_EQ(line.y1, 30 + 12 - 1);
    EXPECT_EQ(line.colour, 0xFF000000u);
    EXPECT_EQ(edit->GetCaretX(), 22);
    // At 499 ms the caret is still on; the next millisecond completes the half second and turns it
    // off.
    plat::AdvanceTestClock(499);
    kernel.Frame();
    EXPECT_EQ(edit->IsCaretShown(), 1);
    plat::AdvanceTestClock(1);
    kernel.Frame();
    EXPECT_EQ(edit->IsCaretShown(), 0);
    plat::AdvanceTestClock(500);
    kernel.Frame();
    EXPECT_EQ(edit->IsCaretShown(), 1);
    // Typing hides it until the next frame shows it again.
    Type("c");
    EXPECT_EQ(edit->IsCaretShown(), 0);
    kernel.Frame();
    EXPECT_EQ(edit->IsCaretShown(), 1);
    // Taking the focus away is not enough by itself to check; the next frame is drawn before the
    // caret is expected to be hidden.
    kernel.SetRoleHolder(ROLE_FOCUS, nullptr);
    kernel.Frame();
    EXPECT_EQ(edit->IsCaretShown(), 0);
}

TEST_F(EditCtrl, a_selection_is_drawn_as_a_filled_rectangle_with_its_text_over_it)
{
    edit->SetText("abcd", 0, 0);
    Key(plat::VK_HOME);
    Key(plat::VK_RIGHT);
    {
        HeldKey shift(plat::VK_SHIFT);
        Key(plat::VK_RIGHT);
        Key(plat::VK_RIGHT);
    }
    kernel.Frame();
    const auto& p = kernel.P();
    // The whole text is drawn first, then the selected part once more over the filled rectangle.
    ASSERT_EQ(p.texts.size(), 2u);
    EXPECT_EQ(p.texts[0].text, "abcd");
    EXPECT_EQ(p.texts[0].x, 10);
    EXPECT_EQ(p.texts[0].colour, 0xFF000000u);
    ASSERT_EQ(p.rects.size(), 1u);
    // The selection covers characters 1 and 2, so it starts at 10 + 6 = 16 and is 2 * 6 = 12 wide.
    EXPECT_EQ(p.rects[0].x, 16);
    EXPECT_EQ(p.rects[0].w, 12);
    EXPECT_EQ(p.rects[0].y, 30);
    EXPECT_EQ(p.rects[0].fill, 0xFF0A246Au);
    EXPECT_EQ(p.rects[0].border, 0u);
    EXPECT_EQ(p.texts[1].text, "bc");
    EXPECT_EQ(p.texts[1].x, 16);
    EXPECT_EQ(p.texts[1].colour, 0xFFFFFFFFu);
}

// A backend that refuses the clipboard, for cuts that must keep the text.

TEST_F(EditCtrlWithoutClipboard, a_cut_that_never_reached_the_clipboard_keeps_the_text)
{
    // If the refusing backend were not installed, the cuts below could succeed and the test would
    // check nothing.
    ASSERT_TRUE(backend.installed);
    edit->SetText("keep me", 0, 0);
    edit->OnChar(1, 0);
    // An argument of 1 makes Copy a cut. The text goes only after the clipboard has taken it, so a
    // refusal answers 0 and removes nothing.
    EXPECT_EQ(edit->Copy(1), 0);
    EXPECT_EQ(Text(), "keep me");
    edit->OnChar(24, 0);
    EXPECT_EQ(Text(), "keep me");
    // The selection survives too, from 0 to 7, so the user can try the cut again.
    EXPECT_EQ(edit->GetAnchor(), 0);
    EXPECT_EQ(edit->GetCaret(), 7);
    // The headless backend comes back in ~BackendScope, once the window is gone.
}

TEST_F(EditCtrl, a_cut_waits_for_a_clipboard_held_elsewhere_without_losing_the_text)
{
    edit->SetText("abc", 0, 0);
    edit->OnChar(1, 0);
    // Both events are manual-reset and start unsignalled, so a wait that begins after SetEvent
    // still passes.
    plat::HANDLE opened = plat::CreateEventA(nullptr, 1, 0, nullptr);
    plat::HANDLE done = plat::CreateEventA(nullptr, 1, 0, nullptr);
    struct Ctx {
        plat::HANDLE opened, done;
    } ctx{opened, done};
    plat::HANDLE thread = plat::CreateThread(
        nullptr, 0,
        [](void* p) -> plat::DWORD {
            auto* c = static_cast<Ctx*>(p);
            // The clipboard is held by this other thread until done is signalled.
            plat::OpenClipboard(nullptr);
            plat::SetEvent(c->opened);
            plat::WaitForSingleObject(c->done, plat::INFINITE);
            plat::CloseClipboard();
            return 0;
        },
        &ctx, 0, nullptr);
    // Without this wait the cut could run before the thread has the clipboard, and would then
    // succeed.
    plat::WaitForSingleObject(opened, plat::INFINITE);
    EXPECT_EQ(edit->Copy(1), 0);
    EXPECT_EQ(Text(), "abc");
    plat::SetEvent(done);
    // The thread reads ctx from this stack frame and uses both events, so it must have ended
    // before the handles are closed and the function returns.
    plat::WaitForSingleObject(thread, plat::INFINITE);
    plat::CloseHandle(thread);
    plat::CloseHandle(opened);
    plat::CloseHandle(done);
}

} // namespace
