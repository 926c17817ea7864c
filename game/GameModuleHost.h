// GameModuleHost: the game module's GameHost, built by the entry point and
// handed to RunFramework. It names the engine's sound module, the window,
// the game's resources and the network-link library, makes the game area,
// and owns the optional shell extension "ShellExt.dll" for the whole run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/shell/GameHost.h"
#include "game/ShellExtension.h"
#include "platform/Types.h"

// The game's window: "Kelvane", 1024 x 768, a popup without the system's
// caption bar or border, with system menu and minimise box, double clicks
// delivered (GWF_POPUP | GWF_SYSMENU | GWF_MINIMIZEBOX | GWF_DBLCLKS).
inline constexpr const char* kGameCaption = "Kelvane";
constexpr int kGameWindowFlags = 353;
constexpr int kGameWindowWidth = 1024;
constexpr int kGameWindowHeight = 768;

// Constructs the game area (not yet created); it receives the shell
// extension for its two calls. Null: no area can be made.
using GameAreaFactory = std::function<std::unique_ptr<GameViewBase>(const ShellExtension& shellExtension)>;

class GameModuleHost final : public GameHost {
public:
    // makeArea makes the game area (empty: there is none to make);
    // programDirectory is where "ShellExt.dll" is looked for, the program's
    // own by default.
    explicit GameModuleHost(GameAreaFactory makeArea = {}, std::string programDirectory = {});
    // Frees the shell extension when OnShutdown did not.
    ~GameModuleHost() override;
    GameModuleHost(const GameModuleHost&) = delete;
    GameModuleHost& operator=(const GameModuleHost&) = delete;

    // Sets the sound flag (4) and the full path of "Sound.dll"; loads the
    // shell extension. 1.
    int GetAppParams(EngineInitParams* params) override;
    // The game's window; 1 (0 for a null record).
    int GetWindowParams(WindowParams* out) override;
    // Frees the shell extension; 1.
    int OnShutdown() override;
    // AttachGameResources (GameResources.h).
    int AttachResources() override;
    // "Netlink.dll".
    const char* GetNetworkLibrary() override;
    int Reserved() override;
    // Null: the framework reads "Layout.ini"; length is left alone.
    const void* GetLayoutData(int* length) override;
    // Makes the area, creates it as "GameUI" with the size and receiver and
    // keeps a plain pointer to it; null (and the pointer cleared) when it
    // cannot be made or created.
    [[nodiscard]] std::unique_ptr<GameViewBase> CreateGameArea(int width, int height, GUI* receiver) override;

    // Observers, for the entry point's callers and tests.
    GameViewBase* GetGameArea() const { return m_pGameArea; }
    plat::HMODULE GetShellExtension() const { return m_hShellExtension; }

private:
    GameAreaFactory m_makeArea;
    std::string m_programDirectory;
    std::string m_soundModule;          // the path GetAppParams hands out
    GameViewBase* m_pGameArea = nullptr; // owned by the control tree
    plat::HMODULE m_hShellExtension = nullptr; // owned: freed by OnShutdown
};
