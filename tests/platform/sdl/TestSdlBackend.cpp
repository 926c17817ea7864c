// The SDL backend under the window layer, against a private X server: a
// window's presents are what the server shows, and real input injected into
// the server reaches the window procedure as the messages the headless
// tests expect.
#include "platform/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "platform/sdl/DisplayChoice.h"
#include "platform/sdl/XServer.h"

namespace plat::sdl {
namespace {

using plat::testing::XServer;

// One message as the window procedure received it. The tests compare these records after the loop
// has run, so a failed check cannot disturb the dispatching.
struct Seen {
    UINT msg;
    WPARAM wparam;
    LPARAM lparam;
};

// The window procedure is a plain function and has no fixture to reach, so SetUp lends it the
// test's vector through this pointer. While it is null, messages are handled but not recorded.
std::vector<Seen>* g_seen = nullptr;
// While this is true, WM_CLOSE is swallowed and the window stays. Setting it to false lets
// DefWindowProcA destroy the window, which is its standard answer to WM_CLOSE.
bool g_keepOpen = true;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    // Recording comes before the WM_CLOSE check, so a close that is swallowed still shows up in
    // the list.
    if (g_seen != nullptr) g_seen->push_back({msg, wparam, lparam});
    if (msg == WM_CLOSE && g_keepOpen) return 0;
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// A 32-bit image description with rows top first.
BITMAPINFO TopDown32(int w, int h)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height marks the rows as top first. With a positive one the first row in memory
    // would be the bottom row, and the patterns would appear upside down.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    return bi;
}

// Gives each test a reset window system on a newly opened SDL backend, while the X server is
// shared by the whole suite. Tests inject input through server_, run the loop with Pump or
// PumpUntil, and then read what RecordingProc stored in seen_.
class SdlBackendTest : public ::testing::Test {
protected:
    // The server is fetched once per suite. If that fails, the reason stays in failure_ and SetUp
    // reports it for each test.
    static void SetUpTestSuite() { server_ = plat::testing::SharedXServer(&failure_); }
    void SetUp() override
    {
        ASSERT_NE(server_, nullptr) << failure_;
        // The window class is registered again for each test and must succeed. Win32 refuses a
        // second registration of the same name, so the reset has to drop the class left by the
        // test before.
        ResetWindowSystem();
        std::unique_ptr<SdlBackend> backend = SdlBackend::Open();
        ASSERT_NE(backend, nullptr);
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards.
        // The window layer then owns the backend and backend_ only borrows it, so it must not be
        // used once TearDown has exchanged the backend.
        backend_ = backend.get();
        ASSERT_TRUE(SetDisplayBackend(std::move(backend)));
        g_seen = &seen_;
        // This global outlives a test and the close test sets it to false, so it is put back here.
        g_keepOpen = true;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        // Without this style a second quick press would arrive as another WM_LBUTTONDOWN and
        // WM_LBUTTONDBLCLK would not be sent.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "SdlBackendTest";
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }
    void TearDown() override
    {
        // The windows go while their backend is still installed, and g_seen is cleared last so
        // that messages sent during the reset still land in a living vector.
        ResetWindowSystem();
        SetDisplayBackend(nullptr);
        g_seen = nullptr;
    }

