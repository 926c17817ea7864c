// The Framework's services to the game, in slot order, and the control
// notifications of the framework's own controls.
//
// Chat sending, the chat target, the title bar's state and the HTML views'
// addresses are in FrameworkChat.cpp.
//
// The video panels' operations are in FrameworkMedia.cpp.
#include "framework/shell/Framework.h"

#include <string>

#include "engine/gui/GuiEvents.h"
#include "framework/shell/ConfigNode.h"
#include "framework/shell/FrameworkConfig.h"
#include "framework/shell/FrameworkMessages.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/Player.h"
#include "framework/shell/uiEmoteDlg.h"
#include "framework/shell/ShellEvents.h"
#include "framework/shell/TextCut.h"
#include "platform/Window.h"

namespace {

void ClearOut(Player** out)
{
    if (out)
        *out = nullptr;
}

// Shows popup in front at the framework's lower right (230 from the right
// edge, 20 from the bottom) as the kernel's popup, so a press elsewhere
// hides it.
void ShowPopupAtCorner(GUI* framework, GUI* popup)
{
    popup->BringToFront();
    popup->SetPosition(framework->GetWidth() - popup->GetWidth() - 230,
                       framework->GetHeight() - popup->GetHeight() - 20);
    popup->Show(1);
    popup->SetRole(ROLE_POPUP);
}

} // namespace

int Framework::SendGameMessage(std::uint16_t id, const void* data, int size)
{
    // The size is checked whole: a negative one must never reach the copy.
    if (id <= 1024 || !data || size < 1 || size > kMaxGameMessageSize)
        return 0;
    return SendGameToServer(id, data, size);
}

int Framework::OnControlNotify(int code, int wparam, int lparam, ControlKey key)
{
    if (GameViewBase* game = GetGameArea()) {
        if (game->OnControlNotify(code, wparam, lparam, key))
            return 0; // the game handled it (for the close button: refused)
    }
    const int kind = ControlKindFromName(key.typeName.c_str());
    if (code == EV_BUTTON_CLICK && kind == CK_BUTTON) {
        const std::string& keyword = key.keyword;
        if (keyword == "KW_TITLE_BAR_BTN_RESTORE") {
            SetTitleBarMaximized(0);
        } else if (keyword == "KW_TITLE_BAR_BTN_MAXIMIZE") {
            SetTitleBarMaximized(1);
        } else if (keyword == "KW_TITLE_BAR_BTN_MINIMIZE") {
            (void)MinimizeWindow();
        } else if (keyword == "KW_ITEM_VIEW_BTN_UPDATE") {
            RequestPropsData();
        } else if (keyword == "KW_CHAT_PANEL_BTN_SEND") {
            if (m_lpFWPanel) {
                const char* text = m_lpFWPanel->TakeChatEditText();
                if (text && *text) {
                    // An edit node: EditCtrlConfig.
                    const ConfigNode* node =
                        FindConfigNodeInGroup(MatchByKindAndKeyword(CK_EDIT_CTRL, 542, "KW_CHAT_PANEL_EDIT_CTRL"));
                    const int colour = node ? static_cast<const EditCtrlConfig*>(node)->chatColor : -1;
                    (void)SendChat(colour, text); // a refused line is simply not sent
                }
                (void)m_lpFWPanel->SetChatEditText(nullptr);
            }
        } else if (keyword == "KW_CHAT_PANEL_BTN_FACE" || keyword == "KW_CHAT_PANEL_BTN_EMOTE") {
            const bool face = keyword == "KW_CHAT_PANEL_BTN_FACE";
            GUI* popup = face ? m_pFacePanel : static_cast<GUI*>(m_pEmoteDlg);
            if (popup && popup->IsVisible()) {
                popup->Show(0);
            } else if (popup && FindControl(ControlKey{"Button", face ? 545 : 546, keyword})) {
                if (!face)
                    ChooseQuickPhraseTable();
                ShowPopupAtCorner(this, popup);
            }
        }
        // The close button and every other keyword: nothing more.
    } else if (code == EV_EDIT_ENTER && kind == CK_EDIT_CTRL && key.keyword == "KW_CHAT_PANEL_EDIT_CTRL") {
        // Enter in the chat edit is the send button, offered to the game too.
        (void)OnControlNotify(EV_BUTTON_CLICK, 0, 0, ControlKey{"Button", 543, "KW_CHAT_PANEL_BTN_SEND"});
    }
    return 1;
}

