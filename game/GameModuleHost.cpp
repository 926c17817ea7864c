// The game module's host callbacks.
#include "game/GameModuleHost.h"

#include "engine/core/Engine.h"
#include "framework/shell/GameViewBase.h"
#include "game/GameResources.h"
#include "platform/Files.h"
#include "platform/Modules.h"

GameModuleHost::GameModuleHost(GameAreaFactory makeArea, std::string programDirectory)
    : m_makeArea(std::move(makeArea)),
      m_programDirectory(programDirectory.empty() ? plat::GetProgramDirectory() : std::move(programDirectory))
{
}

GameModuleHost::~GameModuleHost() { OnShutdown(); }

int GameModuleHost::GetAppParams(EngineInitParams* params)
{
    if (params) {
        params->flags |= ENGINE_FLAG_SOUND;
        char path[MAX_PATH_CHARS] = {};
        const char* full = MakeFullPath("Sound.dll", path);
        m_soundModule = full ? full : "";
        params->soundModuleFile = m_soundModule.c_str();
    }
    // Only the program's own directory: a module of that name in the working
    // directory or on a library path is never taken.
    if (!m_hShellExtension) m_hShellExtension = LoadShellExtension(m_programDirectory);
    return 1;
}

int GameModuleHost::GetWindowParams(WindowParams* out)
{
    if (!out) return 0;
    out->caption = kGameCaption;
    out->flags = kGameWindowFlags;
    out->width = kGameWindowWidth;
    out->height = kGameWindowHeight;
    // The spare word (the parent window) stays as the framework left it: 0.
    return 1;
}

int GameModuleHost::OnShutdown()
{
    if (m_hShellExtension) plat::FreeLibrary(m_hShellExtension);
    m_hShellExtension = nullptr;
    return 1;
}

int GameModuleHost::AttachResources() { return AttachGameResources(); }

const char* GameModuleHost::GetNetworkLibrary() { return "Netlink.dll"; }

int GameModuleHost::Reserved() { return 0; }

const void* GameModuleHost::GetLayoutData(int*) { return nullptr; }

std::unique_ptr<GameViewBase> GameModuleHost::CreateGameArea(int width, int height, GUI* receiver)
{
    m_pGameArea = nullptr;
    if (!m_makeArea) return nullptr;
    std::unique_ptr<GameViewBase> area = m_makeArea(ShellExtension(m_hShellExtension));
    if (!area || !area->Create("GameUI", width, height, receiver, 0)) return nullptr;
    m_pGameArea = area.get();
    return area;
}
