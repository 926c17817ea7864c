// The game's packs and resource lists at start-up.
#include "game/GameResources.h"

#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/core/IniFile.h"
#include "engine/core/Log.h"
#include "engine/resource/ResourceManager.h"

namespace {

constexpr unsigned kLoadProgressMessage = 1124;

std::string FullPath(const char* name)
{
    // The buffer lives only for this call, so the path is returned as a string of its own; a null
    // from MakeFullPath becomes an empty string, which lets callers use c_str() unchecked.
    char out[MAX_PATH_CHARS] = {};
    const char* full = MakeFullPath(name, out);
    return full ? full : "";
}

// A list read through the file layer (loose file first, then the packs)
// and given to the resource manager from memory.
bool LoadListFromFiles(const char* name, const char* password)
{
    unsigned size = 0;
    void* data = LoadFile(name, &size, false);
    if (!data) return false;
    // The result is kept in a local so that the file data is freed whether or not the list was
    // accepted.
    const int listed = LoadResourceList(data, size, password, 0);
    FreeFileData(data);
    return listed != 0;
}

} // namespace

GameResourceSettings::~GameResourceSettings()
{
    // The secret does not outlive its use in freed memory.
    if (!packPassword.empty()) std::memset(packPassword.data(), 0, packPassword.size());
}

bool IsValidPackPassword(const char* text)
{
    // The null test must come before strlen. The length has to match exactly: 17 or 19 letters are
    // refused.
    if (!text || std::strlen(text) != kPackPasswordLength) return false;
    for (const char* c = text; *c; ++c)
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z'))) return false;
    return true;
}

void ReadGameResourceSettings(const char* iniPath, GameResourceSettings* out)
{
    // Defaults go in before anything can fail, so the early return below and an unreadable file
    // both leave usable list names.
    out->dataFrom = kDefaultDataFrom;
    out->resFrom = kDefaultResFrom;
    out->packPassword.clear();
    IIniFile* ini = CreateIniFile();
    if (!ini) return;
    if (iniPath && ini->LoadFile(iniPath, 0)) {
        // Copied: the texts belong to the INI object.
        out->dataFrom = ini->GetValue(kGameSection, kDataFromKey, kDefaultDataFrom, nullptr);
        out->resFrom = ini->GetValue(kGameSection, kResFromKey, kDefaultResFrom, nullptr);
        // A null default is fine here, because IsValidPackPassword refuses null.
        const char* password = ini->GetValue(kGameSection, kPackPasswordKey, nullptr, nullptr);
        if (IsValidPackPassword(password)) {
            out->packPassword = password;
        } else {
            // Logs the key and the expected length, not the text that was found.
            LogPrintf(LOG_INFO, "[%s] %s missing or not %d ASCII letters: the game pack is read without password",
                      kGameSection, kPackPasswordKey, static_cast<int>(kPackPasswordLength));
        }
    }
    ini->Release();
}

// Each pack is attached before its list is read, since LoadListFromFiles finds the list through
// the file layer. A failure returns at once and does not detach what was attached earlier.
int AttachGameResources()
{
    const std::string emotion = FullPath("Emotion.Dat");
    if (!AttachPack(emotion.c_str(), nullptr, 0)) {
        LogPrintf(LOG_INFO, "Can't find framework resources! Source: %s", emotion.c_str());
        return 0;
    }
    if (!LoadListFromFiles("Emotion.xml", nullptr)) {
        LogPrintf(LOG_INFO, "Loading resources %s failure!", emotion.c_str());
        return 0;
    }

    GameResourceSettings settings;
    ReadGameResourceSettings(FullPath(kGameConfigFile).c_str(), &settings);
    // Points into settings, which must therefore stay alive and unchanged until the list has been
    // read.
    const char* password = settings.packPassword.empty() ? nullptr : settings.packPassword.c_str();
    const std::string game = FullPath("Game.Dat");
    // Only a failed attach leads to the loose list; once the pack is attached, a list that fails
    // to load ends start-up with 0.
    if (AttachPack(game.c_str(), password, 0)) {
        if (!LoadListFromFiles(settings.dataFrom.c_str(), password)) {
            LogPrintf(LOG_INFO, "Loading resources %s failure!", "Game.Dat");
            return 0;
        }
    } else {
        const std::string loose = FullPath(settings.resFrom.c_str());
        if (!LoadResourceList(loose.c_str(), 0, nullptr, 0)) {
            LogPrintf(LOG_INFO, "Loading resources configuration %s failure!", loose.c_str());
            return 0;
        }
    }
    // Comes last, when both lists have been registered.
    if (!LoadAllPendingResources(nullptr, kLoadProgressMessage, 1)) {
        LogPrintf(LOG_INFO, "Loading resources data failure!");
        return 0;
    }
    return 1;
}
