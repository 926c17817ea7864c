// The connection over real loopback TCP against the scripted peer.
#include "framework/net/NetTestHarness.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sstream>

#include "engine/core/CoreTestUtil.h"
#include "tools/peer/PeerScript.h"

#include "platform/Threads.h"

namespace {

using Conn = GameServerConnection;

// Gives the record only, which Send or EncodeFrame still has to frame and encipher. The bytes
// count up from the seed and wrap after 255.
Bytes GameFrameData(uint16_t subId, size_t n, uint8_t seed)
{
    Bytes data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = static_cast<uint8_t>(seed + i);
    return ScriptedPeer::GameToClient(subId, data);
}

// A client logged in to a peer under a 32-byte key.
class LoggedIn : public NetFixture
{
protected:
    void SetUp() override
    {
        NetFixture::SetUp();
        // Built after the fixture installed the packet key and IV.
        m_peer = std::make_unique<ScriptedPeer>();
        m_conn = std::make_unique<TestConnection>();
        // A failed login fails SetUp, and GoogleTest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(LogIn(*m_conn, *m_peer));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the connection goes while its peer and the
        // fixture still stand.
        m_conn.reset();
        m_peer.reset();
        NetFixture::TearDown();
    }

    std::unique_ptr<ScriptedPeer> m_peer;
    std::unique_ptr<TestConnection> m_conn;
};

} // namespace

TEST_F(NetFixture, handshake_reaches_logged_in_with_the_login_record_and_client_version)
{
    ScriptedPeer peer;
    TestConnection conn;
    conn.login.loginValue = 77;
    conn.login.areaId = 7;
    conn.login.accountNumber = 123;
    std::memcpy(conn.login.name, "tester", 6);
    ASSERT_NO_FATAL_FAILURE(Open(conn, peer));

    const Bytes key = Hex("00112233445566778899aabbccddeeff 0123456789abcdef0123456789abcdef");
    ScriptedPeer::Frame version, loginFrame;
    ASSERT_TRUE(WithPeer([&] {
        peer.Accept();
        peer.Expect(CMDT_ENCRYPTVER, Hex("01000000"));
        peer.Send(CMDT_ENCRYPTVER, Hex("01000000"));
        peer.Expect(CMDT_REQKEY, Bytes{});
        // The reply leaves before the peer changes its own key, so it travels under the default
        // key. With the two steps swapped, the client would receive its new key enciphered with
        // that very key.
        peer.Send(CMDT_RESPKEY, ScriptedPeer::KeyReply(key));
        peer.SetKey(key);
        peer.Expect(CMDT_CHECKCLIENTVER, &version);
        peer.Send(CMDT_RESPCHECKCLIENTVER, ScriptedPeer::VersionReply(0));
        peer.Expect(CMDT_PLAYERCONNECT, &loginFrame);
        peer.Send(CMDT_RESP_PLAYERCONNECT, Hex("00"));
    }));
    // The streamed message is evaluated only if the assertion fails, so Failures()[0] is not
    // touched while the list is empty.
    ASSERT_TRUE(peer.Failures().empty()) << peer.Failures()[0];
    ASSERT_TRUE(pump.Until([&] { return conn.GetState() == Conn::kStateLoggedIn; }));

    EXPECT_EQ(version.payload, Hex("4e702807")); // 120090702
    // The login value comes last on the wire, 77 as 4d, although it is set first above.
    EXPECT_EQ(loginFrame.payload,
              Concat({Text("tester"), Bytes(26, 0), Hex("07000000 7b000000 4d000000")}));
    EXPECT_EQ(conn.states, std::vector<int>{Conn::kConnected});
    EXPECT_EQ(conn.loginResults, std::vector<uint8_t>{0});
    EXPECT_EQ(conn.offThreadEvents, 0);

    // The new key is in force both ways.
    peer.Send(CMDT_GAME_TOCLIENT, GameFrameData(1036, 42, 1));
    ASSERT_TRUE(pump.Until([&] { return conn.games.size() == 1; }));
    EXPECT_EQ(conn.games[0].id, 1036);
    EXPECT_EQ(conn.games[0].data.size(), 42u);
    // The data starts at 1, so byte 41 is 1 + 41 = 42.
    EXPECT_EQ(conn.games[0].data[41], 42);
    const uint8_t msg[2] = {1, 2};
    // The result counts the whole frame: 4 bytes of header, 4 of sub-id and length, and 2 of data.
    EXPECT_EQ(conn.SendGameToServer(1032, msg, 2), 10);
    EXPECT_TRUE(peer.Expect(CMDT_GAME_TOSERVER, Hex("0804 0200 0102")));
}

