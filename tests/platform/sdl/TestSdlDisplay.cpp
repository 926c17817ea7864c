// The SDL display against a real X server of the test's own: what a window
// presents is what the server shows, and input injected into the server
// arrives as the events the window layer turns into messages.
#include "platform/sdl/SdlDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>

#include "platform/glyph/TextDraw.h"
#include "platform/sdl/XServer.h"

namespace plat::sdl {
namespace {

using plat::testing::XServer;

// Drives SdlDisplay directly, without the window layer. Each test opens and closes its own
// display, while the server is shared by the suite. PumpUntil gathers the events that the tests
// examine.
class SdlDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = plat::testing::SharedXServer(&failure_); }
    void SetUp() override
    {
        ASSERT_NE(server_, nullptr) << failure_;
        ASSERT_TRUE(display_.Open()) << SDL_GetError();
    }
    void TearDown() override { display_.Close(); }

    // Pumps events for up to 5 s until `done` says enough; every event is kept.
    bool PumpUntil(const std::function<bool(const std::vector<DisplayEvent>&)>& done)
    {
        const Uint64 deadline = SDL_GetTicks64() + 5000;
        while (SDL_GetTicks64() < deadline) {
            // Events pile up in events_ over the whole test and done sees the full list. Waiting
            // for a kind that has already come therefore returns after one pump, and a predicate
            // that counts must start from zero each time.
            display_.Pump([this](const DisplayEvent& e) { events_.push_back(e); });
            if (done(events_)) return true;
            // Sleeps until something arrives, for 20 ms at most, so the loop neither spins nor
            // misses its deadline by much.
            display_.WaitEvent(20);
        }
        return false;
    }
    static bool Has(const std::vector<DisplayEvent>& evs, DisplayEvent::Kind kind)
    {
        for (const DisplayEvent& e : evs)
            if (e.kind == kind) return true;
        return false;
    }
    std::uint32_t ShownWindow(const char* title, int x, int y, int w, int h)
    {
        const std::uint32_t id = display_.CreateWindow(title, x, y, w, h, false);
        EXPECT_NE(id, 0u);
        display_.Show(id, true);
        // Waits until the window is exposed, because what is drawn before it is on the screen may
        // be lost.
        EXPECT_TRUE(PumpUntil([](const auto& evs) { return Has(evs, DisplayEvent::kExposed); }));
        return id;
    }
    std::vector<std::uint32_t> Grab(std::uint32_t id, int w, int h)
    {
        const POINT o = display_.ClientOrigin(id);
        return server_->Grab(o.x, o.y, w, h);
    }

    static XServer* server_;
    static std::string failure_;
    SdlDisplay display_;
    std::vector<DisplayEvent> events_;
};

XServer* SdlDisplayTest::server_ = nullptr;
std::string SdlDisplayTest::failure_;

// A test picture in which red gives x and green gives y, so a misplaced pixel is noticed. Sizes up
// to 64 x 64 keep each product within a byte. At (10, 20) the channels are 40, 80 and 30, which
// makes 0x28501E.
std::vector<std::uint32_t> Pattern(int w, int h)
{
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = static_cast<std::uint32_t>((x * 4) << 16 | (y * 4) << 8 | ((x ^ y) & 0xFF));
    return px;
}

TEST_F(SdlDisplayTest, presented_pixels_are_what_the_server_shows)
{
    const int w = 64, h = 48;
    const std::uint32_t id = ShownWindow("pattern", 100, 80, w, h);
    const std::vector<std::uint32_t> px = Pattern(w, h);
    // The pitch is in bytes, here 64 * 4 = 256. The grab follows without pumping events, so the
    // pixels must have been sent to the server when Present returns.
    ASSERT_TRUE(display_.Present(id, px.data(), w, h, w * 4, RECT{0, 0, w, h}));
    const std::vector<std::uint32_t> shown = Grab(id, w, h);
    ASSERT_EQ(shown.size(), px.size());
    int wrong = 0;
    for (size_t i = 0; i < px.size(); ++i) wrong += shown[i] != px[i];
    EXPECT_EQ(wrong, 0);
}

