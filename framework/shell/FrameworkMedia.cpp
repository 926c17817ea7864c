// The Framework's audio and video chat: the media client's messages 3024 to
// 3033, framework message 16 both ways, the face frames, and the video
// panels' operations, which go to the media layer's FrameworkMedia (none
// without it: no panels, nothing to log in with).
#include "framework/shell/Framework.h"

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "framework/net/CommandRecords.h"
#include "framework/net/PacketStream.h"
#include "framework/shell/FrameworkMessages.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/MediaWindow.h"
#include "framework/shell/Player.h"

namespace {

// Framework message 16 to the server: own area id, own account number, the
// media user id and one byte 0.
constexpr int kPlayerMediaLength = 13;

// The face-frame size codes, largest first, as they are asked for.
constexpr int kFaceFrameSizeCodes[] = {8, 4, 2, 1};

} // namespace

// [SECTION] The media client's messages

void Framework::OnMediaMessage(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    const int w = static_cast<int>(wparam), l = static_cast<int>(lparam);
    FrameworkMedia* media = m_pMedia.get();
    switch (msg) {
    case 3024: // connect result
        if (w) {
            LogPrintf(LOG_INFO, "连接服务器成功...");
            (void)LogHostAddresses(); // only for the log
            if (media)
                (void)media->Login(m_media.user, m_media.password, 0); // the answer comes as 3026
        } else {
            LogPrintf(LOG_INFO, "2连接服务器%s:%d失败...", m_media.address, m_media.port);
        }
        break;
    case 3025: LogPrintf(LOG_INFO, "网络连接已关闭（断开）"); break;
    case 3026: { // login result
        if (l != 0) {
            LogPrintf(LOG_INFO, "登录服务器失败，出错代码为： %d", l);
            break;
        }
        LogPrintf(LOG_INFO, "登录服务器成功，自己的用户编号为：%d", w);
        std::uint8_t record[kPlayerMediaLength] = {};
        const std::uint32_t ids[3] = {m_launchRecord.GetAreaId(), m_launchRecord.GetAccountNumber(),
                                      static_cast<std::uint32_t>(w)};
        std::memcpy(record, ids, sizeof ids); // little-endian, as on the wire
        (void)SendGameToServer(FM_MEDIA_ID, record, kPlayerMediaLength); // a closed link sends nothing
        if (media) {
            (void)media->EnterRoom(m_media.room, nullptr, 0); // the answer comes as a notification
            media->EnumerateDevices();
        }
        break;
    }
    case 3027:
        if (media)
            media->OnCameraState(w, l);
        break;
    case 3030:
        if (media)
            media->OnFirstFrame(w);
        break;
    case 3031: { // the path is this message's copy: taken, so freed, here
        const std::string path = TakeMediaPath(lparam);
        if (!path.empty())
            SaveSnapshot(path.c_str());
        break;
    }
    case 3032: (void)TakeMediaPath(lparam); break; // recordings stay where they are
    case 3033:
        if (media)
            media->OnNoAudioData(w);
        break;
    default: break; // 3028 and 3029: nothing
    }
}

// [SECTION] Message 16 and the face frames

void Framework::OnMediaId(uint32_t accountNumber, uint32_t areaId, int32_t mediaUserId)
{
    CreateVideoPanel(accountNumber, areaId);
    Player* player = nullptr;
    if (m_pMedia && GetPlayer(accountNumber, areaId, &player) && player)
        m_pMedia->SetMediaUserId(accountNumber, areaId, player->GetNickname(), mediaUserId);
    LayoutVideoPanels();
    RequestFaceFrames(areaId, accountNumber);
}

void Framework::RequestFaceFrames(uint32_t areaId, uint32_t accountNumber)
{
    for (int code : kFaceFrameSizeCodes)
        (void)SendFaceFrameRequest(areaId, accountNumber, code); // a closed link sends nothing
}

void Framework::OnPacketRspPlayerFaceFrame(const void* payload, int length)
{
    PacketStream ps;
    ps.InitRead(payload, static_cast<size_t>(length));
    FaceFrameReply reply;
    ReadFaceFrameReply(ps, reply); // a record that does not decode drops the packet
    GameViewBase* game = GetGameArea();
    if (game && game->OnBeforeMediaMessage())
        return;
    if (m_pMedia)
        m_pMedia->SetFaceFrame(reply.accountNumber, reply.areaId, reply.sizeCode, reply.name);
}

// [SECTION] The video panels

void Framework::CreateVideoPanel(uint32_t accountNumber, uint32_t areaId)
{
    if (m_pMedia)
        m_pMedia->CreateVideoPanel(accountNumber, areaId);
}

void Framework::RemoveVideoPanel(uint32_t accountNumber, uint32_t areaId)
{
    if (m_pMedia)
        m_pMedia->RemoveVideoPanel(accountNumber, areaId);
}

void Framework::LayoutVideoPanels()
{
    if (m_pMedia)
        m_pMedia->LayoutVideoPanels();
}

void Framework::RelayoutVideoPanels() { LayoutVideoPanels(); }

uiVideoPanel* Framework::FindVideoPanel(uint32_t accountNumber, uint32_t areaId) const
{
    return m_pMedia ? m_pMedia->FindVideoPanel(accountNumber, areaId) : nullptr;
}

uiVideoPanel* Framework::FindVideoPanelByMediaId(int mediaUserId) const
{
    return m_pMedia ? m_pMedia->FindVideoPanelByMediaId(mediaUserId) : nullptr;
}

uiVideoPanel* Framework::GetVideoPanel(uint32_t accountNumber, uint32_t areaId)
{
    return FindVideoPanel(accountNumber, areaId);
}

int Framework::SetVideoPanelName(uint32_t accountNumber, uint32_t areaId, const std::string& name, int colour)
{
    return m_pMedia ? m_pMedia->SetVideoPanelName(accountNumber, areaId, name, colour) : 0;
}

int Framework::SetVideoPanelLogo(uint32_t accountNumber, uint32_t areaId, const std::string& resource, int value)
{
    return m_pMedia ? m_pMedia->SetVideoPanelLogo(accountNumber, areaId, resource, value) : 0;
}

int Framework::OnVideoPanelButton(int button, uint32_t accountNumber, uint32_t areaId)
{
    return m_pMedia ? m_pMedia->OnVideoPanelButton(button, accountNumber, areaId) : 0;
}

void Framework::HideVideoPanelButtons()
{
    if (m_pMedia)
        m_pMedia->HideVideoPanelButtons();
}
