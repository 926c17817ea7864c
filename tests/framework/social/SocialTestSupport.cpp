/*
 * Sets up and takes down the surroundings of the browser, chat and face tests. The constructor
 * resets the window system, registers a window class with a recording procedure, packs the face
 * pictures and makes the test's folder the resource directory. Pump dispatches waiting messages,
 * the procedure stores three kinds of them, and Taken removes those with one id from the store.
 * Recording works only while g_seen points at the store, from a fixture's constructor to its
 * destructor.
 */
#include "SocialTestSupport.h"

#include "platform/browser/GifWriter.h"
#include "engine/core/Engine.h"
#include "engine/gui/KernelTestSupport.h"
#include "platform/Gdi.h"
#include "platform/MessageBox.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "platform/browser/Browser.h"
#include "tools/packbuilder/PackBuilder.h"

namespace socialtest {

namespace {

std::vector<Seen>* g_seen = nullptr;

plat::LRESULT RecordingProc(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l)
{
    if (g_seen && (m == plat::WM_APP || m == plat::WM_CONTEXTMENU || m == plat::WM_USER))
        g_seen->push_back({h, m, w, l});
    return plat::DefWindowProcA(h, m, w, l);
}

std::vector<Seen> g_store;

} // namespace

std::uint32_t FaceColour(int n)
{
    // Blue is the face number itself, so faces 0 to 95 never share a colour. Face 3 gives 3 * 37 =
    // 111 for red, hence 0x6F8003.
    return (static_cast<std::uint32_t>(n * 37 % 256) << 16) | 0x8000u | static_cast<std::uint32_t>(n);
}

SocialTest::SocialTest()
{
    plat::ResetWindowSystem();
    plat::ClearShownMessageBoxes();
    plat::browser::Browser::HoldNavigations(false);
    oldGlyphs = plat::UseBuiltInGlyphs(true);
    kerneltest::EnsureHandlePools();
    g_store.clear();
    g_seen = &g_store;
    plat::WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "SocialTestWindow";
    plat::RegisterClassExA(&wc);
    kvtools::PackBuilder pack;
    for (int n = 0; n < 96; ++n)
        if (n != kMissingFace) pack.Add(std::to_string(n) + ".gif", giftest::SolidGif(20, 20, FaceColour(n)));
    EXPECT_TRUE(pack.WriteTo(dir.NativeOf("Emotion.Ani")));
    resourceDir = dir.Win();
    EXPECT_EQ(SetResourceDirectory(resourceDir.c_str()), 1);
}

SocialTest::~SocialTest()
{
    plat::ResetWindowSystem();
    plat::browser::Browser::HoldNavigations(false);
    plat::UseBuiltInGlyphs(oldGlyphs);
    plat::UseRealClock();
    SetResourceDirectory(nullptr);
    g_seen = nullptr;
}

plat::HWND SocialTest::Window(int w, int h)
{
    plat::HWND hwnd = plat::CreateWindowExA(0, "SocialTestWindow", "social", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0,
                                            w, h, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
}

void SocialTest::Pump()
{
    plat::MSG m;
    while (plat::PeekMessageA(&m, nullptr, 0, 0, plat::PM_REMOVE)) {
        // A quit message ends the pump at once and leaves later messages in the queue.
        if (m.message == plat::WM_QUIT) break;
        plat::TranslateMessage(&m);
        plat::DispatchMessageA(&m);
    }
}

std::vector<Seen> SocialTest::Taken(plat::UINT msg)
{
    std::vector<Seen> out, rest;
    // Messages with other ids stay stored in their order, so a later call can still ask for them.
    for (const Seen& s : g_store) (s.msg == msg ? out : rest).push_back(s);
    g_store = rest;
    return out;
}

std::uint32_t SocialTest::Pixel(plat::HWND hwnd, int x, int y)
{
    plat::UpdateWindow(hwnd);
    return plat::GetWindowPixel(hwnd, x, y);
}

} // namespace socialtest
