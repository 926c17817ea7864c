// What the tests that run the whole program share: the program directory
// the build makes (the program, its libraries and the resource kit) copied
// to a scratch place, with the test packet key and IV in its "Config.ini".
#pragma once

#include <filesystem>
#include <string>

#include "framework/net/PacketKeySettings.h"

namespace programtest {

// The test packet key and IV, the same for the program and the peer.
inline constexpr const char* kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
inline constexpr const char* kIvHex = "f0e0d0c0b0a090807060504030201000";
PacketKeySettings TestPacketKeys();

// The build's program directory: where this test program, the program,
// its libraries and the resource kit are built.
std::filesystem::path BuildProgramDirectory();

// A file's bytes, whole; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Copies the libraries, the kit (and the program itself when withProgram)
// from the build's program directory from into to, then appends the test
// key and IV to the copy's "Config.ini".
void CopyProgramDirectory(const std::filesystem::path& from, const std::filesystem::path& to, bool withProgram);

} // namespace programtest
