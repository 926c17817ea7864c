// The network-link library on its own: event order and thread, the send
// queue and the flushing close, over real loopback TCP.
#include "framework/net/NetTestHarness.h"

#include "platform/Threads.h"

namespace {

// A sink that records its events and reads a fixed amount per event.
class RecordingSink : public NetSocketSink
{
public:
    std::vector<std::string> events;
    Bytes received;
    int readSize = 1024;
    int closedError = -1;
    std::thread::id uiThread = std::this_thread::get_id();
    int offThread = 0;

    void Check()
    {
        if (std::this_thread::get_id() != uiThread)
            ++offThread;
    }
    void OnSocketReceive(NetSocket* s, int) override
    {
        Check();
        events.push_back("data");
        if (readSize <= 0)
            return;
        Bytes buf(static_cast<size_t>(readSize));
        const int n = s->Receive(buf.data(), readSize, 0);
        if (n > 0)
            received.insert(received.end(), buf.begin(), buf.begin() + n);
    }
    void OnSocketReserved1(NetSocket*, int) override { events.push_back("reserved1"); }
    void OnSocketReserved2(NetSocket*, int) override { events.push_back("reserved2"); }
    void OnSocketConnect(NetSocket*, int error) override
    {
        Check();
        events.push_back(error == 0 ? "connected" : "connect failed");
    }
    void OnSocketClose(NetSocket*, int error) override
    {
        Check();
        events.push_back("closed");
        closedError = error;
    }
};

// The socket for one test, released at its end.
struct SocketHolder
{
    NetSocket* s;
    ~SocketHolder()
    {
        if (s)
            s->Release();
    }
};

Bytes Pattern(size_t n, uint32_t seed)
{
    Bytes out(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i)
    {
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<uint8_t>(x >> 16);
    }
    return out;
}

// Reads count frames of 16,000 bytes at the peer and checks each against
// its pattern. The peer's reader deciphers, so each payload is enciphered
// back first: the library itself sends bytes as they are.
void ExpectPatternFrames(ScriptedPeer& peer, int count, uint32_t seed)
{
    AesCfbCipher c;
    ScriptedPeer::Frame f;
    int i = 0;
    while (i < count && peer.ReadFrame(f))
    {
        c.Encrypt(f.payload.data(), f.payload.data(), static_cast<int>(f.payload.size()), GetPacketKeySettings().iv, 0);
        ASSERT_EQ(f.payload, Pattern(16000, seed + static_cast<uint32_t>(i))) << "frame " << i;
        ++i;
    }
    EXPECT_EQ(i, count);
}

// Sends count frames of 16,000 pattern bytes; every Send takes its frame.
void SendPatternFrames(NetSocket* s, int count, uint32_t seed)
{
    for (int i = 0; i < count; ++i)
    {
        const Bytes frame = Concat({Hex("803e 0100"), Pattern(16000, seed + static_cast<uint32_t>(i))});
        ASSERT_EQ(s->Send(frame.data(), static_cast<int>(frame.size()), 0), static_cast<int>(frame.size()));
    }
}

class NetLinkTest : public NetFixture
{
protected:
    // A socket of this sink with its connect to the peer under way.
    NetSocket* StartConnect(ScriptedPeer& peer, RecordingSink& sink)
    {
        NetSocket* s = lib.CreateSocket(&sink);
        if (s)
        {
            s->Attach(&sink);
            s->Close();
            s->Connect(peer.Port(), "127.0.0.1");
        }
        return s;
    }

    // Connects a socket to the peer and pumps until connected.
    NetSocket* ConnectTo(ScriptedPeer& peer, RecordingSink& sink)
    {
        NetSocket* s = StartConnect(peer, sink);
        if (!s)
            return nullptr;
        peer.Accept();
        pump.Until([&] { return !sink.events.empty(); });
        return s;
    }
};

} // namespace

TEST_F(NetLinkTest, a_missing_library_or_bad_arguments_give_no_socket)
{
    NetLinkLibrary missing;
    EXPECT_FALSE(missing.Load("NoSuchNetlink.dll"));
    EXPECT_EQ(missing.CreateSocket(nullptr), nullptr);
    RecordingSink sink;
    EXPECT_EQ(lib.CreateSocket(nullptr), nullptr);
    EXPECT_EQ(NetLinkLibrary::Current(), &lib);

    SocketHolder h{lib.CreateSocket(&sink)};
    ASSERT_NE(h.s, nullptr);
    uint8_t b[4] = {};
    EXPECT_EQ(h.s->Send(b, 4, 0), -1); // not connected
    EXPECT_EQ(h.s->Receive(b, 4, 0), 0);
    EXPECT_EQ(h.s->Receive(nullptr, 4, 0), 0);
    h.s->Close();
    h.s->Close();
}

