// The tick harness of the game's control tests: the real GuiKernel in a
// headless window (double clicks on, as the game's window has them) on the
// test clock, the game's test pack (GameTestPacks.h) attached and loaded,
// and the recording audio library, so a test can
//   - run the frame loop one frame (update pass and draw) at a time,
//   - inject mouse and keys through the platform's input as the platform
//     delivers them (a second press within the double-click time and place
//     is a double click; a held Shift shows in GetAsyncKeyState),
//   - read the window's pixels and the effects that were played, by name.
//
// Use: make one per test (a member of the fixture), attach the controls to
// Kernel() or to a control under it, call Frames(n) and the input helpers.
// The destructor empties the sprite pools and the released images, resets
// the hands' shared flags, destroys the window and its tree, releases the
// resources and detaches the packs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/gui/GUI.h"
#include "engine/gui/GuiKernel.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/GameTestPacks.h"
#include "platform/Types.h"
#include "platform/Window.h"

namespace gametest {

// The window's background, drawn under everything wherever a frame redraws.
constexpr std::uint32_t kTableColour = 0xFF106020;

// The recording audio library: loaded as the sound module once per
// process; what it played since the last call, names joined by ", ".
std::string TakePlayedEffects();
// Before the process's first harness: the audio library to start as the
// sound module in place of the recording one (a path in the platform's
// form); TakePlayedEffects then answers "(no recorder)".
void UseSoundLibrary(const std::string& path);

class TickHarness {
public:
    // A window of w x h; kit names the resources of the pack (null: the
    // cards and the clock).
    explicit TickHarness(int w = 640, int h = 480, const GameResourceKit* kit = nullptr);
    ~TickHarness();
    TickHarness(const TickHarness&) = delete;
    TickHarness& operator=(const TickHarness&) = delete;

    GuiKernel* Kernel() const { return m_pKernel; }
    plat::HWND Window() const { return m_hWnd; }
    // Whether the pack was written, attached and loaded whole.
    bool PackLoaded() const { return m_packLoaded; }
    const restest::ScratchDirectory& Directory() const { return m_dir; }

    // n passes of the kernel's frame loop: waiting messages, an update pass
    // and a drawn frame each.
    void Frames(int n = 1);
    // Dispatches every waiting message now; whether WM_QUIT came.
    bool Pump();
    // Lets time pass on the test clock (a second click after this is a new
    // click, not a double click).
    void Wait(plat::DWORD ms) { plat::AdvanceTestClock(ms); }

    void Move(int x, int y);
    void Press(int x, int y, plat::input::Button b = plat::input::Button::Left);
    void Release(int x, int y, plat::input::Button b = plat::input::Button::Left);
    void Click(int x, int y, plat::input::Button b = plat::input::Button::Left);
    // Two clicks within the double-click time: down, up, double click, up.
    void DoubleClick(int x, int y);
    // One notch: +120 away from the user, -120 towards.
    void Wheel(int delta, int x, int y);
    void KeyDown(int vk);
    void KeyUp(int vk);

    // The window's pixel (0x00RRGGBB) as last presented.
    std::uint32_t Pixel(int x, int y) const;
    // Pixels of (x, y, w, h) whose colour is not colour.
    int CountOther(int x, int y, int w, int h, std::uint32_t colour) const;
    // The window as last presented, written as a BMP under the build's
    // screenshot folder (for looking at a failing test).
    std::string SaveShot(const std::string& name) const;

private:
    restest::ScratchDirectory m_dir;
    GuiKernel* m_pKernel = nullptr; // deleted with the window
    plat::HWND m_hWnd = nullptr;
    GUI* m_pPacer = nullptr;        // a child of the kernel
    bool m_packLoaded = false;
};

// A held key for the scope (Shift for range clicks).
class HeldKey {
public:
    HeldKey(TickHarness& harness, int vk) : m_harness(harness), m_vk(vk) { m_harness.KeyDown(vk); }
    ~HeldKey() { m_harness.KeyUp(m_vk); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    TickHarness& m_harness;
    int m_vk;
};

// A control that writes down the events it receives, "code wparam" each,
// and counts them; the receiver of the controls under test.
class EventRecorder : public GUI {
public:
    EventRecorder();
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;
    // Events of that code since the last Take.
    int Count(int code) const;
    // "code wparam" of every event since the last call, joined by ", ";
    // the record starts over.
    std::string Take();
    // The same with the lparam: "code wparam lparam".
    std::string TakeWithLParams();
    void Clear();

private:
    std::string m_log;
    std::string m_full;
    std::vector<int> m_codes;
};

// The folder screenshots of the tests go to: KV_SCREENSHOT_DIR, else
// "screenshots" beside the build's bin folder (made when missing).
std::string ScreenshotDirectory();

} // namespace gametest
