// Forward declarations of framework/shell and of the types the seam between
// the framework and the game only passes around.
#pragma once

class FrameworkServices; // the framework as the game sees it (FrameworkServices.h)
class GameHost;          // the game module's host callbacks (GameHost.h)
class GameViewBase;      // the game area as the framework sees it (GameViewBase.h)
class Player;            // one user of the room: user record and state record
class uiButton;          // the push button (uiButton.h)
class uiPushButton;      // the check box (uiButton.h)
class uiVideoPanel;      // one user's video panel (framework/media)
struct ControlKey;       // a configured control named by value (ControlKey.h)
struct VideoPlacement;   // where the game wants a user's video panel (VideoPlacement.h)
struct WindowParams;     // caption, flags and size of the main window (GameHost.h)