int Framework::ShowSystemMessage(int colour, const char* text)
{
    if (GameViewBase* game = GetGameArea()) {
        if (game->FilterChatLine(colour, text))
            return 0;
    }
    if (m_lpFWPanel)
        m_lpFWPanel->AppendChatText(text, static_cast<std::uint32_t>(colour));
    return 1;
}

int Framework::ShowChatMessage(int colour, const char* text, int prefixColour, const char* prefix)
{
    if (GameViewBase* game = GetGameArea()) {
        if (game->FilterChatLine(colour, text))
            return 0;
    }
    if (m_lpFWPanel)
        m_lpFWPanel->AppendChatTextWithPrefix(text, static_cast<std::uint32_t>(colour), prefix,
                                              static_cast<std::uint32_t>(prefixColour));
    return 1;
}

int Framework::FindMatchingPlayer(int kind, int chair, int extra, Player** out)
{
    ClearOut(out);
    GameViewBase* game = GetGameArea();
    for (const auto& [key, player] : m_players) {
        if (!game || game->MatchPlayer(kind, chair, extra, player.get()) == 0) {
            *out = player.get();
            return 1;
        }
    }
    return 0;
}

int Framework::GetPlayer(std::uint32_t accountNumber, std::uint32_t areaId, Player** out)
{
    *out = FindPlayer(accountNumber, areaId);
    return *out ? 1 : 0;
}

int Framework::GetOwnPlayer(Player** out)
{
    std::uint32_t own[2];
    if (!GetOwnUserId(own)) {
        ClearOut(out);
        return 0;
    }
    return GetPlayer(own[0], own[1], out);
}

int Framework::GetPlayerByChair(int chair, Player** out)
{
    ClearOut(out);
    for (const auto& [key, player] : m_players) {
        // Chairs compare as the record's 16 bits.
        if (player->GetChair() == static_cast<std::int16_t>(chair) &&
            player->GetStatus() != Player::kStatusLookerOn) {
            *out = player.get();
            return 1;
        }
    }
    return 0;
}

int Framework::GetOwnUserId(std::uint32_t out[2])
{
    out[0] = m_launchRecord.GetAccountNumber();
    out[1] = m_launchRecord.GetAreaId();
    return out[0] != 0 || out[1] != 0;
}

int Framework::GetUserIdByChair(int chair, std::uint32_t out[2])
{
    Player* player = nullptr;
    if (!GetPlayerByChair(chair, &player))
        return 0;
    out[0] = player->GetAccountId();
    out[1] = player->GetAreaId();
    return out[0] != 0 || out[1] != 0;
}

int Framework::SendReady()
{
    m_readySeconds = 0;
    plat::KillTimer(GetWindowHandle(), FRAMEWORK_TIMER_READY);
    UserValueMsg ready{m_launchRecord.GetAreaId(), m_launchRecord.GetAccountNumber(), 0};
    std::uint8_t record[FixedLength<UserValueMsg>()];
    (void)SendGameToServer(FM_USER_READY, record, EncodeFixed(ready, record)); // senders never check
    return 1;
}

int Framework::SetCountdown(int id, int seconds)
{
    if (seconds == 0) {
        auto it = m_countdowns.find(id);
        if (it == m_countdowns.end())
            return 0;
        it->second.active = 0; // erased at the next tick
        return 1;
    }
    m_countdowns[id] = Countdown{seconds, 1};
    return 1;
}

int Framework::GetCountdown(int id, int* seconds)
{
    auto it = m_countdowns.find(id);
    if (it == m_countdowns.end() || !it->second.active)
        return 0;
    if (seconds)
        *seconds = it->second.seconds;
    return 1;
}

int Framework::Close(int seconds)
{
    if (seconds != 0) {
        (void)StartAutoClose(seconds); // refused in room mode 300
        return 1;
    }
    Leave();
    plat::PostQuitMessage(0);
    return 1;
}

int Framework::GetConfigGroupId() { return ::GetConfigGroupId(); }

int Framework::SwitchConfigGroup(int id)
{
    if (id == ::GetConfigGroupId() || !m_lpFWPanel)
        return 0;
    m_switchGroupId = id;
    m_switchPending = 1;
    return 1;
}

