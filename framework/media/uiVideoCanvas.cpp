// The video canvas: binding a user's texture, the caption, the redraw rate
// and the requests to the SDK.
#include "framework/media/uiVideoCanvas.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/gui/uiQuadCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/media/MediaClient.h"
#include "platform/Threads.h"

// Binds one media user's slot texture to a child quad and asks for redraws at a limited rate.
// ShowUser looks up the slot, gives the quad and the canvas its size and records the user; from
// then on Update compares the slot's texture with the quad's before it schedules a redraw. The
// camera, microphone and snapshot calls pass straight to the media client, whose 0 for success
// becomes 1 here.
KV_DEFINE_RUNTIME_CLASS(uiVideoCanvas, GUI);

uiVideoCanvas::uiVideoCanvas() = default;
uiVideoCanvas::~uiVideoCanvas() = default;

int uiVideoCanvas::OnInitialize(int w, int h)
{
    auto caption = std::make_unique<uiTextCtrl>();
    if (!caption->Create("uiQuadCtrl", 1, 1, nullptr, 0)) return 0;
    caption->SetAutoSize(1);
    caption->SetTextColor(0xFFFFFFFFu);
    caption->Show(0);
    // The unique_ptr gives up the control only after AppendChild has accepted it, so a refused one
    // is still freed on return.
    if (!AppendChild(caption.get(), 0, -12)) return 0;
    m_pCaption = caption.release();

    auto quad = std::make_unique<uiQuadCtrl>();
    if (!quad->Create("uiQuadCtrl", w, h, nullptr, 0)) return 0;
    quad->Enable(0); // no hit testing
    quad->Show(m_bVideoVisible);
    if (!AppendChild(quad.get(), 0, 0)) return 0;
    m_pQuad = quad.release();
    m_rate = kRate;
    m_interval = kIntervalMs;
    return 1;
}

void uiVideoCanvas::ShowQuad()
{
    if (m_pQuad) m_pQuad->Show(m_bVideoVisible);
}

// Both failure returns come before m_userId and m_bound are written, so a failed call leaves the
// canvas following the user it had.
int uiVideoCanvas::ShowUser(int user)
{
    MediaClient* client = GetMediaClient();
    TextureRegion slot{};
    if (!client || !client->GetSlotRegion(user, &slot)) return 0;
    if (!m_pQuad || !m_pQuad->SetRegionValues(slot.texture, 0, 0, slot.width, slot.height, 255)) {
        if (m_pCaption) m_pCaption->SetText("无效视频", 0);
        Invalidate(nullptr, 1);
        return 0;
    }
    m_pQuad->SetSize(slot.width, slot.height);
    if (m_pCaption) {
        // -1 names oneself before the login as after it: the caption is red
        // only for the own id given as a number.
        m_pCaption->SetTextColor(user != -1 && user == client->GetOwnUserId() ? 0xFFFF0000u : 0xFFFFFFFFu);
        std::string name;
        const unsigned id = static_cast<unsigned>(user);
        if (client->GetUserName(user, &name))
            m_pCaption->SetTextF("%d.%d.%d.%d", static_cast<int>((id >> 24) & 0xFF), static_cast<int>((id >> 16) & 0xFF),
                                 static_cast<int>((id >> 8) & 0xFF), static_cast<int>(id & 0xFF));
        else
            m_pCaption->SetTextF("FPS: %d DELAY:%d", m_rate, static_cast<int>(m_interval));
    }
    m_userId = user;
    // Until the first success m_userId is only its initial 0, which FollowSlot must not look up.
    m_bound = true;
    ShowQuad();
    return SetSize(slot.width, slot.height);
}

void uiVideoCanvas::SetCameraState(int on, int refresh)
{
    if (!on) {
        ShowQuad();
        if (m_pCaption) m_pCaption->SetText("视频已关闭", 0);
    } else if (refresh) {
        ShowUser(m_userId);
    } else {
        ShowQuad();
    }
}

void uiVideoCanvas::SetVideoVisible(int on)
{
    m_bVideoVisible = on ? 1 : 0;
    ShowQuad();
}

// Texture 0 stands for "no slot" here, whether the client or the slot is gone. A quad without a
// region is left alone, so only ShowUser can bind it.
void uiVideoCanvas::FollowSlot()
{
    const TextureRegion* shown = m_pQuad ? m_pQuad->GetRegion() : nullptr;
    if (!m_bound || !shown) return;
    TextureRegion slot{};
    MediaClient* client = GetMediaClient();
    if (!client || !client->GetSlotRegion(m_userId, &slot)) slot.texture = 0;
    if (slot.texture == shown->texture) return;
    // The size is read before the region changes and set again after, so a swapped texture does
    // not alter the quad's size.
    const int w = m_pQuad->GetWidth(), h = m_pQuad->GetHeight();
    if (slot.texture)
        m_pQuad->SetRegionValues(slot.texture, 0, 0, slot.width, slot.height, 255);
    else
        m_pQuad->SetRegion(nullptr);
    m_pQuad->SetSize(w, h);
    Invalidate(nullptr, 1);
}

int uiVideoCanvas::Update(float dt)
{
    // Comes first, so that the test below sees the region as it is after a released slot was let
    // go.
    FollowSlot();
    if (m_pQuad && m_pQuad->IsVisible() && m_pQuad->GetRegion()) {
        // The signed difference from m_due survives the wrap of the 32-bit tick count: now 0x10
        // against due 0xFFFFFFF0 gives 32, which is due.
        const plat::DWORD now = plat::GetTickCount();
        // The next redraw is one interval after this one: a due tick that
        // only moved on by an interval would stay behind a clock that
        // started long ago and let every frame redraw.
        if (!m_redrawn || static_cast<int32_t>(now - m_due) > 0) {
            m_due = now + m_interval;
            // The first redraw ignores m_due: against its initial 0, a tick count above 0x7FFFFFFF
            // would be negative and not count as due.
            m_redrawn = true;
            Invalidate(nullptr, 1);
        }
    }
    return GUI::Update(dt);
}

int uiVideoCanvas::OpenCamera(int user)
{
    MediaClient* client = GetMediaClient();
    if (!client) return 0;
    if (client->UserCameraControl(user, 1) == 0) return 1;
    LogPrintf(LOG_INFO, "打开%d视频失败", user);
    return 0;
}

// Unlike a failed open, a refused close is not logged.
int uiVideoCanvas::CloseCamera(int user)
{
    MediaClient* client = GetMediaClient();
    return client && client->UserCameraControl(user, 0) == 0 ? 1 : 0;
}

int uiVideoCanvas::OpenMicrophone(int user)
{
    MediaClient* client = GetMediaClient();
    if (!client) return 0;
    if (client->UserSpeakControl(user, 1) == 0) return 1;
    LogPrintf(LOG_INFO, "音频打开失败");
    return 0;
}

int uiVideoCanvas::CloseMicrophone(int user)
{
    MediaClient* client = GetMediaClient();
    return client && client->UserSpeakControl(user, 0) == 0 ? 1 : 0;
}

int uiVideoCanvas::SnapShot()
{
    MediaClient* client = GetMediaClient();
    return client && client->SnapShot(m_userId) == 0 ? 1 : 0;
}