TEST_F(NetFixture, key_reply_of_a_wrong_length_keeps_the_default_key)
{
    // 20 and 0 decode but are no AES key length, so the cipher refuses them; 33 already exceeds
    // the key reply's array and the record itself is rejected.
    for (size_t length : {20u, 0u, 33u})
    {
        ScriptedPeer peer;
        TestConnection conn;
        ASSERT_NO_FATAL_FAILURE(Open(conn, peer));
        ASSERT_TRUE(WithPeer([&] {
            peer.Accept();
            peer.Expect(CMDT_ENCRYPTVER);
            peer.Send(CMDT_ENCRYPTVER, Hex("01000000"));
            peer.Expect(CMDT_REQKEY);
            peer.Send(CMDT_RESPKEY, ScriptedPeer::KeyReply(Bytes(length, 0x77)));
            // After a reply that does not decode, the client sends no version, so waiting for one
            // would only record a failure.
            if (length <= 32)
            {
                // Still the default key.
                peer.Expect(CMDT_CHECKCLIENTVER, Hex("4e702807")); // 120090702
            }
        }));
        if (length <= 32)
        {
            EXPECT_TRUE(peer.Failures().empty()) << length << ": " << peer.Failures()[0];
            // A refused key does not stop the handshake: it goes on under the default key.
            EXPECT_TRUE(pump.Until([&] { return conn.GetState() == Conn::kStateVersionSent; })) << length;
        }
        else
        {
            // 33 bytes do not decode: the handshake waits at state 2.
            EXPECT_TRUE(peer.ExpectSilence(100));
            EXPECT_EQ(conn.GetState(), Conn::kStateKeyRequested);
        }
    }
}

TEST_F(NetFixture, a_16_byte_key_runs_aes_128)
{
    ScriptedPeer peer;
    TestConnection conn;
    // Both ends take the 16-byte key during the login, so the chat text below survives only if
    // they agree on it.
    ASSERT_NO_FATAL_FAILURE(LogIn(conn, peer, Bytes(16, 0x42)));
    peer.Send(CMDT_CHATMSG, ScriptedPeer::ChatRecord(1, 0xFF00FF00, 5, 9, "hello"));
    ASSERT_TRUE(pump.Until([&] { return conn.chats.size() == 1; }));
    EXPECT_STREQ(conn.chats[0].text, "hello");
}

TEST_F(LoggedIn, frames_split_at_every_byte_boundary_are_cut_correctly)
{
    auto& peer = *m_peer;
    auto& conn = *m_conn;
    // The two frames are enciphered once and sent again in each round. That works because every
    // packet starts a fresh cipher stream and does not depend on those before it.
    const Bytes first = peer.EncodeFrame(CMDT_GAME_TOCLIENT, GameFrameData(1035, 9, 0x30));
    const Bytes second = peer.EncodeFrame(CMDT_CHATMSG, ScriptedPeer::ChatRecord(1, 1, 2, 3, "split"));
    const Bytes stream = Concat({first, second});
    // Runs from 1 to one less than the size, so neither part is ever empty.
    for (size_t k = 1; k < stream.size(); ++k)
    {
        conn.games.clear();
        conn.chats.clear();
        ASSERT_TRUE(peer.SendRaw(Bytes(stream.begin(), stream.begin() + static_cast<long>(k))));
        // The first frame has 4 + 4 + 9 = 17 bytes. A split at 20 therefore completes one frame
        // and leaves 3 bytes buffered; a split at 10 completes none and leaves 10.
        const size_t whole = k >= first.size() ? 1 : 0;
        const size_t buffered = k - whole * first.size();
        // The second part must wait until the first has been read. Otherwise TCP could deliver
        // both together and the split would go untested.
        ASSERT_TRUE(pump.Until([&] { return conn.BufferedBytes() == buffered && conn.games.size() == whole; }))
            << "split at " << k << ": buffered " << conn.BufferedBytes();
        ASSERT_TRUE(peer.SendRaw(Bytes(stream.begin() + static_cast<long>(k), stream.end())));
        ASSERT_TRUE(pump.Until([&] { return conn.chats.size() == 1; })) << "split at " << k;
        ASSERT_EQ(conn.games.size(), 1u);
        EXPECT_EQ(conn.games[0].id, 1035);
        EXPECT_EQ(conn.games[0].data, Hex("30 31 32 33 34 35 36 37 38"));
        EXPECT_STREQ(conn.chats[0].text, "split");
        // Once both frames are cut, nothing may remain, or the next round would start in the
        // middle of a frame.
        EXPECT_EQ(conn.BufferedBytes(), 0u);
    }
    EXPECT_EQ(conn.GetState(), Conn::kStateLoggedIn);
}

TEST_F(LoggedIn, many_frames_in_one_read_are_dispatched_in_order_from_pooled_buffers)
{
    auto& peer = *m_peer;
    auto& conn = *m_conn;
    Bytes stream;
    // Each frame has 4 + 4 + 17 = 25 bytes, 7,500 in all. The pool bound below follows from this:
    // one read of 1,024 bytes holds at most 40 whole frames, plus one completed from the rest of
    // the read before.
    const int count = 300;
    for (int i = 0; i < count; ++i)
    {
        // Sub-ids cycle through 1025 to 1053, and the seed wraps at 256, so the check below casts
        // the index to a byte in the same way.
        const Bytes f = peer.EncodeFrame(CMDT_GAME_TOCLIENT, GameFrameData(static_cast<uint16_t>(1025 + i % 29), 17, static_cast<uint8_t>(i)));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    ASSERT_GT(stream.size(), 6000u); // several 1,024-byte reads from one arrival
    ASSERT_TRUE(peer.SendRaw(stream));
    // Waits for the full count, so the loop can index games up to it.
    ASSERT_TRUE(pump.Until([&] { return conn.games.size() == static_cast<size_t>(count); }));
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(conn.games[i].id, 1025 + i % 29) << i;
        EXPECT_EQ(conn.games[i].data[0], static_cast<uint8_t>(i)) << i;
    }
    // The pool holds only as many buffers as one read could queue.
    EXPECT_LE(conn.FreePacketBuffers(), 1024u / 25 + 1);
    EXPECT_GT(conn.receiveEvents, 5);
    EXPECT_EQ(conn.offThreadEvents, 0);
}

