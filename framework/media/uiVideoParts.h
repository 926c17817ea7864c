// The parts of a video panel that are controls of their own: the voice
// meter, the face picture and the canvas host.
#pragma once

#include "engine/gui/GUI.h"

class uiClippedImage;
class uiVideoCanvas;

// uiVoicePanel: a bar ("Video.VoicePanel", drawn cut to its own width) at
// (1, 1) under its back ("Video.VoicePanelBack") at (0, 0); the bar's full
// width is its width when built, and it then starts 1 pixel wide. The
// control takes the back's size.
class uiVoicePanel : public GUI {
    KV_RUNTIME_CLASS(uiVoicePanel)
public:
    uiVoicePanel();
    ~uiVoicePanel() override;
    int OnInitialize(int w, int h) override;

    // Level in percent: above 0 the bar is shown, level x 0.01 x the full
    // width wide (whole pixels); otherwise it is hidden.
    void SetLevel(double level);
    uiClippedImage* GetBar() const { return m_pBar; }
    GUI* GetBack() const { return m_pBack; }
    int GetFullWidth() const { return m_fullWidth; }

private:
    uiClippedImage* m_pBar = nullptr; // child
    GUI* m_pBack = nullptr;           // child
    int m_fullWidth = 0;
};

// uiVideoFace: one inner plain control "VideoFace" that holds the picture
// (a face-frame texture or a logo frame), kept centred over the face.
class uiVideoFace : public GUI {
    KV_RUNTIME_CLASS(uiVideoFace)
public:
    uiVideoFace();
    ~uiVideoFace() override;
    int OnInitialize(int w, int h) override;
    void OnSized(int w, int h) override;

    // The texture resource at its natural size; 0 when it cannot be bound.
    int SetTexture(const char* resource);
    // Every frame of the animation bound, the given one shown when it
    // exists, the inner control as large as that frame; 0 when it cannot
    // be bound.
    int SetAnimationFrame(const char* animation, int frame);
    GUI* GetInner() const { return m_pInner; }

private:
    void Centre();
    GUI* m_pInner = nullptr; // child
};

// uiVideoCanvasHost: holds the canvas that the media client makes (without
// a client it cannot be built), draws its subtree cut to its own rectangle
// and keeps the canvas centred.
class uiVideoCanvasHost : public GUI {
    KV_RUNTIME_CLASS(uiVideoCanvasHost)
public:
    uiVideoCanvasHost();
    ~uiVideoCanvasHost() override;
    int OnInitialize(int w, int h) override;
    void OnSized(int w, int h) override;
    int Update(float dt) override;
    int Draw(int x, int y, int w, int h) override;

    uiVideoCanvas* GetCanvas() const { return m_pCanvas; }

private:
    void Centre();
    uiVideoCanvas* m_pCanvas = nullptr; // child
};