TEST_F(SdlDisplayTest, presenting_a_rectangle_changes_only_that_rectangle)
{
    const int w = 40, h = 30;
    const std::uint32_t id = ShownWindow("dirty", 50, 50, w, h);
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h, 0x00102030);
    ASSERT_TRUE(display_.Present(id, px.data(), w, h, w * 4, RECT{0, 0, w, h}));
    std::fill(px.begin(), px.end(), 0x00FF0000);
    // The whole buffer is red by now, but just the given rectangle may reach the window. Right and
    // bottom are exclusive: x runs from 10 to 19 and y from 5 to 14, which is 100 pixels.
    ASSERT_TRUE(display_.Present(id, px.data(), w, h, w * 4, RECT{10, 5, 20, 15}));
    const std::vector<std::uint32_t> shown = Grab(id, w, h);
    ASSERT_EQ(shown.size(), px.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 5 && y < 15;
            ASSERT_EQ(shown[static_cast<size_t>(y) * w + x], inside ? 0x00FF0000u : 0x00102030u) << x << "," << y;
        }
    }
    // A rectangle beyond the window is cut, not refused.
    EXPECT_TRUE(display_.Present(id, px.data(), w, h, w * 4, RECT{-10, -10, 500, 500}));
    // An id that belongs to no window must be answered with false.
    EXPECT_FALSE(display_.Present(id + 1000, px.data(), w, h, w * 4, RECT{0, 0, w, h}));
}

// The surface goes to the server as it is: no renderer of SDL's behind it,
// whose software rasteriser would start threads that outlive the window.
TEST_F(SdlDisplayTest, presenting_and_closing_a_window_leaves_no_thread_behind)
{
    // Linux lists one directory per thread of the process here, so the number of entries is the
    // number of threads.
    const auto threads = [] {
        const std::filesystem::directory_iterator tasks("/proc/self/task");
        return std::distance(begin(tasks), end(tasks));
    };
    // Counted after SetUp has opened the display, so threads that SDL starts on opening are part
    // of the baseline.
    const auto before = threads();
    const int w = 64, h = 48;
    const std::uint32_t id = ShownWindow("threads", 60, 60, w, h);
    const std::vector<std::uint32_t> px = Pattern(w, h);
    ASSERT_TRUE(display_.Present(id, px.data(), w, h, w * 4, RECT{0, 0, w, h}));
    // A second present with a partial rectangle makes sure that repeated and partial updates start
    // no thread either.
    ASSERT_TRUE(display_.Present(id, px.data(), w, h, w * 4, RECT{8, 8, 24, 24}));
    EXPECT_EQ(threads(), before) << "presenting";
    display_.DestroyWindow(id);
    EXPECT_EQ(threads(), before) << "closed";
}

