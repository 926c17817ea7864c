// Shared pieces of the stock-control tests: a painter that records the
// texts, rectangles, lines and images the controls draw and answers a
// default font of the built-in glyphs (ASCII 6 pixels wide, double-byte
// characters 12, lines 12 high), a kernel over it, animations of known frame
// sizes in the resource manager, and the keyboard state of the platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "engine/render/Painter.h"

namespace ctltest {

class ControlPainter : public guitest::RecordingPainter {
public:
    struct Text {
        plat::RECT clip;
        int x, y;
        uint32_t colour, back;
        std::string text;
        int font;
    };
    struct Rect {
        int x, y, w, h;
        uint32_t border, fill;
    };
    struct Line {
        int x0, y0, x1, y1;
        uint32_t colour;
    };

    ControlPainter();
    ~ControlPainter() override;

    int DrawText(const plat::RECT* clip, int x, int y, int maxWidth, unsigned flags, uint32_t colour, uint32_t backColour,
                 const char* text, int length) override;
    int DrawRect(const plat::RECT* clip, int x, int y, int w, int h, uint32_t borderColour, uint32_t fillColour) override;
    int DrawLine(const plat::RECT* clip, int x0, int y0, int x1, int y1, uint32_t colour) override;
    int SelectFont(int fontHandle) override;
    int GetDefaultFont() override { return m_font; }
    int GetFont() override { return m_selected ? m_selected : m_font; }

    // Forgets what was drawn.
    void Forget();

    std::vector<Text> texts;
    std::vector<Rect> rects;
    std::vector<Line> lines;

private:
    int m_font = 0;
    int m_selected = 0;
};

// The real kernel of guitest::HeadlessKernel drawing with a ControlPainter.
class ControlKernel : public guitest::HeadlessKernel {
public:
    explicit ControlKernel(int w = 640, int h = 480, guitest::KernelWindow window = guitest::KernelWindow::Headless);
    ControlPainter& P() const { return *static_cast<ControlPainter*>(GetPainter()); }
};

// A frame: a region of a texture.
struct FrameSize {
    int w, h;
};

// Animations over one texture, added to the process's resource manager and
// removed again with the object.
class Animations {
public:
    Animations();
    ~Animations();
    // Frames laid side by side over the texture, each of its size.
    void Add(const std::string& name, const std::vector<FrameSize>& frames);
    // A texture of 20 x 20 pixels of its own under that name.
    void AddTexture(const std::string& name);
    int Texture() const { return m_texture; }

private:
    std::vector<std::string> m_names;
    std::vector<std::string> m_textures;
    int m_texture = 0;
};

// The keyboard state of the user-interface thread: a key held down (as
// GetKeyState reports it) until the object goes.
class HeldKey {
public:
    explicit HeldKey(int vk);
    ~HeldKey();

private:
    int m_vk;
};

// Every window, timer and key state back to the start, the real clock.
void ResetPlatform();

// ResetPlatform when made and when gone: declared before a fixture's kernel,
// so the kernel's window is made after the reset and goes before the next.
struct PlatformScope {
    PlatformScope() { ResetPlatform(); }
    ~PlatformScope() { ResetPlatform(); }
    PlatformScope(const PlatformScope&) = delete;
    PlatformScope& operator=(const PlatformScope&) = delete;
};

} // namespace ctltest