TEST_F(LoggedIn, oversize_frame_is_skipped_without_disturbing_the_next)
{
    auto& peer = *m_peer;
    auto& conn = *m_conn;
    // The header is payload size, then command, both little-endian: 01 40 is 0x4001 = 16,385 and
    // c8 2b is 0x2bc8 = 11,208.
    Bytes oversize = Hex("0140 c82b"); // 16,385 bytes of command 11208
    oversize.resize(4 + 16385, 0xAB);
    Bytes largest = Hex("0040 c82b");  // 16,384 bytes are still a packet
    largest.resize(4 + 16384, 0xAB);
    // The command 11208 leaves no visible result, so the small game message at the end is the
    // proof: it is found only if both large frames were skipped by exactly their sizes.
    ASSERT_TRUE(peer.SendRaw(Concat({oversize, largest, peer.EncodeFrame(CMDT_GAME_TOCLIENT, GameFrameData(1040, 1, 3))})));
    ASSERT_TRUE(pump.Until([&] { return conn.games.size() == 1; }));
    EXPECT_EQ(conn.games[0].id, 1040);
    // Zero shows that no byte of the skipped frames is left waiting.
    EXPECT_EQ(conn.BufferedBytes(), 0u);
    EXPECT_EQ(conn.GetState(), Conn::kStateLoggedIn);
}

TEST_F(LoggedIn, a_packet_that_fails_to_decode_is_dropped_and_the_next_still_dispatched)
{
    auto& peer = *m_peer;
    auto& conn = *m_conn;
    // f5 announces 245 characters, one over the short form's limit of 244, and the resize supplies
    // them, so the text is refused for its length.
    Bytes badChat = Hex("01 00000000 00000000 00000000 f5");
    badChat.resize(badChat.size() + 245, 'c');
    // 01 0c is 3,073 bytes of data, one over the limit, and again they are really there.
    Bytes badGame = Hex("d007 010c");
    badGame.resize(4 + 3073, 1);
    // Three of these five frames are game messages. All three appear in the trace count below,
    // while only the last one reaches games.
    ASSERT_TRUE(peer.SendRaw(Concat({
        peer.EncodeFrame(CMDT_CHATMSG, badChat),
        peer.EncodeFrame(CMDT_GAME_TOCLIENT, badGame),
        peer.EncodeFrame(CMDT_GAME_TOCLIENT, Hex("0c04 0300")), // length beyond the payload
        peer.EncodeFrame(CMDT_RESPVIPKICKUSER, Bytes{}),
        peer.EncodeFrame(CMDT_GAME_TOCLIENT, GameFrameData(1044, 4, 9)),
    })));
    // The good message comes last, so its arrival means the four bad ones before it have been
    // dealt with.
    ASSERT_TRUE(pump.Until([&] { return conn.games.size() == 1; }));
    EXPECT_TRUE(conn.chats.empty());
    EXPECT_TRUE(conn.handled.empty());
    EXPECT_EQ(conn.games[0].id, 1044);
    EXPECT_EQ(conn.GetState(), Conn::kStateLoggedIn);
    // Each was traced before its handler ran.
    EXPECT_EQ(std::count(conn.traces.begin(), conn.traces.end(),
                         std::string("[TRY]Protocol::V10::Game::GameClient::CMDT_GAME_TOCLIENT")),
              3);
}