    // A shown top-level window with a w x h client area, once the server
    // has mapped it.
    HWND Shown(const char* title, int x, int y, int w, int h, DWORD style = WS_POPUP)
    {
        // The default WS_POPUP has no frame, so w and h are the client size too. With
        // WS_OVERLAPPEDWINDOW they are the outer size and the client area has to be asked for.
        HWND hwnd = CreateWindowExA(0, "SdlBackendTest", title, style | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                                    nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        // Mapping takes a round trip to the server.
        Pump(300);
        return hwnd;
    }
    // Runs the message loop for ms milliseconds, translating keys.
    void Pump(int ms)
    {
        const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
        // The signed difference stays right when the tick count wraps. With end at 20 and the
        // clock at 0xFFFFFFF0, the subtraction gives 36 ms left, where a plain comparison would
        // stop at once.
        while (static_cast<int>(end - GetTickCount()) > 0) {
            MSG m;
            // The queue is emptied before each sleep, so a burst of input is handled in one go.
            // TranslateMessage has to run before the dispatch, as it makes the WM_CHAR messages
            // from the key presses.
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
            Sleep(5);
        }
    }
    // Runs the loop until `done` holds or 5 s have passed.
    bool PumpUntil(const std::function<bool()>& done)
    {
        // The limit turns a lost event into a failed assertion instead of a hang. The condition is
        // tested after each 10 ms slice, so messages that follow closely on the awaited one may be
        // recorded too.
        const DWORD end = GetTickCount() + 5000;
        while (static_cast<int>(end - GetTickCount()) > 0) {
            Pump(10);
            if (done()) return true;
        }
        return false;
    }
    std::vector<Seen> Only(std::initializer_list<UINT> ids) const
    {
        // The outer loop runs over the recorded messages, so the result keeps their order of
        // arrival whatever the order of ids. An id given twice would add its messages twice.
        std::vector<Seen> out;
        for (const Seen& s : seen_)
            for (UINT id : ids)
                if (s.msg == id) out.push_back(s);
        return out;
    }
    bool SawMessage(UINT id) const { return !Only({id}).empty(); }
    POINT Origin(HWND hwnd) { return backend_->Display().ClientOrigin(backend_->WindowId(hwnd)); }
    std::string At(HWND hwnd, int x, int y)
    {
        // Builds the "x y" pair that xdotool's mousemove takes, in screen coordinates. With the
        // client area at (120, 90), the point (30, 20) becomes "150 110".
        const POINT o = Origin(hwnd);
        return std::to_string(o.x + x) + " " + std::to_string(o.y + y);
    }

    static XServer* server_;
    static std::string failure_;
    SdlBackend* backend_ = nullptr;
    std::vector<Seen> seen_;
};

XServer* SdlBackendTest::server_ = nullptr;
std::string SdlBackendTest::failure_;

TEST_F(SdlBackendTest, a_window_pattern_reads_back_from_the_server)
{
    const int w = 64, h = 48;
    HWND hwnd = Shown("pattern", 100, 80, w, h);
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
    // Red follows x, green follows y, and the largest values are 252, 235 and 110, so no channel
    // spills into the next. A shifted, flipped or channel-swapped picture therefore cannot match.
    // The pixel at (10, 20) is 0x28641E.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = static_cast<std::uint32_t>(x * 4 << 16 | y * 5 << 8 | (x + y));
    const BITMAPINFO bi = TopDown32(w, h);
    HDC dc = GetDC(hwnd);
    // The call returns the number of rows it set, so h means that the whole image was taken.
    ASSERT_EQ(SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, px.data(), &bi, 0), h);
    ReleaseDC(hwnd, dc);
    // Gives the drawing time to reach the screen before it is grabbed.
    Pump(50);
    const POINT o = Origin(hwnd);
    const std::vector<std::uint32_t> shown = server_->Grab(o.x, o.y, w, h);
    ASSERT_EQ(shown.size(), px.size());
    int wrong = 0;
    // Counting the differences gives one failure with a total instead of up to 3072 separate ones.
    for (size_t i = 0; i < px.size(); ++i) wrong += shown[i] != px[i];
    EXPECT_EQ(wrong, 0);
}

TEST_F(SdlBackendTest, a_real_double_click_gives_the_double_click_sequence)
{
    HWND hwnd = Shown("click", 120, 90, 100, 80);
    // The 80 ms gap keeps both presses well inside the usual double-click time of 500 ms.
    ASSERT_EQ(server_->XDoTool("mousemove " + At(hwnd, 30, 20) + " click --repeat 2 --delay 80 1"), 0);
    // The second release ends the sequence, so once it is here the presses before it have been
    // recorded as well.
    ASSERT_TRUE(PumpUntil([&] { return Only({WM_LBUTTONUP}).size() >= 2; }));
    const std::vector<Seen> buttons = Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
    std::vector<UINT> ids;
    for (const Seen& s : buttons) {
        ids.push_back(s.msg);
        EXPECT_EQ(GET_X_LPARAM(s.lparam), 30);
        EXPECT_EQ(GET_Y_LPARAM(s.lparam), 20);
        // MK_LBUTTON describes the state after the event: set for a press or a double click, clear
        // for a release.
        EXPECT_EQ((s.wparam & MK_LBUTTON) != 0, s.msg != WM_LBUTTONUP);
    }
    // The double-click message takes the place of the second WM_LBUTTONDOWN and does not come in
    // addition to it.
    EXPECT_EQ(ids, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    const std::vector<Seen> moves = Only({WM_MOUSEMOVE});
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(GET_X_LPARAM(moves.back().lparam), 30);
}

TEST_F(SdlBackendTest, right_button_and_wheel_arrive)
{
    HWND hwnd = Shown("wheel", 120, 90, 100, 80);
    // In Win32 the wheel goes to the window with the focus, while a button goes to the window
    // under the pointer, so the wheel half of the test needs the focus set.
    SetFocus(hwnd);
    // In X, button 3 is the right one and button 4 is a wheel step up. The press and release of
    // button 4 together must give a single WM_MOUSEWHEEL.
    ASSERT_EQ(server_->XDoTool("mousemove " + At(hwnd, 40, 50) + " click 3 click 4"), 0);
    ASSERT_TRUE(PumpUntil([&] { return SawMessage(WM_RBUTTONUP) && SawMessage(WM_MOUSEWHEEL); }));
    const std::vector<Seen> right = Only({WM_RBUTTONDOWN});
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(right[0].lparam), 40);
    EXPECT_EQ(GET_Y_LPARAM(right[0].lparam), 50);
    const std::vector<Seen> wheel = Only({WM_MOUSEWHEEL});
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wparam), WHEEL_DELTA) << "button 4 rolls away from the user";
}

