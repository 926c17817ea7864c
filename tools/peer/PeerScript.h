// Scripts for the scripted peer: one step a line.
//
//   accept [MS]                 wait for the client (5 s, or MS)
//   handshake [KEYHEX]          the server's half of the handshake
//   expect CMD [PAYLOADHEX]     the next frame's command (and payload)
//   send CMD [PAYLOADHEX]       one enciphered frame
//   game SUBID DATAHEX          command 11200 carrying a game message
//   framework ID FIELDS...      command 11200 carrying framework message ID
//                               written from its fields (FrameworkStep.h)
//   expect-game SUBID [DATAHEX] the client's next sub-message (command
//                               11201) is SUBID (with that data); keep-
//                               alives and props requests on the way are
//                               answered; the message is kept
//   echo-game                   the kept message back inside 11200, as the
//                               server's broadcast of the client's play
//   raw HEX                     bytes as they are
//   key HEX | key default       the cipher key from now on
//   silence MS                  nothing may arrive for MS milliseconds
//   sleep MS
//   close | abort | wait-close
//   serve [MS]                  answer keep-alives until the client leaves
//                               (each frame written to the log); MS: fail
//                               when nothing arrives for that long
//
// Blank lines and lines starting with '#' are skipped. CMD and SUBID are
// numbers from 0 to 65,535, MS from 0 to 2,147,483,647; a step with a
// missing or bad argument stops the script with its line.
#pragma once

#include <istream>
#include <ostream>
#include <string>

class ScriptedPeer;

// Runs every step; answers false at the first step that fails (written to
// log with its line number). "serve" also writes each frame it reads.
bool RunPeerScript(ScriptedPeer& peer, std::istream& script, std::ostream& log);

// A whole decimal number from 0 to max: false for anything else (empty,
// signs, other characters, too large).
bool ParsePeerNumber(const std::string& text, unsigned long max, unsigned long& out);
