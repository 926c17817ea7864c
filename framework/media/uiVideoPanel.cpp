// The video panel: building, layout, the face picture, the buttons' table,
// their events, the voice meter and the camera and microphone requests.
//
// [SECTION] Building
// [SECTION] Layout and the face picture
// [SECTION] Buttons
// [SECTION] Media
#include "framework/media/uiVideoPanel.h"

#include <cstdio>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/gui/ControlKit.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/resource/ResourceManager.h"
#include "framework/media/MediaClient.h"
#include "framework/media/uiClippedImage.h"
#include "framework/media/uiVideoCanvas.h"
#include "framework/media/uiVideoParts.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/VideoPlacement.h"
#include "framework/shell/uiButton.h"
#include "platform/Files.h"

// Builds one player's video panel from child controls and keeps its layout, its buttons and the
// choice between logo, face and live video in step. The size mode, the camera byte and the closed
// flags are the shared state; the methods that change them then have the buttons and the face
// worked out afresh from it. A click only goes out to the framework services with the player's
// ids, and RunButtonCode performs the action when called back. The face is built last, and layout
// does nothing until it exists.
KV_DEFINE_RUNTIME_CLASS(uiVideoPanel, GUI);

namespace {

// Indexed by the Button enum, as is the code table below, so a new button needs its entry at the
// same position in both.
constexpr const char* kButtonResources[uiVideoPanel::BUTTON_COUNT] = {
    "Video.VideoButtonPhoto", "Video.VideoButtonZoom", "Video.VideoButtonClose", "Video.VideoButtonOpen",
    "Video.VideoButtonProp",  "Video.AudioButtonClose", "Video.AudioButtonOpen",
};

// The code each button's click asks the framework for; the Zoom button has
// none.
constexpr int kButtonCodes[uiVideoPanel::BUTTON_COUNT] = {
    uiVideoPanel::CODE_SNAPSHOT,         0, uiVideoPanel::CODE_CLOSE_CAMERA, uiVideoPanel::CODE_OPEN_CAMERA,
    uiVideoPanel::CODE_PROPS, uiVideoPanel::CODE_CLOSE_MICROPHONE, uiVideoPanel::CODE_OPEN_MICROPHONE,
};

// The placed parts' buttons (VP_TEXT and VP_VOICE are not buttons).
constexpr int kPartButtons[VP_COUNT] = {
    uiVideoPanel::BUTTON_PROP,        uiVideoPanel::BUTTON_OPEN,        uiVideoPanel::BUTTON_CLOSE,
    uiVideoPanel::BUTTON_PHOTO,       uiVideoPanel::BUTTON_AUDIO_OPEN, uiVideoPanel::BUTTON_AUDIO_CLOSE,
    -1,                               -1,
};

// The result indexes m_faceFrames; a caller with an unchecked code must test for -1 first.
int FaceIndex(int sizeCode)
{
    switch (sizeCode) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return -1;
    }
}

} // namespace

// [SECTION] Building

uiVideoPanel::uiVideoPanel() = default;
uiVideoPanel::~uiVideoPanel() = default;

// Only stores the layout. The flags for the prop button, the voice meter and the name are read
// once, in OnInitialize.
void uiVideoPanel::UseLayout(const VideoLayout& layout) { m_layout = layout; }

