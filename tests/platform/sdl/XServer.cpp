/*
 * Runs a private Xvfb for tests and acts on its screen from outside the program under test. Start
 * forks the server and learns its display number through a pipe; the number becomes the name that
 * the other methods use to reach it. Grab, BindKeysym, FocusWindow and RequestClose each open and
 * close a connection of their own, while XDoTool passes the name in the environment of a shell
 * command. SharedXServer must come before InstallSdlBackend, because it sets the environment
 * variables that SDL reads when it picks a video driver and display. WritePng and ScreenshotPath
 * save what Grab returned.
 */
#include "platform/sdl/XServer.h"

#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace plat::testing {

namespace {

// The monotonic clock keeps the start deadline right when the system time is changed during the
// wait.
long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

}  // namespace

XServer::~XServer() {
  // The guard matters: pid_ is -1 until a fork succeeds, and kill(-1) would signal every process
  // the user may signal. The waitpid reaps the child, so the server is gone when the destructor
  // returns.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

bool XServer::Start(int w, int h, std::string* why) {
  int fds[2];
  if (pipe(fds) != 0) {
    if (why) *why = "pipe failed";
    return false;
  }
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
  // The server writes to the pipe end named after -displayfd, which the child inherits across
  // exec. With -noreset it keeps its state when the last client leaves; the methods below connect
  // and disconnect all the time.
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                        "-nolisten", "tcp", "-noreset", nullptr};
  // Forked by hand so that the server dies with this program even when it
  // is killed (a test that runs out of time).
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The kernel ties this signal to the thread that forked, so Start has to be called from a
    // thread that lives as long as the server is needed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no signal would ever come; a changed parent id
    // reveals that case.
    if (getppid() != parent) _exit(127);
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execvp("Xvfb", const_cast<char**>(argv));
    _exit(127);
  }
  // The parent must drop its copy of the write end. Only then does read return 0 when the child
  // exits early, for example when Xvfb is not installed, instead of waiting out the full 10
  // seconds.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    if (why) *why = "fork failed";
    return false;
  }
  // Stored before the wait, so the destructor also ends a server that started but never reported.
  pid_ = pid;

  // The server writes its display number and a line feed once it listens.
  std::string number;
  const long deadline = NowMs() + 10000;
  // The number may arrive in pieces, so reading goes on until the line feed; each poll gets only
  // the time left. "99\n" ends as the name ":99".
  while (number.find('\n') == std::string::npos) {
    const long left = deadline - NowMs();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    if (why) *why = "Xvfb did not start or report a display within 10 s (is xvfb installed?)";
    return false;
  }
  name_.assign(1, ':');
  name_.append(number, 0, number.find('\n'));
  return true;
}

// The rectangle must lie inside the screen: XGetImage otherwise raises an X error, and Xlib's
// default handler ends the program. Pixel (c, r) of the rectangle is at r * w + c, so with w = 10
// column 3 of row 2 is entry 23.
std::vector<uint32_t> XServer::Grab(int x, int y, int w, int h) const {
  std::vector<uint32_t> out;
  Display* dpy = XOpenDisplay(name_.c_str());
  if (dpy == nullptr) return out;
  XSync(dpy, False);
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                          AllPlanes, ZPixmap);
  if (img != nullptr) {
    out.resize(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) out[static_cast<size_t>(r) * w + c] = static_cast<uint32_t>(XGetPixel(img, c, r)) & 0xFFFFFF;
    XDestroyImage(img);
  }
  XCloseDisplay(dpy);
  return out;
}

