// The real program in the test's process, headless, on the test clock, its
// frames handed out by the test:
//   - a scratch program directory inside the build's program directory with
//     the resource kit, the libraries, the test packet key and IV in its
//     "Config.ini", and a launch record naming the scripted peer;
//   - RunFramework with the game's own host (GameModuleHost, the social
//     popups and the media window as the entry point installs them) on a
//     program thread of its own, so the test's thread drives the peer and
//     the frames;
//   - the game area is the real GameUI whose update pass first waits at a
//     gate: the program runs exactly the frames the test grants, and its
//     test clock (frames, timer 400 and the named countdowns) moves only
//     with them. While the program waits at the gate the test may read and
//     change its controls and post input.
//
//     programtest::Program program;
//     ASSERT_TRUE(program.Start());
//     ASSERT_TRUE(program.LogIn());                  // the peer's handshake
//     program.Click(program.Area()->Children().start);
//     ASSERT_TRUE(program.WithPeer([&] { return program.Peer().ExpectToServer(8, ready); }));
//     ASSERT_TRUE(program.End());                    // the window closes, the program leaves
//
// One program per process: the framework's window and application are
// process-wide (CTest runs each test in a process of its own).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/net/PacketKeySettings.h"
#include "framework/shell/GameHost.h"
#include "game/ProgramFiles.h"
#include "platform/Types.h"
#include "tools/launcher/Launcher.h"
#include "tools/peer/ScriptedPeer.h"

class GUI;
class GameUI;
class GameModuleHost;

namespace programtest {

// The key the peer's handshake hands out.
inline const ScriptedPeer::Bytes kSessionKey = ScriptedPeer::Bytes(32, 0x6B);
// The own user of the launch record.
inline constexpr uint32_t kOwnArea = 17;
inline constexpr uint32_t kOwnAccount = 900001;
// The login value of the launch record.
inline constexpr int32_t kLoginValue = 4242;

// Frames handed from the test's thread to the program's.
class FrameGate {
public:
    // Program thread, at the start of each frame's update pass: waits until
    // a frame is granted (at once while the gate is open).
    void AtFrame();
    // Test thread: the program has reached the gate (or ended) within ms of
    // real time.
    bool WaitBlocked(int ms);
    // Test thread: n more frames, then the program waits at the gate again;
    // false when the program ended first or they did not run within ms.
    bool Grant(int n, int ms = 60000);
    // Frames run freely from now on (the end of the run).
    void Open();
    // The program thread has left RunFramework.
    void Ended();
    bool HasEnded();
    long FrameCount();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    long m_allowedUntil = 0; // the last frame that may run
    bool m_waiting = false;
    bool m_open = false;
    bool m_ended = false;
    long m_frames = 0;
};

// What a test sets before the start.
struct ProgramOptions {
    // Environment variables for the run (VF_ENVAR_ROOMMODE, ...).
    std::vector<std::pair<std::string, std::string>> environment;
    // Lines appended to the kit's "Config.ini" (after the packet key).
    std::string configExtra;
    // Another audio library in place of the build's "Sound.dll" (a path
    // relative to the build's program directory).
    std::string soundLibrary;
    // Run on the program thread as it ends (after the run).
    std::function<void()> atThreadEnd;
};

class Program {
public:
    // The test clock is on from here.
    explicit Program(ProgramOptions options = {});
    // Ends a run that is still going (End) and removes the directory.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The launch record names this port in place of the peer's (a server of
    // the test's); before Start.
    void UsePort(uint16_t port) { m_port = port; }
    // Starts the run on the program thread; true once its first frame waits
    // at the gate (the framework and the game area initialised).
    bool Start(int ms = 120000);
    // The peer accepts the program's connection and plays the handshake
    // while frames run; true once the framework is logged in.
    bool LogIn();

    // n frames (33 ms of the test clock each).
    bool Frames(int n);
    // Frames one at a time until pred holds (checked while the program
    // waits at the gate); false after maxFrames without it.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 300);
    // The peer's steps on a thread of their own while frames run (each frame
    // after a millisecond of real time); true when they ended within
    // maxFrames and all passed.
    bool WithPeer(const std::function<bool()>& steps, int maxFrames = 600);

    // Input as the platform delivers it, at a point of a control (its
    // centre by default), then a frame to dispatch it and the test clock
    // moved past the double-click time.
    void Click(const GUI* control, int dx = -1, int dy = -1);
    void RightClick(const GUI* control, int dx = -1, int dy = -1);

    // Closes the window as a user would, lets the frames run freely and
    // waits for the run to end; the peer meanwhile serves until the
    // program's leave. True when the run ended and the peer saw the leave.
    bool End(int ms = 60000);

    ScriptedPeer& Peer() { return *m_peer; }
    GameUI* Area() const;
    plat::HWND Window() const;
    FrameGate& Gate() { return m_gate; }
    // The settings in force when the framework asked for its window.
    const PacketKeySettings& KeysAtWindow() const { return m_keysAtWindow; }
    bool WindowAsked() const { return m_windowAsked; }
    // The program's log, whole (GBK); its path.
    std::string LogText() const;
    std::string LogPath() const { return m_logPath; }
    const std::filesystem::path& Directory() const { return m_dir; }
    // Names a binding or an effect asked for and did not find, "kind name".
    std::vector<std::string> Misses() const;
    // The peer's failures, the last first, for messages.
    std::string PeerFailures() const;

private:
    class Host;
    void Press(const GUI* control, int dx, int dy, int button);

    ProgramOptions m_options;
    std::filesystem::path m_dir;
    std::string m_logPath;
    std::unique_ptr<ScriptedPeer> m_peer;
    std::unique_ptr<Host> m_host;
    kvtools::LaunchStore m_store;
    std::string m_key;
    std::string m_savedCommandLine;
    PacketKeySettings m_savedKeys{};
    PacketKeySettings m_keysAtWindow{};
    bool m_windowAsked = false;
    uint16_t m_port = 0;
    plat::HMODULE m_module = nullptr;
    FrameGate m_gate;
    std::thread m_thread;
    int m_runAnswer = -2;
    bool m_started = false;
    bool m_ended = false;
};

} // namespace programtest
