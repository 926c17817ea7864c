/*
 * Loads the extension by full path and passes the game's two notifications on to it. Each call
 * resolves its export by name first, so a null module or an absent export makes the call do
 * nothing.
 */
#include "game/ShellExtension.h"

#include "platform/Modules.h"

plat::HMODULE LoadShellExtension(const std::string& programDirectory)
{
    // back() below needs at least one character.
    if (programDirectory.empty()) return nullptr;
    std::string path = programDirectory;
    // C:\Game gets a separator added; C:\Game/ keeps its own.
    if (path.back() != '\\' && path.back() != '/') path += '\\';
    // A full path: the platform loads exactly that file.
    return plat::LoadLibraryA((path + kShellExtensionFile).c_str());
}

void ShellExtension::Initialize(plat::HWND frameworkWindow) const
{
    if (!m_hModule) return;
    using InitializeFn = int (*)(plat::HWND);
    if (auto initialize = plat::GetProcAs<InitializeFn>(m_hModule, "ShellExtInitialize"))
        (void)initialize(frameworkWindow); // the answer means nothing to the game
}

void ShellExtension::Uninitialize() const
{
    if (!m_hModule) return;
    using UninitializeFn = int (*)();
    if (auto uninitialize = plat::GetProcAs<UninitializeFn>(m_hModule, "ShellExtUninitialize"))
        (void)uninitialize(); // likewise
}
