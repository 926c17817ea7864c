// The pieces the connection tests share: the loaded network-link library,
// a message pump for the test's thread (the user-interface thread of the
// test), a connection that records what it reports, and a peer thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/net/GameServerConnection.h"
#include "framework/net/NetLinkLibrary.h"
#include "framework/net/NetLinkSetUp.h"
#include "framework/net/TestBytes.h"
#include "platform/Window.h"
#include "tools/peer/ScriptedPeer.h"

// The message loop of the test's thread, which is the user-interface
// thread of these tests: the library's events reach the sinks only through
// the messages it posts to this thread's hidden window.
class TestPump
{
public:
    // Pumps until pred holds; false after ms without it.
    bool Until(const std::function<bool()>& pred, int ms = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true)
        {
            plat::MSG msg;
            while (plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE))
                plat::DispatchMessageA(&msg);
            if (pred())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Pumps for ms whatever happens.
    void For(int ms)
    {
        Until([] { return false; }, ms);
    }
};

// Records every report of the connection.
class TestConnection : public GameServerConnection
{
public:
    struct Handled
    {
        std::string what;
        Bytes payload;
    };
    struct GameMessage
    {
        uint16_t id;
        Bytes data;
    };

    std::thread::id uiThread = std::this_thread::get_id();
    std::atomic<int> offThreadEvents{0};
    std::vector<int> states;
    std::vector<std::string> traces;
    std::vector<ChatRecord> chats;
    std::vector<GameMessage> games;
    std::vector<Handled> handled;
    std::vector<uint8_t> loginResults;
    std::vector<std::string> errors;
    int receiveEvents = 0;
    LoginInfo login = {};
    int clientVersion = 120090702;

    void CheckThread()
    {
        if (std::this_thread::get_id() != uiThread)
            ++offThreadEvents;
    }

    void OnSocketReceive(NetSocket* s, int error) override
    {
        CheckThread();
        ++receiveEvents;
        GameServerConnection::OnSocketReceive(s, error);
    }
    void OnSocketConnect(NetSocket* s, int error) override
    {
        CheckThread();
        GameServerConnection::OnSocketConnect(s, error);
    }
    void OnSocketClose(NetSocket* s, int error) override
    {
        CheckThread();
        GameServerConnection::OnSocketClose(s, error);
    }
    void OnConnectionState(int code) override { states.push_back(code); }
    void GetClientVersion(int* out) override { *out = clientVersion; }
    void GetLoginInfo(LoginInfo* out) override { *out = login; }
    void OnLoginResult(uint8_t result) override { loginResults.push_back(result); }
    void OnPrintErrorInfo(const char* format, ...) override { errors.push_back(format); }
    void OnChatMessage(const ChatRecord& r) override { chats.push_back(r); }
    void PacketFromServer(uint16_t id, const void* data, uint16_t size) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        games.push_back({id, Bytes(p, p + size)});
    }
    void OnPacketTrace(const char* name, uint16_t, const void*, int) override { traces.push_back(name); }

    void Record(const char* what, const void* payload, int length)
    {
        const uint8_t* p = static_cast<const uint8_t*>(payload);
        handled.push_back({what, Bytes(p, p + length)});
    }
    void OnPacketPopupMsgBox(const void* p, int n) override { Record("popup", p, n); }
    void OnPacketRespVipKickUser(const void* p, int n) override
    {
        if (n == 0)
            throw biosexception{1}; // an empty reply does not decode
        Record("vipkick", p, n);
    }
    void OnPacketRespPlayerPropsData(const void* p, int n) override { Record("propsdata", p, n); }
    void OnPacketRespUseProps(const void* p, int n) override { Record("useprops", p, n); }
    void OnPacketRptAttUpdate(const void* p, int n) override { Record("attupdate", p, n); }
    void OnPacketOtherTimeProps(const void* p, int n) override { Record("timeprops", p, n); }
    void OnPacketHintUseProps(const void* p, int n) override { Record("hintuseprops", p, n); }
    void OnPacketRspPlayerFaceFrame(const void* p, int n) override { Record("faceframe", p, n); }
};

// Loads "Netlink.dll" from the program's directory and installs a packet
// key for each test.
class NetFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_netLink.Start(lib)); }
    void TearDown() override { m_netLink.Stop(lib); }

    // Runs the peer's steps on a thread of their own while the test's
    // thread pumps the client; answers whether the steps ended in time.
    bool WithPeer(const std::function<void()>& steps, int ms = 10000)
    {
        std::atomic<bool> done{false};
        std::thread t([&] {
            steps();
            done = true;
        });
        const bool ok = pump.Until([&] { return done.load(); }, ms);
        t.join();
        return ok;
    }

    // Starts conn's connect to peer.
    void Open(TestConnection& conn, ScriptedPeer& peer)
    {
        ASSERT_EQ(conn.CreateSocket(), 1);
        conn.Connect(peer.Port(), "127.0.0.1");
    }

    // Connects conn to peer and plays the handshake up to logged in.
    void LogIn(TestConnection& conn, ScriptedPeer& peer, const Bytes& key = Bytes(32, 0x5C))
    {
        ASSERT_NO_FATAL_FAILURE(Open(conn, peer));
        ASSERT_TRUE(WithPeer([&] {
            peer.Accept();
            peer.PlayHandshake(key);
        }));
        ASSERT_TRUE(pump.Until([&] { return conn.GetState() == GameServerConnection::kStateLoggedIn; }));
        ASSERT_TRUE(peer.Failures().empty()) << peer.Failures()[0];
    }

    NetLinkLibrary lib;
    TestPump pump;

private:
    NetLinkSetUp m_netLink;
};
