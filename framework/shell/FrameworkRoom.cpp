// The framework messages and the room's users: the dispatcher of the
// server's framework messages, the players map and its updates, and the
// relays to the game area.
//
// A message is read only at its exact length (message 1: at least its
// head; 10 and 11: any length, they carry nothing); one of another length
// is dropped like an unknown id, before any field is read.
//
// The user list's steps reach the root panel's list and do nothing for a
// layout without one. The video panels' steps are in FrameworkMedia.cpp.
#include "framework/shell/Framework.h"

#include <cstring>
#include <new>

#include "engine/core/Log.h"
#include "engine/gui/uiEditCtrl.h"
#include "framework/shell/FrameworkMessages.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/MediaWindow.h"
#include "framework/shell/Player.h"
#include "framework/shell/uiUserList.h"

namespace {

// Process-wide: the user list and the props read it.
int g_restrictedRoom = 0;

// Copies text into field, cut to leave its terminator.
template <size_t N> void CopyCut(char (&field)[N], const char* text)
{
    const size_t n = strnlen(text, N - 1);
    std::memcpy(field, text, n);
    std::memset(field + n, 0, N - n);
}

} // namespace

int GetRestrictedRoomFlag() { return g_restrictedRoom; }

void Framework::SetRestrictedRoomFlag(int on) { g_restrictedRoom = on ? 1 : 0; }

Player* GetOwnPlayerGlobal()
{
    Player* own = nullptr;
    if (Framework* fw = Framework::GetCurrent())
        (void)fw->GetOwnPlayer(&own); // null when it is not in the room
    return own;
}

void Framework::PacketFromServer(uint16_t id, const void* data, uint16_t size)
{
    if (IsFrameworkMessageId(id)) {
        (void)DispatchFrameworkMessage(id, data, size);
        return;
    }
    if (GameViewBase* game = GetGameArea())
        (void)game->OnGameMessage(id, data, size); // the game's answer is not used
    else
        LogPrintf(LOG_INFO, "PacketFromServer => ID:%d, SIZE:%d", id, size);
}

int Framework::DispatchFrameworkMessage(uint16_t id, const void* data, uint16_t size)
{
    GameViewBase* game = GetGameArea();
    switch (id) {
    case FM_SYSTEM_NOTICE: {
        int32_t colour = 0;
        std::string text;
        if (DecodeSystemNotice(data, size, colour, text))
            (void)ShowSystemMessage(colour, text.c_str()); // the flags have no effect
        break;
    }
    case FM_ROOM_INFO: {
        RoomInfoMsg m;
        if (DecodeFixed(data, size, m))
            OnRoomInfo(m);
        break;
    }
    case FM_COLUMNS: {
        ColumnsMsg m;
        if (DecodeColumns(data, size, m))
            SetUserListColumns(m.ids, m.widths, m.count);
        break;
    }
    case FM_USER_RECORD: {
        UserRecordMsg m;
        if (DecodeFixed(data, size, m))
            OnUserRecord(m.bytes);
        break;
    }
    case FM_USER_STATE: {
        UserStateMsg m;
        if (DecodeFixed(data, size, m)) {
            uint32_t ids[2];
            std::memcpy(ids, m.bytes, sizeof ids); // area id, account number
            AddOrUpdatePlayer(ids[1], ids[0], nullptr, m.bytes);
        }
        break;
    }
    case FM_USER_SIT: {
        UserValueMsg m;
        if (DecodeFixed(data, size, m)) {
            LayoutVideoPanels();
            if (game)
                (void)game->OnUserState(m.accountNumber, m.areaId, m.value);
        }
        break;
    }
    case FM_USER_LEAVE: {
        UserValueMsg m;
        if (DecodeFixed(data, size, m))
            RemovePlayer(m.areaId, m.accountNumber, m.value);
        break;
    }
    case FM_USER_READY: {
        UserValueMsg m;
        if (DecodeFixed(data, size, m) && game)
            (void)game->OnUserReady(m.accountNumber, m.areaId, m.value);
        break;
    }
    case FM_USER_UPDATE: {
        UserUpdateMsg m;
        if (DecodeFixed(data, size, m) && game)
            (void)game->OnUserUpdate(m.accountNumber, m.areaId, m.a, m.b); // the value at +12 first
        break;
    }
    case FM_ROOM_FLAG_ON:
        m_roomFlag = 1;
        break;
    case FM_ROOM_FLAG_OFF:
        m_roomFlag = 0;
        break;
    case FM_NOTICE_12:
    case FM_NOTICE_13: {
        // Without data (or with any other length) nothing is relayed.
        PairNoticeMsg m;
        if (!DecodeFixed(data, size, m) || !game)
            break;
        if (id == FM_NOTICE_12)
            (void)game->OnServerNotice12(m.accountNumberA, m.areaIdA, m.accountNumberB, m.areaIdB,
                                         static_cast<uint32_t>(m.first), static_cast<uint32_t>(m.second));
        else
            (void)game->OnServerNotice13(m.accountNumberA, m.areaIdA, m.accountNumberB, m.areaIdB,
                                         static_cast<uint32_t>(m.first), static_cast<uint32_t>(m.second));
        break;
    }
    case FM_MEDIA_SERVER: {
        MediaServerMsg m;
        if (DecodeFixed(data, size, m))
            OnMediaServer(m);
        break;
    }
    case FM_MEDIA_ID: {
        UserValueMsg m;
        if (DecodeFixed(data, size, m))
            OnMediaId(m.accountNumber, m.areaId, m.value);
        break;
    }
    default:
        break; // every other id (14 among them): no handler, no log line
    }
    return 0;
}

