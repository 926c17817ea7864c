// uiButton: a push button drawn from four frames of an animation (normal,
// hover, pressed, disabled). A click reports event 528 to the receiver; with
// auto-repeat a held button clicks once a frame after half a second.
#pragma once

#include "engine/gui/GUI.h"
#include "framework/shell/ShellEvents.h"

// Looks of a button: frames of its animation.
enum : int { BS_NORMAL = 0, BS_HOVER = 1, BS_PRESSED = 2, BS_DISABLED = 3 };

class uiButton : public GUI {
    KV_RUNTIME_CLASS(uiButton)
public:
    uiButton();
    ~uiButton() override;
    int Update(float dt) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnLButton(int x, int y, int state) override;

    // Added operations, after those of GUI.
    // Sends 528; answers the receiver's result.
    virtual int OnClick();
    // States 0 to 3 seek that frame (mute: no frame sound); 0 for others.
    virtual int SetState(int state, int mute);

    using GUI::FromAnimation;
    // Frames 0 to 3 of the animation, the control as large as it. 1 on
    // success.
    [[nodiscard]] int FromAnimation(const char* name, const char* resource, GUI* receiver);
    // Frames firstFrame to firstFrame + 3 (one animation holds the looks of
    // several buttons).
    [[nodiscard]] int FromAnimationAt(const char* name, const char* resource, int firstFrame, GUI* receiver);

    // The button's enable, also when called through GUI*: its own enabled
    // flag, shown at once in the matching look without sound. The control
    // stays hit-testable, so a disabled button keeps its look under the
    // mouse and swallows the clicks instead of passing them to what lies
    // below. Answers the old flag.
    int Enable(int on) override;
    int IsEnabled() const override { return m_bEnabled; }
    int SetAutoRepeat(int on);
    int IsAutoRepeat() const { return m_bAutoRepeat; }

private:
    int m_bEnabled = 1;
    int m_bAutoRepeat = 0;
    plat::DWORD m_dwPressTime = 0;
};

// uiPushButton: a check box of two frames (unchecked, checked) that toggles
// on a click and reports 529 with its new state.
class uiPushButton : public GUI {
    KV_RUNTIME_CLASS(uiPushButton)
public:
    uiPushButton();
    ~uiPushButton() override;
    void OnLButton(int x, int y, int state) override;

    // Sends 529 with the checked flag.
    virtual int OnClick();
    // 0 or 1 seek that frame; 0 for others.
    virtual int SetState(int state, int mute);

    using GUI::FromAnimation;
    // Frames 0 and 1 of the animation.
    [[nodiscard]] int FromAnimation(const char* name, const char* resource, GUI* receiver);

    // 0 unchecks (silently), 1 checks (with the frame's sound unless the
    // kernel is muted); other values change nothing. Answers the flag.
    int SetChecked(int on);
    int IsChecked() const { return m_bChecked; }
    // As the push button's: its own flag (a disabled box ignores clicks but
    // stays hit-testable). Nothing in the system disables a check box.
    int Enable(int on) override;
    int IsEnabled() const override { return m_bEnabled; }

private:
    int m_bEnabled = 1;
    int m_bChecked = 0;
};