namespace {

// The top-level window whose WM_NAME or _NET_WM_NAME is title, else 0.
Window FindByTitle(Display* dpy, Window parent, const std::string& title) {
  Window root = 0, up = 0;
  Window* kids = nullptr;
  unsigned n = 0;
  Window found = 0;
  // Only direct children of parent are searched. The server lists them from the bottom of the
  // stack up, so of two windows with the same title the lower one is found.
  if (XQueryTree(dpy, parent, &root, &up, &kids, &n) == 0) return 0;
  const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  for (unsigned i = 0; i < n && found == 0; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length 1024 counts 32-bit units, so up to 4096 bytes of title are read. Xlib adds a zero
    // byte after the data, which allows the comparison as a C string.
    if (XGetWindowProperty(dpy, kids[i], netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
      if (title == reinterpret_cast<char*>(data)) found = kids[i];
      XFree(data);
    }
    // Some windows (SDL's message boxes) only carry the plain name.
    char* plain = nullptr;
    if (found == 0 && XFetchName(dpy, kids[i], &plain) != 0 && plain != nullptr) {
      if (title == plain) found = kids[i];
      XFree(plain);
    }
  }
  if (kids != nullptr) XFree(kids);
  return found;
}

}  // namespace

bool XServer::BindKeysym(const std::string& name) const {
  const KeySym sym = XStringToKeysym(name.c_str());
  if (sym == NoSymbol) return false;
  Display* dpy = XOpenDisplay(name_.c_str());
  if (dpy == nullptr) return false;
  int lo = 0, hi = 0, per = 0;
  XDisplayKeycodes(dpy, &lo, &hi);
  KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(lo), hi - lo + 1, &per);
  bool done = false;
  // Searches from the highest key code down for one whose per entries are all NoSymbol. With lo =
  // 8 and per = 7, key code 10 has entries 14 to 20. Without a free code nothing changes and the
  // answer is false.
  for (int code = hi; map != nullptr && code >= lo && !done; --code) {
    bool empty = true;
    for (int i = 0; i < per; ++i) empty = empty && map[(code - lo) * per + i] == NoSymbol;
    if (!empty) continue;
    // The same symbol goes in the plain and the shifted place, so the state of Shift does not
    // alter it.
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(dpy, code, 2, syms, 1);
    done = true;
  }
  if (map != nullptr) XFree(map);
  XSync(dpy, False);
  XCloseDisplay(dpy);
  return done;
}

bool XServer::FocusWindow(const std::string& utf8Title) const {
  Display* dpy = XOpenDisplay(name_.c_str());
  if (dpy == nullptr) return false;
  const Window w = FindByTitle(dpy, DefaultRootWindow(dpy), utf8Title);
  if (w != 0) {
    // The window must be viewable, or the server answers with an X error.
    XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
    XSync(dpy, False);
  }
  XCloseDisplay(dpy);
  return w != 0;
}

bool XServer::RequestClose(const std::string& utf8Title) const {
  Display* dpy = XOpenDisplay(name_.c_str());
  if (dpy == nullptr) return false;
  const Window w = FindByTitle(dpy, DefaultRootWindow(dpy), utf8Title);
  if (w != 0) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. True means
    // only that the request was sent; the program may still keep the window open.
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XSync(dpy, False);
  }
  XCloseDisplay(dpy);
  return w != 0;
}

int XServer::XDoTool(const std::string& args) const {
  const std::string cmd = "DISPLAY=" + name_ + " xdotool " + args + " >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  // -1 stands for a command that did not exit normally; 127 is the shell's answer when xdotool is
  // not found.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

plat::sdl::SdlBackend* InstallSdlBackend() {
  plat::ResetWindowSystem();
  std::unique_ptr<plat::sdl::SdlBackend> owned = plat::sdl::SdlBackend::Open();
  // The raw pointer is taken before the move, since owned is empty afterwards.
  plat::sdl::SdlBackend* backend = owned.get();
  if (backend == nullptr || !plat::SetDisplayBackend(std::move(owned))) return nullptr;
  return backend;
}

XServer* SharedXServer(std::string* why) {
  static std::string failure;
  // The lambda runs once, so a failed start is not tried again; failure keeps the reason for every
  // later caller.
  static XServer* server = [] {
    auto* s = new XServer;
    if (!s->Start(800, 600, &failure)) {
      delete s;
      return static_cast<XServer*>(nullptr);
    }
    setenv("DISPLAY", s->Name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // Stopped when the program ends.
    static std::unique_ptr<XServer> owner(s);
    return s;
  }();
  if (server == nullptr && why != nullptr) *why = failure;
  return server;
}

std::string ScreenshotPath(const std::string& name) {
  const char* dir = std::getenv("KV_SCREENSHOT_DIR");
  const std::string folder = dir && *dir ? dir : KV_SCREENSHOT_DEFAULT_DIR;
  std::error_code ignored;  // a folder that cannot be made fails the write
  std::filesystem::create_directories(folder, ignored);
  return folder + "/" + name;
}

bool WritePng(const std::string& path, const std::vector<uint32_t>& px, int w, int h) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // A pixel 0x00336699 is written as the bytes 0x33, 0x66, 0x99; px must hold at least w * h
      // entries.
      const uint32_t v = px[static_cast<size_t>(y) * w + x];
      row[x * 3] = static_cast<png_byte>(v >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(v >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(v);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

}  // namespace plat::testing
