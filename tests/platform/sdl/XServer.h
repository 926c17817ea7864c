// A private X server for the real-window tests: Xvfb started on a free
// display number of its own choosing, pixels read back from its screen, and
// xdotool run against it. Each test program starts its own, so the tests
// need no display of the machine and never wait for one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::sdl {
class SdlBackend;
}

namespace plat::testing {

class XServer {
 public:
  XServer() = default;
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Starts Xvfb with one screen of w x h at 24 bits; false, with the reason
  // in *why, when it is missing or has not answered within 10 seconds.
  bool Start(int w, int h, std::string* why);
  // ":N", the value for DISPLAY.
  const std::string& Name() const { return name_; }

  // Screen pixels of a rectangle as 0x00RRGGBB, rows top first; empty when
  // the server cannot be reached.
  std::vector<uint32_t> Grab(int x, int y, int w, int h) const;
  // Runs "xdotool <args>" against this server; its exit status.
  int XDoTool(const std::string& args) const;
  // Binds a spare key code to the keysym (such as "U4E2D" for a Chinese
  // character) so that xdotool presses it without remapping keys on the fly,
  // which races with the client reading the key.
  bool BindKeysym(const std::string& name) const;
  // Gives the keyboard focus to the top-level window of that title, as a
  // window manager does when the user picks a window.
  bool FocusWindow(const std::string& utf8Title) const;
  // What a window manager sends when the user closes a window: the
  // WM_DELETE_WINDOW client message, to the top-level window of that title.
  bool RequestClose(const std::string& utf8Title) const;

 private:
  int pid_ = -1;
  std::string name_;
};

// The server of this test program, started on first use with an 800 x 600
// screen and kept until the program ends (SDL, once connected, stays
// connected); DISPLAY names it and SDL is told to use X. Null, with the
// reason in *why, when it cannot be started.
XServer* SharedXServer(std::string* why);

// Resets the window system and makes a new SDL backend the display backend
// (run SharedXServer first); the backend, which the layer owns, or null.
plat::sdl::SdlBackend* InstallSdlBackend();

// Writes 0x00RRGGBB pixels as a PNG (for looking at what a test saw).
bool WritePng(const std::string& path, const std::vector<uint32_t>& px, int w, int h);

// Where a test's screenshot of that file name goes: KV_SCREENSHOT_DIR when
// set, else the build folder's "screenshots" (made when missing), never the
// source tree.
std::string ScreenshotPath(const std::string& name);

}  // namespace plat::testing
