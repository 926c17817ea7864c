// BaseApp: brackets the engine's life for a program: start-up (engine core,
// input method, resource manager, the program's global resources) and
// shut-down in the reverse order. The program derives it; the order of use
// is Startup, then the main window, then Shutdown.
#pragma once

#include "engine/gui/RuntimeClass.h"
#include "platform/Types.h"

struct EngineInitParams;

struct EngineServices;

// The engine's services with the real handle pools and sound module: what
// EngineInit calls in a program. They are installed in the core's table
// when the program starts (this layer is the lowest that sees both).
EngineServices DefaultEngineServices();

class BaseApp {
    KV_RUNTIME_CLASS_ROOT(BaseApp) // slot 0: GetRuntimeClass
public:
    BaseApp() = default;
    BaseApp(const BaseApp&) = delete;
    BaseApp& operator=(const BaseApp&) = delete;

    // --- the program's hooks, in slot order ----------------------------------
    virtual ~BaseApp();
    // 0 fails the start-up.
    virtual int InitGlobalResources();
    virtual void ReleaseGlobalResources();

    // EngineInit, the input method (a failure is only logged), the resource
    // manager and InitGlobalResources; 1 or 0. A null or empty startText is
    // "VESK'S GAME ENGINE.".
    int Startup(plat::HINSTANCE instance, EngineInitParams* params, const char* startText);
    // Every window and its tree, the global resources, the resource manager,
    // the input method, then EngineRelease (whose answer comes back). A null
    // or empty endText is "Successful release.".
    int Shutdown(const char* endText);
};