// Each failed step answers 0 at once. The order matters: RecreateCanvas needs the logo as its
// anchor, and the face comes last because m_pFace tells ApplyLayout and Relayout that the panel is
// complete.
int uiVideoPanel::OnInitialize(int, int)
{
    auto back = std::make_unique<uiStyleCtrl>();
    if (back->FromAnimation("背景", "Video.VideoBack", 0, 0, nullptr, 0) != 1) return 0;
    back->SetVertical(1);
    back->Enable(0); // no hit testing
    m_pBack = AdoptChild(this, std::move(back), 0, 0);
    if (!m_pBack) return 0;

    for (int i = 0; i < BUTTON_COUNT; ++i) {
        auto button = std::make_unique<uiButton>();
        if (button->FromAnimation("按钮", kButtonResources[i], this) != 1) return 0;
        // Hidden until the state is known. The panel itself never shows the Zoom button later.
        button->Show(0);
        m_pButtons[i] = AdoptChild(this, std::move(button), 0, 0);
        if (!m_pButtons[i]) return 0;
    }

    auto voice = std::make_unique<uiVoicePanel>();
    if (voice->Create("uiVoice", 0, 0, nullptr, 0) != 1) return 0;
    voice->Show(0);
    m_pVoice = AdoptChild(this, std::move(voice), 0, 0);
    if (!m_pVoice) return 0;

    auto logo = std::make_unique<GUI>();
    if (logo->FromAnimation("VidowLogo", "Video.VideoLogo", 0, 0, nullptr, 0) != 1) return 0;
    m_pLogo = AdoptChild(this, std::move(logo), 0, 0);
    if (!m_pLogo) return 0;

    // The layout and face steps inside this call return early here, since m_pFace is still null.
    if (!RecreateCanvas()) return 0;

    auto name = std::make_unique<uiTextCtrl>();
    if (name->Create("UserName", 1, 1, nullptr, 0) != 1) return 0;
    name->SetAutoSize(1);
    name->Enable(0);
    m_pName = AdoptChild(this, std::move(name), 0, 0);
    if (!m_pName) return 0;

    auto face = std::make_unique<uiVideoFace>();
    if (face->Create("VideoFace", 1, 1, nullptr, 0) != 1) return 0;
    m_pFace = AdoptChild(this, std::move(face), 0, 0);
    if (!m_pFace) return 0;

    // Decided once: the parts that the layout does not render stay hidden.
    m_pButtons[BUTTON_PROP]->Show(m_layout.showProp ? 1 : 0);
    m_pButtons[BUTTON_PROP]->Enable(m_layout.showProp ? 1 : 0);
    m_pVoice->Show(m_layout.showVoice ? 1 : 0);
    m_pName->Show(m_layout.showText ? 1 : 0);
    UpdateCameraButtons();
    UpdateAudioButtons();
    return 1;
}

// Serves both the first build and a later replacement. The new host starts hidden and stays so
// until UpdateCameraButtons finds a running, unclosed camera.
int uiVideoPanel::RecreateCanvas()
{
    if (m_pHost) {
        RemoveChild(m_pHost, 1);
        // Cleared at once, so that a failure below leaves GetCanvas answering null, which the
        // media methods test for.
        m_pHost = nullptr;
    }
    auto host = std::make_unique<uiVideoCanvasHost>();
    if (host->Create("VideoCanvasEx", 1, 1, nullptr, 0) != 1) return 0;
    host->Show(0);
    host->Enable(0);
    // Above the logo, below the name: where it was built.
    m_pHost = host.get();
    // m_pHost is already set here, so whatever runs during the insertion sees the new host; a
    // refused host is forgotten again and freed by its unique_ptr.
    if (!InsertChild(host.get(), 0, 0, m_pLogo, 1)) {
        m_pHost = nullptr;
        return 0;
    }
    host.release();
    if (m_pLogo) ApplyLayout();
    ShowFace(); // no video in the new host yet
    return 1;
}

uiButton* uiVideoPanel::GetButton(int index) const
{
    return index >= 0 && index < BUTTON_COUNT ? m_pButtons[index] : nullptr;
}

uiVideoCanvas* uiVideoPanel::GetCanvas() const { return m_pHost ? m_pHost->GetCanvas() : nullptr; }

const std::string& uiVideoPanel::GetFaceFrame(int sizeCode) const
{
    // The function returns a reference, so an unknown code needs an empty string that outlives the
    // call.
    static const std::string none;
    const int index = FaceIndex(sizeCode);
    return index < 0 ? none : m_faceFrames[index];
}

// Alignment offsets can put a part beyond the panel's edge; what sticks out is cut off.
int uiVideoPanel::Draw(int x, int y, int w, int h) { return DrawClipped(this, x, y, w, h, true); }

// [SECTION] Layout and the face picture

void uiVideoPanel::OnSized(int, int) { ApplyLayout(); }

