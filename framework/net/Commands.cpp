// Trace names and frame rooms of the commands.
#include "framework/net/Commands.h"

// Maps a command number to its trace name, and the null default doubles as the receive filter:
// DispatchPacket drops a packet without a name before it reaches the handler switch. A newly
// handled command therefore needs a case here as well as one there.
const char* CommandTraceName(uint16_t command)
{
    switch (command)
    {
    case CMDT_ENCRYPTVER: return "[TRY]Protocol::V10::CMDT_ENCRYPTVER";
    case CMDT_CHECKACT: return "[TRY]Protocol::V10::CMDT_CHECKACT";
    case CMDT_RESPKEY: return "[TRY]Protocol::V10::Encrypt::CMDT_RESPKEY";
    case CMDT_POPUPMSGBOX: return "[TRY]Protocol::V10::CMDT_POPUPMSGBOX";
    case CMDT_BATCHPROTOCOL: return "[TRY]Protocol::V10::CMDT_BATCHPROTOCOL";
    case CMDT_CHATMSG: return "[TRY]Protocol::V10::CMDT_CHATMSG";
    case CMDT_RESPCHECKCLIENTVER: return "[TRY]Protocol::V10::CMDT_RESPCHECKCLIENTVER";
    case CMDT_RESPVIPKICKUSER: return "[TRY]Protocol::V10::Game::RoomClient::CMDT_RESPVIPKICKUSER";
    case CMDT_RESPPLAYERPROPSDATA: return "[TRY]Protocol::V10::Game::RoomClient::CMDT_RESPPLAYERPROPSDATA";
    case CMDT_RESPUSEPROPS: return "[TRY]Protocol::V10::Game::RoomClient::CMDT_RESPUSEPROPS";
    case CMDT_RPTATTUPDATE: return "[TRY]Protocol::V10::Game::RoomClient::CMDT_RPTATTUPDATE";
    case CMDT_OTHERTIMEPROPS: return "[TRY]Protocol::V10::Game::RoomClient::CMDT_OTHERTIMEPROPS";
    case CMDT_HINTUSEPROPS: return "[TRY]Protocol::V10::Game::RoomClient::CMDT_HINTUSEPROPS";
    case CMDT_RESP_PLAYERCONNECT: return "[TRY]Protocol::V10::Game::GameClient::CMDT_RESP_PLAYERCONNECT";
    case CMDT_GAME_TOCLIENT: return "[TRY]Protocol::V10::Game::GameClient::CMDT_GAME_TOCLIENT";
    case CMDT_GAME_RSPPLAYERFACE_FRAME:
        return "[TRY]Protocol::V10::Game::Game_Room_Stream::CMDT_GAME_RSPPLAYERFACE_FRAME";
    default: return nullptr;
    }
}

// Each figure counts the 4 header bytes, so SendPacket gives the record writer 4 bytes less.
// CMDT_CHECKACT has 6: the header and one 16-bit minute count. The 4 of CMDT_REQKEY and
// CMDT_PLAYERLEAVE leaves no payload at all. The default 0 is below the header size, which makes
// SendPacket refuse the command, so a new sender needs its case here first.
size_t CommandFrameRoom(uint16_t command)
{
    switch (command)
    {
    case CMDT_ENCRYPTVER:
    case CMDT_CHECKCLIENTVER:
    case CMDT_PLAYERPROPSDATA: return 8;
    case CMDT_CHECKACT: return 6;
    case CMDT_REQKEY:
    case CMDT_PLAYERLEAVE: return 4;
    case CMDT_PLAYERCONNECT: return 48;
    case CMDT_GAME_REQPLAYERFACE_FRAME: return 16;
    // 4 header bytes, up to kMaxGameMessageData (3072) bytes of data, and 4 more for the rest of
    // the record.
    case CMDT_GAME_TOSERVER: return 3080;
    case CMDT_VIPKICKUSER: return 272;
    case CMDT_USEPROPS: return 520;
    case CMDT_CHATMSG: return 524;
    default: return 0;
    }
}
