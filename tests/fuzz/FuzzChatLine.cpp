// Chat lines of any bytes through the chat writer into a chat view's
// browser document, then laid out and drawn into the view's small window:
// faces are extracted from a face archive in a resource directory of the
// run's own. Every so many lines the page starts again, so that inputs stay
// independent and memory bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "engine/gui/GuiKernel.h"
#include "engine/render/HandlePool.h"
#include "framework/social/ChatWriter.h"
#include "framework/social/FaceArchive.h"
#include "framework/social/uiChatView.h"
#include "platform/Files.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/browser/Browser.h"
#include "platform/browser/HtmlPage.h"
#include "platform/browser/GifWriter.h"
#include "tools/packbuilder/PackBuilder.h"

namespace {

struct Chat {
    GuiKernel* kernel = nullptr;
    uiChatView* view = nullptr;
    FaceArchive faces;
    int lines = 0;

    Chat()
    {
        plat::UseBuiltInGlyphs(true);
        InitHandlePools();
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("kv-fuzz-chat-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        kvtools::PackBuilder pack;
        for (int n = 0; n < 8; ++n) pack.Add(std::to_string(n) + ".gif", giftest::SolidGif(8, 8, 0x102030u * n));
        pack.WriteTo((dir / "Emotion.Ani").string());
        SetResourceDirectory((plat::FromNativePath(dir.c_str()) + "\\").c_str());
        faces.Open(MakeFullPath("Emotion.Ani", nullptr), 0);
        kernel = new GuiKernel(nullptr);
        plat::HWND hwnd = kernel->CreateNativeWindow("fuzz", 160, 100, GWF_POPUP, nullptr);
        plat::ShowWindow(hwnd, plat::SW_SHOW);
        view = new uiChatView;
        if (!view->Create("chat", 1, 1, nullptr, 0) || !kernel->AppendChild(view, 0, 0)) std::abort();
        view->SetSize(150, 90);
        // Fonts, glyph caches and face files made once before the inputs, so
        // that what they keep for the process is no leak of an input.
        for (int n = 0; n < 8; ++n) AppendChatText(view, faces, ("warm up 中文 <b>x</b> " + std::string(GetFaceCode(n))).c_str(), 0);
        if (view->GetBrowserHost()) {
            plat::UpdateWindow(view->GetBrowserHost()->GetBrowser()->Window());
            view->GetBrowserHost()->GetBrowser()->OpenDocument();
        }
    }
};

Chat* g_chat = nullptr;

} // namespace

// The window, the view and its page are made before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_chat = new Chat;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Chat& chat = *g_chat;
    if (size > 4096 || !chat.view->GetBrowserHost()) return 0;
    plat::browser::Browser* browser = chat.view->GetBrowserHost()->GetBrowser();
    if (++chat.lines % 64 == 0) browser->OpenDocument();
    std::string line(reinterpret_cast<const char*>(data), size);
    const std::uint32_t colour = size >= 4 ? std::uint32_t(data[0]) << 24 | std::uint32_t(data[1]) << 16 | data[2] : 0;
    AppendChatText(chat.view, chat.faces, line.c_str(), colour);
    AppendChatTextWithPrefix(chat.view, chat.faces, line.c_str(), colour, line.c_str() + size / 2, ~colour);
    plat::UpdateWindow(browser->Window());
    (void)browser->ScrollPosition();
    return 0;
}

// Fontconfig keeps what it finds for a new character or pattern in caches
// it no longer points to from anything LeakSanitizer sees; those blocks are
// fontconfig's, not an input's. The set-up's window and fonts live for the
// process (fonts are held by handle numbers, which LeakSanitizer does not
// follow).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:LLVMFuzzerInitialize\n";
}