TEST_F(SdlBackendTest, real_keys_arrive_as_key_down_character_and_key_up)
{
    HWND hwnd = Shown("keys", 120, 90, 100, 80);
    SetFocus(hwnd);
    // The pointer is put over the window because without a window manager the keyboard follows it.
    // The short pump and the clear then remove the messages this causes, so that the typed keys
    // stand alone.
    ASSERT_EQ(server_->XDoTool("mousemove " + At(hwnd, 10, 10)), 0);
    Pump(50);
    seen_.clear();
    ASSERT_EQ(server_->XDoTool("key a key shift+b key BackSpace"), 0);
    // The four releases are A, Shift, B and BackSpace. The last of them ends the typing, so the
    // list is complete when the wait returns.
    ASSERT_TRUE(PumpUntil([&] { return Only({WM_KEYUP}).size() >= 4; }));
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const Seen& s : Only({WM_KEYDOWN, WM_KEYUP, WM_CHAR})) got.emplace_back(s.msg, s.wparam);
    // Key messages carry the key code, which is 'A' even for a small a, while WM_CHAR carries the
    // character with Shift applied. Shift itself makes no character, and xdotool releases it
    // before B.
    const std::vector<std::pair<UINT, WPARAM>> want = {
        {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'},
        {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'B'}, {WM_CHAR, 'B'}, {WM_KEYUP, VK_SHIFT}, {WM_KEYUP, 'B'},
        {WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}, {WM_KEYUP, VK_BACK},
    };
    EXPECT_EQ(got, want);
}

