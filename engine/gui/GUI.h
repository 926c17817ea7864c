// GUI: the base class of every control. A control is a rectangle in the tree
// of controls of one native window, whose root is that window's kernel. The
// object holds only its operation table and its property block: children in
// z order, owner kernel, flags, positions, size, name, cursor, user value,
// resource binding, parent, event receiver, queued moves and the animation
// player all live in GuiProperty.
//
// The 54 virtual operations are declared in their slot order. Hooks that may
// refuse an operation answer 0 to refuse.
#pragma once

#include <memory>

#include "engine/gui/GuiEvents.h"
#include "engine/gui/RuntimeClass.h"
#include "platform/Types.h"

class AnimationPlayer;
class GuiKernelBase;
class GuiProperty;
class Painter;
struct ResourceBinding;
struct TextureRegion;

class GUI {
    KV_RUNTIME_CLASS_ROOT(GUI) // slot 0: GetRuntimeClass
public:
    GUI();
    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    // --- virtual operations, in slot order ---------------------------------
    virtual ~GUI();
    [[nodiscard]] virtual int Create(const char* name, int w, int h, GUI* receiver, int createParam);
    [[nodiscard]] virtual int FromAnimation(const char* name, const char* resName, int w, int h, GUI* receiver, int createParam);
    [[nodiscard]] virtual int FromAnimationFrames(const char* name, const char* resName, int firstFrame, int frameCount, int w,
                                    int h, GUI* receiver, int createParam);
    [[nodiscard]] virtual int FromTexture(const char* name, const char* resName, int x, int y, int w, int h, GUI* receiver,
                            int createParam);
    [[nodiscard]] virtual int FromTexture(const char* name, const char* resName, int x, int y, int w, int h, int offsetX,
                            int offsetY, int ctlW, int ctlH, GUI* receiver, int createParam);
    virtual int MoveTo(int x, int y, int steps, int append);
    virtual int MoveToAccel(int x, int y, int steps, int append);
    virtual int MoveToDecel(int x, int y, int steps, int append);
    virtual int Reserved1(int a, int b, int c);
    virtual GUI* OnHitTest(int x, int y);
    virtual int OnHintTest(int x, int y);
    virtual int OnInitializeEx(int w, int h, ResourceBinding* binding);
    virtual int OnInitialize(int w, int h);
    virtual int OnAppendChild(GUI* child, int x, int y);
    virtual int Update(float dt);
    virtual int Draw(int x, int y, int w, int h);
    virtual int OnMoving(int* x, int* y);
    virtual int OnSizing(int* w, int* h);
    virtual void OnMoved(int x, int y);
    virtual void OnSized(int w, int h);
    virtual void OnMoveFinished();
    virtual void OnAnimationFinished();
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseMove(int x, int y);
    virtual void OnLButton(int x, int y, int state);
    virtual void OnRButton(int x, int y, int state);
    virtual void OnMButton(int x, int y, int state);
    virtual void OnMouseNotify(int x, int y, int code);
    virtual void OnMouseWheel(int x, int y, int up);
    virtual void OnDragMove(plat::POINT* position);
    virtual void OnDragMoved();
    virtual void OnDragEnd();
    virtual void OnShow(int visible);
    virtual void OnParentShow(int visible);
    virtual void OnDetach(int destroy);
    virtual void OnRoleChange(int role, int on);
    virtual void OnKey(int vk, plat::LPARAM lparam, int down);
    virtual void OnChar(int ch, plat::LPARAM lparam);
    virtual void OnSysKey(int vk, plat::LPARAM lparam, int down);
    virtual void OnSysChar(int ch, plat::LPARAM lparam);
    virtual void OnParentSized(int w, int h);
    virtual void OnChildDragMove(GUI* child, plat::POINT* position);
    virtual void OnChildDragMoved(GUI* child);
    virtual void OnChildDragEnd(GUI* child);
    virtual void OnHintTarget(GUI* control);
    virtual void OnHintTargetAgain(GUI* control);
    virtual int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam);
    virtual int Reserved2(int a, int b, int c, int d);
    virtual int OnImeMessage(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam);
    virtual plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam);
    virtual int OnWindowDestroy();

    // --- flags ---------------------------------------------------------------
    int IsVisible() const;
    int Show(int visible);  // -> old flag
    // The one enable of every control: whether it takes part in hit testing
    // and dragging. Virtual so that a control whose enable means more (a
    // button: its look and its clicks) gives that meaning whether it is
    // called through GUI* or through the control's own type. -> old flag.
    virtual int Enable(int on);
    virtual int IsEnabled() const;
    int IsActive() const;
    int SetActive(int on);  // -> old flag; the update pass runs active controls
    int SetOwnHitTest(int on);
    int SetHintTest(int on);
    int SetDraggable(int on);
    int IsDraggable() const;
    int IsDragging() const;
    int SetFitToControl(int on);
    int IsFitToControl() const;
    int IsCreated() const;
    int IsInitialized() const;
    int IsDirty() const;

    // --- geometry (relative to the parent; absolute in client coordinates) ---
    plat::POINT* GetPosition(plat::POINT* out) const;
    int GetX() const;
    int GetY() const;
    plat::POINT* GetAbsPosition(plat::POINT* out) const;
    int GetAbsX() const;
    int GetAbsY() const;
    int SetPosition(int x, int y);
    int SetPositionPoint(const plat::POINT* point);
    int SetAbsPosition(int x, int y);
    int SetAbsPositionPoint(const plat::POINT* point);
    int CenterOn(GUI* target, int dx, int dy);
    int SetSize(int w, int h);
    plat::SIZE* GetSize(plat::SIZE* out) const;
    int GetWidth() const;
    int GetHeight() const;
    plat::RECT* GetRect(plat::RECT* out) const;

    // --- identity --------------------------------------------------------------
    const char* SetName(const char* name);
    const char* GetName() const;
    int IsKindOf(const RuntimeClass* record) const;
    plat::HCURSOR SetCursor(plat::HCURSOR cursor);
    plat::HCURSOR GetCursor() const;
    int SetUserData(int value);  // -> old
    int GetUserData() const;
    const ResourceBinding* GetResourceBinding() const;

    // --- tree ------------------------------------------------------------------
    int AppendChild(GUI* child, int x, int y);
    int InsertChild(GUI* child, int x, int y, GUI* neighbour, int after);
    int InsertChildAt(GUI* child, int x, int y, int index, int after);
    GUI* RemoveChild(GUI* child, int destroy);
    GUI* RemoveFromParent(int destroy);
    int RemoveAllChildren(int destroy);
    int BringToFront();
    int SendToBack();
    GUI* GetParent() const;
    int GetChildCount() const;
    GUI* GetChild(int index) const;
    GUI* GetNextChild(GUI* after) const;
    GUI* GetPrevChild(GUI* before) const;
    int GetChildIndex(GUI* child) const;
    int HasChild(GUI* child, int recursive) const;
    int IsDescendantOf(const GUI* control) const;

    // --- events ----------------------------------------------------------------
    GUI* SetEventReceiver(GUI* control);
    GUI* GetEventReceiver() const;
    int SendEvent(int code, plat::WPARAM wparam, plat::LPARAM lparam);
    // Dispatches the owner kernel's current mouse message to this control; 0.
    int DispatchMouse();
    int HandleMouse();
    GUI* HitTestAt(int x, int y, int recursive);
    GUI* HitTest(const plat::POINT* point, int recursive);

    // --- resources -------------------------------------------------------------
    int AttachAnimation(const char* resName, int firstFrame, int frameCount, int fit);
    int AttachTexture(const char* resName, int x, int y, int w, int h, int offsetX, int offsetY, int alpha, int method,
                      int fit);
    int DetachResource();
    int FitToAnimation();
    int GetAnimationHeight() const;
    int GetFrameCount() const;
    const TextureRegion* GetFrameRegion(int index) const;
    AnimationPlayer* GetPlayer() const;
    int PlayAnimation(int loops, int step, int mute);
    int PlayAnimationFromStart(int loops, int step, int mute);
    int StopAnimation();
    int SeekFrame(int index, int mute, int force);
    int SetAlpha(int alpha, int mode, int index);

    // --- moves -----------------------------------------------------------------
    void QueueMove(int dx, int dy);
    void QueueMoveFront(int dx, int dy);
    void ClearMoves();
    int GetMoveTarget(plat::POINT* out) const;  // -> queued steps
    int IsMoving() const;

    // --- dirty areas -----------------------------------------------------------
    const plat::RECT* Invalidate(const plat::RECT* rect, int children);
    const plat::RECT* Refresh(const plat::RECT* rect, int children);
    int ClipToPainter(const plat::RECT* rect, plat::RECT* out, int force);
    int SetClipRect(const plat::RECT* rect, plat::RECT* oldOut);
    int SetClipArea(int x, int y, int w, int h);

    // --- passes ----------------------------------------------------------------
    void UpdateTree(float dt);
    void UpdateChildren(float dt);
    void DrawTree();
    void DrawChildren();

    // --- kernel and window -----------------------------------------------------
    GuiKernelBase* GetOwner() const;
    GUI* SetRole(int role);
    GUI* ClearRole(int role);
    GUI* GetHoverControl() const;
    GUI* GetCaptureControl() const;
    int GetMouseX() const;
    int GetMouseY() const;
    plat::HWND GetWindowHandle() const;
    Painter* GetPainter() const;
    void DragWindow();
    int SetWindowRect(int x, int y, int w, int h, int clientArea);
    int MinimizeWindow();
    int DestroyWindow();
    int CloseWindow();
    int IsSoundMuted() const;
    int EnableSound(int on);  // -> old muted flag
    unsigned PlayEffect(const char* resName, int volume, int pan, float rate, int loop);

    GuiProperty* GetProperty() const { return m_pProperty.get(); }

private:
    int PlaceChild(GUI* child, int x, int y, GUI* neighbour, int after);
    int RestackInParent(bool top);
    void DispatchButton(int button, int phase, int lx, int ly, GUI* dragging);
    void QueueMoveSteps(int x, int y, int steps, int append, int kind);

    std::unique_ptr<GuiProperty> m_pProperty; // made by the constructor, never null
};
