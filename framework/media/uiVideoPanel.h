// uiVideoPanel: one seated player's video panel on the framework window: a
// skinned frame with the player's live video (or a face picture or logo
// when there is none), the name, a voice-level meter and up to seven small
// buttons that open or close the camera and the microphone, take a snapshot
// and give props. The Framework creates, places and removes the panels; the
// game area says where each goes (VideoPlacement); the media client supplies
// the video and the events.
//
// Children, in the order they are built: the back ("背景"), the seven
// buttons ("按钮", hidden), the voice meter ("uiVoice", hidden), the logo
// ("VidowLogo"), the canvas host ("VideoCanvasEx", hidden), the name
// ("UserName") and the face ("VideoFace"). A panel cannot be built without
// a media client (its canvas host needs one).
//
// User-interface thread only. Users are (account number, area id).
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/GUI.h"
#include "framework/media/VideoLayout.h"

class GameViewBase;
class uiButton;
class uiTextCtrl;
class uiVideoCanvas;
class uiVideoCanvasHost;
class uiVideoFace;
class uiVoicePanel;
struct VideoPlacement;

class uiVideoPanel : public GUI {
    KV_RUNTIME_CLASS(uiVideoPanel)
public:
    // The buttons by index, as events 4125 name them.
    enum Button : int {
        BUTTON_PHOTO = 0,
        BUTTON_ZOOM,
        BUTTON_CLOSE,
        BUTTON_OPEN,
        BUTTON_PROP,
        BUTTON_AUDIO_CLOSE,
        BUTTON_AUDIO_OPEN,
        BUTTON_COUNT,
    };
    // The codes of FrameworkServices::OnVideoPanelButton.
    enum Code : int {
        CODE_OPEN_CAMERA = 1,
        CODE_CLOSE_CAMERA = 2,
        CODE_PROPS = 3,
        CODE_OPEN_MICROPHONE = 4,
        CODE_CLOSE_MICROPHONE = 5,
        CODE_SNAPSHOT = 6,
    };

    uiVideoPanel();
    ~uiVideoPanel() override;

    // The layout the panel is built with; call before the first attach
    // (default: the section's defaults). The Framework reads it from the
    // layout INI (VideoLayout::Read).
    void UseLayout(const VideoLayout& layout);
    // The game area told of camera changes (GameViewBase::OnMediaState);
    // observes, null for none.
    void SetGameArea(GameViewBase* game) { m_pGame = game; }

    int OnInitialize(int w, int h) override;
    void OnSized(int w, int h) override;
    int Update(float dt) override;
    int Draw(int x, int y, int w, int h) override;
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // Stores the player, shows the name in the colour, lays out again.
    void SetPlayer(uint32_t accountNumber, uint32_t areaId, const char* name, uint32_t colour);
    // Modes 1 (160 x 120), 2 (120 x 90) and 3 (46 x 46); others ignored.
    // The panel becomes the video's size plus the border.
    void SetSizeMode(int mode);
    // Size codes 1, 2, 4 and 8; others change nothing. The file is named
    // by the server: only a relative name that stays inside the resource
    // directory is taken (0 for another), and it is loaded from there.
    int SetFaceFrame(int sizeCode, const char* file);
    // 1.
    int SetLogo(const char* animation, int frame);
    // The video may be shown (the canvas follows); the Photo button is
    // enabled by it.
    void SetVideoVisible(int on);
    void OpenCamera();
    void CloseCamera();
    void OpenMicrophone();
    void CloseMicrophone();
    // The folder "SnapShot" of the resource directory made when missing,
    // then the SDK's snapshot of the panel's media user (message 3031).
    void TakeSnapshot();
    // The user's first frame (message 3030): the canvas shows it; answers
    // whether it does.
    int OnVideoStarted(int mediaUserId);
    // Another user's camera state (message 3027): 2 shows the video again,
    // any other turns the canvas off; the game area is told.
    void OnCameraState(int state);
    // A new canvas host in place of the old one.
    int RecreateCanvas();
    void EnableAudioButtons(int on);
    // Every button hidden and disabled (FrameworkServices::HideVideoPanelButtons).
    void HideButtons();
    // The action of a button code (FrameworkServices::OnVideoPanelButton
    // after the Framework's checks): 1, 2, 4, 5 and 6 answer 1; 3, the props
    // menu, is the Framework's, and it and any other code answer 0.
    int RunButtonCode(int code);
    // Size mode (0: chosen by the framework's width), shown or not, video
    // visible or not, window position, brought to the front
    // (Framework::LayoutVideoPanels for this panel).
    void ApplyPlacement(const VideoPlacement& placement, int frameworkWidth);

    void UpdateCameraButtons();
    void UpdateAudioButtons();
    // The face picture of the current size, or the logo; then the layout.
    void Relayout();
    void ApplyLayout();

    uint32_t GetAccountNumber() const { return m_accountNumber; }
    uint32_t GetAreaId() const { return m_areaId; }
    const std::string& GetPlayerName() const { return m_name; }
    int GetMediaUserId() const { return m_mediaUserId; }
    void SetMediaUserId(int id) { m_mediaUserId = id; }
    int GetSizeMode() const { return m_sizeMode; }
    void SetOwn(int own) { m_bOwn = own ? 1 : 0; }
    int IsOwn() const { return m_bOwn; }
    int GetCameraByte() const { return m_cameraByte; }
    int IsCameraClosed() const { return m_bCameraClosed; }
    int IsMicrophoneClosed() const { return m_bMicrophoneClosed; }
    int IsVideoVisible() const { return m_bVideoVisible; }
    const std::string& GetFaceFrame(int sizeCode) const;

    GUI* GetBack() const { return m_pBack; }
    uiButton* GetButton(int index) const;
    uiVoicePanel* GetVoicePanel() const { return m_pVoice; }
    GUI* GetLogo() const { return m_pLogo; }
    uiVideoCanvasHost* GetCanvasHost() const { return m_pHost; }
    uiVideoCanvas* GetCanvas() const;
    uiTextCtrl* GetNameText() const { return m_pName; }
    uiVideoFace* GetFace() const { return m_pFace; }

private:
    void ShowButton(int index, bool shown, bool enabled);
    // The face shown when it has a picture and no video shows.
    void ShowFace();
    void TellGame();

    VideoLayout m_layout;
    GameViewBase* m_pGame = nullptr;
    GUI* m_pBack = nullptr;
    uiButton* m_pButtons[BUTTON_COUNT] = {};
    uiVoicePanel* m_pVoice = nullptr;
    GUI* m_pLogo = nullptr;
    uiVideoCanvasHost* m_pHost = nullptr;
    uiTextCtrl* m_pName = nullptr;
    uiVideoFace* m_pFace = nullptr;

    uint32_t m_accountNumber = 0;
    uint32_t m_areaId = 0;
    std::string m_name;
    int m_mediaUserId = 0;
    int m_sizeMode = 1;
    int m_cameraByte = 0;
    int m_bOwn = 0;
    int m_bCameraClosed = 0;
    int m_videoSeen = 0;
    int m_bMicrophoneClosed = 0;
    int m_bVideoVisible = 1;
    int m_bAudioEnabled = 1;
    int m_bFacePicture = 0; // the face holds a face frame or the game's logo
    std::string m_faceFrames[4]; // size codes 1, 2, 4, 8
    std::string m_logo;
    int m_logoFrame = 0;
};
