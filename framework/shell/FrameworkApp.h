// FrameworkApp: the framework's BaseApp. Its global resources are the game's
// (GameHost::AttachResources) and the framework's own pack "Framework.Dat"
// with its list "Framework.xml", loaded while the splash window "LoadWnd"
// shows.
#pragma once

#include "engine/gui/BaseApp.h"
#include "platform/Types.h"

class FrameworkApp : public BaseApp {
    KV_RUNTIME_CLASS(FrameworkApp)
public:
    FrameworkApp() = default;
    ~FrameworkApp() override;

    // Called by BaseApp::Startup. Logs the framework version, shows the
    // splash window, has the host attach the game's resources, attaches
    // "Framework.Dat", reads its list "Framework.xml" and loads every
    // pending resource; 1, or 0 after logging the step that failed (the
    // splash window then stays). Needs the running host (GetGameHost).
    int InitGlobalResources() override;

    // The splash window, null before InitGlobalResources and after it
    // succeeded (it is destroyed once hidden).
    plat::HWND GetSplashWindow() const { return m_hSplash; }

private:
    plat::HWND m_hSplash = nullptr;
};