TEST_F(NetLinkTest, connected_comes_first_and_events_only_arrive_through_dispatch)
{
    ScriptedPeer peer;
    RecordingSink sink;
    SocketHolder h{StartConnect(peer, sink)};
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(peer.SendRaw(Text("early bytes")));
    plat::Sleep(100); // the library has both by now, but nobody pumped
    EXPECT_TRUE(sink.events.empty());
    // They wait as a message in this thread's queue.
    plat::MSG msg;
    EXPECT_TRUE(plat::PeekMessageA(&msg, nullptr, NetLinkLibrary::kEventsMessage, NetLinkLibrary::kEventsMessage,
                                   plat::PM_NOREMOVE));
    ASSERT_TRUE(pump.Until([&] { return sink.received.size() == 11; }));
    ASSERT_GE(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[0], "connected");
    EXPECT_EQ(sink.events[1], "data");
    EXPECT_EQ(sink.received, Text("early bytes"));
    EXPECT_EQ(sink.offThread, 0);
}

TEST_F(NetLinkTest, without_the_message_loop_events_wait_for_a_dispatch_of_their_own)
{
    lib.DetachFromMessageLoop();
    ScriptedPeer peer;
    RecordingSink sink;
    SocketHolder h{StartConnect(peer, sink)};
    ASSERT_TRUE(peer.Accept());
    pump.For(100);
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(lib.DispatchEvents(), 1);
    EXPECT_EQ(sink.events, std::vector<std::string>{"connected"});
    EXPECT_TRUE(lib.AttachToMessageLoop());
    ASSERT_TRUE(peer.SendRaw(Text("x")));
    ASSERT_TRUE(pump.Until([&] { return sink.received.size() == 1; }));
}

TEST_F(NetLinkTest, data_is_raised_again_while_unread_bytes_remain)
{
    ScriptedPeer peer;
    RecordingSink sink;
    SocketHolder h{ConnectTo(peer, sink)};
    const Bytes data = Pattern(100000, 1);
    ASSERT_TRUE(peer.SendRaw(data));
    ASSERT_TRUE(pump.Until([&] { return sink.received.size() == data.size(); }));
    EXPECT_EQ(sink.received, data);
    EXPECT_GE(std::count(sink.events.begin(), sink.events.end(), "data"), 98);
}

TEST_F(NetLinkTest, a_slow_reader_holds_the_peer_back_without_losing_bytes)
{
    ScriptedPeer peer;
    RecordingSink sink;
    SocketHolder h{ConnectTo(peer, sink)};
    const Bytes data = Pattern(3 * 1024 * 1024, 3);
    // Far more than the library holds for a sink: the peer's sends stall
    // until the client reads, so they run on a thread of their own.
    std::thread sender([&] { peer.SendRaw(data); });
    plat::Sleep(100);
    sink.readSize = 16384;
    ASSERT_TRUE(pump.Until([&] { return sink.received.size() == data.size(); }, 30000));
    sender.join();
    EXPECT_TRUE(sink.received == data);
}

TEST_F(NetLinkTest, a_sink_that_reads_nothing_is_asked_again_only_when_more_arrives)
{
    ScriptedPeer peer;
    RecordingSink sink;
    SocketHolder h{ConnectTo(peer, sink)};
    sink.readSize = 0;
    ASSERT_TRUE(peer.SendRaw(Text("abc")));
    ASSERT_TRUE(pump.Until([&] { return sink.events.size() == 2; }));
    pump.For(30);
    EXPECT_EQ(sink.events.size(), 2u);
    sink.readSize = 1024;
    ASSERT_TRUE(peer.SendRaw(Text("def")));
    ASSERT_TRUE(pump.Until([&] { return sink.received.size() == 6; }));
    EXPECT_EQ(sink.received, Text("abcdef"));
}

TEST_F(NetLinkTest, closed_comes_after_the_last_data)
{
    ScriptedPeer peer;
    RecordingSink sink;
    SocketHolder h{ConnectTo(peer, sink)};
    const Bytes data = Pattern(5000, 2);
    ASSERT_TRUE(peer.SendRaw(data));
    peer.Close();
    plat::Sleep(50);
    ASSERT_TRUE(pump.Until([&] { return sink.closedError >= 0; }));
    EXPECT_EQ(sink.received, data);
    EXPECT_EQ(sink.events.back(), "closed");
    EXPECT_EQ(sink.closedError, 0);
    EXPECT_EQ(h.s->Send("x", 1, 0), -1);
}

