#include "game/ProgramHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/gui/GUI.h"
#include "engine/gui/MissingResourceRecorder.h"
#include "framework/shell/Framework.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/RunFramework.h"
#include "game/GameMain.h"
#include "game/GameModuleHost.h"
#include "game/GameUI.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/System.h"
#include "platform/Threads.h"
#include "platform/Window.h"

namespace programtest {

namespace fs = std::filesystem;

namespace {

FrameGate* g_gate = nullptr;
guitest::MissingResourceRecorder* g_misses = nullptr;

// The real game area whose update pass waits at the gate first.
class GatedGameUI : public GameUI {
public:
    using GameUI::GameUI;
    int Update(float dt) override
    {
        if (g_gate) g_gate->AtFrame();
        return GameUI::Update(dt);
    }
};

std::unique_ptr<GameViewBase> MakeGatedGameArea(const ShellExtension& shellExtension)
{
    return std::make_unique<GatedGameUI>(shellExtension);
}

} // namespace

// [SECTION] the gate ------------------------------------------------------------

void FrameGate::AtFrame()
{
    std::unique_lock<std::mutex> hold(m_lock);
    const long frame = ++m_frames;
    if (m_open || frame <= m_allowedUntil) return;
    m_waiting = true;
    m_changed.notify_all();
    m_changed.wait(hold, [&] { return m_open || frame <= m_allowedUntil; });
    m_waiting = false;
}

bool FrameGate::WaitBlocked(int ms)
{
    std::unique_lock<std::mutex> hold(m_lock);
    return m_changed.wait_for(hold, std::chrono::milliseconds(ms), [this] { return m_waiting || m_ended; }) &&
           m_waiting;
}

bool FrameGate::Grant(int n, int ms)
{
    if (n <= 0) return true;
    std::unique_lock<std::mutex> hold(m_lock);
    if (!m_waiting || m_ended) return false;
    // The frame that waits now is the first of the n; the one after the
    // last waits again.
    const long target = m_frames + n;
    m_allowedUntil = target - 1;
    m_changed.notify_all();
    return m_changed.wait_for(hold, std::chrono::milliseconds(ms),
                              [&] { return (m_waiting && m_frames >= target) || m_ended; }) &&
           !m_ended;
}

void FrameGate::Open()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_open = true;
    m_changed.notify_all();
}

void FrameGate::Ended()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_ended = true;
    m_changed.notify_all();
}

bool FrameGate::HasEnded()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_ended;
}

long FrameGate::FrameCount()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_frames;
}

// [SECTION] the host ------------------------------------------------------------

// The game's own host, with the moment the framework asks for the window
// written down.
class Program::Host final : public GameHost {
public:
    Host(Program& program, const std::string& directory) : m_program(program), m_game(&MakeGatedGameArea, directory) {}

    int GetAppParams(EngineInitParams* params) override { return m_game.GetAppParams(params); }
    int GetWindowParams(WindowParams* out) override
    {
        m_program.m_keysAtWindow = GetPacketKeySettings();
        m_program.m_windowAsked = true;
        return m_game.GetWindowParams(out);
    }
    int OnShutdown() override { return m_game.OnShutdown(); }
    int AttachResources() override { return m_game.AttachResources(); }
    const char* GetNetworkLibrary() override { return m_game.GetNetworkLibrary(); }
    int Reserved() override { return m_game.Reserved(); }
    const void* GetLayoutData(int* length) override { return m_game.GetLayoutData(length); }
    std::unique_ptr<GameViewBase> CreateGameArea(int width, int height, GUI* receiver) override
    {
        return m_game.CreateGameArea(width, height, receiver);
    }
    GameUI* Area() const { return static_cast<GameUI*>(m_game.GetGameArea()); }

private:
    Program& m_program;
    GameModuleHost m_game;
};

// [SECTION] the program ---------------------------------------------------------

