// The engine's start-up and shut-down for a program.
#include "engine/gui/BaseApp.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/Ime.h"
#include "engine/render/HandlePool.h"
#include "engine/resource/ResourceManager.h"
#include "engine/sound/Sound.h"

// Brings the engine up before a program's main window and takes it down afterwards. A static
// initializer fills the core's service table first, so that EngineInit finds the real functions.
// Startup then stops at the first step that fails, the input method excepted, and a derived class
// adds its own resources through the two hooks.
KV_DEFINE_RUNTIME_CLASS_ROOT(BaseApp);

EngineServices DefaultEngineServices()
{
    EngineServices s;
    s.initHandlePools = InitHandlePools;
    s.initSound = InitSound;
    s.shutdownSound = [] { (void)ShutdownSound(); }; // always answers 1
    return s;
}

namespace {

// The real pools and sound module are there from the start of the program,
// before any start-up record is read.
[[maybe_unused]] const bool g_defaultServicesInstalled = [] {
    // The bool exists only to make this call run during static initialization.
    SetEngineServices(DefaultEngineServices());
    return true;
}();

} // namespace

BaseApp::~BaseApp() = default;

int BaseApp::InitGlobalResources() { return 1; }

void BaseApp::ReleaseGlobalResources() {}

int BaseApp::Startup(plat::HINSTANCE instance, EngineInitParams* params, const char* startText)
{
    if (!startText || !*startText)
        startText = "VESK'S GAME ENGINE.";
    if (!EngineInit(ENGINE_VERSION, instance, params, startText))
        return 0;
    if (!LoadImeModule())
        LogPrintf(LOG_INFO, "Can't load input method module!");
    if (!GetResourceManager()) {
        LogPrintf(LOG_INFO, "Can't create resource manager!");
        return 0;
    }
    if (!InitGlobalResources()) {
        LogPrintf(LOG_INFO, "Can't initialize global resources!");
        return 0;
    }
    return 1;
}

int BaseApp::Shutdown(const char* endText)
{
    // The windows go first, while the resources their controls may still use are alive.
    DestroyAllKernels();
    ReleaseGlobalResources();
    DestroyResourceManager();
    UnloadImeModule();
    return EngineRelease(endText && *endText ? endText : "Successful release.");
}
