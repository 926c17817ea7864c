// uiButton: a push button drawn from four frames of an animation (normal,
// hover, pressed, disabled). A click reports event 528 to the receiver; with
// auto-repeat a held button clicks once a frame after half a second.
#pragma once

#include "engine/gui/GUI.h"

// Client event codes of the buttons.
enum : int {
    EV_BUTTON_CLICK = 528, // wparam the enabled flag (1), lparam 0
    EV_CHECK_CHANGED = 529, // wparam the new checked flag, lparam 0
};

// Looks of a button: frames of its animation.
enum : int { BS_NORMAL = 0, BS_HOVER = 1, BS_PRESSED = 2, BS_DISABLED = 3 };

class uiButton : public GUI {
public:
    static const RuntimeClass kClass;

    uiButton();
    ~uiButton() override;
    const RuntimeClass* GetRuntimeClass() const override;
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
    int FromAnimation(const char* name, const char* resource, GUI* receiver);
    // Frames firstFrame to firstFrame + 3 (one animation holds the looks of
    // several buttons).
    int FromAnimationAt(const char* name, const char* resource, int firstFrame, GUI* receiver);

    // The button's own enabled flag (the control stays hit-testable, so a
    // disabled button still shows its look under the mouse); shows the
    // matching look without sound. Answers the old flag.
    int Enable(int on);
    int IsEnabled() const { return m_bEnabled; }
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
public:
    static const RuntimeClass kClass;

    uiPushButton();
    ~uiPushButton() override;
    const RuntimeClass* GetRuntimeClass() const override;
    void OnLButton(int x, int y, int state) override;

    // Sends 529 with the checked flag.
    virtual int OnClick();
    // 0 or 1 seek that frame; 0 for others.
    virtual int SetState(int state, int mute);

    using GUI::FromAnimation;
    // Frames 0 and 1 of the animation.
    int FromAnimation(const char* name, const char* resource, GUI* receiver);

    // 0 unchecks (silently), 1 checks (with the frame's sound unless the
    // kernel is muted); other values change nothing. Answers the flag.
    int SetChecked(int on);
    int IsChecked() const { return m_bChecked; }
    int IsEnabled() const { return m_bEnabled; }

private:
    int m_bEnabled = 1;
    int m_bChecked = 0;
};
