// Loading the network-link library and reaching its exports.
#include "framework/net/NetLinkLibrary.h"

#include "platform/Modules.h"

namespace {

NetLinkLibrary* g_current = nullptr;

} // namespace

NetLinkLibrary::~NetLinkLibrary() { Unload(); }

NetLinkLibrary* NetLinkLibrary::Current() { return g_current; }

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

void NetLinkLibrary::Unload()
{
    if (m_module == nullptr)
        return;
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
