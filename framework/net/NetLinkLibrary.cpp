// Loading the network-link library and reaching its exports.
#include "framework/net/NetLinkLibrary.h"

#include "platform/Modules.h"
#include "platform/Window.h"

namespace {

// The library object that EventsWindowProc and new connections reach, not owned. Events travel
// from the library's notify callback through a posted message to the window procedure, which calls
// DispatchEvents on this object. The last successful Load sets it; Unload clears it only if it
// still names the same object.
NetLinkLibrary* g_current = nullptr;

constexpr const char* kWindowClass = "NetLinkEvents";

// Runs on the library's thread: only posts, so the events themselves are
// raised when the user-interface thread's loop dispatches the message. The
// context is the window handle, which the platform checks on every call.
void PostEventsMessage(void* context)
{
    plat::PostMessageA(static_cast<plat::HWND>(context), NetLinkLibrary::kEventsMessage, 0, 0);
}

plat::LRESULT EventsWindowProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (msg == NetLinkLibrary::kEventsMessage)
    {
        // Null when the library was unloaded after the message had been posted; the message is
        // then simply swallowed.
        if (NetLinkLibrary* lib = NetLinkLibrary::Current())
            lib->DispatchEvents();
        return 0;
    }
    return plat::DefWindowProcA(hwnd, msg, wparam, lparam);
}

} // namespace

NetLinkLibrary::~NetLinkLibrary() { Unload(); }

NetLinkLibrary* NetLinkLibrary::Current() { return g_current; }

// The old library goes first, so a failed Load leaves none loaded.
bool NetLinkLibrary::Load(const char* name)
{
    Unload();
    plat::HMODULE module = plat::LoadLibraryA(name);
    if (module == nullptr)
        return false;
    m_startup = plat::GetProcAs<VNLStartupFn>(module, "VNLStartup");
    m_cleanup = plat::GetProcAs<VNLCleanupFn>(module, "VNLCleanup");
    m_interface = plat::GetProcAs<VNLInterfaceFn>(module, "VNLInterface");
    m_setNotify = plat::GetProcAs<VNLSetEventNotifyFn>(module, "VNLSetEventNotify");
    m_dispatch = plat::GetProcAs<VNLDispatchEventsFn>(module, "VNLDispatchEvents");
    // All five exports are required. On failure the pointers are cleared again because the other
    // methods test them to learn whether a library is there.
    if (!m_startup || !m_cleanup || !m_interface || !m_setNotify || !m_dispatch)
    {
        plat::FreeLibrary(module);
        m_startup = nullptr, m_cleanup = nullptr, m_interface = nullptr;
        m_setNotify = nullptr, m_dispatch = nullptr;
        return false;
    }
    m_module = module;
    g_current = this;
    return true;
}

// Call it on the thread whose loop should raise the events, since a window's messages go to the
// thread that created it. Needs a loaded library; a second call changes nothing.
bool NetLinkLibrary::AttachToMessageLoop()
{
    if (m_module == nullptr)
        return false;
    if (m_window != nullptr)
        return true;
    plat::WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &EventsWindowProc;
    wc.lpszClassName = kWindowClass;
    plat::WNDCLASSEXA existing;
    // Detaching leaves the class registered, and registering the same name again would fail, so a
    // later attach reuses it.
    if (!plat::GetClassInfoExA(nullptr, kWindowClass, &existing) && plat::RegisterClassExA(&wc) == 0)
        return false;
    m_window = plat::CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (m_window == nullptr)
        return false;
    m_setNotify(&PostEventsMessage, m_window);
    return true;
}

void NetLinkLibrary::DetachFromMessageLoop()
{
    if (m_window == nullptr)
        return;
    // Notification stops before the window goes, so the library is not left with a dead handle as
    // its context.
    if (m_setNotify)
        m_setNotify(nullptr, nullptr);
    plat::DestroyWindow(m_window);
    m_window = nullptr;
}

void NetLinkLibrary::Unload()
{
    if (m_module == nullptr)
        return;
    DetachFromMessageLoop();
    // Also clears a callback set through SetEventNotify, which the detach skips when there is no
    // window. It must happen while the library is still loaded.
    m_setNotify(nullptr, nullptr);
    if (m_started)
        m_cleanup();
    m_started = false;
    plat::FreeLibrary(m_module);
    m_module = nullptr;
    m_startup = nullptr, m_cleanup = nullptr, m_interface = nullptr;
    m_setNotify = nullptr, m_dispatch = nullptr;
    if (g_current == this)
        g_current = nullptr;
}

int NetLinkLibrary::Startup()
{
    if (m_startup == nullptr)
        return -1;
    // Set before the call and whatever it answers, so Unload runs the cleanup even after a startup
    // that reported failure.
    m_started = true;
    return m_startup();
}

NetSocket* NetLinkLibrary::CreateSocket(NetSocketSink* sink) const
{
    return m_interface ? m_interface(sink, kNetLinkInterfaceVersion, 0) : nullptr;
}

int NetLinkLibrary::DispatchEvents() { return m_dispatch ? m_dispatch() : 0; }

void NetLinkLibrary::SetEventNotify(VNLNotifyFn notify, void* context)
{
    if (m_setNotify)
        m_setNotify(notify, context);
}
