// The Framework's props, popup and notice commands: the request for the own
// props with its repeat, the uses of props, and the server's replies.
#include "framework/shell/Framework.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "framework/net/CommandRecords.h"
#include "framework/net/PacketStream.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/Player.h"
#include "framework/shell/TextCut.h"
#include "framework/shell/uiItemViewPanel.h"
#include "platform/Threads.h"

namespace {

// An unanswered props request is sent again after this.
constexpr std::uint32_t kPropsRequestMs = 30000;
// The popup's two texts joined are shown within this many bytes.
constexpr size_t kPopupLineBytes = 259;
// The prop id that asks the target to leave the table.
constexpr int kAskToLeaveProp = 1024;
// What the use's frame holds of its text: 520 bytes less the header, the
// prop id, the value, the long prefix and the closing word. A longer text
// would not fit, and nothing would be sent.
constexpr size_t kUsePropsTextRoom = 501;

} // namespace

void Framework::RequestPropsData()
{
    (void)SendRequestPropsData(); // an unsent request is repeated like an unanswered one
    m_propsTimeout.Start(plat::GetTickCount(), kPropsRequestMs);
    m_propsRequested = 1;
}

void Framework::OnPacketPopupMsgBox(const void* payload, int length)
{
    PacketStream ps;
    ps.InitRead(payload, static_cast<size_t>(length));
    PopupMessage popup;
    ReadPopupMessage(ps, popup); // a record that does not decode drops the packet
    // Cut between characters.
    const std::string line = CutToWholeCharacters((std::string(popup.text1) + popup.text2).c_str(), kPopupLineBytes);
    (void)ShowSystemMessage(static_cast<int>(kSystemLineRed), line.c_str()); // the game may hide it
}

void Framework::OnPacketHintUseProps(const void* payload, int length)
{
    PacketStream ps;
    ps.InitRead(payload, static_cast<size_t>(length));
    HintUseProps notice;
    ReadHintUseProps(ps, notice);
    if (GameViewBase* game = GetGameArea())
        (void)game->OnPropUsed(notice.giverAreaId, notice.giverAccountNumber, notice.receiverAreaId,
                               notice.receiverAccountNumber, notice.propId, notice.value, notice.text);
}

void Framework::OnPacketRptAttUpdate(const void* payload, int length)
{
    PacketStream ps;
    ps.InitRead(payload, static_cast<size_t>(length));
    AttributeUpdate update;
    ReadAttributeUpdate(ps, update);
    m_userProps.UpdatePartial(update); // under the user the record names
    RefreshOwnProps();
}

void Framework::OnPacketOtherTimeProps(const void* payload, int length)
{
    PacketStream ps;
    ps.InitRead(payload, static_cast<size_t>(length));
    TimedProps timed;
    ReadTimedProps(ps, timed);
    m_userProps.UpdateExtended(timed);
    RefreshOwnProps();
}

void Framework::RefreshOwnProps()
{
    Player* own = nullptr;
    uiItemViewPanel* view = m_lpFWPanel ? m_lpFWPanel->GetItemView() : nullptr;
    std::uint32_t user[2] = {0, 0};
    if (!view || !GetOwnPlayer(&own) || !own || !GetOwnUserId(user))
        return;
    // A user without a record changes nothing.
    (void)view->GetLibrary().SetOwnPropsFromUser(m_userProps.Find(UserId{user[0], user[1]}));
}

int Framework::UseProps(int propId, int value, std::uint32_t areaId, std::uint32_t accountNumber, const char* text)
{
    if (!m_lpFWPanel || !m_lpFWPanel->GetItemView())
        return 0;
    if (GetRestrictedRoomFlag()) {
        (void)ShowSystemMessage(static_cast<int>(kRefusedLineColour), "【系统消息】:本房间模式禁止使用道具！");
        return 0;
    }
    if (propId == kAskToLeaveProp)
        return SendVipKickUser(areaId, accountNumber) > 0 ? 1 : 0;
    std::string said;
    if (text && *text) {
        said = CutToWholeCharacters(text, kUsePropsTextRoom);
    } else {
        char ids[64];
        std::snprintf(ids, sizeof ids, "areaid=%d;numid=%d;", static_cast<int>(areaId), static_cast<int>(accountNumber));
        said = ids;
    }
    return SendUseProps(propId, value, said.c_str()) > 0 ? 1 : 0;
}

void Framework::OnPacketRespVipKickUser(const void* payload, int length)
{
    if (!m_lpFWPanel || !m_lpFWPanel->GetItemView())
        return;
    // At least one byte, not read further: an empty reply fails to decode.
    PacketStream ps;
    ps.InitRead(payload, static_cast<size_t>(length));
    std::uint8_t first = 0;
    ps.ReadU8(first);
}

void Framework::OnPacketRespPlayerPropsData(const void* payload, int length)
{
    uiItemViewPanel* view = m_lpFWPanel ? m_lpFWPanel->GetItemView() : nullptr;
    if (!view)
        return; // the request stays open and goes again
    PacketStream ps;
    ps.InitRead(payload, static_cast<size_t>(length));
    PropsData data;
    ReadPropsData(ps, data);
    m_propsRequested = 0;
    LogPrintf(LOG_INFO, "元宝:");
    (void)view->GetLibrary().SetOwnProps(&data);
    std::uint32_t user[2] = {0, 0};
    Player* own = nullptr;
    if (GetOwnUserId(user) && GetPlayer(user[0], user[1], &own) && own)
        m_userProps.Update(user[1], user[0], data);
    RefreshOwnProps();
}

void Framework::OnPacketRespUseProps(const void* payload, int length)
{
    if (!m_lpFWPanel || !m_lpFWPanel->GetItemView())
        return;
    PacketStream ps;
    ps.InitRead(payload, static_cast<size_t>(length));
    UsePropsReply reply;
    ReadUsePropsReply(ps, reply);
    if (reply.result != 0)
        return; // a refused use shows nothing
    std::uint32_t user[2] = {0, 0};
    Player* own = nullptr;
    if (!GetOwnUserId(user) || !GetPlayer(user[0], user[1], &own) || !own)
        return;
    m_userProps.Consume(UserId{user[0], user[1]}, reply);
    RefreshOwnProps();
}