TEST_F(SdlBackendTest, typed_chinese_arrives_as_one_input_method_character)
{
    HWND hwnd = Shown("ime", 120, 90, 100, 80);
    SetFocus(hwnd);
    ASSERT_EQ(server_->XDoTool("mousemove " + At(hwnd, 10, 10)), 0);
    // xdotool presses keys, and an ordinary layout has none for this character, so the keysym must
    // be bound to one first.
    ASSERT_TRUE(server_->BindKeysym("U724C"));
    ASSERT_EQ(server_->XDoTool("key U724C"), 0);
    ASSERT_TRUE(PumpUntil([&] { return SawMessage(WM_IME_CHAR); }));
    const std::vector<Seen> ime = Only({WM_IME_CHAR});
    ASSERT_EQ(ime.size(), 1u);
    EXPECT_EQ(ime[0].wparam, WPARAM{0xC5C6}) << "牌 in GBK, lead byte high";
    // DefWindowProcA may pass the character on as two WM_CHAR messages, one for each GBK byte.
    // Both or neither are accepted, but a single one would be half a character.
    EXPECT_TRUE(Only({WM_CHAR}).size() == 2 || Only({WM_CHAR}).empty());
}

TEST_F(SdlBackendTest, a_close_request_becomes_the_close_message)
{
    HWND hwnd = Shown("请关闭", 60, 60, 50, 40, WS_OVERLAPPEDWINDOW);
    // The escapes spell the same title in UTF-8, starting with E8 AF B7 for 请. They keep the bytes
    // fixed whatever charset the compiler uses for plain literals.
    ASSERT_TRUE(server_->RequestClose("\xE8\xAF\xB7\xE5\x85\xB3\xE9\x97\xAD"));
    ASSERT_TRUE(PumpUntil([&] { return SawMessage(WM_CLOSE); }));
    EXPECT_TRUE(IsWindow(hwnd)) << "the window decides";
    // From here the procedure hands WM_CLOSE to DefWindowProcA, so the second request must end
    // with the window gone.
    g_keepOpen = false;
    seen_.clear();
    ASSERT_TRUE(server_->RequestClose("\xE8\xAF\xB7\xE5\x85\xB3\xE9\x97\xAD"));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
}

TEST_F(SdlBackendTest, losing_and_regaining_the_keyboard_sends_kill_and_set_focus)
{
    HWND first = Shown("focusone", 100, 100, 100, 80);
    HWND second = Shown("focustwo", 300, 100, 100, 80);
    ASSERT_TRUE(server_->FocusWindow("focusone"));
    Pump(100);
    // The server's keyboard focus and the layer's own focus are both placed on the first window
    // before recording starts, so the WM_KILLFOCUS below can only come from the change that
    // follows.
    SetFocus(first);
    Pump(50);
    seen_.clear();
    // The keyboard goes to a window that the layer does not focus itself:
    // the focus leaves the first window.
    ASSERT_TRUE(server_->FocusWindow("focustwo"));
    ASSERT_TRUE(PumpUntil([&] { return SawMessage(WM_KILLFOCUS); }));
    EXPECT_NE(GetFocus(), first);
    seen_.clear();
    ASSERT_TRUE(server_->FocusWindow("focusone"));
    // No SetFocus is called here. The layer has to give the focus back to the first window by
    // itself when the keyboard returns.
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == first; }));
    EXPECT_TRUE(SawMessage(WM_SETFOCUS));
    EXPECT_EQ(GetActiveWindow(), first);
    (void)second;
}

TEST_F(SdlBackendTest, minimising_and_restoring_from_the_desktop_resize_the_window_to_nothing_and_back)
{
    HWND hwnd = Shown("iconic", 100, 100, 120, 90, WS_OVERLAPPEDWINDOW);
    // The frame takes part of the 120 x 90, so the client size is read before minimising and
    // serves as the size to expect after restoring.
    RECT client{};
    GetClientRect(hwnd, &client);
    seen_.clear();
    // What SDL reports when the window manager iconifies the window.
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = backend_->WindowId(hwnd);
    ev.window.event = SDL_WINDOWEVENT_MINIMIZED;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error.
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(hwnd) != 0; }));
    std::vector<Seen> sizes = Only({WM_SIZE});
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wparam, SIZE_MINIMIZED);
    // Cleared so that the WM_SIZE of the minimising cannot be taken for that of the restoring.
    seen_.clear();
    ev.window.event = SDL_WINDOWEVENT_RESTORED;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(hwnd) == 0; }));
    sizes = Only({WM_SIZE});
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wparam, SIZE_RESTORED);
    // WM_SIZE packs the client width into the low word and the height into the high word. A client
    // rectangle starts at (0, 0), so right and bottom are that width and height.
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(sizes.back().lparam)), client.right);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(sizes.back().lparam)), client.bottom);
}

