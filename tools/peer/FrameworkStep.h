// The scripted peer's "framework" step: one framework message written from
// its fields, for command 11200.
//
//   framework 1 COLOUR TITLE [TEXT...]              system notice (the text's
//                                                   words joined by blanks)
//   framework 2 V0 V4 V8 MODE V12                   room information
//   framework 3 COUNT [ID WIDTH]...                 user-list columns (COUNT as
//                                                   sent, up to 255)
//   framework 4 AREA ACCOUNT NICK STATUS CHAIR [SEX] a user record, the rest 0
//   framework 5 AREA ACCOUNT STATE                  a state record
//   framework 6|7|8|16 AREA ACCOUNT VALUE           sit, leave, ready, media id
//   framework 9 AREA ACCOUNT B A                    user update
//   framework 10 | framework 11                     room flag on, off (no data)
//   framework 12|13 AREA_B ACCOUNT_B AREA_A ACCOUNT_A FIRST SECOND
//   framework 15 ADDRESS PORT USER PASSWORD ROOM    media server
//   framework ID HEX                                any other id: the bytes
//
// Numbers are decimal, negative ones with '-'; 32-bit fields take
// -2147483648 to 4294967295, 16-bit fields -32768 to 65535, bytes 0 to 255.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/peer/ServerWire.h"

// The message of the step's words (those after "framework"): false with
// the reason in why for a missing or bad argument.
bool BuildFrameworkStep(const std::vector<std::string>& words, uint16_t& id, WireBytes& data, std::string& why);
