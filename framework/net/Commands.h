// The commands of the game-server protocol: their numbers, the names the
// dispatcher traces, and the largest frame the client sends for each.
#pragma once

#include <cstddef>
#include <cstdint>

enum Command : uint16_t
{
    CMDT_ENCRYPTVER = 1,
    CMDT_CHECKACT = 2,
    CMDT_REQKEY = 11,
    CMDT_RESPKEY = 12,
    CMDT_POPUPMSGBOX = 101,
    CMDT_BATCHPROTOCOL = 106,
    CMDT_CHATMSG = 107,
    CMDT_CHECKCLIENTVER = 113,
    CMDT_RESPCHECKCLIENTVER = 114,
    CMDT_VIPKICKUSER = 11039,
    CMDT_RESPVIPKICKUSER = 11040,
    CMDT_PLAYERPROPSDATA = 11050,
    CMDT_RESPPLAYERPROPSDATA = 11051,
    CMDT_USEPROPS = 11052,
    CMDT_RESPUSEPROPS = 11053,
    CMDT_RPTATTUPDATE = 11054,
    CMDT_OTHERTIMEPROPS = 11055,
    CMDT_HINTUSEPROPS = 11056,
    CMDT_PLAYERCONNECT = 11100,
    CMDT_PLAYERLEAVE = 11101,
    CMDT_RESP_PLAYERCONNECT = 11103,
    CMDT_GAME_TOCLIENT = 11200,
    CMDT_GAME_TOSERVER = 11201,
    CMDT_GAME_REQPLAYERFACE_FRAME = 11258,
    CMDT_GAME_RSPPLAYERFACE_FRAME = 11259,
};

// Frame layout: 16-bit payload length, 16-bit command, payload.
inline constexpr size_t kFrameHeaderSize = 4;
// The largest payload a received frame may carry.
inline constexpr size_t kMaxReceivedPayload = 16384;
// The data of one game-carrying record.
inline constexpr size_t kMaxGameMessageData = 3072;

// "[TRY]" and the qualified protocol name of a command the client handles
// or traces, or null for a command it drops.
const char* CommandTraceName(uint16_t command);

// The largest frame, header included, that the client sends for a command;
// 0 for a command the client never sends.
size_t CommandFrameRoom(uint16_t command);
