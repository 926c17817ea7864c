// The media client's start and end through the hooks the program installs.
#include "framework/shell/MediaWindow.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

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

namespace {
// The copies made and not yet taken over: a message that dies with its
// window (posted while the framework was going) would otherwise leak its
// copy, and a pointer never made here is never freed.
std::mutex& PathLock()
{
    static std::mutex lock;
    return lock;
}
std::unordered_set<char*>& OutstandingPaths()
{
    static auto* paths = new std::unordered_set<char*>;
    return *paths;
}
} // namespace

plat::LPARAM MakeMediaPath(const char* path)
{
    if (!path)
        return 0;
    const size_t n = std::strlen(path);
    auto copy = std::make_unique<char[]>(n + 1);
    std::memcpy(copy.get(), path, n + 1);
    std::lock_guard guard(PathLock());
    OutstandingPaths().insert(copy.get());
    return reinterpret_cast<plat::LPARAM>(copy.release());
}

std::string TakeMediaPath(plat::LPARAM lparam)
{
    char* raw = reinterpret_cast<char*>(lparam);
    if (!raw)
        return std::string();
    {
        std::lock_guard guard(PathLock());
        if (OutstandingPaths().erase(raw) == 0)
            return std::string(); // freed already, or never ours
    }
    std::unique_ptr<char[]> path(raw);
    return std::string(path.get());
}

int FreeUnclaimedMediaPaths()
{
    std::unordered_set<char*> paths;
    {
        std::lock_guard guard(PathLock());
        paths.swap(OutstandingPaths());
    }
    for (char* p : paths)
        delete[] p;
    return static_cast<int>(paths.size());
}
