// The Framework's chat: lines sent as chat records (command 107) or through
// the word filter as framework message 1, received chat records, the
// private-chat target and its label, and the title bar's maximised state.
#include "framework/shell/Framework.h"

#include <cstring>
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/shell/ConfigNode.h"
#include "framework/shell/FrameworkConfig.h"
#include "framework/shell/FrameworkMessages.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/PageAddress.h"
#include "framework/shell/Player.h"
#include "framework/shell/TextCut.h"
#include "framework/shell/uiTitleBarPanel.h"

namespace {

// Limits handed to FormatCut for the prefix in front of a chat line, so a long nickname cannot
// stretch it without bound.
constexpr std::size_t kMaxEchoPrefix = 63;
constexpr std::size_t kMaxReceivedPrefix = 127;

// Needs room of at least 1 and always writes the closing zero. With a room of 64, 63 bytes fit
// whole, while 70 bytes are cut to 63 and field[63] becomes 0. The cut counts bytes and may split
// a two-byte character, so the callers shorten the text to whole characters first.
void CopyText(char* field, std::size_t room, const std::string& text)
{
    const std::size_t n = text.size() < room ? text.size() : room - 1;
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

} // namespace

// Answers 1 to go on and 0 to drop the line. Both send methods call it before they build, echo or
// send anything, so a refused line leaves no trace beyond the system message. The room's mode is
// checked first; the game is asked only after that, and a negative answer from it is a veto.
// Without a game view the line passes.
int Framework::RefuseChatOrAskGame(int colour, const char* text)
{
    if (RoomModeForbidsChat(GetRoomMode())) {
        (void)ShowSystemMessage(static_cast<int>(kRefusedLineColour), "【系统消息】:本房间模式为禁聊模式！");
        return 0;
    }
    if (GameViewBase* game = GetGameArea())
        if (game->OnBeforeSendChat(colour, text) < 0)
            return 0;
    return 1;
}

// Resolves the stored target afresh on each call, so a target who has left the room yields null
// and the line goes out as public. The own user never counts as a target; with a null own that
// comparison excludes nobody.
Player* Framework::GetChatTargetPlayer(const Player* own)
{
    Player* target = nullptr;
    if (!GetPlayer(m_chatTarget.accountNumber, m_chatTarget.areaId, &target) || !target || target == own)
        return nullptr;
    return target;
}

int Framework::SendChat(int colour, const char* text)
{
    if (!RefuseChatOrAskGame(colour, text))
        return 0;
    Player* own = nullptr;
    if (!GetOwnPlayer(&own) || !own)
        return 1; // nothing to send without the own user
    // Zeroed first, so the bytes behind the copied text are 0 and not leftovers of the stack.
    ChatRecord record{};
    record.colour = static_cast<std::uint32_t>(colour);
    CopyText(record.text, sizeof record.text, CutToWholeCharacters(text, kChatTextLimit));
    // The ids in an outgoing record depend on its kind: a private one names the receiver, a public
    // one the sender. The echo shows record.text, the line as cut for sending, and it stays on
    // screen even if the send then fails.
    if (Player* target = GetChatTargetPlayer(own)) {
        record.kind = 0; // private
        record.areaId = target->GetAreaId();
        record.accountNumber = target->GetAccountId();
        // The sender sees his private line at once; the server sends it only
        // to the target.
        const std::string prefix = FormatCut(kMaxEchoPrefix, "你对%s说:", target->GetNickname());
        (void)ShowChatMessage(colour, record.text, 0, prefix.c_str());
    } else {
        record.kind = 1; // public, with the own ids
        record.areaId = own->GetAreaId();
        record.accountNumber = own->GetAccountId();
    }
    return SendChatPacket(record) > 0 ? 1 : 0;
}

// Unlike SendChat it sends no private record: a target only changes the wording of the header, and
// no target id is set in the message.
int Framework::SendFilteredChat(int colour, const char* text)
{
    if (!RefuseChatOrAskGame(colour, text))
        return 0;
    Player* own = nullptr;
    if (!GetOwnPlayer(&own) || !own)
        return 1;
    FilteredChatMsg msg{};
    msg.colour = colour;
    const Player* target = GetChatTargetPlayer(own);
    const std::string header =
        target ? FormatCut(FilteredChatMsg::kMaxHeader, "%s对%s说", own->GetNickname(), target->GetNickname())
               : FormatCut(FilteredChatMsg::kMaxHeader, "%s说", own->GetNickname());
    CopyText(msg.header, sizeof msg.header, header);
    // The filter works on the full text and the cut comes afterwards, so the length limit holds
    // for what the replacements produced.
    std::string filtered = text ? text : "";
    (void)m_wordFilter.Apply(filtered, "*", true); // the count is not needed
    CopyText(msg.text, sizeof msg.text, CutToWholeCharacters(filtered.c_str(), FilteredChatMsg::kMaxText));
    std::uint8_t data[FilteredChatMsg::kLength];
    (void)EncodeFixed(msg, data); // writes kLength bytes
    // As command 107: the send's answer.
    return SendGameToServer(FilteredChatMsg::kId, data, FilteredChatMsg::kLength) > 0 ? 1 : 0;
}

int Framework::SendChatPacket(const ChatRecord& record)
{
    return SendChatMessage(record.kind, record.colour, record.areaId, record.accountNumber, record.text);
}

// For a received record both ids are looked up as the sender's, for private lines too, although
// SendChat fills a private record with the receiver's.
void Framework::OnChatMessage(const ChatRecord& record)
{
    Player* sender = nullptr;
    if (!GetPlayer(record.accountNumber, record.areaId, &sender) || !sender)
        return; // from nobody in the room
    // Kind 0 reads as said to you, kind 1 as said to the room; a record of another kind is dropped
    // without a word.
    const char* format = record.kind == 0 ? "%s对你说:" : record.kind == 1 ? "%s说:" : nullptr;
    if (!format)
        return;
    (void)ShowChatMessage(static_cast<int>(record.colour), record.text, 0,
                          FormatCut(kMaxReceivedPrefix, format, sender->GetNickname()).c_str());
}

int Framework::SetChatTarget(std::uint32_t accountNumber, std::uint32_t areaId)
{
    GUI* found = m_lpFWPanel
                     ? m_lpFWPanel->FindChild(MatchByKindAndKeyword(CK_TEXT_CTRL, 544, "KW_CHAT_PANEL_TEXT_CHAT_TO"))
                     : nullptr;
    // The class is checked at run time before the static_cast, since the search matches by kind
    // and keyword and returns a plain GUI.
    auto* label = found && found->IsKindOf(&uiTextCtrl::kClass) ? static_cast<uiTextCtrl*>(found) : nullptr;
    if (!label)
        return 1; // no label, no target
    // Stored before the lookup below, because GetChatTargetPlayer reads m_chatTarget.
    m_chatTarget = UserId{accountNumber, areaId};
    Player* own = nullptr;
    (void)GetOwnPlayer(&own);
    Player* target = GetChatTargetPlayer(own);
    GameViewBase* game = GetGameArea();
    std::string text;
    std::string fromGame;
    // A label from the game wins, even when the target is not a player in the room. Otherwise
    // "To:" and the nickname are shown, which needs both a found target and a game view; in the
    // remaining cases the label ends up empty.
    const bool gameLabel = game && game->GetChatTargetLabel(accountNumber, areaId, &fromGame) != 0;
    if (gameLabel)
        text = fromGame;
    else if (target && game)
        text = std::string("To:") + target->GetNickname();
    label->ClearText();
    (void)label->SetText(text.c_str(), 0); // an empty label stays empty
    return 1;
}

int Framework::IsMaximized()
{
    // Without a panel or a title bar the answer is 0, as for a window that is not maximised.
    uiTitleBarPanel* title = m_lpFWPanel ? m_lpFWPanel->GetTitleBar() : nullptr;
    return title ? title->IsMaximized() : 0;
}

void Framework::SetTitleBarMaximized(int on)
{
    if (uiTitleBarPanel* title = m_lpFWPanel ? m_lpFWPanel->GetTitleBar() : nullptr)
        (void)title->SetMaximized(on); // answers 1
}

int Framework::LoadWordFilter(const char* path) { return m_wordFilter.Load(path) ? 1 : 0; }

int Framework::NavigateHtmlView(int id, const std::string& keyword, const std::string& url)
{
    // The server names the page: only web pages are shown, and a refused
    // address is not kept in the layout either.
    if (!CheckPageAddress(url.c_str()))
        return 0;
    // The first search also matches by id; only if it finds nothing does the second one run with
    // the default flags.
    ConfigMatch match = MatchByKindAndKeyword(CK_HTML_VIEW, id, keyword.c_str());
    match.flags |= ConfigMatch::BY_ID;
    ConfigNode* node = FindConfigNodeInGroup(match);
    if (!node)
        node = FindConfigNodeInGroup(MatchByKindAndKeyword(CK_HTML_VIEW, id, keyword.c_str()));
    GUI* control = FindControl(ControlKey{"HtmlView", id, keyword});
    auto* config = dynamic_cast<HtmlViewConfig*>(node);
    if (!config || !control)
        return 0;
    // Written only once both the layout node and the live control are found, so a failed call
    // changes neither. The result does not depend on Navigate: 1 means the address was stored.
    config->url = url;
    if (auto* view = dynamic_cast<WebPageView*>(control))
        (void)view->Navigate(url.c_str()); // checked above
    return 1;
}
