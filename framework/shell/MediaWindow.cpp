// The media client's start and end through the hooks the program installs.
#include "framework/shell/MediaWindow.h"

#include <cstring>

namespace {

MediaWindowHooks g_hooks;

} // namespace

MediaWindowHooks SetMediaWindowHooks(const MediaWindowHooks& hooks)
{
    MediaWindowHooks old = g_hooks;
    g_hooks = hooks;
    return old;
}

int StartMediaWindow(plat::HWND frameworkWindow) { return g_hooks.create ? g_hooks.create(frameworkWindow) : 1; }

void EndMediaWindow()
{
    if (g_hooks.destroy)
        g_hooks.destroy();
}

int ConnectMediaWindow(const char* address, int port)
{
    return g_hooks.connect ? g_hooks.connect(address, port) : 1;
}

std::unique_ptr<FrameworkMedia> MakeFrameworkMedia(Framework& framework)
{
    return g_hooks.makeFrameworkMedia ? g_hooks.makeFrameworkMedia(framework) : nullptr;
}

plat::LPARAM MakeMediaPath(const char* path)
{
    if (!path)
        return 0;
    const size_t n = std::strlen(path);
    char* copy = new char[n + 1];
    std::memcpy(copy, path, n + 1);
    return reinterpret_cast<plat::LPARAM>(copy);
}

std::string TakeMediaPath(plat::LPARAM lparam)
{
    std::unique_ptr<char[]> path(reinterpret_cast<char*>(lparam));
    return path ? std::string(path.get()) : std::string();
}
