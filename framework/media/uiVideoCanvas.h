// uiVideoCanvas: the control that shows one media user's video, a quad
// bound to the user's 160 x 120 texture that the media client's video
// callback fills, redrawn at most 8 times a second. It also carries the
// requests that open and close the user's camera and microphone and take a
// snapshot. The media client makes it for a video panel's canvas host.
//
// The canvas reaches the media client through the process-wide instance at
// every call, never through a pointer of its own, so a client replaced by a
// new one is never used after it is gone; and each update follows the
// user's slot, so a texture released with its slot is never drawn again.
#pragma once

#include <cstdint>

#include "engine/gui/GUI.h"

class uiQuadCtrl;
class uiTextCtrl;

class uiVideoCanvas : public GUI {
    KV_RUNTIME_CLASS(uiVideoCanvas)
    static constexpr int kRate = 8;
    static constexpr plat::DWORD kIntervalMs = 125;

    uiVideoCanvas();
    ~uiVideoCanvas() override;
    int OnInitialize(int w, int h) override;
    int Update(float dt) override;

    // Binds the user's texture (-1: oneself) at (0, 0, 160, 120) and takes
    // that size; non-zero when the video is shown, 0 for a user without a
    // slot (or without a client), or when the quad refuses the region
    // (the caption then reads "无效视频").
    int ShowUser(int user);
    // Off: the caption reads "视频已关闭", the region stays. On with
    // refresh: ShowUser again with the kept user.
    void SetCameraState(int on, int refresh);
    // The SDK's requests; 1 when it accepts, 0 otherwise or without a
    // client. A failed open is logged.
    int OpenCamera(int user);
    int CloseCamera(int user);
    int OpenMicrophone(int user);
    int CloseMicrophone(int user);
    // A snapshot of the shown user; the file arrives as message 3031.
    int SnapShot();

    // Whether the video may be shown (the panel's choice); the quad follows.
    void SetVideoVisible(int on);
    int IsVideoVisible() const { return m_bVideoVisible; }
    int GetUserId() const { return m_userId; }
    uiQuadCtrl* GetQuad() const { return m_pQuad; }
    uiTextCtrl* GetCaption() const { return m_pCaption; }

private:
    // A bound texture that its slot no longer holds is let go (or the
    // slot's new one taken).
    void FollowSlot();
    void ShowQuad();

    uiQuadCtrl* m_pQuad = nullptr;    // child
    uiTextCtrl* m_pCaption = nullptr; // child
    int m_rate = kRate;
    plat::DWORD m_interval = kIntervalMs;
    plat::DWORD m_due = 0;
    bool m_redrawn = false;
    int m_userId = 0;
    bool m_bound = false;
    int m_bVideoVisible = 1;
};
