// NetLinkLibrary: the network-link library loaded at run time, with its
// exports resolved by name. The connection asks the current library for its
// socket; the library's events are raised on the thread that calls
// DispatchEvents, which the message loop does when the library announces
// them (AttachToMessageLoop).
#pragma once

#include "platform/Types.h"
#include "platform/netlink/NetLink.h"

class NetLinkLibrary
{
public:
    NetLinkLibrary() = default;
    ~NetLinkLibrary();
    NetLinkLibrary(const NetLinkLibrary&) = delete;
    NetLinkLibrary& operator=(const NetLinkLibrary&) = delete;

    // Loads the library (a plain name is looked for in the program's
    // directory only) and resolves its exports; false, with nothing
    // loaded, when the file or one of the three exports is missing. The
    // loaded library becomes the current one.
    bool Load(const char* name);
    // VNLCleanup and unloading; the events stop first.
    void Unload();
    bool IsLoaded() const { return m_module != nullptr; }

    // VNLStartup; its result is ignored by the client.
    int Startup();
    // VNLInterface(sink, 0x10001, 0); null without a library.
    [[nodiscard]] NetSocket* CreateSocket(NetSocketSink* sink) const;

    // Raises the queued events on the calling thread.
    int DispatchEvents();
    // Installs a notify that the library calls (on its own thread) when
    // events are queued; null stops the announcements.
    void SetEventNotify(VNLNotifyFn notify, void* context);

    // Makes the message loop of the calling thread (the user-interface
    // thread) raise the library's events: a hidden window of this thread
    // gets a message each time events are queued and dispatches them from
    // its window procedure. False when the window cannot be made.
    bool AttachToMessageLoop();
    void DetachFromMessageLoop();

    // The message the hidden window gets.
    static constexpr plat::UINT kEventsMessage = plat::WM_APP + 0x4E4C;

    // The library the connection takes its socket from; null when none.
    static NetLinkLibrary* Current();

private:
    plat::HMODULE m_module = nullptr;
    VNLStartupFn m_startup = nullptr;
    VNLCleanupFn m_cleanup = nullptr;
    VNLInterfaceFn m_interface = nullptr;
    VNLSetEventNotifyFn m_setNotify = nullptr;
    VNLDispatchEventsFn m_dispatch = nullptr;
    bool m_started = false;
    plat::HWND m_window = nullptr;
};
