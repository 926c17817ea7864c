// Shared pieces of the control tests: a painter that records what the
// controls report and draw, a small kernel that keeps roles, hover, captures
// and the current mouse message as the window's kernel does, and a control
// that writes every hook it gets into a shared journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/gui/GUI.h"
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

// The kernel's side that the controls use, after the window's kernel: roles,
// hover, the three captures with their lost-button rules, the grab offset,
// dragging and the forgetting of a subtree that leaves the tree.
class TestKernel : public GuiKernelBase {
    KV_RUNTIME_CLASS(TestKernel)
public:
    explicit TestKernel(int w = 640, int h = 480, bool withPainter = true);
    ~TestKernel() override;

    Painter* GetPainter() const override { return m_painter; }
    plat::HWND GetWindowHandle() const override { return m_window; }
    const MouseMessage& GetMouseMessage() const override { return m_message; }
    int GetMouseX() const override { return m_mouseX; }
    int GetMouseY() const override { return m_mouseY; }
    int IsMouseOutside() const override { return m_outside; }
    plat::HCURSOR GetDefaultCursor() const override { return nullptr; }
    int IsSoundMuted() const override { return m_muted; }
    int EnableSound(int on) override;
    GUI* GetRoleHolder(int role) const override;
    GUI* SetRoleHolder(int role, GUI* control) override;
    GUI* GetHoverControl() const override { return m_hover; }
    GUI* SetHoverControl(GUI* control) override;
    GUI* SetHintTarget(GUI* control) override;
    GUI* GetLeftCapture() const override { return m_left; }
    GUI* SetLeftCapture(GUI* control, int setFocus) override;
    GUI* SetRightCapture(GUI* control, int setFocus) override;
    GUI* SetMiddleCapture(GUI* control, int setFocus) override;
    plat::POINT GetGrabOffset() const override { return m_grab; }
    GUI* GetDraggingControl() const override { return m_dragging; }
    void SetDraggingControl(GUI* control) override { m_dragging = control; }
    void ForgetControl(GUI* control) override;
    int SetWindowRect(int, int, int, int, int, int) override { return 0; }
    plat::LRESULT WindowProc(plat::UINT, plat::WPARAM, plat::LPARAM) override { return 0; }

    // A mouse message at client (x, y): recorded, the capture holder's side
    // of a move, then dispatched to the control under the point (the kernel
    // itself when nothing is hit).
    void Mouse(plat::UINT msg, int x, int y, plat::WPARAM wparam = 0);
    // The cursor over the window or not, as the kernel's leave check finds.
    void SetMouseOutside(int outside) { m_outside = outside; }
    void SetWindow(plat::HWND window) { m_window = window; }
    // One frame: update pass, then draw pass.
    void Frame(float dt = 1.0f / 30);

    RecordingPainter* Recorder() const { return m_painter; }
    GUI* HintTarget() const { return m_hint; }

private:
    GUI* SetCapture(GUI*& holder, GUI* control, int setFocus, void (GUI::*button)(int, int, int), bool left);

    RecordingPainter* m_painter = nullptr;
    plat::HWND m_window = nullptr;
    MouseMessage m_message;
    int m_mouseX = 0;
    int m_mouseY = 0;
    int m_outside = 0;
    int m_muted = 0;
    GUI* m_roles[ROLE_COUNT] = {};
    GUI* m_hover = nullptr;
    GUI* m_hint = nullptr;
    GUI* m_dragging = nullptr;
    GUI* m_left = nullptr;
    GUI* m_right = nullptr;
    GUI* m_middle = nullptr;
    plat::POINT m_grab{0, 0};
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
