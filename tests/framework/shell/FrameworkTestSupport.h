// What the Framework's tests share: the real kernel in a headless window on
// the test clock, a resource directory with its layout INI and a layout
// written by the project's layout writer, the network-link library driven by
// the window's message loop, a launch record in the real store named on the
// command line, a recording host that makes a recording game area, and the
// scripted peer on loopback as the game server.
//
//     FrameworkFixture f;                 // (a test derives from it)
//     WriteLayout(StandardLayout(true));  // group 0 with the game area
//     Framework* fw = Build();            // attached: its initialisation ran
//     ASSERT_TRUE(LogIn());               // the peer plays the handshake
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordingGameHost.h"
#include "RecordingGameView.h"
#include "engine/core/CoreTestUtil.h"
#include "engine/gui/ControlTestSupport.h"
#include "engine/gui/KernelTestSupport.h"
#include "framework/net/NetLinkLibrary.h"
#include "framework/net/NetLinkSetUp.h"
#include "framework/shell/ChatLineWriter.h"
#include "framework/shell/Framework.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/LayoutTestSupport.h"
#include "tools/launcher/Launcher.h"
#include "tools/peer/ScriptedPeer.h"

namespace fwtest {

// The root panels' chat writer for the tests: every line with the view it
// was written to, kept until the next Install.
class RecordingChatWriter : public ChatLineWriter {
public:
    struct Line {
        GUI* view;
        std::string text;
        std::uint32_t colour;
        std::string prefix;
        std::uint32_t prefixColour;
    };
    void Append(GUI* view, const char* text, std::uint32_t colour) override;
    void AppendWithPrefix(GUI* view, const char* text, std::uint32_t colour, const char* prefix,
                          std::uint32_t prefixColour) override;
    static const std::vector<Line>& Lines();
    // The panels made from now on write here (the record emptied first);
    // Uninstall leaves them without a writer again.
    static void Install();
    static void Uninstall();
};

// The Framework with its protected state in reach of the tests.
class TestFramework : public Framework {
public:
    void SetRoomMode(int mode) { m_roomInfo.mode = static_cast<std::uint16_t>(mode); }
    int CountdownCount() const { return static_cast<int>(m_countdowns.size()); }
};

// Group 0 of the tests' layouts: the close, face, emote and send buttons, the
// chat edit with its colour, and (withGameArea) the game area.
kvtools::LayoutElement StandardGroup(int id, bool withGameArea);
kvtools::LayoutElement StandardLayout(bool withGameArea);

class FrameworkFixture : public kerneltest::KernelFixture {
public:
    FrameworkFixture();
    ~FrameworkFixture() override;

    // The record the framework fetches: host 127.0.0.1 and the peer's port
    // (the port text as given when not empty).
    void WriteRecord(const std::string& portText = "");
    void WriteLayout(const kvtools::LayoutElement& doc) { files.Write(doc); }
    // A framework made as the framework window makes it and attached to the
    // kernel, which runs its initialisation; null (deleted again) when that
    // fails. Writes the record first unless a test did.
    TestFramework* Build();

    // Pumps the window's messages until pred holds (real time); false after
    // ms without it. A WM_QUIT seen on the way sets quitSeen.
    bool Until(const std::function<bool()>& pred, int ms = 5000);
    // The peer's steps on a thread of their own while the test's thread
    // pumps; true when they ended in time and all passed.
    bool WithPeer(const std::function<bool()>& steps, int ms = 10000);
    // Accepts the client and plays the handshake (key, version result, login
    // result); for a login the framework reaches logged in.
    bool LogIn(const ScriptedPeer::Bytes& key = ScriptedPeer::Bytes(32, 0x5C), uint8_t versionResult = 0,
               uint8_t loginResult = 0);
    // One timer period of the test clock, then the messages it brings;
    // whether a WM_QUIT came (quitSeen too).
    bool Tick();
    // The chat lines so far as "colour text".
    std::vector<std::string> ChatLines() const;

    ctltest::Animations animations;
    layouttest::LayoutFiles files;
    NetLinkLibrary lib;
    kvtools::LaunchStore store;
    std::string key;
    LaunchRecord record;
    bool recordWritten = false;
    seamtest::RecordingGameHost host;
    std::unique_ptr<ScriptedPeer> peer;
    coretest::LogCapture log;
    TestFramework* framework = nullptr;
    bool quitSeen = false;

private:
    std::string m_savedCommandLine;
    NetLinkSetUp m_netLink;
    GameHost* m_savedHost = nullptr;
};

} // namespace fwtest