void uiVideoPanel::ApplyLayout()
{
    // The code below uses m_pBack without a test, which holds because the back is built long
    // before the face.
    if (!m_pFace) return; // still being built
    const int w = GetWidth(), h = GetHeight();
    m_pBack->SetSize(w, h);
    // The logo, the face and the host share the area inside the border. With a border of 10, 8,
    // 10, 47 a panel of 180 x 175 puts them at (10, 8) with 160 x 120.
    const IntQuad& b = m_layout.border;
    for (GUI* part : {m_pLogo, static_cast<GUI*>(m_pFace), static_cast<GUI*>(m_pHost)}) {
        if (!part) continue;
        part->SetPosition(b.a, b.b);
        part->SetSize(w - b.a - b.c, h - b.b - b.d);
    }
    for (int i = 0; i < VP_COUNT; ++i) {
        // Text and voice must be picked out before the table is used: their entries in
        // kPartButtons are -1, not a button index.
        GUI* control = i == VP_TEXT ? static_cast<GUI*>(m_pName)
                       : i == VP_VOICE ? static_cast<GUI*>(m_pVoice)
                                       : static_cast<GUI*>(m_pButtons[kPartButtons[i]]);
        const VideoPartPlace& place = m_layout.parts[i];
        PlaceByAlignment(this, control, place.horizontal.c_str(), place.vertical.c_str(), place.offset.x,
                         place.offset.y);
    }
}

void uiVideoPanel::SetPlayer(uint32_t accountNumber, uint32_t areaId, const char* name, uint32_t colour)
{
    m_accountNumber = accountNumber;
    m_areaId = areaId;
    m_name = name ? name : "";
    if (m_pName) {
        m_pName->SetText(m_name.c_str(), 0);
        m_pName->SetTextColor(colour);
    }
    // The name sizes itself to its text, and "CENTEREX" places by the control's own size, so a new
    // name needs a new placement.
    ApplyLayout();
}

// The logo doubles as the sign that the panel has been built far enough; before that the mode is
// not even stored.
void uiVideoPanel::SetSizeMode(int mode)
{
    if (mode < 1 || mode > 3 || !m_pLogo) return;
    m_sizeMode = mode;
    // A logo animation with fewer frames than modes keeps the frame it is on.
    const int frames = m_pLogo->GetFrameCount();
    int w = 160, h = 120;
    if (mode == 1) {
        m_pLogo->SeekFrame(0, 1, 1);
    } else if (mode == 2) {
        if (frames > 1) m_pLogo->SeekFrame(1, 1, 1);
        w = 120, h = 90;
    } else {
        if (frames > 2) m_pLogo->SeekFrame(2, 1, 1);
        w = 46, h = 46;
    }
    // Runs after m_sizeMode is set, because the mode picks the face file.
    Relayout();
    const IntQuad& b = m_layout.border;
    // The panel is sized from the inside out: mode 2 with a border of 10, 8, 10, 47 gives 140 x
    // 145.
    SetSize(b.a + b.c + w, b.b + b.d + h);
    // Entering or leaving mode 3 hides or restores the buttons and the canvas host.
    UpdateCameraButtons();
}

int uiVideoPanel::SetFaceFrame(int sizeCode, const char* file)
{
    const int index = FaceIndex(sizeCode);
    if (index < 0) return 0;
    // The server names the file: nothing outside the resource directory.
    if (file && *file && !IsContainedEntryName(file)) return 0;
    // A null or empty file clears the entry, and Relayout then falls back to the logo.
    m_faceFrames[index] = file ? file : "";
    Relayout();
    return 1;
}

// The animation is used only while the current size has no face file.
int uiVideoPanel::SetLogo(const char* animation, int frame)
{
    m_logo = animation ? animation : "";
    m_logoFrame = frame;
    Relayout();
    return 1;
}

