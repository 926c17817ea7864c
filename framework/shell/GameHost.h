// GameHost: the game module's host callbacks, the one object that the game's
// entry point hands to RunFramework. The framework runs the whole program and
// asks the host, at fixed moments, for what is particular to the game: engine
// parameters, the window, the game's resources, the network-link library's
// file name, layout data and the game area.
//
// Threads: every operation is called on the user-interface thread, the one
// that called RunFramework. Order of the calls in one run:
// GetNetworkLibrary, GetLayoutData, GetAppParams, then (inside
// BaseApp::Startup) AttachResources, then GetWindowParams; CreateGameArea
// from the Framework's initialisation inside BaseWnd::Run; OnShutdown last,
// after BaseApp::Shutdown. Reserved is never called.
//
// Lifetime: the host outlives RunFramework (it lives on the entry point's
// stack); the framework keeps the pointer for the whole run and never
// deletes it. Pointers the host answers (texts, layout data) must stay valid
// until RunFramework returns.
#pragma once

#include <memory>

#include "platform/Types.h"

class GUI;
class GameViewBase;
struct EngineInitParams;

// Filled by GameHost::GetWindowParams; the framework zero-fills it first and
// cuts width and height to the desktop work area before it makes the window.
struct WindowParams {
    const char* caption = nullptr; // GBK text; the host keeps it alive
    int flags = 0;                 // GWF_* window flags of BaseWnd::Create
    int width = 0;                 // pixels
    int height = 0;
    plat::HWND parent = nullptr;   // the spare word, handed to BaseWnd::Create
                                   // as the parent window; the game leaves it null
};

class GameHost {
public:
    virtual ~GameHost() = default;

    // 1. Before BaseApp::Startup: params is zero-filled by the framework and
    // never null; the host sets what it needs (sound flag, sound module
    // file). Answers 1; 0 skips the engine and the window (the run ends
    // with 0).
    virtual int GetAppParams(EngineInitParams* params) = 0;

    // 2. After BaseApp::Startup succeeded: fills out (never null). Non-zero
    // when it was filled; 0 makes no window.
    virtual int GetWindowParams(WindowParams* out) = 0;

    // 3. Once, after BaseApp::Shutdown: the host frees what it loaded.
    // Answers 1; the framework does not use the answer.
    virtual int OnShutdown() = 0;

    // 4. During BaseApp::Startup, before the framework's own pack: attaches
    // and loads the game's packs and resource lists. 1 on success; 0 fails
    // the start-up (the framework logs "Can't attach user resources!").
    virtual int AttachResources() = 0;

    // 5. Before the network-link library is loaded: its file name, relative
    // to the program's directory. Null or empty: "Netlink.dll".
    virtual const char* GetNetworkLibrary() = 0;

    // 6. Never called; answers 0.
    virtual int Reserved() = 0;

    // 7. Layout INI data in memory, or null (length then left alone) for the
    // file "Layout.ini". length is never null. The data stays the host's.
    virtual const void* GetLayoutData(int* length) = 0;

    // 8. From the Framework's initialisation, before the connection is
    // opened, with (0, 0, null): the game area, created (GUI::Create done)
    // but not yet attached; the framework sizes it and its root panel
    // attaches it. receiver may be null. Null when it cannot be made (the
    // framework then runs without a game area). The caller owns the answer
    // until it is attached to the control tree, which then deletes it with
    // the tree; the host may keep a plain pointer to it, never freeing it.
    [[nodiscard]] virtual std::unique_ptr<GameViewBase> CreateGameArea(int width, int height, GUI* receiver) = 0;
};
