// The local game server's settings: its INI file ("Server.ini" by default)
// and the command line over it. The packet key and IV sit in section
// "NETWORK" under the client's own key names, so one writer serves both
// files; they are never logged or printed.
//
//   [NETWORK] PacketKey, PacketIV, Port, LoginValue, ClientVersion, IdleSeconds
//   [TABLE]   PersonChair, ComputersOnly, Games, Seed, ThinkMs, TurnSeconds,
//             RoarSeconds, BaseScore, TrustAllowance, NextGameMs, StartCountdown
#pragma once

#include <cstdint>
#include <string>

#include "tools/server/HostileActs.h"
#include "tools/server/Table.h"

struct ServerSettings
{
    uint16_t port = 0;             // 0: any free port
    int32_t loginValue = 0;        // what the launch record must carry; 0 admits any
    int32_t clientVersion = 120090702; // the game's id; 0 admits any
    int idleSeconds = 180;         // a link that says nothing this long is dropped
    int personChair = 0;           // the chair of the one person
    bool computersOnly = false;    // four computers, clients only look on
    int games = 0;                 // with computers only: stop after so many (0: never)
    int startCountdown = 0;        // seconds of 1033 before a game (0: none sent)
    // The media server named to every client in framework message 15, its
    // room the table's; an empty host names none (no audio or video chat).
    std::string mediaHost;
    uint16_t mediaPort = 0;
    TableSettings table;
    HostileSettings hostile;       // none unless asked for
};

// Reads the file over the defaults and makes its key and IV the packet
// settings in force; false when it cannot be read or holds no valid key
// and IV. A missing key keeps its default.
[[nodiscard]] bool LoadServerSettings(const char* iniPath, ServerSettings& out);

// A fresh session: a new random packet key and IV written into the client's
// settings (clientConfig, section "NETWORK") and into the server's (with the
// login value and port 0), every other key of both files kept. False with a
// message in error when a file cannot be written; the values never appear
// in the message.
[[nodiscard]] bool WriteSession(const char* clientConfig, const char* serverSettings, int32_t loginValue,
                                std::string& error);

// Options over the settings: --settings FILE (read first), --port N,
// --login-value N, --chair N, --computers-only, --games N, --seed N,
// --think-ms N, --turn-seconds N, --start-countdown N, --media HOST:PORT
// (a host of at most 31 characters, a port from 1); the hostile mode
// --hostile ACT, --hostile-at STEP, --stall-ms N (HostileActs.h names
// them). False with a message in error for anything else.
[[nodiscard]] bool ParseServerOptions(int argc, char** argv, ServerSettings& out, std::string& error);
