// The optional shell extension "ShellExt.dll": a platform library that this
// system only loads and calls, and only in room mode 300. The host loads it
// from the program's directory for the whole run and frees it at
// shut-down; the game area calls its two exports through this wrapper,
// which looks each one up at the moment of its call and skips a missing
// module or export. Results are ignored.
#pragma once

#include <string>

#include "platform/Types.h"

inline constexpr const char* kShellExtensionFile = "ShellExt.dll";

// "ShellExt.dll" in programDirectory (with or without a trailing
// separator) and nowhere else: never the working directory, never a
// library path. Null, and nothing reported, when it is not there or cannot
// be loaded.
plat::HMODULE LoadShellExtension(const std::string& programDirectory);

class ShellExtension {
public:
    ShellExtension() = default;
    // Does not own the module: the host frees it.
    explicit ShellExtension(plat::HMODULE module) : m_hModule(module) {}

    plat::HMODULE GetModule() const { return m_hModule; }
    // ShellExtInitialize(framework window); nothing without it.
    void Initialize(plat::HWND frameworkWindow) const;
    // ShellExtUninitialize(); nothing without it.
    void Uninitialize() const;

private:
    plat::HMODULE m_hModule = nullptr;
};