TEST_F(SdlDisplayTest, injected_click_arrives_in_client_coordinates)
{
    const std::uint32_t id = ShownWindow("click", 120, 90, 100, 80);
    const POINT o = display_.ClientOrigin(id);
    ASSERT_EQ(server_->XDoTool("mousemove " + std::to_string(o.x + 30) + " " + std::to_string(o.y + 20) + " click 1"), 0);
    // The release is the last event of a click, so the press has been gathered by the time it is
    // seen.
    ASSERT_TRUE(PumpUntil([](const auto& evs) {
        for (const DisplayEvent& e : evs)
            if (e.kind == DisplayEvent::kMouseButton && !e.down) return true;
        return false;
    }));
    int downs = 0, ups = 0;
    for (const DisplayEvent& e : events_) {
        if (e.kind != DisplayEvent::kMouseButton) continue;
        EXPECT_EQ(e.window, id);
        // Press and release must agree in window, button and position. The position is relative to
        // the client area, although the pointer was moved in screen coordinates.
        EXPECT_EQ(e.button, 1);
        EXPECT_EQ(e.x, 30);
        EXPECT_EQ(e.y, 20);
        (e.down ? downs : ups)++;
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(SdlDisplayTest, injected_keys_arrive_as_virtual_keys)
{
    const std::uint32_t id = ShownWindow("keys", 120, 90, 100, 80);
    const POINT o = display_.ClientOrigin(id);
    // Without a window manager the keyboard follows the pointer.
    ASSERT_EQ(server_->XDoTool("mousemove " + std::to_string(o.x + 10) + " " + std::to_string(o.y + 10)), 0);
    ASSERT_EQ(server_->XDoTool("key a key BackSpace key shift+Left"), 0);
    std::vector<std::pair<int, bool>> keys;
    ASSERT_TRUE(PumpUntil([&](const auto& evs) {
        // The predicate receives the events from the start of the test on each round, so the list
        // is rebuilt. Without the clear, the same keys would be added again and the count would
        // reach 8 too soon.
        keys.clear();
        for (const DisplayEvent& e : evs)
            if (e.kind == DisplayEvent::kKey) keys.emplace_back(e.vk, e.down);
        // Two events each for A and BackSpace and four for Shift with Left make 8.
        return keys.size() >= 8;
    }));
    const std::vector<std::pair<int, bool>> want = {
        {'A', true}, {'A', false}, {VK_BACK, true}, {VK_BACK, false},
        // xdotool lets the modifier go first.
        {VK_SHIFT, true}, {VK_LEFT, true}, {VK_SHIFT, false}, {VK_LEFT, false},
    };
    EXPECT_EQ(keys, want);
    // Text comes separately from the keys. BackSpace and Left must add nothing to it, which leaves
    // the single 'a'.
    std::vector<unsigned> text;
    for (const DisplayEvent& e : events_)
        if (e.kind == DisplayEvent::kText) text.insert(text.end(), e.codes.begin(), e.codes.end());
    EXPECT_EQ(text, std::vector<unsigned>{'a'});
}

TEST_F(SdlDisplayTest, typed_chinese_arrives_as_one_gbk_code)
{
    const std::uint32_t id = ShownWindow("ime", 120, 90, 100, 80);
    const POINT o = display_.ClientOrigin(id);
    ASSERT_EQ(server_->XDoTool("mousemove " + std::to_string(o.x + 10) + " " + std::to_string(o.y + 10)), 0);
    // The character needs a key before xdotool can press it.
    ASSERT_TRUE(server_->BindKeysym("U4E2D"));
    ASSERT_EQ(server_->XDoTool("key U4E2D"), 0);
    ASSERT_TRUE(PumpUntil([](const auto& evs) { return Has(evs, DisplayEvent::kText); }));
    for (const DisplayEvent& e : events_) {
        if (e.kind == DisplayEvent::kText) {
            // The two GBK bytes D6 and D0 must arrive as one code with the lead byte high, not as
            // two codes.
            EXPECT_EQ(e.codes, std::vector<unsigned>{0xD6D0});
        }
    }
}

TEST_F(SdlDisplayTest, close_request_from_the_window_manager_becomes_a_close_event)
{
    const std::uint32_t id = ShownWindow("关闭我", 60, 60, 50, 40);
    // The title created above, written out as UTF-8 bytes to find the window by name.
    ASSERT_TRUE(server_->RequestClose("\xE5\x85\xB3\xE9\x97\xAD\xE6\x88\x91"));
    ASSERT_TRUE(PumpUntil([](const auto& evs) { return Has(evs, DisplayEvent::kClose); }));
    for (const DisplayEvent& e : events_) {
        if (e.kind == DisplayEvent::kClose) {
            EXPECT_EQ(e.window, id);
        }
    }
}

TEST_F(SdlDisplayTest, clipboard_keeps_gbk_text)
{
    const std::string text = "中文 abc 出牌";
    // The text goes in and comes out as GBK through the same display, so a loss in either
    // conversion would show.
    ASSERT_TRUE(display_.SetClipboardText(text));
    EXPECT_EQ(display_.ClipboardText(), text);
}

TEST_F(SdlDisplayTest, work_area_is_the_screen_without_panels)
{
    const RECT r = display_.WorkArea();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(r.bottom, 600);
    const SIZE s = display_.ScreenSize();
    EXPECT_EQ(s.cx, 800);
    EXPECT_EQ(s.cy, 600);
}

TEST_F(SdlDisplayTest, window_with_ascii_and_chinese_text_shows_both)
{
    const int w = 320, h = 64;
    const std::uint32_t id = ShownWindow("text", 20, 20, w, h);
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h, 0x00204060);
    glyph::FontSpec spec;
    spec.face = "宋体";
    spec.height = 12;
    auto font = glyph::Font::Create(spec);
    ASSERT_NE(font, nullptr);
    glyph::PixelTarget target{px.data(), w, h, w * 4};
    glyph::TextRect line1{8, 8, w, 24};
    glyph::DrawTextInto(*font, &target, "Kelvane 1.0.624.1 出牌 提示 不出", -1, &line1, 0, {0x00FFFFFF, false, 0});
    // The spec is reused for the second font: the face stays, while weight and height change.
    spec.weight = 700;
    spec.height = 16;
    auto bold = glyph::Font::Create(spec);
    glyph::TextRect line2{8, 32, w, 56};
    // The text colour has red in the low byte, so 0x0000FFFF means full red and green. It appears
    // in the pixels as 0x00FFFF00, the value counted as yellow below.
    glyph::DrawTextInto(*bold, &target, "登录游戏服务器失败 OK!", -1, &line2, 0, {0x0000FFFF, false, 0});
    ASSERT_TRUE(display_.Present(id, px.data(), w, h, w * 4, RECT{0, 0, w, h}));
    const std::vector<std::uint32_t> shown = Grab(id, w, h);
    // The text was drawn into px before presenting, so the server must show exactly this buffer,
    // blended edges included.
    ASSERT_EQ(shown, px);
    ASSERT_TRUE(plat::testing::WritePng(plat::testing::ScreenshotPath("sdl_text_window.png"), shown, w, h));
    int white = 0, yellow = 0;
    for (std::uint32_t v : shown) {
        white += v == 0x00FFFFFF;
        yellow += v == 0x00FFFF00;
    }
    // The counts show that both lines really left pixels in their colours. The comparison above
    // would also hold if no text had been drawn.
    EXPECT_GT(white, 200);
    EXPECT_GT(yellow, 200);
}

} // namespace
} // namespace plat::sdl
