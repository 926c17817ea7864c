// Modules loaded at run time. The libraries that stand in for the
// platform's ("Netlink.dll", "Shared.dll", "Sound.dll", "ShellExt.dll", the
// chat SDK) are shared objects built by this project into the program's
// directory under exactly those file names. A plain name is looked for only
// there (matched without regard to case), never on a search path; a relative
// name with a directory part is taken against the program's directory, not
// the current one, and only a file inside the program's directory (or a
// folder below it) is loaded at all. Two system modules are
// the layer's own: "IMM32.DLL" with the input method's context calls
// (Gdi.h) and "DBGHELP.DLL" with MiniDumpWriteDump (Crash.h).
#pragma once

#include <string>

#include "platform/Types.h"

namespace plat {

// Loads the module, or adds a reference when it is loaded already (the same
// handle comes back). 0 on failure: ERROR_ACCESS_DENIED for a name outside
// the program's directory, ERROR_MOD_NOT_FOUND for a file that is not there,
// ERROR_BAD_EXE_FORMAT for one that cannot be loaded.
HMODULE LoadLibraryA(const char* name);

// An export by name, null with ERROR_PROC_NOT_FOUND when it is missing.
FARPROC GetProcAddress(HMODULE module, const char* name);

// Drops one reference; the module is unloaded with the last. Answers 0 for a
// handle that is not a loaded module.
BOOL FreeLibrary(HMODULE module);

// Null gives the program's own module (never freed); a name gives a module
// this layer has loaded (0 when it has not).
HMODULE GetModuleHandleA(const char* name);

// The module's file in Windows form; null module: the program. Answers the
// length copied (cut to size - 1 and terminated; when cut, the answer is
// size), 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

// The export typed as the caller wants it; null when missing.
template <typename Fn>
Fn GetProcAs(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(GetProcAddress(module, name));
}

} // namespace plat
