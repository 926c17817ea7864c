// RunFramework: the framework's run function. The game module's entry point
// builds its GameHost and hands it here; RunFramework runs the whole program,
// from the crash handler to the last clean-up, and returns when the user has
// left. Around it stand the framework's engine classes FrameworkApp
// (FrameworkApp.h) and FrameworkWnd (FrameworkWnd.h), one static object of
// each.
//
// Everything runs on the thread that called RunFramework, the program's
// user-interface thread.
#pragma once

#include "platform/Types.h"

class GameHost;

// The framework's version text, logged at start-up.
inline constexpr const char* kFrameworkVersion = "1.0.624.1";

// Runs the program. -1 when OLE cannot be initialised or the network-link
// library can be loaded neither by its full path nor by the plain name
// "Netlink.dll"; 0 in every other case, also when a later step fails. host
// must outlive the call; it is asked at the moments GameHost.h lists.
int RunFramework(plat::HINSTANCE module, GameHost* host);

// The host of the running RunFramework; null outside it.
GameHost* GetGameHost();
// Makes host what GetGameHost answers (RunFramework does so for its run, a
// test of the framework without a run for itself); answers the previous.
GameHost* SetGameHost(GameHost* host);

// Width and height of the desktop work area.
void GetWorkAreaSize(int out[2]);

// The start-up window's size: the host's window parameters cut to the work
// area, as the run made the window (a restored title bar returns to it).
// 0 x 0 before a run; a test sets it for a window of its own.
void SetStartupWindowSize(int w, int h);
plat::SIZE GetStartupWindowSize();