Program::Program(ProgramOptions options) : m_options(std::move(options))
{
    std::random_device random;
    m_dir = BuildProgramDirectory() / ("kv_program_run_" + std::to_string(getpid()) + "_" + std::to_string(random()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    CopyProgramDirectory(BuildProgramDirectory(), m_dir, false);
    if (!m_options.soundLibrary.empty())
        fs::copy_file(BuildProgramDirectory() / m_options.soundLibrary, m_dir / "Sound.dll",
                      fs::copy_options::overwrite_existing);
    std::ofstream(m_dir / "Config.ini", std::ios::binary | std::ios::app) << m_options.configExtra;

    // The peer's end: the test key and IV, as both ends share them.
    m_savedKeys = GetPacketKeySettings();
    SetPacketKeySettings(TestPacketKeys());
    m_peer = std::make_unique<ScriptedPeer>();
    // The program's end starts from other values: only its "Config.ini" can
    // make the two meet.
    PacketKeySettings other{};
    for (size_t i = 0; i < sizeof other.iv; ++i)
        other.iv[i] = static_cast<uint8_t>(0x5A ^ i);
    SetPacketKeySettings(other);

    m_port = m_peer->Port();
    plat::UseTestClock(1000000);

    // The sound library on SDL's silent output unless the test names one.
    m_options.environment.insert(m_options.environment.begin(), {"SDL_AUDIODRIVER", "dummy"});
    for (const auto& [name, value] : m_options.environment)
        plat::SetEnvironmentVariableA(name.c_str(), value.c_str());
}

Program::~Program()
{
    if (m_started && !m_ended) (void)End();
    if (m_thread.joinable()) {
        if (m_gate.HasEnded()) {
            m_thread.join();
        } else {
            // A run that cannot end would hang the process: it ends here.
            ADD_FAILURE() << "the program did not end; its log:\n" << LogText();
            std::fflush(nullptr);
            std::_Exit(1);
        }
    }
    g_gate = nullptr;
    delete g_misses;
    g_misses = nullptr;
    for (const auto& [name, value] : m_options.environment)
        plat::SetEnvironmentVariableA(name.c_str(), nullptr);
    if (!m_key.empty()) {
        m_store.Remove(m_key);
        plat::SetCommandLine(m_savedCommandLine);
    }
    m_peer.reset();
    SetPacketKeySettings(m_savedKeys);
    plat::UseRealClock();
    if (m_module) plat::FreeLibrary(m_module);
    // Kept for a look when the test failed.
    std::error_code ec;
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(m_dir, ec);
        if (!m_logPath.empty()) fs::remove(m_logPath, ec);
    }
}

bool Program::Start(int ms)
{
    static bool ranBefore = false;
    if (m_started) return false;
    if (ranBefore) {
        ADD_FAILURE() << "one run of the program per process (CTest runs each test in a process of its own)";
        return false;
    }
    ranBefore = true;
    m_started = true;
    // The log of this run, in the program's directory under a name of its
    // own (the engine keeps a log made before its start).
    CloseLog();
    const std::string base = "kv_program_" + std::to_string(getpid());
    if (!CreateLog(base.c_str(), 0, 0)) return false;
    m_logPath = (BuildProgramDirectory() / (base + "~0.log")).string();
    // The launch record the framework reads, named on the command line.
    EXPECT_TRUE(m_store.Open());
    m_key = kvtools::NewLaunchKey();
    LaunchRecord record;
    EXPECT_TRUE(record.SetHost("127.0.0.1"));
    EXPECT_TRUE(record.SetPortText(std::to_string(m_port)));
    record.SetLoginValue(kLoginValue);
    record.SetAreaId(kOwnArea);
    record.SetAccountNumber(kOwnAccount);
    EXPECT_TRUE(record.SetLoginName("player"));
    EXPECT_TRUE(record.SetSnapshotName("shot"));
    EXPECT_TRUE(m_store.StoreRecord(m_key, record));
    m_savedCommandLine = plat::GetCommandLineA();
    plat::SetCommandLine("\"" + (m_dir / "Kelvane").string() + "\" " + m_key);
    // The run's module is the copy of the network library in the scratch
    // directory: the framework's files are looked for there.
    m_module = plat::LoadLibraryA((plat::FromNativePath(m_dir.c_str()) + "\\Netlink.dll").c_str());
    if (!m_module) return false;
    g_misses = new guitest::MissingResourceRecorder;
    g_gate = &m_gate;
    m_host = std::make_unique<Host>(*this, plat::FromNativePath(m_dir.c_str()) + "\\");
    m_thread = std::thread([this] {
        // As the entry point does, the display left headless.
        InstallFrameworkParts();
        m_runAnswer = RunFramework(m_module, m_host.get());
        if (m_options.atThreadEnd) m_options.atThreadEnd();
        m_gate.Ended();
    });
    return m_gate.WaitBlocked(ms) && Area() != nullptr;
}

bool Program::LogIn()
{
    const bool ok = WithPeer([this] { return m_peer->Accept(30000) && m_peer->PlayHandshake(kSessionKey); });
    if (!ok) return false;
    return RunUntil([] {
        FrameworkServices* services = nullptr;
        if (GetFrameworkServices(&services) != 0 || !services) return false;
        return static_cast<Framework*>(services)->GetState() == GameServerConnection::kStateLoggedIn;
    });
}

bool Program::Frames(int n) { return m_gate.Grant(n); }

bool Program::RunUntil(const std::function<bool()>& pred, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        // What the test waits for often comes over loopback: the link's
        // thread gets a moment between frames, which on a busy machine a
        // run of back-to-back frames would not give it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!m_gate.Grant(1)) return false;
    }
    return pred();
}

