// The headless display backend: no screen, nothing shown, every question
// answered at once. It keeps what a test may want to look at (the screen
// size it reports, the clipboard text, the cursor shape, the presents).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/DisplayBackend.h"

namespace plat::headless {

class HeadlessBackend final : public DisplayBackend {
public:
    const char* Name() const override { return "headless"; }
    SIZE ScreenSize() override { return m_screen; }
    RECT WorkArea() override { return m_workArea; }
    void WindowCreated(const BackendWindowInfo& info) override;
    void WindowDestroyed(HWND hwnd) override;
    void WindowShown(HWND hwnd, bool visible, bool minimized, bool maximized) override;
    void WindowMoved(HWND hwnd, const RECT& client) override;
    void WindowTitleChanged(HWND hwnd, const std::string& title) override;
    void WindowTopMostChanged(HWND hwnd, bool topMost) override;
    void WindowFlashed(HWND hwnd) override;
    void SurfacePresented(HWND hwnd, const RECT& dirty, const std::uint32_t* pixels, int width, int height,
                          int pitch) override;
    void CursorChanged(int cursorId) override { m_cursorId = cursorId; }
    void CaptureChanged(HWND capture) override { m_capture = capture; }
    void ImePositionChanged(HWND hwnd, POINT client) override;
    void PumpEvents() override {}
    DWORD PollIntervalMs() override { return INFINITE; }
    bool SetClipboardText(const std::string& gbk) override;
    bool GetClipboardText(std::string* gbk) override;
    int ShowMessageBox(HWND, const std::string&, const std::string&, UINT, int defaultAnswer) override
    {
        return defaultAnswer;
    }
    bool ShellOpen(const std::string&) override { return true; }

    // What tests set and read.
    void SetScreen(SIZE screen, RECT workArea);
    struct WindowRecord {
        std::string title;
        RECT client{};
        bool visible = false;
        bool minimized = false;
        bool maximized = false;
        bool topMost = false; // WS_EX_TOPMOST as last told
        int flashes = 0;      // FlashWindow requests so far
        int presents = 0;
        RECT lastDirty{};
        POINT imePosition{-1, -1};
    };
    // Null for a window the backend was not told of (or that is gone).
    const WindowRecord* Window(HWND hwnd) const;
    int CursorId() const { return m_cursorId; }
    HWND Capture() const { return m_capture; }
    void ClearClipboard() { m_hasClipboard = false; }

private:
    SIZE m_screen{1280, 1024};
    RECT m_workArea{0, 0, 1280, 984};
    std::map<HWND, WindowRecord> m_windows;
    int m_cursorId = 0;
    HWND m_capture = nullptr;
    std::string m_clipboard;
    bool m_hasClipboard = false;
};

// The headless backend in use, null when another backend is set.
HeadlessBackend* Current();

} // namespace plat::headless