TEST_F(SdlBackendTest, the_cursor_shape_follows_set_cursor)
{
    Shown("cursor", 100, 100, 50, 50);
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    // SDL hands back the pointer of the current cursor, so comparing pointers tells whether two
    // shapes share one cursor object.
    SDL_Cursor* hand = SDL_GetCursor();
    SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
    SDL_Cursor* beam = SDL_GetCursor();
    EXPECT_NE(hand, beam);
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    EXPECT_EQ(SDL_GetCursor(), hand) << "one SDL cursor per shape";
    // SDL_QUERY reads the visibility without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SetCursor(nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "no cursor hides it";
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlBackendTest, the_composition_window_follows_the_caret_of_a_child_window)
{
    HWND top = Shown("caret", 100, 100, 200, 100);
    HWND child = CreateWindowExA(0, "SdlBackendTest", "edit", WS_CHILD | WS_VISIBLE, 10, 20, 100, 30, top, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    HIMC ime = ImmGetContext(child);
    ASSERT_NE(ime, nullptr);
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    // The point is relative to the child, but the rectangle must be relative to the top-level
    // window. The child sits at (10, 20), which gives 10 + 5 = 15 and 20 + 6 = 26.
    form.ptCurrentPos = {5, 6};
    ASSERT_TRUE(ImmSetCompositionWindow(ime, &form));
    ImmReleaseContext(child, ime);
    const SDL_Rect r = backend_->Display().TextInputRect();
    EXPECT_EQ(r.x, 15);
    EXPECT_EQ(r.y, 26);
    EXPECT_EQ(r.h, 12) << "one line of the default font";
}

TEST_F(SdlBackendTest, the_clipboard_is_gbk_inside_and_utf8_outside)
{
    HGLOBAL block = GlobalAlloc(0x0002, 16);
    char* p = static_cast<char*>(GlobalLock(block));
    std::strcpy(p, "出牌 ok");
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // After a successful call the clipboard owns the block, so it is not freed here.
    ASSERT_NE(SetClipboardData(1, block), nullptr);
    CloseClipboard();
    // SDL returns a copy that the caller must release with SDL_free.
    char* utf8 = SDL_GetClipboardText();
    EXPECT_STREQ(utf8, "\xE5\x87\xBA\xE7\x89\x8C ok");
    SDL_free(utf8);

    // Now the other direction: the text is set through SDL as UTF-8 and must come out of the Win32
    // calls as GBK. The block returned by GetClipboardData stays with the clipboard and is only
    // unlocked.
    ASSERT_EQ(SDL_SetClipboardText("\xE4\xB8\xAD\xE6\x96\x87"), 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL got = GetClipboardData(1);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), "中文");
    GlobalUnlock(got);
    CloseClipboard();
}

