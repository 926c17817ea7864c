// The Framework's props, popup and notice commands: the request for the own
// props with its repeat, the uses of props, and the server's replies.
#include "framework/shell/Framework.h"

#include <string>

#include "framework/net/CommandRecords.h"
#include "framework/net/PacketStream.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/Player.h"
#include "framework/shell/uiItemViewPanel.h"
#include "platform/Threads.h"

namespace {

// An unanswered props request is sent again after this.
constexpr std::uint32_t kPropsRequestMs = 30000;
// The popup's two texts joined are shown within this many bytes.
constexpr size_t kPopupLineBytes = 259;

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
    std::string line = std::string(popup.text1) + popup.text2;
    if (line.size() > kPopupLineBytes)
        line.resize(kPopupLineBytes);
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

// FIXME: without the props-data and use-props replies these change nothing
// yet.
int Framework::UseProps(int, int, std::uint32_t, std::uint32_t, const char*) { return 0; }
void Framework::OnPacketRespVipKickUser(const void*, int) {}
void Framework::OnPacketRespPlayerPropsData(const void*, int) {}
void Framework::OnPacketRespUseProps(const void*, int) {}
