// Reading the stand-in shell extensions (ShellExtRecorder.cpp) from a test:
// the calls they got, and a window handle as they write it.
#pragma once

#include <cstdio>
#include <string>

#include "platform/Modules.h"
#include "platform/Types.h"

namespace gametest {

// The calls the stand-in got since the last call ("initialize %p;",
// "uninitialize;"), and forgets them. "(no recorder)" for another module.
inline std::string TakeShellExtCalls(plat::HMODULE module)
{
    auto log = plat::GetProcAs<const char* (*)()>(module, "ShellExtRecorderLog");
    auto reset = plat::GetProcAs<void (*)()>(module, "ShellExtRecorderReset");
    if (!log || !reset) return "(no recorder)";
    std::string text = log();
    reset();
    return text;
}

// A window handle as the stand-in writes it ("%p").
inline std::string HandleText(plat::HWND hwnd)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<void*>(hwnd));
    return text;
}

} // namespace gametest
