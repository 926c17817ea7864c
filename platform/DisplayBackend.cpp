// The backend in use: headless unless a program sets another.
#include "platform/DisplayBackend.h"

#include <mutex>

#include "platform/detail/WindowState.h"
#include "platform/headless/HeadlessBackend.h"

namespace plat {

namespace {

// Holds one process-wide backend behind Slot(): the first use creates the headless one, and
// SetDisplayBackend replaces it while no window exists.
std::unique_ptr<DisplayBackend>& Slot()
{
    // The pointer is never deleted, so no backend is destroyed during static destruction at exit.
    static auto* slot = new std::unique_ptr<DisplayBackend>(std::make_unique<headless::HeadlessBackend>());
    return *slot;
}

} // namespace

bool SetDisplayBackend(std::unique_ptr<DisplayBackend> backend)
{
    {
        std::lock_guard guard(detail::WS().lock);
        if (!detail::WS().windows.empty())
            return false;
    }
    Slot() = backend ? std::move(backend) : std::make_unique<headless::HeadlessBackend>();
    return true;
}

DisplayBackend& GetDisplayBackend() { return *Slot(); }

} // namespace plat