// A face file for the current size comes first. If it cannot be loaded, the logo control shows and
// the m_logo animation is not tried; that animation is used only when there is no file.
void uiVideoPanel::Relayout()
{
    if (!m_pFace || !m_pLogo) return;
    // Modes 1, 2 and 3 use size codes 8, 4 and 2; a file stored under code 1 is kept but not
    // picked here. These codes always have an index, so FaceIndex needs no test.
    const int code = m_sizeMode == 1 ? 8 : m_sizeMode == 2 ? 4 : 2;
    const std::string& file = m_faceFrames[FaceIndex(code)];
    // Logo and face picture exclude each other. ShowFace has the last word, since a running video
    // hides the face as well.
    auto showFace = [&](bool face) {
        m_pLogo->Show(face ? 0 : 1);
        m_bFacePicture = face ? 1 : 0;
        ShowFace();
    };
    if (!file.empty()) {
        // The name is made of size and account number alone: account 123 in mode 1 gives
        // "Video.Face_Big_123", whichever file it comes from.
        char name[64];
        std::snprintf(name, sizeof name, code == 8 ? "Video.Face_Big_%d" : code == 4 ? "Video.Face_Normal_%d" : "Video.Face_Small_%d",
                      static_cast<int>(m_accountNumber));
        char path[MAX_PATH_CHARS] = {};
        MakeFullPath(file.c_str(), path);
        (void)RemoveResource(RESOURCE_TEXTURE, name); // a face of an earlier reply goes
        // The texture is loaded under the name before the face asks for it by that name; an empty
        // path stops the chain at the start.
        const bool shown = path[0] && LoadResourceFromFile(RESOURCE_TEXTURE, name, path, 0) && m_pFace->SetTexture(name);
        showFace(shown);
        if (shown) ApplyLayout();
        return;
    }
    showFace(!m_logo.empty() && m_pFace->SetAnimationFrame(m_logo.c_str(), m_logoFrame));
    ApplyLayout();
}

void uiVideoPanel::ApplyPlacement(const VideoPlacement& placement, int frameworkWidth)
{
    // Size mode 0 leaves the choice to the width: 1,100 pixels gives mode 2. The size is settled
    // before the position is set.
    SetSizeMode(placement.sizeMode ? placement.sizeMode : ChooseVideoSizeMode(frameworkWidth));
    Show(placement.visible);
    SetVideoVisible(placement.videoVisible);
    SetAbsPosition(placement.x, placement.y);
    BringToFront();
}

// [SECTION] Buttons

void uiVideoPanel::ShowButton(int index, bool shown, bool enabled)
{
    uiButton* b = m_pButtons[index];
    if (!b) return;
    b->Show(shown ? 1 : 0);
    // A hidden button is never left enabled, whatever the caller asks.
    b->Enable(shown && enabled ? 1 : 0);
}

void uiVideoPanel::ShowFace()
{
    // The face is drawn above the canvas: while the video shows it steps
    // aside, and comes back when the video stops (the logo lies below the
    // canvas and needs nothing).
    if (!m_pFace) return;
    // A visible host is not enough: with m_bVideoVisible off the quad inside is hidden, so the
    // face may show.
    const bool video = m_pHost && m_pHost->IsVisible() && m_bVideoVisible;
    m_pFace->Show(m_bFacePicture && !video ? 1 : 0);
}

// Works out the camera buttons and the host from the size mode, the camera byte and the closed
// flag. It can be called at any time, also during the build, and keeps no state of its own.
void uiVideoPanel::UpdateCameraButtons()
{
    if (!m_pButtons[BUTTON_PHOTO] || !m_pHost) return;
    const bool photo = m_layout.showPhoto;
    // The smallest size shows neither video nor media buttons. The loop covers the audio pair too,
    // so returning before UpdateAudioButtons loses nothing. The Prop button is not touched.
    if (m_sizeMode == 3) {
        m_pHost->Show(0);
        ShowFace();
        for (int i : {BUTTON_CLOSE, BUTTON_OPEN, BUTTON_PHOTO, BUTTON_AUDIO_CLOSE, BUTTON_AUDIO_OPEN})
            ShowButton(i, false, false);
        return;
    }
    // The stream is known to run but was closed on this panel, so only reopening is offered.
    if (m_cameraByte == 1 && m_bCameraClosed) {
        m_pHost->Show(0);
        ShowButton(BUTTON_CLOSE, false, false);
        ShowButton(BUTTON_OPEN, true, true);
        ShowButton(BUTTON_PHOTO, false, false);
    } else if (m_cameraByte == 1) {
        m_pHost->Show(1);
        ShowButton(BUTTON_CLOSE, true, true);
        ShowButton(BUTTON_OPEN, false, false);
        // The layout decides whether Photo is seen, the video's visibility whether it can be
        // clicked.
        ShowButton(BUTTON_PHOTO, photo, m_bVideoVisible != 0);
    } else {
        // No running video: only the own camera can be opened from here.
        m_pHost->Show(0);
        ShowButton(BUTTON_PHOTO, photo, false);
        ShowButton(BUTTON_CLOSE, false, false);
        // On another user's panel Open is still shown, but disabled.
        ShowButton(BUTTON_OPEN, true, m_bOwn != 0);
    }
    // Must follow the host's Show calls, because ShowFace reads the host's visibility.
    ShowFace();
    UpdateAudioButtons();
}