TEST(SdlMessageBox, buttons_and_answers_follow_the_box_type)
{
    // The index in chosen counts the buttons in the order of MessageBoxButtons, so 2 in a
    // yes-no-cancel box is Cancel. Closing with -1 gives IDCANCEL if the box has a Cancel button
    // and otherwise the default answer. An index past the end, such as 7, gives the default even
    // when there is a Cancel button.
    struct Case {
        const char* what;
        UINT type;
        int chosen; // button index, -1 closed without one
        int defaultAnswer;
        size_t buttons;
        int answer;
    } cases[] = {
        {"ok", MB_OK, 0, IDOK, 1, IDOK},
        {"ok closed", MB_OK | MB_ICONHAND, -1, IDOK, 1, IDOK},
        {"ok-cancel second", MB_OKCANCEL, 1, IDOK, 2, IDCANCEL},
        {"ok-cancel escape", MB_OKCANCEL | MB_DEFBUTTON1, -1, IDOK, 2, IDCANCEL},
        {"yes-no yes", MB_YESNO, 0, IDYES, 2, IDYES},
        {"yes-no no", MB_YESNO, 1, IDYES, 2, IDNO},
        {"yes-no closed keeps the default", MB_YESNO | MB_DEFBUTTON2, -1, IDNO, 2, IDNO},
        {"yes-no-cancel", MB_YESNOCANCEL, 2, IDYES, 3, IDCANCEL},
        {"abort-retry-ignore", MB_ABORTRETRYIGNORE, 1, IDABORT, 3, IDRETRY},
        {"retry-cancel", MB_RETRYCANCEL, 0, IDRETRY, 2, IDRETRY},
        {"index out of range", MB_OKCANCEL, 7, IDOK, 2, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The type also carries icon and default-button flags, which must not change the count:
        // MB_OK with MB_ICONHAND still has one button.
        EXPECT_EQ(MessageBoxButtons(c.type).size(), c.buttons);
        EXPECT_EQ(MessageBoxAnswer(c.type, c.chosen, c.defaultAnswer), c.answer);
    }
    EXPECT_STREQ(MessageBoxButtons(MB_YESNO)[0].label, "是");
    EXPECT_STREQ(MessageBoxButtons(MB_OK)[0].label, "确定");
}

TEST_F(SdlBackendTest, screen_and_work_area_come_from_the_display)
{
    EXPECT_EQ(GetSystemMetrics(0), 800);
    EXPECT_EQ(GetSystemMetrics(1), 600);
    RECT work{};
    // No panel reserves space on the test's 800 x 600 screen, so the work area equals the whole of
    // it.
    ASSERT_TRUE(SystemParametersInfoA(0x0030, 0, &work, 0));
    EXPECT_EQ(work, (RECT{0, 0, 800, 600}));
}

TEST_F(SdlBackendTest, only_web_addresses_are_opened)
{
    EXPECT_FALSE(backend_->ShellOpen("/bin/sh"));
    EXPECT_FALSE(backend_->ShellOpen("file:///etc/passwd"));
    EXPECT_FALSE(backend_->ShellOpen("javascript:alert(1)"));
    // A drive letter with its colon looks like a one-letter scheme, so finding a colon is not
    // enough to accept an address.
    EXPECT_FALSE(backend_->ShellOpen("C:\\evil.exe"));
}

TEST_F(SdlBackendTest, a_window_with_ascii_and_chinese_text_shows_it)
{
    const int w = 360, h = 80;
    HWND hwnd = Shown("Kelvane 文字", 20, 20, w, h);
    HDC wdc = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(wdc);
    const BITMAPINFO bi = TopDown32(w, h);
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(mem, &bi, 0, &bits, nullptr, 0);
    ASSERT_NE(bmp, nullptr);
    // The old bitmap and font are kept because a GDI object should not be deleted while it is
    // selected. They go back into the memory DC before the new ones are deleted.
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    auto* px = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < w * h; ++i) px[i] = 0x00203048;
    LOGFONTA lf{};
    lf.lfHeight = 12;
    lf.lfWeight = 400;
    lf.lfCharSet = 1;
    std::strcpy(lf.lfFaceName, "宋体");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(mem, font);
    SetBkMode(mem, 1);
    SetTextColor(mem, RGB(255, 255, 255));
    RECT r1{10, 8, w, 28};
    EXPECT_GT(DrawTextA(mem, "Kelvane 游戏客户端主框架 ASCII 123", -1, &r1, 0x20), 0);
    lf.lfHeight = 16;
    lf.lfWeight = 700;
    HFONT bold = CreateFontIndirectA(&lf);
    SelectObject(mem, bold);
    SetTextColor(mem, RGB(255, 220, 0));
    RECT r2{10, 36, w, 60};
    EXPECT_GT(DrawTextA(mem, "【系统提示】连接游戏服务器失败！", -1, &r2, 0x20), 0);
    ASSERT_TRUE(BitBlt(wdc, 0, 0, w, h, mem, 0, 0, 0x00CC0020));
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBmp);
    DeleteObject(font);
    DeleteObject(bold);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(hwnd, wdc);
    Pump(50);

    const POINT o = Origin(hwnd);
    const std::vector<std::uint32_t> shown = server_->Grab(o.x, o.y, w, h);
    ASSERT_EQ(shown.size(), static_cast<size_t>(w) * h);
    // The picture is written before the colours are counted, so it is there to look at when a
    // count fails.
    EXPECT_TRUE(plat::testing::WritePng(plat::testing::ScreenshotPath("sdl_window_text.png"), shown, w, h));
    int white = 0, yellow = 0;
    for (std::uint32_t v : shown) {
        white += v == 0x00FFFFFF;
        // COLORREF keeps red in the low byte, while a screen pixel keeps it in the third. RGB(255,
        // 220, 0) is therefore 0x0000DCFF when set and 0x00FFDC00 when grabbed.
        yellow += v == 0x00FFDC00;
    }
    // Just the pixels with the exact text colour count, not blended edges. A minimum instead of a
    // fixed number leaves room for differences between fonts.
    EXPECT_GT(white, 300);
    EXPECT_GT(yellow, 300);
}

