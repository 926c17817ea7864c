// The Framework's props, popup and notice commands: the request for the own
// props with its repeat, the uses of props, and the server's replies.
#include "framework/shell/Framework.h"

#include <string>

#include "framework/net/PacketStream.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/GameViewBase.h"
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

// FIXME: without the item view and the props store these change nothing yet.
int Framework::UseProps(int, int, std::uint32_t, std::uint32_t, const char*) { return 0; }
void Framework::OnPacketRespVipKickUser(const void*, int) {}
void Framework::OnPacketRespPlayerPropsData(const void*, int) {}
void Framework::OnPacketRespUseProps(const void*, int) {}
void Framework::OnPacketRptAttUpdate(const void*, int) {}
void Framework::OnPacketOtherTimeProps(const void*, int) {}