TEST_F(NetLinkTest, sends_into_a_lost_connection_raise_nothing_from_inside_the_call)
{
    ScriptedPeer peer;
    RecordingSink sink;
    SocketHolder h{ConnectTo(peer, sink)};
    peer.Abort();
    plat::Sleep(50);
    const Bytes frame = Concat({Hex("0400 0100"), Bytes(4, 1)});
    for (int i = 0; i < 20; ++i)
        h.s->Send(frame.data(), static_cast<int>(frame.size()), 0);
    EXPECT_EQ(sink.events, std::vector<std::string>{"connected"});
    ASSERT_TRUE(pump.Until([&] { return sink.closedError >= 0; }));
    pump.For(30);
    EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "closed"), 1);
    EXPECT_EQ(h.s->Send(frame.data(), static_cast<int>(frame.size()), 0), -1);
}

TEST_F(NetLinkTest, a_local_close_drops_the_pending_events)
{
    ScriptedPeer peer;
    RecordingSink sink;
    SocketHolder h{ConnectTo(peer, sink)};
    ASSERT_TRUE(peer.SendRaw(Text("late")));
    peer.Close();
    plat::Sleep(50);
    h.s->Close();
    pump.For(50);
    EXPECT_EQ(sink.events, std::vector<std::string>{"connected"});
}

TEST_F(NetLinkTest, sends_queue_what_the_kernel_does_not_take_and_keep_frame_order)
{
    ScriptedPeer peer;
    RecordingSink sink;
    SocketHolder h{ConnectTo(peer, sink)};
    // Far more than the kernel buffers while the peer reads nothing (and
    // still within the 8 MiB that the library queues).
    const int frames = 512;
    ASSERT_NO_FATAL_FAILURE(SendPatternFrames(h.s, frames, 0));
    // The worker flushes on its own; no pumping is needed for sends.
    ExpectPatternFrames(peer, frames, 0);
}

TEST_F(NetLinkTest, close_flushes_the_queue_before_the_connection_ends)
{
    ScriptedPeer peer;
    RecordingSink sink;
    SocketHolder h{ConnectTo(peer, sink)};
    const int frames = 256;
    ASSERT_NO_FATAL_FAILURE(SendPatternFrames(h.s, frames, 7));
    h.s->Release();
    h.s = nullptr;
    ExpectPatternFrames(peer, frames, 7);
    EXPECT_TRUE(peer.WaitClosed());
    pump.For(20);
    EXPECT_EQ(sink.events, std::vector<std::string>{"connected"});
}

TEST_F(NetLinkTest, a_peer_that_never_reads_ends_the_link_once_8_mib_are_queued)
{
    ScriptedPeer peer;
    RecordingSink sink;
    SocketHolder h{ConnectTo(peer, sink)};
    ASSERT_EQ(sink.events, std::vector<std::string>{"connected"});
    const Bytes frame = Concat({Hex("803e 0100"), Pattern(16000, 9)});
    // Without a bound this would queue all of it.
    size_t taken = 0;
    int answer = 0;
    while (taken < (size_t{128} << 20))
    {
        answer = h.s->Send(frame.data(), static_cast<int>(frame.size()), 0);
        if (answer < 0)
            break;
        taken += frame.size();
    }
    EXPECT_EQ(answer, -1);
    // The kernel's buffers and the 8 MiB queue, no more.
    EXPECT_LT(taken, size_t{48} << 20);
    EXPECT_EQ(sink.events, std::vector<std::string>{"connected"}); // nothing from inside the call
    ASSERT_TRUE(pump.Until([&] { return sink.closedError >= 0; }));
    EXPECT_EQ(sink.closedError, ENOBUFS);
    EXPECT_EQ(h.s->Send(frame.data(), static_cast<int>(frame.size()), 0), -1);
    pump.For(30);
    EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "closed"), 1);
    // The socket connects again as ever.
    RecordingSink again;
    ScriptedPeer second;
    h.s->Attach(&again);
    h.s->Close();
    h.s->Connect(second.Port(), "127.0.0.1");
    ASSERT_TRUE(second.Accept());
    ASSERT_TRUE(pump.Until([&] { return !again.events.empty(); }));
    EXPECT_EQ(again.events, std::vector<std::string>{"connected"});
    EXPECT_EQ(h.s->Send("abcd", 4, 0), 4);
}