TEST_F(LoggedIn, commands_reach_their_handlers_deciphered_and_unknown_ones_are_dropped)
{
    auto& peer = *m_peer;
    auto& conn = *m_conn;
    // Drops the traces of the login, so the indexes below start at this test's first frame.
    conn.traces.clear();
    // Each payload is the name of the handler meant to get it, so one comparison shows both the
    // routing and the deciphering.
    const std::pair<uint16_t, const char*> routed[] = {
        {101, "popup"},      {11040, "vipkick"},   {11051, "propsdata"},    {11053, "useprops"},
        {11054, "attupdate"}, {11055, "timeprops"}, {11056, "hintuseprops"}, {11259, "faceframe"},
    };
    Bytes stream;
    for (auto [command, name] : routed)
    {
        const Bytes f = peer.EncodeFrame(command, Text(name));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // These get neither a handler nor a trace, which the exact trace count below confirms.
    for (uint16_t other : {3, 11, 113, 11100, 11201, 65535})
    {
        const Bytes f = peer.EncodeFrame(other, Text("x"));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // Commands 2 and 106, empty: traced only.
    for (uint16_t traced : {2, 106})
    {
        const Bytes f = peer.EncodeFrame(traced, Bytes{});
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // Sent last as an end marker: once it arrives, the frames before it have been processed.
    const Bytes sub0 = peer.EncodeFrame(CMDT_GAME_TOCLIENT, ScriptedPeer::GameToClient(0, Hex("aa")));
    stream.insert(stream.end(), sub0.begin(), sub0.end());
    ASSERT_TRUE(peer.SendRaw(stream));
    ASSERT_TRUE(pump.Until([&] { return conn.games.size() == 1; }));
    // Has to hold before the loop indexes handled by position in the table.
    ASSERT_EQ(conn.handled.size(), std::size(routed));
    for (size_t i = 0; i < std::size(routed); ++i)
    {
        EXPECT_EQ(conn.handled[i].what, routed[i].second);
        EXPECT_EQ(conn.handled[i].payload, Text(routed[i].second));
    }
    EXPECT_EQ(conn.games[0].id, 0); // sub-id 0 is passed on like any other
    // Eight routed commands, the two that are only traced, and the game message make 11.
    ASSERT_EQ(conn.traces.size(), std::size(routed) + 3);
    EXPECT_EQ(conn.traces[0], "[TRY]Protocol::V10::CMDT_POPUPMSGBOX");
    EXPECT_EQ(conn.traces[8], "[TRY]Protocol::V10::CMDT_CHECKACT");
    EXPECT_EQ(conn.traces[9], "[TRY]Protocol::V10::CMDT_BATCHPROTOCOL");
}

TEST_F(LoggedIn, peer_closing_mid_frame_resets_and_reports_the_lost_connection)
{
    coretest::LogCapture log;
    auto& peer = *m_peer;
    auto& conn = *m_conn;
    // A frame of 4 + 4 + 296 = 304 bytes, of which only the first 100 are sent.
    const Bytes frame = peer.EncodeFrame(CMDT_GAME_TOCLIENT, GameFrameData(1039, 296, 0));
    ASSERT_TRUE(peer.SendRaw(Bytes(frame.begin(), frame.begin() + 100)));
    // Makes sure the partial frame is in the client's buffer before the peer closes.
    ASSERT_TRUE(pump.Until([&] { return conn.BufferedBytes() == 100; }));
    peer.Close();
    // The first state is the connect from the login; the second is the loss.
    ASSERT_TRUE(pump.Until([&] { return conn.states.size() == 2; }));
    EXPECT_EQ(conn.states[1], Conn::kConnectionClosed);
    EXPECT_EQ(conn.GetState(), Conn::kStateIdle);
    EXPECT_TRUE(log.Contains("OnSocketClose(0)")) << log.Text();
    // The unfinished frame is thrown away with the link, so it cannot be taken for the start of
    // the next connection's data.
    EXPECT_EQ(conn.BufferedBytes(), 0u);
    EXPECT_TRUE(conn.games.empty());
    // Keep-alives and sends after the loss go nowhere and do not fail hard.
    conn.KeepAlive();
    EXPECT_EQ(conn.SendLeave(), -1);
}

TEST_F(LoggedIn, peer_reset_mid_frame_is_a_lost_connection_too)
{
    auto& peer = *m_peer;
    auto& conn = *m_conn;
    // The header announces 16 bytes for command 0x2bc0 = 11,200 but only two follow, which makes 6
    // bytes in the buffer.
    ASSERT_TRUE(peer.SendRaw(Hex("1000 c02b 0102")));
    ASSERT_TRUE(pump.Until([&] { return conn.BufferedBytes() == 6; }));
    // Ends the link abruptly where the test before closes it in the normal way; the client must
    // report both alike.
    peer.Abort();
    ASSERT_TRUE(pump.Until([&] { return conn.states.size() == 2; }));
    EXPECT_EQ(conn.states[1], Conn::kConnectionClosed);
    EXPECT_EQ(conn.GetState(), Conn::kStateIdle);
}

TEST_F(NetFixture, garbage_before_the_handshake_is_dropped_and_the_handshake_goes_on)
{
    ScriptedPeer peer;
    TestConnection conn;
    ASSERT_NO_FATAL_FAILURE(Open(conn, peer));
    ASSERT_TRUE(WithPeer([&] {
        peer.Accept();
        // Before the client's first command: frames of unknown commands,
        // replies that do not decode, and random payloads.
        Bytes junk = Hex("0300 3930 010203"); // command 12345
        // A length of 0 is a complete frame, so the cutter has to step over just its 4-byte
        // header.
        junk = Concat({junk, Hex("0000 6400")});  // empty command 100
        junk = Concat({junk, Hex("0100 0c00 ff")}); // a key reply of junk (deciphered: anything)
        // 0x72 is command 114, whose reply needs at least five bytes: the result and a 32-bit
        // value.
        junk = Concat({junk, Hex("0200 7200 0102")}); // a version reply cut short
        peer.SendRaw(junk);
        // Runs on the same link right behind the junk, so the handshake succeeds only if each junk
        // frame was cut at its proper end.
        peer.PlayHandshake(Bytes(32, 0x11));
    }));
    EXPECT_TRUE(peer.Failures().empty()) << peer.Failures()[0];
    EXPECT_TRUE(pump.Until([&] { return conn.GetState() == Conn::kStateLoggedIn; }));
}

TEST_F(NetFixture, a_refused_encryption_version_resets_silently_and_drops_the_rest_of_the_read)
{
    ScriptedPeer peer;
    TestConnection conn;
    ASSERT_NO_FATAL_FAILURE(Open(conn, peer));
    ASSERT_TRUE(WithPeer([&] {
        peer.Accept();
        peer.Expect(CMDT_ENCRYPTVER);
        // The refusal and a game message in one write: the reset inside the
        // drain leaves the second packet unhandled.
        peer.SendRaw(Concat({peer.EncodeFrame(CMDT_ENCRYPTVER, Hex("02000000")),
                             peer.EncodeFrame(CMDT_GAME_TOCLIENT, GameFrameData(1040, 1, 1))}));
        // The client hangs up by itself after the refusal; the peer only waits for it.
        peer.WaitClosed();
    }));
    EXPECT_TRUE(peer.Failures().empty()) << peer.Failures()[0];
    EXPECT_EQ(conn.GetState(), Conn::kStateIdle);
    EXPECT_EQ(conn.states, std::vector<int>{Conn::kConnected}); // no report of the refusal
    EXPECT_TRUE(conn.games.empty());
    // The reset also empties the receive buffer.
    EXPECT_EQ(conn.BufferedBytes(), 0u);
}

TEST_F(NetFixture, version_results_2_and_3_print_their_line_and_stop_the_handshake)
{
    const std::pair<uint8_t, const char*> cases[] = {
        {2, "OnPacketRespCheckClientVer(): SHOW_MESSAGE_MUSTUPDATE"},
        {3, "OnPacketRespCheckClientVer(): SHOW_MESSAGE_OLDSVR"},
    };
    for (auto [result, text] : cases)
    {
        ScriptedPeer peer;
        TestConnection conn;
        ASSERT_NO_FATAL_FAILURE(Open(conn, peer));
        ASSERT_TRUE(WithPeer([&] {
            peer.Accept();
            // Uses a 24-byte key, so the handshake runs under AES-192 here.
            peer.PlayHandshake(Bytes(24, 0x24), result);
        }));
        ASSERT_TRUE(pump.Until([&] { return conn.errors.size() == 1; }));
        EXPECT_EQ(conn.errors[0], text);
        // The state stays where the version request left it, and the silence below shows that no
        // login record follows.
        EXPECT_EQ(conn.GetState(), Conn::kStateVersionSent);
        EXPECT_TRUE(peer.ExpectSilence(50));
    }
}

TEST_F(NetFixture, a_refused_login_is_passed_on_and_leaves_state_4)
{
    ScriptedPeer peer;
    TestConnection conn;
    ASSERT_NO_FATAL_FAILURE(Open(conn, peer));
    ASSERT_TRUE(WithPeer([&] {
        peer.Accept();
        // Version result 1 brings a popup but, unlike 2 and 3, lets the handshake go on to the
        // login, which the server then refuses with 5.
        peer.PlayHandshake(Bytes(32, 0x33), 1, 5);
    }));
    ASSERT_TRUE(pump.Until([&] { return conn.loginResults.size() == 1; }));
    EXPECT_EQ(conn.loginResults[0], 5);
    // Only a login result of 0 leads to the logged-in state; the 5 is handed on and the state
    // stays.
    EXPECT_EQ(conn.GetState(), Conn::kStateLoginSent);
    conn.KeepAlive(); // not logged in: nothing
    EXPECT_TRUE(peer.ExpectSilence(50));
}

TEST_F(NetFixture, a_failed_connect_reports_code_1)
{
    coretest::LogCapture log;
    // Port 0 lets the system choose a free port. Closing the listener then leaves a number at
    // which a connect is refused.
    plat::TcpHandle probe = plat::TcpListenLoopback(0);
    const uint16_t port = plat::TcpLocalPort(probe);
    plat::TcpClose(probe); // nothing listens there now
    TestConnection conn;
    // The socket has to exist before Connect is called.
    ASSERT_EQ(conn.CreateSocket(), 1);
    conn.Connect(port, "127.0.0.1");
    EXPECT_TRUE(conn.states.empty()); // never from inside the call
    ASSERT_TRUE(pump.Until([&] { return !conn.states.empty(); }));
    EXPECT_EQ(conn.states, std::vector<int>{Conn::kConnectFailed});
    EXPECT_EQ(conn.GetState(), Conn::kStateIdle);
    // The log carries the system's own error number, while the caller sees only the general
    // failure code.
    EXPECT_TRUE(log.Contains("OnSocketConnect(" + std::to_string(ECONNREFUSED) + ")")) << log.Text();

    TestConnection unresolved;
    ASSERT_EQ(unresolved.CreateSocket(), 1);
    // The top-level name "invalid" is reserved and does not resolve, so this attempt fails at the
    // lookup and still reports the same code.
    unresolved.Connect(port, "no-such-host.invalid");
    ASSERT_TRUE(pump.Until([&] { return !unresolved.states.empty(); }));
    EXPECT_EQ(unresolved.states, std::vector<int>{Conn::kConnectFailed});
}

TEST_F(NetFixture, leave_reaches_the_server_before_the_connection_closes)
{
    ScriptedPeer peer;
    {
        // The inner scope destroys the connection directly after Leave, which gives the frame no
        // extra time to go out.
        TestConnection conn;
        ASSERT_NO_FATAL_FAILURE(LogIn(conn, peer));
        conn.Leave();
        EXPECT_EQ(conn.GetState(), Conn::kStateLeft);
    } // destroyed: Close and Release right after the send
    // Read only after the client object is gone, so the frame must have been handed over before
    // the close.
    EXPECT_TRUE(peer.Expect(CMDT_PLAYERLEAVE, Bytes{}));
    EXPECT_TRUE(peer.WaitClosed());
}

TEST_F(LoggedIn, a_local_close_raises_no_closed_event)
{
    auto& peer = *m_peer;
    auto& conn = *m_conn;
    // Data and the peer's close are on their way when the client reconnects
    // elsewhere: none of the old link's events may arrive.
    ASSERT_TRUE(peer.Send(CMDT_GAME_TOCLIENT, GameFrameData(1040, 1, 1)));
    peer.Close();
    // Nothing is pumped during this pause, so the old link's data and close reach the client's
    // socket but are not yet handled.
    plat::Sleep(50);
    ScriptedPeer second;
    // Connects again on a connection that is still in the logged-in state, without a close by the
    // test.
    conn.Connect(second.Port(), "127.0.0.1");
    ASSERT_TRUE(second.Accept());
    ASSERT_TRUE(pump.Until([&] { return conn.GetState() == Conn::kStateEncryptSent && conn.states.size() == 2; }));
    // Gives late events of the old link a chance to appear before the lists are compared.
    pump.For(50);
    // Two connects and no closed state between them: replacing the link is not a loss.
    EXPECT_EQ(conn.states, (std::vector<int>{Conn::kConnected, Conn::kConnected}));
    EXPECT_TRUE(conn.games.empty());
    EXPECT_TRUE(second.Expect(CMDT_ENCRYPTVER, Hex("01000000")));
}

TEST_F(LoggedIn, keep_alive_goes_once_a_minute_with_minutes_since_login_cut_to_16_bits)
{
    auto& peer = *m_peer;
    auto& conn = *m_conn;
    // From here on the clock stands still unless the test advances it, so the due time can be hit
    // exactly.
    plat::UseTestClock(plat::GetTickCount());
    // The first call after a login sends at once, with minute 0.
    conn.KeepAlive();
    EXPECT_TRUE(peer.Expect(CMDT_CHECKACT, Hex("0000")));
    // Repeated at the same tick and again 59 seconds later: neither is due, so one silence check
    // covers both.
    conn.KeepAlive();
    plat::AdvanceTestClock(59000);
    conn.KeepAlive();
    EXPECT_TRUE(peer.ExpectSilence(50));
    // Now 61 seconds have passed since the first one, which is due and counts as minute 1.
    plat::AdvanceTestClock(2000);
    conn.KeepAlive();
    EXPECT_TRUE(peer.Expect(CMDT_CHECKACT, Hex("0100")));
    // 65,535 * 60,000 is 3,932,100,000 and still fits into 32 bits. With the 61 seconds before it,
    // that makes 65,536 whole minutes, which is 0 in 16 bits.
    plat::AdvanceTestClock(65535u * 60000u);
    conn.KeepAlive();
    EXPECT_TRUE(peer.Expect(CMDT_CHECKACT, Hex("0000"))); // 65,536 minutes
    // The clock is shared, so it must run again before the next test.
    plat::UseRealClock();
}

TEST_F(NetFixture, keep_alive_runs_on_across_the_tick_count_wrap)
{
    // The tick count wraps 90 s after the login: the due time and the
    // minutes must not notice.
    plat::UseTestClock(0xFFFFFFFFu - 90000u);
    ScriptedPeer peer;
    TestConnection conn;
    // The login happens under the test clock, so the login time that the minutes count from also
    // lies before the wrap.
    ASSERT_NO_FATAL_FAILURE(LogIn(conn, peer));
    conn.KeepAlive();
    EXPECT_TRUE(peer.Expect(CMDT_CHECKACT, Hex("0000")));
    plat::AdvanceTestClock(60000);
    conn.KeepAlive();
    EXPECT_TRUE(peer.Expect(CMDT_CHECKACT, Hex("0100")));
    plat::AdvanceTestClock(60000); // past the wrap
    // The start was 90,000 ticks before the largest value, so after 120,000 the count stands at
    // 29,999. The elapsed time still has to come out as two minutes.
    EXPECT_LT(plat::GetTickCount(), 60000u);
    conn.KeepAlive();
    EXPECT_TRUE(peer.Expect(CMDT_CHECKACT, Hex("0200")));
    // One tick short of the minute sends nothing; the single tick added below makes it due, so
    // exactly 60,000 is enough.
    plat::AdvanceTestClock(59999);
    conn.KeepAlive();
    EXPECT_TRUE(peer.ExpectSilence(50));
    plat::AdvanceTestClock(1);
    conn.KeepAlive();
    EXPECT_TRUE(peer.Expect(CMDT_CHECKACT, Hex("0300")));
    plat::UseRealClock();
}

TEST_F(NetFixture, a_second_encryption_reply_while_logged_in_requests_the_key_again)
{
    ScriptedPeer peer;
    TestConnection conn;
    ASSERT_NO_FATAL_FAILURE(LogIn(conn, peer, Bytes(32, 0x66)));
    // The same reply that began the handshake now arrives in the logged-in state, and the client
    // steps back to asking for a key.
    ASSERT_TRUE(peer.Send(CMDT_ENCRYPTVER, Hex("01000000")));
    ASSERT_TRUE(pump.Until([&] { return conn.GetState() == Conn::kStateKeyRequested; }));
    EXPECT_TRUE(peer.Expect(CMDT_REQKEY, Bytes{}));
    // No longer logged in, so the keep-alive does nothing.
    conn.KeepAlive();
    EXPECT_TRUE(peer.ExpectSilence(50));
}

TEST_F(LoggedIn, oversized_or_negative_game_data_is_never_sent)
{
    auto& peer = *m_peer;
    auto& conn = *m_conn;
    const Bytes big(4000, 7);
    // 0 means the message was refused and nothing sent, unlike the -1 that a send after a lost
    // link returns.
    EXPECT_EQ(conn.SendGameToServer(1036, big.data(), 3073), 0);
    EXPECT_EQ(conn.SendGameToServer(1036, big.data(), -1), 0);
    EXPECT_EQ(conn.SendGameToServer(1036, nullptr, 5), 0);
    // 4 + 4 + 3,072 = 3,080, the largest frame that goes out.
    EXPECT_EQ(conn.SendGameToServer(1036, big.data(), 3072), 3080);
    ScriptedPeer::Frame f;
    // The first frame the peer sees is the full-sized one, so the three refused calls left nothing
    // on the wire.
    ASSERT_TRUE(peer.Expect(CMDT_GAME_TOSERVER, &f));
    EXPECT_EQ(f.payload.size(), 3076u);
    const std::string longText(600, 'x');
    // The text overflows the chat frame's room, and the sender turns the writer's exception into
    // 0.
    EXPECT_EQ(conn.SendChatMessage(1, 0, 0, 0, longText.c_str()), 0);
    EXPECT_TRUE(peer.ExpectSilence(50));
}

TEST_F(LoggedIn, every_sender_writes_its_command_and_record)
{
    auto& peer = *m_peer;
    auto& conn = *m_conn;
    LoginInfo info = {};
    info.areaId = 1;
    struct Case
    {
        const char* name;
        // The lambdas hold conn and info by reference and run only in the loop below, while both
        // still exist.
        std::function<int()> send;
        uint16_t command;
        Bytes payload;
    };
    // The calls do not follow the handshake's order: each sender just writes its record. The kick
    // sender supplies the empty text itself, and the props data request consists of four zero
    // bytes.
    const Case cases[] = {
        {"encrypt", [&] { return conn.SendEncryptVer(1); }, 1, Hex("01000000")},
        {"check", [&] { return conn.SendCheckAct(3); }, 2, Hex("0300")},
        {"key", [&] { return conn.SendRequestKey(); }, 11, Bytes{}},
        {"version", [&] { return conn.SendCheckClientVer(120090702); }, 113, Hex("4e702807")},
        {"kick", [&] { return conn.SendVipKickUser(7, 123); }, 11039, Hex("07000000 7b000000 00")},
        {"props", [&] { return conn.SendRequestPropsData(); }, 11050, Hex("00000000")},
        {"use", [&] { return conn.SendUseProps(2, 1, "ab"); }, 11052, Hex("02000000 01000000 02 6162 00000000")},
        {"login", [&] { return conn.SendLogin(info); }, 11100, Concat({Bytes(32, 0), Hex("01000000 00000000 00000000")})},
        {"leave", [&] { return conn.SendLeave(); }, 11101, Bytes{}},
        {"game", [&] { return conn.SendGameToServer(13, "\x01", 1); }, 11201, Hex("0d00 0100 01")},
        {"face", [&] { return conn.SendFaceFrameRequest(7, 123, 8); }, 11258, Hex("07000000 7b000000 08000000")},
        {"chat", [&] { return conn.SendChatMessage(0, 0xFFFFFFFF, 7, 123, "yo"); }, 107,
         Hex("00 ffffffff 07000000 7b000000 02 796f")},
    };
    for (const Case& c : cases)
    {
        // The result is the frame size, so the key request, which has no payload, gives 4 and the
        // login 48.
        EXPECT_EQ(c.send(), static_cast<int>(4 + c.payload.size())) << c.name;
        EXPECT_TRUE(peer.Expect(c.command, c.payload)) << c.name;
    }
    EXPECT_TRUE(peer.Failures().empty()) << peer.Failures()[0];
}

// Answers a new round with a trust message and a chat line by leaving.
class ScriptedSessionConnection : public TestConnection
{
public:
    void PacketFromServer(uint16_t id, const void* data, uint16_t size) override
    {
        // The base class records the message first, so games is filled even though this class
        // answers it.
        TestConnection::PacketFromServer(id, data, size);
        // Sends from inside the receive callback. The answer 02 01 is what the script expects as
        // 0804 0200 0201, with 0x0408 = 1032 in front.
        if (id == 1040)
            SendGameToServer(1032, "\x02\x01", 2);
    }
    void OnChatMessage(const ChatRecord& r) override
    {
        TestConnection::OnChatMessage(r);
        // Leaves from inside the chat callback, which must be allowed while a packet is being
        // handled.
        Leave();
    }
};

TEST_F(NetFixture, a_peer_script_plays_the_server_side_of_a_session)
{
    ScriptedPeer peer;
    auto conn = std::make_unique<ScriptedSessionConnection>();
    ASSERT_NO_FATAL_FAILURE(Open(*conn, peer));
    // Each expect depends on the step before it: the game line provokes the 1032 answer and the
    // chat line provokes the leave. The chat record is a flag, twelve zero bytes and "hi" behind
    // its length byte, 16 bytes in all.
    std::istringstream script("# a short session\n"
                              "accept\n"
                              "handshake 000102030405060708090a0b0c0d0e0f\n"
                              "game 1040 03\n"
                              "expect 11201 080402000201\n"
                              "send 107 01000000000000000000000000026869\n"
                              "expect 11101\n");
    std::ostringstream log;
    bool ok = false;
    // ok is set inside the lambda and checked separately, because WithPeer's own result does not
    // say whether the script succeeded.
    ASSERT_TRUE(WithPeer([&] { ok = RunPeerScript(peer, script, log); }));
    EXPECT_TRUE(ok) << log.str();
    ASSERT_EQ(conn->games.size(), 1u);
    EXPECT_EQ(conn->games[0].data, Hex("03"));
    ASSERT_EQ(conn->chats.size(), 1u);
    EXPECT_STREQ(conn->chats[0].text, "hi");
    // Destroying the client closes the link that WaitClosed looks for.
    conn.reset();
    EXPECT_TRUE(peer.WaitClosed());

    // A failing step names its line.
    std::istringstream bad("expect 11201\nbogus\n");
    std::ostringstream badLog;
    EXPECT_FALSE(RunPeerScript(peer, bad, badLog));
    EXPECT_NE(badLog.str().find("line 1"), std::string::npos) << badLog.str();
}

TEST_F(NetFixture, a_serving_peer_answers_keep_alives_until_the_client_leaves)
{
    ScriptedPeer peer;
    auto conn = std::make_unique<TestConnection>();
    ASSERT_NO_FATAL_FAILURE(LogIn(*conn, peer));
    std::ostringstream log;
    std::atomic<bool> served{false};
    // A plain bool is enough, since it is read only after the join, which orders the thread's
    // write before the read.
    bool ok = false;
    // Serve blocks while it answers, so it gets its own thread and this one can go on pumping the
    // client.
    std::thread server([&] {
        ok = peer.Serve(0, &log);
        served = true;
    });
    conn->KeepAlive();
    // The server's answer reaches the client, which only traces it.
    EXPECT_TRUE(pump.Until([&] {
        return std::count(conn->traces.begin(), conn->traces.end(), "[TRY]Protocol::V10::CMDT_CHECKACT") == 1;
    }));
    conn->Leave();
    conn.reset(); // closes the link after the leave
    // Joined only after the leave is sent. An earlier join would block this thread, which is the
    // one that has to send it.
    server.join();
    EXPECT_TRUE(ok) << (peer.Failures().empty() ? "" : peer.Failures()[0]);
    // The logged number is the minute count of the one keep-alive, and a proper leave ends the
    // service with success.
    EXPECT_EQ(log.str(), "keep-alive 0\nleave\n");
}

TEST_F(NetFixture, a_serving_peer_fails_when_the_client_goes_without_leaving)
{
    ScriptedPeer peer;
    auto conn = std::make_unique<TestConnection>();
    ASSERT_NO_FATAL_FAILURE(LogIn(*conn, peer));
    // Starts as true so that the false checked below has to come from Serve.
    bool ok = true;
    std::thread server([&] { ok = peer.Serve(0); });
    // The link closes without a leave frame before it, and that is what Serve reports as a
    // failure.
    conn.reset();
    server.join();
    EXPECT_FALSE(ok);
    ASSERT_FALSE(peer.Failures().empty());
    EXPECT_EQ(peer.Failures().back(), "the client closed without leaving");
    std::istringstream script("serve 100\n");
    std::ostringstream log;
    // The failed service has left the peer without a client, so the script's serve step fails too.
    EXPECT_FALSE(RunPeerScript(peer, script, log)) << "no link: nothing to serve";
}

TEST(GrowBuffer, grows_in_whole_kilobytes_and_moves_the_rest_to_the_front)
{
    GrowBuffer b;
    // Used only as plain bytes here: 4 of sub-id and length and 3,000 of data, enough for the
    // largest append below.
    const Bytes bytes = GameFrameData(1, 3000, 0);
    struct Step
    {
        size_t append;
        size_t capacity;
        size_t used;
    };
    // The steps add up in one buffer. 1 + 1,023 fills the first 1,024 exactly without growth, the
    // next byte raises the capacity to 2,048, and 4,025 bytes need 4,096. Appending nothing
    // changes nothing.
    const Step steps[] = {{1, 1024, 1}, {1023, 1024, 1024}, {1, 2048, 1025}, {3000, 4096, 4025}, {0, 4096, 4025}};
    for (const Step& s : steps)
    {
        ASSERT_TRUE(b.Append(bytes.data(), s.append));
        EXPECT_EQ(b.capacity, s.capacity) << s.append;
        EXPECT_EQ(b.used, s.used) << s.append;
    }
    // 1,025 is the total of the first three appends, so what is left is exactly the fourth one,
    // now at the front.
    b.Consume(1025);
    EXPECT_EQ(b.used, 3000u);
    EXPECT_EQ(Bytes(b.data, b.data + 3000), Bytes(bytes.begin(), bytes.begin() + 3000));
    // Consuming moves the data but keeps the allocated room for later appends.
    EXPECT_EQ(b.capacity, 4096u);
    // More than the 3,000 bytes held: the buffer becomes empty and used does not wrap below zero.
    b.Consume(5000);
    EXPECT_EQ(b.used, 0u);
}
