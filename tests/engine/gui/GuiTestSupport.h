// Shared pieces of the control tests: a painter that records what the
// controls report and draw, the real kernel over a headless window with that
// painter, and a control that writes every hook it gets into a shared
// journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/gui/GUI.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/GuiKernelBase.h"
#include "engine/gui/GuiProperty.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"

namespace guitest {

std::string RectText(const plat::RECT& r);

// Records dirty rectangles, clip changes, blend modes and images; draws
// nothing.
class RecordingPainter : public Painter {
public:
    struct Image {
        bool clipped;
        plat::RECT clip;
        int x, y, w, h;
        int blendMode;
        TextureRegion region;
    };

    void AddDirtyRect(const plat::RECT* rect, plat::RECT* oldOut) override;
    void GetClipRect(plat::RECT* out) override;
    void SetClipRect(const plat::RECT* rect, plat::RECT* oldOut) override;
    void SetClipArea(int x, int y, int w, int h) override;
    int SetBlendMode(int mode) override;
    int GetBlendMode() override { return blendMode; }
    // No surface: the kernel's own resize repaint draws nothing here.
    int Resize(int, int) override { return 0; }
    int DrawImage(const plat::RECT* clip, int x, int y, int w, int h, uint32_t tint, uint32_t backColour,
                  const TextureRegion* region) override;

    // The dirty rectangles as "l,t,r,b" texts, and forgets them.
    std::vector<std::string> TakeDirty();

    std::vector<plat::RECT> dirty;
    std::vector<Image> images;
    plat::RECT clip{0, 0, 0, 0};
    int blendMode = 1;
    std::vector<int> modeChanges;
};

// The window's own kernel (GuiKernel) over a headless window of w x h, for
// the control tests: a recording painter in place of the real one (none for
// withPainter false), mouse messages handed to the kernel as its window
// procedure hands them (the platform's cursor put where the message says),
// and a frame step. Every role, hover, capture, drag and forgetting is the
// real kernel's.
// What a kernel of the tests stands on.
enum class KernelWindow { Headless, None };

class HeadlessKernel : public GuiKernel {
public:
    // KernelWindow::None: the kernel before its window is made (no window,
    // no painter of its own), for controls that need a window to do more.
    explicit HeadlessKernel(int w = 640, int h = 480, bool withPainter = true,
                            KernelWindow window = KernelWindow::Headless);
    ~HeadlessKernel() override;

    // A mouse message at client (x, y), as the window delivers it: the
    // cursor is there (unless the test put it outside the window), a wheel
    // message carries screen coordinates.
    void Mouse(plat::UINT msg, int x, int y, plat::WPARAM wparam = 0);
    // The cursor over the window or not, as the kernel's leave check finds.
    void SetMouseOutside(int outside);
    // One frame: update pass, then draw pass.
    void Frame(float dt = 1.0f / 30);

    RecordingPainter* Recorder() const { return static_cast<RecordingPainter*>(GetPainter()); }
    GUI* HintTarget() const { return GetHintTarget(); }

private:
    plat::POINT ScreenPoint(int x, int y) const;

    int m_outside = 0;
};

// A control whose hooks write lines such as "a.OnLButton 3,4,1" into the
// journal; hooks may be given behaviour.
class Probe : public GUI {
    KV_RUNTIME_CLASS(Probe)
public:
    Probe(std::vector<std::string>* journal, std::string tag, int* deaths = nullptr);
    ~Probe() override;

    // Created with the tag as name, w x h.
    static Probe* Make(std::vector<std::string>* journal, const std::string& tag, int w = 100, int h = 100,
                       int* deaths = nullptr);

    int OnInitialize(int w, int h) override;
    int OnMoving(int* x, int* y) override;
    int OnSizing(int* w, int* h) override;
    void OnMoved(int x, int y) override;
    void OnSized(int w, int h) override;
    void OnShow(int visible) override;
    void OnParentShow(int visible) override;
    void OnDetach(int destroy) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    void OnLButton(int x, int y, int state) override;
    void OnRButton(int x, int y, int state) override;
    void OnMButton(int x, int y, int state) override;
    void OnMouseNotify(int x, int y, int code) override;
    void OnMouseWheel(int x, int y, int up) override;
    void OnChildDragMove(GUI* child, plat::POINT* position) override;
    void OnChildDragMoved(GUI* child) override;
    void OnChildDragEnd(GUI* child) override;
    void OnRoleChange(int role, int on) override;
    void OnParentSized(int w, int h) override;
    int Update(float dt) override;
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;
    GUI* OnHitTest(int x, int y) override;

    std::function<int(int*, int*)> onMoving;
    std::function<int(int*, int*)> onSizing;
    std::function<void(int, int)> onMoved;
    std::function<void(int, int)> onSized;
    std::function<void()> onUpdate;
    std::function<GUI*(int, int)> onHitTest;
    std::function<void(plat::POINT*)> onChildDragMove;
    int initializeAnswer = 1;
    int eventAnswer = 0;
    bool logMoves = true;  // OnMouseMove and MN_MOVE lines

    std::string tag;

private:
    void Note(const std::string& line);

    std::vector<std::string>* m_journal;
    int* m_deaths;
};

// The names in z order, bottom first, as "a b c".
std::string ChildOrder(const GUI& parent);

}  // namespace guitest
