// The display backend over SDL2: every top-level window of the layer is a
// real window of its client size showing the window's surface, and what
// the user does in it comes back as the layer's input (plat::input), so a
// program sees the same messages as under the headless backend.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DisplayBackend.h"
#include "platform/sdl/SdlDisplay.h"

namespace plat::sdl {

// The buttons of a message box type, labelled as the system's boxes are.
struct MessageBoxButton {
    const char* label; // GBK
    int id;            // IDOK ... IDNO
};
std::vector<MessageBoxButton> MessageBoxButtons(UINT type);
// The answer of a box whose button `chosen` (an index, -1 when the box was
// closed without one) was picked: closing answers Cancel where the box has
// it, OK for a box with OK alone, else the default.
int MessageBoxAnswer(UINT type, int chosen, int defaultAnswer);

class SdlBackend final : public DisplayBackend {
public:
    // Null when SDL finds no display.
    static std::unique_ptr<SdlBackend> Open();
    ~SdlBackend() override;

    const char* Name() const override { return "sdl"; }
    SIZE ScreenSize() override;
    RECT WorkArea() override;
    void WindowCreated(const BackendWindowInfo& info) override;
    void WindowDestroyed(HWND hwnd) override;
    void WindowShown(HWND hwnd, bool visible, bool minimized, bool maximized) override;
    void WindowMoved(HWND hwnd, const RECT& client) override;
    void WindowTitleChanged(HWND hwnd, const std::string& title) override;
    void WindowTopMostChanged(HWND hwnd, bool topMost) override;
    void WindowFlashed(HWND hwnd) override;
    void SurfacePresented(HWND hwnd, const RECT& dirty, const std::uint32_t* pixels, int width, int height,
                          int pitch) override;
    void CursorChanged(int cursorId) override;
    void CaptureChanged(HWND capture) override;
    void ImePositionChanged(HWND hwnd, POINT client) override;
    void PumpEvents() override;
    DWORD PollIntervalMs() override { return 5; }
    bool SetClipboardText(const std::string& gbk) override;
    bool GetClipboardText(std::string* gbk) override;
    int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type,
                       int defaultAnswer) override;
    bool ShellOpen(const std::string& target) override;

    // For tests: the SDL window id of a layer window (0 for none), and the
    // display itself.
    std::uint32_t WindowId(HWND hwnd) const;
    SdlDisplay& Display() { return display_; }

private:
    SdlBackend() = default;
    HWND HwndOf(std::uint32_t id) const;
    void Deliver(const DisplayEvent& e);

    SdlDisplay display_;
    std::map<HWND, std::uint32_t> ids_;
    std::map<std::uint32_t, HWND> hwnds_;
    // The focus each window had when the application lost the keyboard.
    std::map<HWND, HWND> savedFocus_;
    // Set while a change that came from the display is applied to the
    // layer, so that it is not sent back to the display.
    bool fromDisplay_ = false;
};

} // namespace plat::sdl