TEST_F(SdlBackendTest, child_windows_show_over_their_parent_and_follow_moves_and_hiding)
{
    const int w = 120, h = 80;
    HWND top = Shown("children", 60, 60, w, h);
    HWND child = CreateWindowExA(0, "SdlBackendTest", "child", WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, top, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    auto fill = [](HWND hwnd, int cw, int ch, std::uint32_t colour) {
        std::vector<std::uint32_t> px(static_cast<size_t>(cw) * ch, colour);
        const BITMAPINFO bi = TopDown32(cw, ch);
        HDC dc = GetDC(hwnd);
        SetDIBitsToDevice(dc, 0, 0, cw, ch, 0, 0, 0, ch, px.data(), &bi, 0);
        ReleaseDC(hwnd, dc);
    };
    // The parent's fill spans the child's area as well, yet (20, 20) must show the child, which
    // covers x 10 to 39 and y 10 to 29. The point (60, 50) lies outside it.
    fill(top, w, h, 0x00102030);
    fill(child, 30, 20, 0x00F0E000);
    Pump(50);
    const POINT o = Origin(top);
    // The vector's at() throws if the grab came back empty, so a failed grab fails the test
    // instead of reading past the end.
    auto at = [&](int x, int y) { return server_->Grab(o.x + x, o.y + y, 1, 1).at(0); };
    EXPECT_EQ(at(20, 20), 0x00F0E000u);
    EXPECT_EQ(at(60, 50), 0x00102030u);

    // The child now covers x 50 to 79 and y 40 to 59, so the two probe points change roles. The
    // test does not fill the parent again: its colour has to return at the uncovered place by
    // itself.
    ASSERT_TRUE(SetWindowPos(child, nullptr, 50, 40, 30, 20, SWP_NOZORDER | SWP_NOACTIVATE));
    Pump(50);
    EXPECT_EQ(at(20, 20), 0x00102030u);
    EXPECT_EQ(at(60, 50), 0x00F0E000u);
    ShowWindow(child, SW_HIDE);
    Pump(50);
    EXPECT_EQ(at(60, 50), 0x00102030u);
}

TEST(DisplayChoice, the_environment_can_ask_for_headless)
{
    setenv("KV_HEADLESS", "1", 1);
    EXPECT_STREQ(ChooseDisplayBackend(), "headless");
    EXPECT_STREQ(GetDisplayBackend().Name(), "headless");
    // The variable belongs to the whole process, so it is removed for the tests that follow. The
    // checks above do not stop the test, so this line is reached even when they fail.
    unsetenv("KV_HEADLESS");
}

TEST(DisplayChoice, without_a_display_it_stays_headless)
{
    // In a child process: SDL, once started, stays started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test program anew for the child, so SDL has not been started
    // there and the changes to the environment stay in it. The x11 driver cannot open without
    // DISPLAY, and the exit code carries the result back.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("KV_HEADLESS");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            std::exit(std::strcmp(ChooseDisplayBackend(), "headless") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace plat::sdl
