// The game's settings in "Config.ini" (section "GAME"), the top-most window
// and the alert of the own turn.
#include "game/GameUI.h"

#include <climits>

#include "engine/core/Engine.h"
#include "engine/core/IniFile.h"
#include "engine/core/Log.h"
#include "framework/shell/ControlKey.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/ShellEvents.h"
#include "game/GameResources.h"
#include "platform/Files.h"
#include "platform/Window.h"

namespace {

struct SettingKey {
    const char* key;
    int GameSettings::*field;
    int unreadable; // the value when the file cannot be read
};
const SettingKey kKeys[] = {
    {"SND", &GameSettings::sound, 1},       {"ANI", &GameSettings::animations, 0},
    {"WNDTOP", &GameSettings::onTop, 0},    {"WNDFLASH", &GameSettings::flash, 1},
    {"SCREEN", &GameSettings::screen, 1},
};

// Releases the INI object at the end of the scope.
struct IniScope {
    IIniFile* ini = CreateIniFile();
    ~IniScope()
    {
        if (ini) ini->Release();
    }
};

const char* ConfigPath(char (&path)[MAX_PATH_CHARS]) { return MakeFullPath(kGameConfigFile, path); }

} // namespace

void GameUI::LoadSettings()
{
    GameSettings& s = m_state.settings;
    char path[MAX_PATH_CHARS] = {};
    const char* full = ConfigPath(path);
    IniScope scope;
    const bool readable = full && scope.ini && scope.ini->LoadFile(full, 0);
    for (const SettingKey& k : kKeys) {
        if (!readable) {
            s.*k.field = k.unreadable;
            continue;
        }
        // A key missing from a readable file, or one that is not a number,
        // reads as 0.
        const long value = scope.ini->GetLongValue(kGameSection, k.key, 0, nullptr);
        s.*k.field = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    }
    m_bSettingsLoaded = 1;

    (void)EnableSound(s.sound); // the old flag is not needed
    SetTopMost(s.onTop);
    if (s.screen && m_pServices)
        (void)m_pServices->OnControlNotify(EV_BUTTON_CLICK, 0, 0, ControlKey{"Button", 503, "KW_TITLE_BAR_BTN_MAXIMIZE"});
}

void GameUI::SaveSettings() const
{
    // A game area that never read the settings has none of the user's to
    // write: the file keeps what it holds.
    if (!m_bSettingsLoaded) return;
    char path[MAX_PATH_CHARS] = {};
    const char* full = ConfigPath(path);
    IniScope scope;
    if (!full || !scope.ini) return;
    // The other keys and sections ("DataFrom", "ResFrom", "PackPassword",
    // other sections) are kept: the file is read first. A file that is
    // there but cannot be read is left alone rather than replaced by the
    // five keys.
    if (!scope.ini->LoadFile(full, 0) && plat::FileExists(full)) {
        LogPrintf(LOG_INFO, "Can't read %s: the game's settings are not saved", full);
        return;
    }
    const GameSettings& s = m_state.settings;
    for (const SettingKey& k : kKeys) (void)scope.ini->SetLongValue(kGameSection, k.key, s.*k.field, nullptr, 0);
    if (!scope.ini->Save(full)) LogPrintf(LOG_INFO, "Can't write %s", full);
}

void GameUI::SetTopMost(int on)
{
    plat::HWND window = FrameworkWindow();
    if (!window) return;
    (void)plat::SetWindowPos(window, on == 1 ? plat::HWND_TOPMOST : plat::HWND_NOTOPMOST, 0, 0, 0, 0,
                             plat::SWP_NOMOVE | plat::SWP_NOSIZE); // nothing to do when it fails
}

void GameUI::AlertOwnTurn()
{
    plat::HWND window = FrameworkWindow();
    if (!window) return;
    const GameSettings& s = m_state.settings;
    const bool inFront = plat::GetForegroundWindow() == plat::GetAncestorRoot(window);
    if (s.flash == 1 && !inFront) (void)plat::FlashWindow(window, 1); // the answer is the old state
    if (s.onTop == 1 && !inFront) (void)plat::SetForegroundWindow(window);
}