GUI* Framework::FindControl(ControlKey key)
{
    if (!m_lpFWPanel)
        return nullptr;
    ConfigMatch match;
    match.flags = ConfigMatch::BY_KIND | ConfigMatch::BY_ID | ConfigMatch::BY_KEYWORD;
    match.kind = ControlKindFromName(key.typeName.c_str());
    match.id = key.id;
    match.keyword = key.keyword;
    if (GUI* found = m_lpFWPanel->FindChild(match))
        return found;
    match.flags = ConfigMatch::BY_KIND | ConfigMatch::BY_KEYWORD;
    return m_lpFWPanel->FindChild(match);
}

int Framework::SendPairNotice(std::uint16_t id, std::uint32_t accountNumberA, std::uint32_t areaIdA,
                              std::uint32_t accountNumberB, std::uint32_t areaIdB, int first, int second)
{
    if (!FindPlayer(accountNumberA, areaIdA) || !FindPlayer(accountNumberB, areaIdB))
        return 0;
    // User b's ids, then user a's, then the two values.
    const PairNoticeMsg m{areaIdB, accountNumberB, areaIdA, accountNumberA, first, second};
    std::uint8_t record[FixedLength<PairNoticeMsg>()];
    (void)SendGameToServer(id, record, EncodeFixed(m, record)); // senders never check
    return 1;
}

int Framework::SendNotice12(std::uint32_t accountNumberA, std::uint32_t areaIdA, std::uint32_t accountNumberB,
                            std::uint32_t areaIdB, int first, int second)
{
    return SendPairNotice(FM_NOTICE_12, accountNumberA, areaIdA, accountNumberB, areaIdB, first, second);
}

int Framework::SendNotice13(std::uint32_t accountNumberA, std::uint32_t areaIdA, std::uint32_t accountNumberB,
                            std::uint32_t areaIdB, int first, int second)
{
    return SendPairNotice(FM_NOTICE_13, accountNumberA, areaIdA, accountNumberB, areaIdB, first, second);
}

int Framework::SendNotice14(int first, int second)
{
    const ValuePairMsg m{first, second};
    std::uint8_t record[FixedLength<ValuePairMsg>()];
    (void)SendGameToServer(FM_NOTICE_14, record, EncodeFixed(m, record));
    return 1;
}

int Framework::GetRoomFlag() { return m_roomFlag; }

int Framework::ShowQuickPhrase(std::uint32_t accountNumber, std::uint32_t areaId, int table, int index)
{
    if (!m_pEmoteDlg)
        return 0;
    const QuickPhrase phrase = m_pEmoteDlg->GetPhrase(table, index);
    // A missing effect plays nothing; a phrase without one asks for none.
    if (phrase.ogg_res[0])
        (void)PlayEffect(phrase.ogg_res, 100, 0, 1.0f, 0); // the channel is not kept
    Player* player = nullptr;
    if (!GetPlayer(accountNumber, areaId, &player) || !player)
        return 0;
    // At most 127 and 31 bytes, cut between characters.
    const std::string text = CutToWholeCharacters(phrase.say, 127);
    const std::string prefix = FormatCut(31, "%s说:", player->GetNickname());
    return ShowChatMessage(static_cast<int>(0xFF015778u), text.c_str(), 0, prefix.c_str());
}

void Framework::ChooseQuickPhraseTable()
{
    // By the own player's sex: dialect first, then Mandarin; without phrases
    // for him (or without him) the current table stays. The page is shown
    // again either way.
    Player* own = nullptr;
    if (GetOwnPlayer(&own) && own) {
        const int dialect = own->IsMale() ? 0 : 1;
        if (m_pEmoteDlg->GetPhraseCount(dialect) > 0)
            (void)m_pEmoteDlg->SetTable(dialect);
        else if (m_pEmoteDlg->GetPhraseCount(dialect + 2) > 0)
            (void)m_pEmoteDlg->SetTable(dialect + 2);
    }
    (void)m_pEmoteDlg->SetTable(m_pEmoteDlg->GetTable());
    m_pEmoteDlg->ShowPage();
}

int Framework::GetRoomMode() { return static_cast<std::int16_t>(m_roomInfo.mode); } // an i16 on the wire