bool Program::WithPeer(const std::function<bool()>& steps, int maxFrames)
{
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread peer([&] {
        ok = steps();
        done = true;
    });
    for (int i = 0; i < maxFrames && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!m_gate.Grant(1)) break;
    }
    // The peer's own time-outs end it when the frames could not.
    peer.join();
    return done && ok;
}

GameUI* Program::Area() const { return m_host ? m_host->Area() : nullptr; }

plat::HWND Program::Window() const
{
    const GameUI* area = Area();
    return area ? area->GetWindowHandle() : nullptr;
}

void Program::Press(const GUI* control, int dx, int dy, int button)
{
    if (!control) {
        ADD_FAILURE() << "no control to click";
        return;
    }
    const int x = control->GetAbsX() + (dx < 0 ? control->GetWidth() / 2 : dx);
    const int y = control->GetAbsY() + (dy < 0 ? control->GetHeight() / 2 : dy);
    const auto b = button == 0 ? plat::input::Button::Left : plat::input::Button::Right;
    plat::input::MouseMove(Window(), x, y);
    plat::input::MouseButton(Window(), b, true, x, y);
    plat::input::MouseButton(Window(), b, false, x, y);
    (void)Frames(1);
    // The next click is a click of its own, not the second of a double click.
    plat::AdvanceTestClock(600);
    (void)Frames(1);
}

void Program::Click(const GUI* control, int dx, int dy) { Press(control, dx, dy, 0); }

void Program::RightClick(const GUI* control, int dx, int dy) { Press(control, dx, dy, 1); }

bool Program::End(int ms)
{
    if (!m_started || m_ended) return false;
    m_ended = true;
    std::atomic<bool> served{false};
    std::thread peer([&] {
        if (m_peer->Connected()) served = m_peer->Serve(0);
    });
    if (plat::HWND hwnd = Window()) plat::PostMessageA(hwnd, plat::WM_CLOSE, 0, 0);
    m_gate.Open();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_gate.HasEnded() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool ended = m_gate.HasEnded();
    if (ended) m_thread.join();
    peer.join();
    return ended && m_runAnswer == 0 && (served || !m_peer->Connected());
}

std::string Program::LogText() const { return ReadWholeFile(m_logPath); }

std::vector<std::string> Program::Misses() const { return g_misses ? g_misses->Misses() : std::vector<std::string>{}; }

std::string Program::PeerFailures() const
{
    std::string out;
    const auto& failures = m_peer->Failures();
    for (auto it = failures.rbegin(); it != failures.rend(); ++it)
        out += (out.empty() ? "" : "; ") + *it;
    return out.empty() ? "(no peer failure)" : out;
}

} // namespace programtest