void Framework::OnRoomInfo(const RoomInfoMsg& m)
{
    m_roomInfo.first = m.first;
    m_roomInfo.second = m.second;
    m_roomInfo.third = static_cast<std::uint16_t>(m.third);
    m_roomInfo.mode = static_cast<std::uint16_t>(m.roomMode);
    m_roomInfo.fifth = static_cast<std::uint16_t>(m.fifth);
    RequestPropsData();
    if (RoomModeForbidsChat(m.roomMode)) {
        GUI* edit = FindControl(ControlKey{"EditCtrl", 542, "KW_CHAT_PANEL_EDIT_CTRL"});
        if (edit && edit->IsKindOf(&uiEditCtrl::kClass))
            (void)static_cast<uiEditCtrl*>(edit)->SetReadOnly(1); // and stays so for the room's life
        SetRestrictedRoomFlag(1);
    } else {
        SetRestrictedRoomFlag(0);
    }
}

void Framework::OnUserRecord(const uint8_t* received)
{
    uint8_t record[Player::kUserRecordSize];
    std::memcpy(record, received, sizeof record);
    uint32_t ids[2];
    std::memcpy(ids, record, sizeof ids); // area id, account number
    if (GetRestrictedRoomFlag()) {
        uint32_t own[2] = {0, 0};
        (void)GetOwnUserId(own); // (0, 0) when the launch record has no user
        if (own[0] != ids[1] || own[1] != ids[0]) {
            int16_t status;
            std::memcpy(&status, record + Player::kStatus, sizeof status);
            char* nickname = reinterpret_cast<char*>(record + Player::kNickname);
            std::memset(nickname, 0, Player::kNicknameSize);
            const char* neutral = status == Player::kStatusLookerOn ? "旁观玩家" : "游戏玩家";
            std::memcpy(nickname, neutral, std::strlen(neutral));
        }
    }
    AddOrUpdatePlayer(ids[1], ids[0], record, nullptr);
}

