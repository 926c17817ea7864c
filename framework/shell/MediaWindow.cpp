// The media client's start and end through the hooks the program installs.
#include "framework/shell/MediaWindow.h"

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
