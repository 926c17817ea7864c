// The Framework's test fixture.
#include "FrameworkTestSupport.h"

#include <atomic>
#include <cstdio>
#include <thread>

#include "engine/gui/GuiKernel.h"
#include "framework/shell/ChatLineWriter.h"
#include "framework/shell/ControlPool.h"
#include "framework/shell/MediaWindow.h"
#include "framework/shell/RunFramework.h"
#include "platform/MessageBox.h"
#include "platform/System.h"
#include "platform/Threads.h"
#include "platform/Window.h"

namespace fwtest {

using kvtools::LayoutElement;
using kvtools::LayoutNode;

namespace {

// What the root panels wrote, oldest first.
std::vector<RecordingChatWriter::Line> g_chatLines;

// Every writer made here shares g_chatLines, so the record outlives the panel that wrote it and
// can be read without the writer object.
std::unique_ptr<ChatLineWriter> MakeRecordingWriter() { return std::make_unique<RecordingChatWriter>(); }

} // namespace

// A null text is kept as an empty string, because building a std::string from a null pointer is
// undefined. A line without a prefix has "" and colour 0 in the prefix fields.
void RecordingChatWriter::Append(GUI* view, const char* text, std::uint32_t colour)
{
    g_chatLines.push_back({view, text ? text : "", colour, "", 0});
}

void RecordingChatWriter::AppendWithPrefix(GUI* view, const char* text, std::uint32_t colour, const char* prefix,
                                           std::uint32_t prefixColour)
{
    g_chatLines.push_back({view, text ? text : "", colour, prefix ? prefix : "", prefixColour});
}

// This is the live record, not a copy: a later Append can move its elements, and Install or
// Uninstall empties it.
const std::vector<RecordingChatWriter::Line>& RecordingChatWriter::Lines() { return g_chatLines; }

void RecordingChatWriter::Install()
{
    g_chatLines.clear();
    (void)SetChatLineWriterMaker(&MakeRecordingWriter);
}

void RecordingChatWriter::Uninstall()
{
    (void)SetChatLineWriterMaker(nullptr);
    g_chatLines.clear();
}

// The four buttons share the resource "fwtest.button", which the fixture's constructor registers
// with four 20 by 10 frames. A layout that names another resource needs its own animation added
// first.
LayoutElement StandardGroup(int id, bool withGameArea)
{
    LayoutElement g = layouttest::Group(id);
    // Only the x offset varies: 170 becomes the offset "170,100", so the buttons form one row from
    // y 100 to 110, above the edit control at 120.
    auto button = [](int bid, const char* keyword, int x) {
        return LayoutNode("Button", std::to_string(bid))
            .Set("Keyword", keyword)
            .Set("Caption", keyword)
            .Set("Res", "fwtest.button")
            .Set("Offset", std::to_string(x) + ",100")
            .Set("Size", "20,10");
    };
    g.Add(button(502, "KW_TITLE_BAR_BTN_CLOSE", 170));
    g.Add(button(545, "KW_CHAT_PANEL_BTN_FACE", 10));
    g.Add(button(546, "KW_CHAT_PANEL_BTN_EMOTE", 40));
    g.Add(button(543, "KW_CHAT_PANEL_BTN_SEND", 70));
    g.Add(LayoutNode("EditCtrl", "542")
              .Set("Keyword", "KW_CHAT_PANEL_EDIT_CTRL")
              .Set("Caption", "chat")
              .Set("Offset", "10,120")
              .Set("Size", "150,16")
              .Set("ChatColor", "0xFF1E3C78"));
    // The area ends at y 90, so it does not cover the button row that starts at 100.
    if (withGameArea)
        g.Add(LayoutNode("GameArea", "9").Set("Keyword", "GameArea").Set("Offset", "0,0").Set("Size", "200,90"));
    return g;
}

LayoutElement StandardLayout(bool withGameArea) { return layouttest::Document({StandardGroup(0, withGameArea)}); }

FrameworkFixture::FrameworkFixture()
{
    EXPECT_TRUE(m_netLink.Start(lib));
    EXPECT_TRUE(store.Open());
    key = kvtools::NewLaunchKey();
    peer = std::make_unique<ScriptedPeer>();
    animations.Add("Framework.TextHint", {{30, 5}, {30, 6}, {30, 5}});
    animations.Add("fwtest.button", {{20, 10}, {20, 10}, {20, 10}, {20, 10}});
    // The popups' skins and buttons.
    animations.Add("Framework.BackItemList", {{8, 8}, {8, 8}, {8, 8}});
    animations.Add("Emote.Back", {{8, 8}, {8, 8}, {8, 8}});
    animations.Add("Emote.MoveBack", {{8, 8}, {8, 8}, {8, 8}});
    for (const char* button : {"Emote.ButtonPrev", "Emote.ButtonNext", "Emote.ButtonDialect", "Emote.ButtonMandarin"})
        animations.Add(button, {{30, 12}, {30, 12}, {30, 12}, {30, 12}});
    host.makeGameArea = true;
    // The previous host is kept for the destructor, which puts it back so that the next test does
    // not meet a pointer to this fixture's member.
    m_savedHost = SetGameHost(&host);
    RecordingChatWriter::Install();
    m_savedCommandLine = plat::GetCommandLineA();
    plat::ClearShownMessageBoxes();
}

FrameworkFixture::~FrameworkFixture()
{
    // The framework goes with the tree, while everything it uses is there.
    DestroyAllKernels();
    // The tree owned the framework, so the pointer dangles once the kernels are destroyed.
    framework = nullptr;
    SetMediaWindowHooks(MediaWindowHooks{});
    ClearControlPools();
    store.Remove(key);
    plat::SetCommandLine(m_savedCommandLine);
    SetGameHost(m_savedHost);
    peer.reset();
    m_netLink.Stop(lib);
    plat::ClearShownMessageBoxes();
    RecordingChatWriter::Uninstall();
}

// An empty portText means the port the peer listens on. Any other text goes into the record
// unchanged, but SetPortText must still accept it or the test fails here.
void FrameworkFixture::WriteRecord(const std::string& portText)
{
    record = LaunchRecord{};
    EXPECT_TRUE(record.SetHost("127.0.0.1"));
    EXPECT_TRUE(record.SetPortText(portText.empty() ? std::to_string(peer->Port()) : portText));
    record.SetLoginValue(424242);
    record.SetAreaId(17);
    record.SetAccountNumber(900001);
    EXPECT_TRUE(record.SetLoginName("tester"));
    EXPECT_TRUE(record.SetSnapshotName("shot"));
    // A test may write the record more than once under the same key, so the earlier one is removed
    // before the new one is stored.
    store.Remove(key);
    EXPECT_TRUE(store.StoreRecord(key, record));
    plat::SetCommandLine("\"Z:\\game\\Client.exe\" " + key);
    recordWritten = true;
}

// The unique_ptr owns the framework until the kernel has taken it. If attaching fails, the kernel
// is told to forget the control before the return deletes it, so that it keeps no pointer to freed
// memory.
TestFramework* FrameworkFixture::Build()
{
    if (!recordWritten)
        WriteRecord();
    auto fw = std::make_unique<TestFramework>();
    EXPECT_EQ(fw->Create("游戏客户端主框架", kernel->GetWidth(), kernel->GetHeight(), nullptr, 0), 1);
    if (!kernel->AppendChild(fw.get(), 0, 0)) {
        kernel->ForgetControl(fw.get());
        return nullptr;
    }
    // From here the control tree owns the object, and the member only observes it.
    framework = fw.release();
    return framework;
}

bool FrameworkFixture::Until(const std::function<bool()>& pred, int ms)
{
    // The count is of rounds, not of measured time: each round sleeps at least 1 ms, so the real
    // wait can be longer than ms. The predicate is tested before the limit, so with ms 0 the
    // messages are still pumped once and the predicate is still asked once.
    for (int waited = 0;; ++waited) {
        if (Pump())
            quitSeen = true;
        if (pred())
            return true;
        if (waited >= ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool FrameworkFixture::WithPeer(const std::function<bool()>& steps, int ms)
{
    // Only done is read while the thread runs, so it is atomic. The plain ok is read after the
    // join.
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread t([&] {
        ok = steps();
        done = true;
    });
    const bool inTime = Until([&] { return done.load(); }, ms);
    // The join is needed even after a timeout, because the thread uses locals of this function by
    // reference. It waits until the steps return, so steps need limits of their own.
    t.join();
    return inTime && ok;
}

bool FrameworkFixture::LogIn(const ScriptedPeer::Bytes& keyBytes, uint8_t versionResult, uint8_t loginResult)
{
    if (!WithPeer([&] { return peer->Accept() && peer->PlayHandshake(keyBytes, versionResult, loginResult); }))
        return false;
    // A version result above 1 or a login result other than 0 does not lead to the logged-in
    // state, so there is nothing to wait for: results 2 and 0 return at once, while 1 and 0 still
    // wait.
    if (versionResult > 1 || loginResult != 0)
        return true;
    return Until([&] { return framework->GetState() == GameServerConnection::kStateLoggedIn; });
}

bool FrameworkFixture::Tick()
{
    plat::AdvanceTestClock(1000);
    const bool quit = Pump();
    // quitSeen stays set once a quit has come, while the return value tells only about this tick.
    quitSeen = quitSeen || quit;
    return quit;
}

std::vector<std::string> FrameworkFixture::ChatLines() const
{
    std::vector<std::string> out;
    for (const auto& line : RecordingChatWriter::Lines()) {
        char colour[16];
        // Eight hex digits, a space and the terminator take 10 of the 16 bytes. Colour 0xFF1E3C78
        // with the text "hi" gives "FF1E3C78 hi"; prefixes are left out.
        std::snprintf(colour, sizeof colour, "%08X ", line.colour);
        out.push_back(colour + line.text);
    }
    return out;
}

} // namespace fwtest
