// The chat view in a real window on a private X server: a history of
// Chinese lines in colours with faces, scrolled to the end, shown by the
// SDL display over the kernel's own drawing. The screenshot goes to the
// build folder (KV_SCREENSHOT_DIR, else the working directory).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SocialTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/KernelTestSupport.h"
#include "framework/social/ChatWriter.h"
#include "framework/social/FaceArchive.h"
#include "framework/social/uiChatView.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/browser/Browser.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/XServer.h"
#include "platform/TempDir.h"
#include "platform/browser/GifWriter.h"
#include "tools/packbuilder/PackBuilder.h"

namespace {

TEST(ChatRealWindow, a_chat_of_chinese_lines_in_colours_with_faces_shows_scrolled_to_the_end)
{
    std::string why;
    plat::testing::XServer* server = plat::testing::SharedXServer(&why);
    ASSERT_NE(server, nullptr) << why;
    ASSERT_EQ(kerneltest::EnsureHandlePools(), 1);
    plat::sdl::SdlBackend* backend = plat::testing::InstallSdlBackend();
    ASSERT_NE(backend, nullptr);
    kvtest::TempDir dir;
    {
        kvtools::PackBuilder pack;
        // Packs 96 faces including number 50, unlike the shared fixture, which leaves that one
        // out.
        for (int n = 0; n < 96; ++n) pack.Add(std::to_string(n) + ".gif", giftest::SolidGif(20, 20, socialtest::FaceColour(n)));
        ASSERT_TRUE(pack.WriteTo(dir.NativeOf("Emotion.Ani")));
    }
    dir.Write("ChatView.html", "<html><head><style>body{margin:2px;background:#fffbe8;font-size:12px}</style></head><body>");
    // Must come before MakeFullPath below, as the archive and the chat template lie in this
    // folder.
    ASSERT_EQ(SetResourceDirectory(dir.Win().c_str()), 1);
    FaceArchive faces;
    ASSERT_EQ(faces.Open(MakeFullPath("Emotion.Ani", nullptr), 0), 1);

    auto* kernel = new GuiKernel(nullptr);
    plat::HWND hwnd = kernel->CreateNativeWindow("chat window", 360, 240, GWF_POPUP, nullptr);
    ASSERT_NE(hwnd, nullptr);
    auto* view = new uiChatView;
    ASSERT_EQ(view->Create("chat", 1, 1, nullptr, 0), 1);
    ASSERT_EQ(kernel->AppendChild(view, 0, 0), 1);
    view->SetPosition(10, 10);
    view->SetSize(340, 220);
    ASSERT_NE(view->GetBrowserHost(), nullptr);
    plat::ShowWindow(hwnd, plat::SW_SHOW);

    const char* lines[] = {"大家好/em003", "今天的牌真不错！/em010", "出牌快一点 /em021 哈哈", "【系统提示】连接游戏服务器成功",
                           "谁要再来一局？/em005/em006"};
    const std::uint32_t colours[] = {0xFF000000, 0xFFCC0000, 0xFF0066CC, 0xFFFF0000, 0xFF008800};
    // Twenty lines cycle through five texts. The last index is 19 and 19 % 5 = 4, so the history
    // ends with the line that holds faces 5 and 6, the colours counted below.
    for (int i = 0; i < 20; ++i)
        AppendChatTextWithPrefix(view, faces, lines[i % 5], colours[i % 5], ("玩家" + std::to_string(i) + "：").c_str(),
                                 0xFF0000FF);

    int frames = 0;
    kerneltest::Journal journal;
    auto* pacer = new kerneltest::Probe(&journal, "pacer", 1, 1);
    ASSERT_EQ(kernel->AppendChild(pacer, 0, 0), 1);
    // The probe is updated along with the kernel's frames and so serves as a timer: its 21st
    // update posts the quit that ends Run. The journal is emptied each time because its entries
    // are not needed.
    pacer->onUpdate = [&](float) {
        journal.Clear();
        if (++frames > 20) plat::PostQuitMessage(0);
    };
    // The colour passed here is the one counted as 0x303040 around the view.
    ASSERT_EQ(kernel->Run(0, 0xFF303040u, 30, 1), 1);

    // The pixels come from the X server at the window's place on the screen, so the checks cover
    // what the display really shows and not just the window's own surface.
    const plat::POINT origin = backend->Display().ClientOrigin(backend->WindowId(hwnd));
    const std::vector<std::uint32_t> shown = server->Grab(origin.x, origin.y, 360, 240);
    ASSERT_EQ(shown.size(), 360u * 240u);
    const char* out = std::getenv("KV_SCREENSHOT_DIR");
    EXPECT_TRUE(plat::testing::WritePng(std::string(out ? out : ".") + "/chat_window.png", shown, 360, 240));
    int page = 0, face = 0, red = 0, frame = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 360; ++x) {
            const std::uint32_t v = shown[static_cast<size_t>(y) * 360 + x] & 0xFFFFFF;
            page += v == 0xFFFBE8;
            face += v == socialtest::FaceColour(5) || v == socialtest::FaceColour(6);
            red += v == 0xFF0000;
            // The view starts at (10, 10), which leaves ten columns and ten rows of kernel
            // drawing: 10 * 240 + 10 * 360 - 100 = 5900 pixels at most.
            frame += (x < 10 || y < 10) && v == 0x303040;
        }
    EXPECT_GT(page, 20000);   // the page's background over the kernel's
    // Two whole faces of 20 x 20 would give 800 pixels; the bound leaves room for differences in
    // drawing.
    EXPECT_GT(face, 300);     // the last line's two faces, at the bottom
    EXPECT_GT(red, 20);       // the system line's red text
    EXPECT_GT(frame, 3000);   // the kernel's own drawing around the view
    // Scrolled to the end.
    int w = 0, h = 0;
    plat::browser::Browser* b = view->GetBrowserHost()->GetBrowser();
    ASSERT_TRUE(b->GetScrollSize(&w, &h));
    // The view is 220 high and its frame takes one pixel above and one below, so 218 are visible
    // and the end is reached at h - 218.
    EXPECT_EQ(b->ScrollPosition().y, h - 218);

    // The kernel goes first, while the window system and the display backend it draws with are
    // still in place.
    kernel->Destroy();
    plat::ResetWindowSystem();
    plat::SetDisplayBackend(nullptr);
    SetResourceDirectory(nullptr);
}

} // namespace
