/*
 * Runs the game's controls in a test window with a test clock, made-up input and a recording sound
 * library. The constructor builds a pack from a kit, loads it, then opens a window with a
 * background control and a frame counter in it; the destructor releases the controls and kernels
 * before the resources and packs. Input methods hand an event to the platform and pump the
 * messages before they return, while Frames runs the real frame loop. The sound module is loaded
 * once per process and shared by all harnesses, so its log is emptied at the start and end of
 * each.
 */
#include "game/GameTickHarness.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/FileLayer.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/render/Painter.h"
#include "engine/resource/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "game/uiCard.h"
#include "game/uiPlayCards.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/Threads.h"

namespace gametest {

namespace {

std::string RecorderPath() { return plat::GetProgramDirectory() + "sound-recorder\\Sound.dll"; }

// The path lives in a function's static so that UseSoundLibrary can change it through the returned
// reference.
std::string& SoundLibraryPath()
{
    static std::string path = RecorderPath();
    return path;
}

// The chosen library (the recording one unless a program chose another) as
// the sound module, once per process.
plat::HMODULE Recorder()
{
    // Runs once, and a failure is kept too: a null module stays null for the rest of the process.
    // UseSoundLibrary must therefore be called before the first harness or TakePlayedEffects.
    static plat::HMODULE module = [] {
        if (!InitSound(SoundLibraryPath().c_str(), 44100)) return static_cast<plat::HMODULE>(nullptr);
        // A reference of our own to the module the sound module loaded.
        return plat::LoadLibraryA(SoundLibraryPath().c_str());
    }();
    return module;
}

// Posts the quit message once its update pass has run the wanted number of
// times; disabled and 1 x 1, so nothing hits it.
class Pacer : public GUI {
public:
    int Update(float dt) override
    {
        // At 0 the counter rests and nothing is posted. With remaining = 3 the third update brings
        // it to 0 and posts the quit message, once.
        if (remaining > 0 && --remaining == 0) plat::PostQuitMessage(0);
        return GUI::Update(dt);
    }
    int remaining = 0;
};

// The table under everything: the window's background, drawn as a control
// (so only where something is dirty) because the program's frame loop runs
// without a clear colour, which would redraw and present the whole window
// every frame. Disabled, so nothing hits it.
class Table : public GUI {
public:
    int Draw(int x, int y, int w, int h) override
    {
        Painter* painter = GetPainter();
        if (!painter) return 1;
        const plat::RECT area{x, y, x + w, y + h};
        plat::RECT clip{0, 0, 0, 0};
        // Fills just the part of the table that the painter's clip lets through; with no overlap
        // nothing is drawn.
        if (ClipToPainter(&area, &clip, 0)) (void)painter->DrawRect(&clip, x, y, w, h, 0, kTableColour);
        return 1;
    }
    void OnParentSized(int w, int h) override { (void)SetSize(w, h); }
};

} // namespace

// Returns the effects played since the last call and empties the log. Without a usable recorder it
// returns a fixed text that no test should take for an effect.
std::string TakePlayedEffects()
{
    plat::HMODULE module = Recorder();
    auto log = module ? plat::GetProcAs<const char* (*)()>(module, "SoundRecorderLog") : nullptr;
    auto reset = module ? plat::GetProcAs<void (*)()>(module, "SoundRecorderReset") : nullptr;
    if (!log || !reset) return "(no recorder)";
    // Copied into a string before reset clears the log behind the pointer.
    std::string played = log();
    reset();
    return played;
}

void UseSoundLibrary(const std::string& path) { SoundLibraryPath() = path; }

TickHarness::TickHarness(int w, int h, const GameResourceKit* kit)
{
    EXPECT_EQ(kerneltest::EnsureHandlePools(), 1);
    plat::ResetWindowSystem();
    plat::UseTestClock(100000);
    EXPECT_NE(Recorder(), nullptr) << "the audio library " << SoundLibraryPath();
    TakePlayedEffects();

    // Declared outside the if because kit may point to it until the pack is written.
    GameResourceKit standard;
    if (!kit) {
        standard.AddCards().AddClock();
        kit = &standard;
    }
    const std::string pack = (m_dir.Native() / "Game.Dat").string();
    // A failure is only recorded in m_packLoaded and the window is still built, so a test that
    // needs the resources has to check it.
    m_packLoaded = kit->WritePack(pack, "Game.xml", kTestPackPassword) &&
                   LoadGamePack(m_dir.SystemPath("Game.Dat"), "Game.xml", kTestPackPassword) == 1;

    m_pKernel = new GuiKernel(nullptr);
    m_hWnd = m_pKernel->CreateNativeWindow("game test", w, h, GWF_POPUP | GWF_DBLCLKS, nullptr);
    EXPECT_NE(m_hWnd, nullptr);
    auto* table = new Table;
    EXPECT_EQ(table->Create("table", w, h, nullptr, 0), 1);
    table->Enable(0);
    EXPECT_EQ(m_pKernel->AppendChild(table, 0, 0), 1);
    auto* pacer = new Pacer;
    EXPECT_EQ(pacer->Create("pacer", 1, 1, nullptr, 0), 1);
    pacer->Enable(0);
    // In the bottom right corner, where its single pixel covers the least.
    EXPECT_EQ(m_pKernel->AppendChild(pacer, w - 1, h - 1), 1);
    m_pPacer = pacer;
    plat::ShowWindow(m_hWnd, plat::SW_SHOW);
    Pump();
}

TickHarness::~TickHarness()
{
    // The card pools give up their controls first, then the flush destroys what was released.
    // Resources and packs go last, after the kernels whose controls use them.
    ReleaseCardPools();
    FlushReleasedControls();
    ResetHandSharedState();
    DestroyAllKernels();
    plat::ResetWindowSystem();
    plat::UseRealClock();
    if (ResourceManager* manager = GetResourceManager()) manager->ReleaseResources();
    DetachAllPacks();
    TakePlayedEffects();
}

void TickHarness::Frames(int n)
{
    // With a count of 0 the Pacer would never post the quit message and Run would have nothing to
    // end it.
    if (n <= 0) return;
    static_cast<Pacer*>(m_pPacer)->remaining = n;
    EXPECT_EQ(m_pKernel->Run(0, 0, 30, 1), 1); // as the program runs it: no clear colour
}

// Handles messages until the queue is empty and tells whether a quit message was among them. It
// doesn't stop at the quit, so the messages behind it aren't left for the next call.
bool TickHarness::Pump()
{
    bool quit = false;
    plat::MSG msg{};
    while (plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
        if (msg.message == plat::WM_QUIT) {
            quit = true;
            continue;
        }
        plat::TranslateMessage(&msg);
        plat::DispatchMessageA(&msg);
    }
    return quit;
}

void TickHarness::Move(int x, int y)
{
    plat::input::MouseMove(m_hWnd, x, y);
    Pump();
}

void TickHarness::Press(int x, int y, plat::input::Button b)
{
    plat::input::MouseButton(m_hWnd, b, true, x, y);
    Pump();
}

void TickHarness::Release(int x, int y, plat::input::Button b)
{
    plat::input::MouseButton(m_hWnd, b, false, x, y);
    Pump();
}

void TickHarness::Click(int x, int y, plat::input::Button b)
{
    Press(x, y, b);
    Release(x, y, b);
}

void TickHarness::DoubleClick(int x, int y)
{
    // Two full clicks at one point; the platform makes the double click out of them, for which the
    // window has GWF_DBLCLKS.
    Click(x, y);
    Click(x, y);
}

void TickHarness::Wheel(int delta, int x, int y)
{
    // The wheel goes to the focus window, as the platform sends it.
    plat::SetFocus(m_hWnd);
    plat::input::MouseWheel(m_hWnd, delta, x, y);
    Pump();
}

void TickHarness::KeyDown(int vk)
{
    plat::input::KeyDown(vk);
    Pump();
}

void TickHarness::KeyUp(int vk)
{
    plat::input::KeyUp(vk);
    Pump();
}

// The mask drops the top byte, so colours compare without alpha.
std::uint32_t TickHarness::Pixel(int x, int y) const { return plat::GetWindowPixel(m_hWnd, x, y) & 0xFFFFFFu; }

// Counts the pixels of the area that differ from colour; 0 means it is filled with that colour
// throughout.
int TickHarness::CountOther(int x0, int y0, int w, int h, std::uint32_t colour) const
{
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (Pixel(x, y) != (colour & 0xFFFFFFu)) ++n;
    return n;
}

std::string TickHarness::SaveShot(const std::string& name) const
{
    const std::string path = ScreenshotDirectory() + "/" + name + ".bmp";
    // The platform call wants its own path form, while the caller gets the native one back.
    plat::SaveWindowSurfaceBmp(m_hWnd, plat::FromNativePath(path.c_str()).c_str());
    return path;
}

EventRecorder::EventRecorder() { EXPECT_EQ(Create("receiver", 1, 1, nullptr, 0), 1); }

int EventRecorder::OnEvent(GUI*, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    // Code 5 with wparam 1 and then code 7 with wparam 0 log as "5 1, 7 0"; m_full adds the lparam
    // as a third number to each.
    if (!m_log.empty()) m_log += ", ";
    m_log += std::to_string(code) + " " + std::to_string(static_cast<long long>(wparam));
    if (!m_full.empty()) m_full += ", ";
    m_full += std::to_string(code) + " " + std::to_string(static_cast<long long>(wparam)) + " " +
              std::to_string(static_cast<long long>(lparam));
    m_codes.push_back(code);
    return 0;
}

int EventRecorder::Count(int code) const
{
    int n = 0;
    for (int c : m_codes)
        if (c == code) ++n;
    return n;
}

// Clears the other log and the codes as well, so Count starts from 0 again and a following
// TakeWithLParams returns nothing from before.
std::string EventRecorder::Take()
{
    std::string log;
    log.swap(m_log);
    Clear();
    return log;
}

std::string EventRecorder::TakeWithLParams()
{
    std::string log;
    log.swap(m_full);
    Clear();
    return log;
}

void EventRecorder::Clear()
{
    m_log.clear();
    m_full.clear();
    m_codes.clear();
}

std::string ScreenshotDirectory()
{
    std::string dir;
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("KV_SCREENSHOT_DIR"); env && *env) {
        dir = env;
    } else {
        std::filesystem::path bin = plat::ToNativePath(plat::GetProgramDirectory().c_str());
        // A path ending in a separator has an empty file name, and its parent is the same folder
        // without the separator. Without this step "screenshots" would land inside the program's
        // folder and not beside it.
        if (bin.filename().empty()) bin = bin.parent_path(); // a trailing separator
        dir = (bin.parent_path() / "screenshots").string();
    }
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace gametest