void uiVideoPanel::UpdateAudioButtons()
{
    if (!m_pButtons[BUTTON_AUDIO_CLOSE]) return;
    if (m_sizeMode == 3) {
        ShowButton(BUTTON_AUDIO_CLOSE, false, false);
        ShowButton(BUTTON_AUDIO_OPEN, false, false);
        return;
    }
    const bool enabled = m_bAudioEnabled != 0;
    // Exactly one of the pair is shown: Close while the microphone is open, Open while it is
    // closed. m_bAudioEnabled only decides whether that one can be clicked.
    ShowButton(BUTTON_AUDIO_CLOSE, !m_bMicrophoneClosed, enabled);
    ShowButton(BUTTON_AUDIO_OPEN, m_bMicrophoneClosed != 0, enabled);
}

void uiVideoPanel::EnableAudioButtons(int on)
{
    // Kept, so that the buttons' table does not enable them again.
    m_bAudioEnabled = on ? 1 : 0;
    // Only the visible one of the pair is enabled, which keeps the rule of ShowButton.
    for (int i : {BUTTON_AUDIO_CLOSE, BUTTON_AUDIO_OPEN})
        if (m_pButtons[i]) m_pButtons[i]->Enable(m_bAudioEnabled && m_pButtons[i]->IsVisible());
}

// Lasts only until the next UpdateCameraButtons for the camera and audio buttons; the panel shows
// Prop only in OnInitialize, so that one stays hidden.
void uiVideoPanel::HideButtons()
{
    for (int i = 0; i < BUTTON_COUNT; ++i) ShowButton(i, false, false);
}

int uiVideoPanel::OnEvent(GUI* sender, int code, plat::WPARAM, plat::LPARAM)
{
    int index = -1;
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (sender && sender == m_pButtons[i]) index = i;
    // A null or foreign sender leaves the index at -1 and is dropped before the pointer is used.
    // Events from a hidden button are ignored.
    if (index < 0 || !sender->IsVisible()) return 0;
    if (code == EV_MOUSE_ENTER) {
        SendEvent(EV_VIDEO_BUTTON_HINT, reinterpret_cast<plat::WPARAM>(sender), index);
    } else if (code == EV_MOUSE_LEAVE) {
        SendEvent(EV_VIDEO_BUTTON_UNHINT, 0, 0);
    } else if (code == EV_BUTTON_CLICK && kButtonCodes[index] != 0) {
        // The panel does not act on the click itself: it hands over the code with the player's
        // ids.
        FrameworkServices* services = nullptr;
        if (GetFrameworkServices(&services) == 0 && services)
            (void)services->OnVideoPanelButton(kButtonCodes[index], m_accountNumber, m_areaId); // the panel answers 0 anyway
    }
    return 0;
}

// The 1 says that the code is known, not that the SDK accepted the request.
int uiVideoPanel::RunButtonCode(int code)
{
    switch (code) {
    case CODE_OPEN_CAMERA: OpenCamera(); return 1;
    case CODE_CLOSE_CAMERA: CloseCamera(); return 1;
    case CODE_OPEN_MICROPHONE: OpenMicrophone(); return 1;
    case CODE_CLOSE_MICROPHONE: CloseMicrophone(); return 1;
    case CODE_SNAPSHOT: TakeSnapshot(); return 1;
    default: return 0;
    }
}

// [SECTION] Media

int uiVideoPanel::Update(float dt)
{
    // Media user id 0 means that none is set yet; the meter then keeps its level. Without a client
    // the level drops to 0.
    if (m_mediaUserId != 0 && m_pVoice) {
        MediaClient* client = GetMediaClient();
        double level = client ? client->GetSpeakLevel(m_mediaUserId) : 0;
        // Lifts quiet voices on the meter: 30 becomes 60 and 49 becomes 98, while 50 and above
        // stay as they are.
        if (level < 50) level *= 2;
        m_pVoice->SetLevel(level);
    }
    return GUI::Update(dt);
}