void Framework::AddOrUpdatePlayer(uint32_t accountNumber, uint32_t areaId, const uint8_t* record,
                                  const uint8_t* state)
{
    const UserId key{accountNumber, areaId};
    auto it = m_players.find(key);
    if (it == m_players.end()) {
        std::unique_ptr<Player> made(new (std::nothrow) Player);
        if (!made)
            return; // the record is dropped
        it = m_players.emplace(key, std::move(made)).first;
    }
    Player* player = it->second.get();
    if (record)
        player->SetUserRecord(record);
    if (state)
        player->SetStateRecord(state);
    UpdateUserListRow(accountNumber, areaId, player);
    if (GameViewBase* game = GetGameArea())
        (void)game->OnUserInfo(accountNumber, areaId, 0);
    // The game may have changed the room meanwhile: look the player up again.
    Player* now = FindPlayer(accountNumber, areaId);
    if (now && now->GetStatus() != Player::kStatusLookerOn && !FindVideoPanel(accountNumber, areaId))
        CreateVideoPanel(accountNumber, areaId);
}

void Framework::RemovePlayer(uint32_t areaId, uint32_t accountNumber, int value)
{
    uint32_t own[2];
    if (!GetOwnUserId(own))
        return;
    GameViewBase* game = GetGameArea();
    if (own[0] != accountNumber || own[1] != areaId) {
        const UserId key{accountNumber, areaId};
        auto it = m_players.find(key);
        if (it != m_players.end() && it->second->GetStatus() != Player::kStatusLookerOn)
            RemoveVideoPanel(accountNumber, areaId);
        // The game is told while the player still exists.
        if (game)
            (void)game->OnUserLeave(accountNumber, areaId, value);
        UpdateUserListRow(accountNumber, areaId, nullptr);
        it = m_players.find(key); // the game may have changed the map
        if (it != m_players.end())
            m_players.erase(it);
        return;
    }
    // The own user left the table: everybody goes.
    for (auto& [key, player] : m_players) {
        if (player->GetStatus() != Player::kStatusLookerOn)
            RemoveVideoPanel(key.accountNumber, key.areaId);
        if (game)
            (void)game->OnUserLeave(key.accountNumber, key.areaId, value);
        UpdateUserListRow(key.accountNumber, key.areaId, nullptr);
    }
    ClearUserListRows();
    m_players.clear();
}

Player* Framework::FindPlayer(uint32_t accountNumber, uint32_t areaId) const
{
    auto it = m_players.find(UserId{accountNumber, areaId});
    return it == m_players.end() ? nullptr : it->second.get();
}

void Framework::OnMediaServer(const MediaServerMsg& m)
{
    // The password is a credential: it is stored, never logged.
    CopyCut(m_media.address, m.address);
    m_media.port = m.port;
    CopyCut(m_media.user, m.user);
    CopyCut(m_media.password, m.password);
    m_media.room = m.room;
    // A new client replaces any running one.
    if (!StartMediaWindow(GetWindowHandle())) {
        LogPrintf(LOG_INFO, "CreateMediaWindow fail!");
        return;
    }
    if (!ConnectMediaWindow(m_media.address, m_media.port))
        LogPrintf(LOG_INFO, "MediaWindowConnect fail!");
}

void Framework::SetUserListColumns(const uint8_t* ids, const int32_t* widths, int count)
{
    // The list holds a count above its 64 positions to 64 itself.
    if (uiUserList* list = m_lpFWPanel ? m_lpFWPanel->GetUserList() : nullptr)
        (void)list->SetColumnLayout(ids, widths, static_cast<uint8_t>(count)); // 0: count 0 keeps the header
}

void Framework::UpdateUserListRow(uint32_t accountNumber, uint32_t areaId, Player* player)
{
    if (uiUserList* list = m_lpFWPanel ? m_lpFWPanel->GetUserList() : nullptr)
        (void)list->UpdateUser(accountNumber, areaId, player); // 0: no row to remove
}

void Framework::ClearUserListRows()
{
    if (uiUserList* list = m_lpFWPanel ? m_lpFWPanel->GetUserList() : nullptr)
        (void)list->Clear(); // answers 1
}
