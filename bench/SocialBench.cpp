// The chat history: one line appended to a history of 2,000 or 8,000 lines
// and the view drawn, the page stacked in blocks of lines as the program
// keeps it and, beside it, kept as one document (as it was before it was
// stacked); and laying out and drawing the whole history once, in one run.
// The lines go through the chat writer into a chat view of a headless
// kernel window, each with a coloured nickname, text and a face.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/gui/GuiKernel.h"
#include "engine/render/HandlePool.h"
#include "framework/social/ChatWriter.h"
#include "framework/social/FaceArchive.h"
#include "framework/social/uiChatView.h"
#include "platform/Files.h"
#include "platform/Gdi.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "platform/browser/Browser.h"
#include "platform/browser/HtmlPage.h"

namespace {

constexpr int kHistory = 2000;

struct ChatWindow {
    GuiKernel* kernel = nullptr;
    uiChatView* view = nullptr;
    FaceArchive faces; // no archive: faces are dropped, the text stays

    ChatWindow()
    {
        plat::UseBuiltInGlyphs(true);
        InitHandlePools();
        kernel = new GuiKernel(nullptr);
        plat::HWND hwnd = kernel->CreateNativeWindow("chat", 420, 320, GWF_POPUP, nullptr);
        plat::ShowWindow(hwnd, plat::SW_SHOW);
        view = new uiChatView;
        if (!view->Create("chat", 1, 1, nullptr, 0) || !kernel->AppendChild(view, 0, 0)) std::abort();
        view->SetSize(400, 300);
    }
    ~ChatWindow() { kernel->Destroy(); }
    plat::browser::Browser* Browser() { return view->GetBrowserHost()->GetBrowser(); }
    void Line(int i)
    {
        AppendChatTextWithPrefix(view, faces, ("says line " + std::to_string(i) + " of the history /em003 ok").c_str(),
                                 0xFF000000, "[player]: ", 0xFF0000FF);
    }
    void Draw() { plat::UpdateWindow(Browser()->Window()); }
};

void AppendOneLineAndDraw(benchmark::State& state, int blockLines)
{
    ChatWindow chat;
    chat.Browser()->Page()->SetBlockLines(blockLines);
    const int history = static_cast<int>(state.range(0));
    for (int i = 0; i < history; ++i) chat.Line(i);
    chat.Draw();
    int i = history;
    for (auto _ : state) {
        chat.Line(i++);
        chat.Draw();
    }
    state.counters["full_parses"] = chat.Browser()->Page()->FullParses();
    state.counters["documents"] = chat.Browser()->Page()->Documents();
}

void BM_AppendOneLineToHistoryAndDraw(benchmark::State& state)
{
    AppendOneLineAndDraw(state, plat::browser::HtmlPage::kBlockLines);
}
BENCHMARK(BM_AppendOneLineToHistoryAndDraw)->Arg(kHistory)->Arg(4 * kHistory)->Unit(benchmark::kMillisecond);

void BM_AppendOneLineToOneDocumentAndDraw(benchmark::State& state) { AppendOneLineAndDraw(state, 0); }
BENCHMARK(BM_AppendOneLineToOneDocumentAndDraw)->Arg(kHistory)->Unit(benchmark::kMillisecond);

void BM_LayOutAndDrawWholeHistory(benchmark::State& state)
{
    ChatWindow chat;
    for (int i = 0; i < kHistory; ++i) chat.Line(i);
    const std::string source = chat.Browser()->Page()->Source();
    for (auto _ : state) {
        // The same text parsed, laid out and drawn from nothing.
        plat::browser::HtmlPage page;
        page.Write(plat::Utf8ToGbk(source));
        page.SetWidth(382);
        std::vector<std::uint32_t> px(382u * 298u);
        page.Draw(px.data(), 382, 298, 382, 0, page.ContentSize().cy - 298);
        benchmark::DoNotOptimize(px.data());
    }
}
BENCHMARK(BM_LayOutAndDrawWholeHistory)->Unit(benchmark::kMillisecond);

} // namespace
