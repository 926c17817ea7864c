// The game's resources at start-up: the face pack "Emotion.Dat" with its
// list, then the game pack "Game.Dat" with its password (or, without that
// pack, a loose resource list), then every pending resource loaded. The
// settings come from "Config.ini" in the resource directory, section
// "GAME".
#pragma once

#include <cstddef>
#include <string>

inline constexpr const char* kGameConfigFile = "Config.ini";
inline constexpr const char* kGameSection = "GAME";
// The resource list inside the game pack, and its default.
inline constexpr const char* kDataFromKey = "DataFrom";
inline constexpr const char* kDefaultDataFrom = "Game.xml";
// The loose resource list read when there is no game pack, and its default.
inline constexpr const char* kResFromKey = "ResFrom";
inline constexpr const char* kDefaultResFrom = "resource\\Game.xml";
// The game pack's password: 18 ASCII letters. It opens the pack's entries,
// the list inside it and any pack that list names; it is never logged.
inline constexpr const char* kPackPasswordKey = "PackPassword";
constexpr std::size_t kPackPasswordLength = 18;

struct GameResourceSettings {
    std::string dataFrom = kDefaultDataFrom;
    std::string resFrom = kDefaultResFrom;
    std::string packPassword; // empty: none
    ~GameResourceSettings();  // the password is wiped
};

// 18 ASCII letters.
bool IsValidPackPassword(const char* text);

// The settings from an INI file. A file that cannot be read gives the
// defaults and no password; a password that is missing or malformed is
// logged by its key's name and counts as none.
void ReadGameResourceSettings(const char* iniPath, GameResourceSettings* out);

// The start-up steps of the game's resources (every failure logged at
// LOG_INFO with its own line); 1 on success, 0 at the first failure.
int AttachGameResources();