void uiVideoPanel::TellGame()
{
    if (m_pGame)
        (void)m_pGame->OnMediaState(m_accountNumber, m_areaId, static_cast<uint8_t>(m_cameraByte),
                                    m_bCameraClosed); // the game's answer is not used
}

void uiVideoPanel::SetVideoVisible(int on)
{
    uiVideoCanvas* canvas = GetCanvas();
    // Without a canvas the choice is not stored either, so m_bVideoVisible keeps matching what the
    // canvas was last told.
    if (!canvas) return;
    m_bVideoVisible = on ? 1 : 0;
    canvas->SetVideoVisible(m_bVideoVisible);
    if (m_pButtons[BUTTON_PHOTO]) m_pButtons[BUTTON_PHOTO]->Enable(m_bVideoVisible);
    ShowFace();
}

void uiVideoPanel::OpenCamera()
{
    uiVideoCanvas* canvas = GetCanvas();
    if (!canvas) return;
    (void)canvas->OpenCamera(m_mediaUserId); // a refusal is logged by the canvas
    // Follows the request, not the SDK's answer. The camera byte is left alone: if it is 0, the
    // table goes on offering Open until OnVideoStarted or OnCameraState sets it.
    m_bCameraClosed = 0;
    UpdateCameraButtons();
    TellGame();
}

void uiVideoPanel::CloseCamera()
{
    uiVideoCanvas* canvas = GetCanvas();
    if (!canvas) return;
    (void)canvas->CloseCamera(m_mediaUserId); // closing what is closed changes nothing
    // The camera byte stays as it was; when it is 1, the table hides the host and offers Open.
    m_bCameraClosed = 1;
    UpdateCameraButtons();
    TellGame();
}

void uiVideoPanel::OpenMicrophone()
{
    uiVideoCanvas* canvas = GetCanvas();
    if (!canvas) return;
    (void)canvas->OpenMicrophone(m_mediaUserId); // a refusal is logged by the canvas
    // Only the audio buttons depend on this flag, and the game area is not told of microphone
    // changes.
    m_bMicrophoneClosed = 0;
    UpdateAudioButtons();
}

void uiVideoPanel::CloseMicrophone()
{
    uiVideoCanvas* canvas = GetCanvas();
    if (!canvas) return;
    (void)canvas->CloseMicrophone(m_mediaUserId); // as for the camera
    m_bMicrophoneClosed = 1;
    UpdateAudioButtons();
}

void uiVideoPanel::TakeSnapshot()
{
    uiVideoCanvas* canvas = GetCanvas();
    if (!canvas) return;
    char folder[MAX_PATH_CHARS] = {};
    MakeFullPath("SnapShot", folder);
    // The folder is created only when the attribute query finds nothing under that path.
    if (plat::GetFileAttributesA(folder) == plat::INVALID_FILE_ATTRIBUTES)
        (void)plat::CreateDirectoryA(folder, nullptr); // a folder that cannot be made fails the snapshot itself
    (void)canvas->SnapShot(); // the file arrives as 3031, or not at all
}

// The camera byte turns 1 only if the canvas really shows the user; the buttons are brought up to
// date either way. m_bCameraClosed is not reset, so a camera closed on this panel keeps its video
// hidden.
int uiVideoPanel::OnVideoStarted(int mediaUserId)
{
    uiVideoCanvas* canvas = GetCanvas();
    const int shown = canvas ? canvas->ShowUser(mediaUserId) : 0;
    if (shown) {
        m_cameraByte = 1;
        m_videoSeen = 1;
    }
    UpdateCameraButtons();
    UpdateAudioButtons();
    // ShowUser has given the canvas the slot's size, so the parts are laid out once more after it.
    ApplyLayout();
    return shown;
}

void uiVideoPanel::OnCameraState(int state)
{
    uiVideoCanvas* canvas = GetCanvas();
    if (!canvas) return;
    if (state == 2) {
        // The second 1 makes the canvas bind its kept user's texture again; in the call for any
        // other state that argument has no effect.
        canvas->SetCameraState(1, 1);
        m_cameraByte = 1;
    } else {
        canvas->SetCameraState(0, 1);
        m_cameraByte = 0;
    }
    UpdateCameraButtons();
    // The game is told last, when the byte and the buttons already show the new state.
    TellGame();
}
