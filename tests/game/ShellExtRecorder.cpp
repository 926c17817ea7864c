// A stand-in shell extension that writes down the calls it gets, so that
// tests see what the game sent it. Built as "ShellExt.dll" twice, in
// folders of their own: with both exports, and with ShellExtInitialize
// alone.
#include <cstdio>
#include <string>

#include "platform/Types.h"

namespace {
std::string g_log;
}

#define KV_EXPORT extern "C" __attribute__((visibility("default")))

KV_EXPORT int ShellExtInitialize(plat::HWND window)
{
    char line[48];
    std::snprintf(line, sizeof line, "initialize %p;", static_cast<void*>(window));
    g_log += line;
    return 1;
}

#ifndef SHELLEXT_PARTIAL
KV_EXPORT int ShellExtUninitialize()
{
    g_log += "uninitialize;";
    return 1;
}
#endif

KV_EXPORT const char* ShellExtRecorderLog() { return g_log.c_str(); }
KV_EXPORT void ShellExtRecorderReset() { g_log.clear(); }
