// Hostile behaviours of the local game server, for the client's fault
// suite: at a chosen step of a client's session the server turns on it.
// Most acts are bytes written at once (broken frames, garbage, bursts,
// records of the wrong size, texts without terminators, counts past their
// arrays); three change how the link is served from then on (one byte at a
// time, a stall longer than the keep-alive, the link dropped and every
// later connection refused). The server then checks that the client is
// still there (a probe it must answer) and ends the link, so that the
// client's automatic close runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/peer/ServerWire.h"

enum class HostileAct
{
    None,
    CloseMidFrame,    // a whole frame, then half of one, then the link ends
    Oversize,         // frames whose payload exceeds the client's 16,384 bytes
    Garbage,          // frames of random payloads for every command, then random bytes, then the end
    Trickle,          // everything from then on one byte at a time
    Burst,            // thousands of well-formed packets in one write
    GameLengths,      // every game message at wrong lengths, and broken carrying records
    FrameworkSizes,   // every framework message at wrong sizes
    Unterminated,     // texts that fill their fields, without terminators
    CountsPastArrays, // counts larger than the arrays behind them
    Stall,            // nothing read or written for longer than the keep-alive
    RefuseReconnect,  // the link ends and every later connection is refused
};

// Where in a session the act comes.
enum class HostileStep
{
    Connect,   // as soon as the connection is accepted
    Handshake, // once the packet key is sent
    Login,     // once the logged-in client has been shown the room
    Game,      // while a game runs at the table (the client logged in)
};

struct HostileSettings
{
    HostileAct act = HostileAct::None;
    HostileStep step = HostileStep::Login;
    int stallMs = 70000;  // longer than the client's 60-second keep-alive
    int burst = 5000;     // packets of a burst
    uint32_t seed = 1;    // of the random bytes
};

// The names the command-line options --hostile and --hostile-at take; the
// settings file has none ("close-mid-frame",
// "oversize", "garbage", "trickle", "burst", "game-lengths",
// "framework-sizes", "unterminated", "counts", "stall", "refuse-reconnect";
// "connect", "handshake", "login", "game"). Parse answers false for any
// other text.
const char* HostileActName(HostileAct act);
const char* HostileStepName(HostileStep step);
[[nodiscard]] bool ParseHostileAct(const std::string& name, HostileAct& out);
[[nodiscard]] bool ParseHostileStep(const std::string& name, HostileStep& out);

// What an act writes to the link, in order, each chunk whole.
struct HostileWrites
{
    std::vector<WireBytes> chunks;
    bool closeAfter = false; // the link ends right after the chunks
    bool probe = false;      // the client must still answer the probe after them
};

// The bytes of an act: frames enciphered with codec (the link's, whose key
// is then in force), raw bytes as they are. The ids of the client's own
// user go into the records that name a user. Trickle, Stall and
// RefuseReconnect write nothing here: they change how the link is served.
// None of the chunks holds a command 1 (a refused encryption version makes
// the client close the link without a word) or a command 11103 (a login
// result), so the client's end stays the automatic close.
HostileWrites MakeHostileWrites(const HostileSettings& settings, ServerFrameCodec& codec, uint32_t ownAreaId,
                                uint32_t ownAccountNumber);

// The probe: reply 1 with version 1, which a client answers in any state
// but idle with command 11 (the key request).
WireBytes HostileProbe(ServerFrameCodec& codec);
