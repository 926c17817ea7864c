// The voice meter, the face picture and the canvas host.
#include "framework/media/uiVideoParts.h"

#include <memory>

#include "engine/gui/ControlKit.h"
#include "engine/render/Texture.h"
#include "framework/media/MediaClient.h"
#include "framework/media/uiClippedImage.h"
#include "framework/media/uiVideoCanvas.h"

// Builds three small controls out of child controls: a bar whose width follows a level, a centred
// picture and a centred canvas. OnInitialize creates the children, hands them to the parent
// through AdoptChild and keeps plain pointers to them; it answers 0 as soon as one step fails.
// Until it has run, the level, picture and centring calls find a null pointer and change nothing.
// Centring is worked out again after a resize and after a new picture, and for the canvas on every
// update too.
KV_DEFINE_RUNTIME_CLASS(uiVoicePanel, GUI);
KV_DEFINE_RUNTIME_CLASS(uiVideoFace, GUI);
KV_DEFINE_RUNTIME_CLASS(uiVideoCanvasHost, GUI);

// [voice meter] ----------------------------------------------------------------

uiVoicePanel::uiVoicePanel() = default;
uiVoicePanel::~uiVoicePanel() = default;

int uiVoicePanel::OnInitialize(int, int)
{
    // The unique_ptr owns the control until AdoptChild takes it, so an early return frees a bar
    // that failed to load.
    auto bar = std::make_unique<uiClippedImage>();
    if (bar->FromAnimation("VoicePanel", "Video.VoicePanel", 0, 0, nullptr, 0) != 1) return 0;
    bar->Enable(0);
    m_pBar = AdoptChild(this, std::move(bar), 1, 1);
    if (!m_pBar) return 0;
    auto back = std::make_unique<GUI>();
    if (back->FromAnimation("VoicePanel", "Video.VoicePanelBack", 0, 0, nullptr, 0) != 1) return 0;
    back->Enable(0);
    m_pBack = AdoptChild(this, std::move(back), 0, 0);
    if (!m_pBack) return 0;
    // Read before the bar shrinks to 1 pixel in the next step; taken afterwards, the full width
    // would be 1 and SetLevel could no longer scale.
    m_fullWidth = m_pBar->GetWidth();
    m_pBar->SetSize(1, m_pBar->GetHeight());
    SetSize(m_pBack->GetWidth(), m_pBack->GetHeight());
    return 1;
}

void uiVoicePanel::SetLevel(double level)
{
    if (!m_pBar) return;
    if (level > 0) {
        // The cast drops the fraction: with a full width of 130, level 25 gives 32.5 and so 32
        // pixels. Levels above 100 are not clamped here.
        const int w = static_cast<int>(level * 0.01 * m_fullWidth);
        if (w > 0) m_pBar->SetSize(w, m_pBar->GetHeight());
        m_pBar->Show(1);
    } else {
        m_pBar->Show(0);
    }
}

// [face] ----------------------------------------------------------------------

uiVideoFace::uiVideoFace() = default;
uiVideoFace::~uiVideoFace() = default;

int uiVideoFace::OnInitialize(int, int)
{
    auto inner = std::make_unique<GUI>();
    if (inner->Create("VideoFace", 1, 1, nullptr, 0) != 1) return 0;
    m_pInner = AdoptChild(this, std::move(inner), 0, 0);
    return m_pInner ? 1 : 0;
}

void uiVideoFace::Centre()
{
    // Half the spare space goes on each side, in whole pixels: a face 100 wide with a picture 41
    // wide puts it at x = 29. A picture larger than the face gets a negative position and sticks
    // out evenly on both sides.
    if (m_pInner) m_pInner->SetPosition((GetWidth() - m_pInner->GetWidth()) / 2, (GetHeight() - m_pInner->GetHeight()) / 2);
}

void uiVideoFace::OnSized(int, int) { Centre(); }

int uiVideoFace::SetTexture(const char* resource)
{
    if (!m_pInner) return 0;
    // The old picture is detached first, so when the attach fails the method answers 0 and the old
    // one is not put back.
    m_pInner->DetachResource();
    if (!m_pInner->AttachTexture(resource, 0, 0, 0, 0, 0, 0, 255, 0, 1)) return 0;
    Centre();
    m_pInner->Invalidate(nullptr, 0);
    return 1;
}

int uiVideoFace::SetAnimationFrame(const char* animation, int frame)
{
    if (!m_pInner) return 0;
    m_pInner->DetachResource();
    if (!m_pInner->AttachAnimation(animation, 0, 0, 0)) return 0;
    if (frame >= 0 && frame < m_pInner->GetFrameCount()) m_pInner->SeekFrame(frame, 1, 1);
    // A frame outside the range is not sought, and the size then comes from frame 0. The size must
    // be set before Centre, which reads it.
    if (const TextureRegion* region = m_pInner->GetFrameRegion(frame >= 0 && frame < m_pInner->GetFrameCount() ? frame : 0))
        m_pInner->SetSize(region->width, region->height);
    Centre();
    m_pInner->Invalidate(nullptr, 0);
    return 1;
}

// [canvas host] ---------------------------------------------------------------

uiVideoCanvasHost::uiVideoCanvasHost() = default;
uiVideoCanvasHost::~uiVideoCanvasHost() = default;

int uiVideoCanvasHost::OnInitialize(int, int)
{
    MediaClient* client = GetMediaClient();
    // A missing client and a client that makes no canvas both end as a null pointer here, and the
    // build fails with 0.
    std::unique_ptr<uiVideoCanvas> canvas(client ? client->CreateCanvas() : nullptr);
    if (!canvas) return 0;
    canvas->Enable(0);
    m_pCanvas = AdoptChild(this, std::move(canvas), 0, 0);
    if (!m_pCanvas) return 0;
    Centre();
    return 1;
}

void uiVideoCanvasHost::Centre()
{
    if (m_pCanvas)
        m_pCanvas->SetPosition((GetWidth() - m_pCanvas->GetWidth()) / 2, (GetHeight() - m_pCanvas->GetHeight()) / 2);
}

void uiVideoCanvasHost::OnSized(int, int) { Centre(); }

int uiVideoCanvasHost::Update(float dt)
{
    Centre(); // the canvas takes the video's size when it shows a user
    return GUI::Update(dt);
}

int uiVideoCanvasHost::Draw(int x, int y, int w, int h) { return DrawClipped(this, x, y, w, h, true); }
