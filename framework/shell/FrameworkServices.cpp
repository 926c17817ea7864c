// The framework's interface to the game: its record and the one process-wide
// pointer through which the game area reaches it.
#include "framework/shell/FrameworkServices.h"

KV_DEFINE_RUNTIME_CLASS(FrameworkServices, GUI);

FrameworkServices::FrameworkServices() = default;
FrameworkServices::~FrameworkServices() = default;

namespace {

// Only the user-interface thread sets and reads it.
FrameworkServices* g_services = nullptr;

} // namespace

int GetFrameworkServices(FrameworkServices** out)
{
    *out = g_services;
    return g_services ? 0 : 1;
}

FrameworkServices* SetFrameworkServices(FrameworkServices* services)
{
    FrameworkServices* old = g_services;
    g_services = services;
    return old;
}
