// The media server with test peers only: logins, rooms and their notices,
// the relay to those who asked and to nobody else, a full room, and a
// client whose bytes make no sense cut off alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anychat/MediaWire.h"
#include "tools/mediaserver/MediaPeer.h"
#include "tools/mediaserver/MediaServer.h"

namespace {

using Bytes = MediaPeer::Bytes;

// One entry of a ROOM_USERS body. RoomUsers reads the fields in this order: the id, the name, then
// one byte of camera state.
struct Member {
    int32_t id;
    std::string name;
    uint8_t camera;
};

// The body is an int32 that is skipped, a uint32 count and then that many entries. The Failed()
// test in the loop ends it at the first read past the body, so a count that promises more entries
// than there are bytes cannot keep it running.
std::vector<Member> RoomUsers(const MediaPeer::Message& m)
{
    mediawire::Reader r(m.body.data(), m.body.size());
    r.I32();
    const uint32_t n = r.U32();
    std::vector<Member> out;
    for (uint32_t i = 0; i < n && !r.Failed(); ++i) {
        Member member;
        member.id = r.I32();
        member.name = r.Text();
        member.camera = r.U8();
        out.push_back(member);
    }
    return out;
}

// The notices about one member start with that member's id. A Reader of its own is made for each
// call, so m is left as it was and its later bytes can still be checked.
int32_t FirstInt(const MediaPeer::Message& m)
{
    mediawire::Reader r(m.body.data(), m.body.size());
    return r.I32();
}

// gtest builds a new fixture for each test, so every test has its own running server, and room 7
// in one test has nothing to do with room 7 in another.
class MediaServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()); }

    // A peer that is connected, logged in and in the room. The two answers read opposite ways:
    // Login gives 0 for a refusal, Enter gives 0 for success. The checks are EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    std::unique_ptr<MediaPeer> In(const std::string& name, int32_t room)
    {
        auto peer = std::make_unique<MediaPeer>();
        EXPECT_TRUE(peer->Connect(server.Port()));
        EXPECT_NE(peer->Login(name), 0);
        EXPECT_EQ(peer->Enter(room), 0);
        return peer;
    }

    MediaServer server;
};

} // namespace

TEST_F(MediaServerTest, logins_get_ids_of_their_own_and_accounts_check_the_password)
{
    MediaPeer a, b;
    ASSERT_TRUE(a.Connect(server.Port()));
    ASSERT_TRUE(b.Connect(server.Port()));
    const int32_t ida = a.Login("a"), idb = b.Login("b");
    EXPECT_GT(ida, 0);
    EXPECT_GT(idb, 0);
    EXPECT_NE(ida, idb);
    EXPECT_EQ(server.LoggedIn(), 2);
    EXPECT_EQ(a.Login("again"), 0); // once per connection

    // The fixture's server has no accounts and lets any name in. This second one has a list, so
    // both name and password must match it.
    MediaServer::Options options;
    options.accounts = {{"alice", "secret"}};
    MediaServer guarded(options);
    ASSERT_TRUE(guarded.Start());
    MediaPeer c, d, e;
    ASSERT_TRUE(c.Connect(guarded.Port()));
    ASSERT_TRUE(d.Connect(guarded.Port()));
    ASSERT_TRUE(e.Connect(guarded.Port()));
    // The refused login leaves c connected, since it is still answered when it tries to enter
    // below.
    EXPECT_EQ(c.Login("alice", "wrong"), 0);
    EXPECT_EQ(d.Login("mallory", "secret"), 0);
    EXPECT_GT(e.Login("alice", "secret"), 0);
    // Entering needs a login.
    EXPECT_EQ(c.Enter(1), BRAC_ERROR_NOT_LOGGED_IN);
}

TEST_F(MediaServerTest, members_hear_who_comes_goes_and_opens_a_camera)
{
    auto a = In("a", 7);
    MediaPeer::Message m;
    ASSERT_TRUE(a->WaitFor(mediawire::ROOM_USERS, &m));
    std::vector<Member> users = RoomUsers(m);
    ASSERT_EQ(users.size(), 1u);
    // The list holds the newcomer too, so the first one in a room gets a list of one.
    EXPECT_EQ(users[0].id, a->Id());
    // Each client is read on a thread of its own: a's camera is taken once
    // another member has heard of it, and only then does b come in.
    auto o = In("o", 7);
    // Taking o's notice here also clears the way for the next wait on USER_ENTERED, which has to
    // find b's.
    ASSERT_TRUE(a->WaitFor(mediawire::USER_ENTERED, &m));
    a->SetCamera(2);
    ASSERT_TRUE(o->WaitFor(mediawire::CAMERA_STATE, &m));
    EXPECT_EQ(FirstInt(m), a->Id());
    auto b = In("b", 7);
    ASSERT_TRUE(b->WaitFor(mediawire::ROOM_USERS, &m));
    users = RoomUsers(m);
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0].id, b->Id()); // oneself first
    const Member* seenA = nullptr;
    // Only the first place, oneself, is fixed. The others may come in any order, so a is looked up
    // by its id.
    for (const Member& u : users)
        if (u.id == a->Id()) seenA = &u;
    ASSERT_NE(seenA, nullptr);
    EXPECT_EQ(seenA->name, "a");
    EXPECT_EQ(seenA->camera, 2);
    ASSERT_TRUE(a->WaitFor(mediawire::USER_ENTERED, &m));
    EXPECT_EQ(FirstInt(m), b->Id());
    b->SetCamera(2);
    ASSERT_TRUE(a->WaitFor(mediawire::CAMERA_STATE, &m));
    EXPECT_EQ(FirstInt(m), b->Id());
    // The state byte follows the 4 bytes of the id, hence index 4, here and for the microphone.
    EXPECT_EQ(m.body[4], 2);
    b->SetMic(true);
    ASSERT_TRUE(a->WaitFor(mediawire::MIC_STATE, &m));
    EXPECT_EQ(m.body[4], 1);
    // Someone in another room hears nothing of it.
    auto c = In("c", 8);
    EXPECT_FALSE(a->WaitFor(mediawire::USER_ENTERED, nullptr, 100));
    // Kept before the connection goes, so that the check does not rest on what a closed peer says
    // its id is.
    const int32_t gone = b->Id();
    // Closing without a Leave counts as leaving: the others get the same USER_LEFT.
    b->Close();
    ASSERT_TRUE(a->WaitFor(mediawire::USER_LEFT, &m));
    EXPECT_EQ(FirstInt(m), gone);
    c->Leave();
    EXPECT_FALSE(a->WaitFor(mediawire::USER_LEFT, nullptr, 100));
}

TEST_F(MediaServerTest, frames_and_audio_reach_only_the_members_that_asked_for_them)
{
    auto a = In("a", 7);
    auto b = In("b", 7);
    auto c = In("c", 7);
    auto other = In("other", 9);
    // A row is 160 * 3 = 480 bytes, a multiple of 4, so the 24 bit rows need no padding and the
    // whole frame is 57600 bytes.
    const Bytes pixels(160 * 120 * 3, 0x42);
    const BracBitmapHeader header = MediaPeer::Header24(160, 120);
    ASSERT_TRUE(a->Watch(b->Id(), true));
    ASSERT_TRUE(other->Watch(b->Id(), true));
    ASSERT_TRUE(a->Listen(b->Id(), true));
    // Each request is taken on a's own thread: a's own answer to a frame
    // proves it is there.
    MediaPeer::Message m;
    // The wait comes first and a frame is sent only when it ran out, at most 50 times. Frames sent
    // before the server has taken the request are lost, so a single send could miss.
    for (int tries = 0; tries < 50 && !a->WaitFor(mediawire::PEER_VIDEO, &m, 50); ++tries)
        ASSERT_TRUE(b->SendVideo(header, pixels.data(), pixels.size()));
    ASSERT_EQ(m.type, mediawire::PEER_VIDEO);
    // A relayed frame is the sender's id, the bitmap header and then the pixels untouched.
    mediawire::Reader r(m.body.data(), m.body.size());
    EXPECT_EQ(r.I32(), b->Id());
    const BracBitmapHeader relayed = r.Header();
    EXPECT_EQ(relayed.biWidth, 160);
    EXPECT_EQ(relayed.biHeight, 120);
    size_t n = 0;
    const uint8_t* rest = r.Rest(&n);
    EXPECT_EQ(Bytes(rest, rest + n), pixels);
    EXPECT_FALSE(c->WaitFor(mediawire::PEER_VIDEO, nullptr, 100));     // did not ask
    EXPECT_FALSE(other->WaitFor(mediawire::PEER_VIDEO, nullptr, 100)); // another room

    // 160 samples of 2 bytes are 320 bytes, a hundredth of a second at 16000 samples; 16000 * 2
    // gives the 32000 bytes a second in the format.
    const std::vector<int16_t> samples(160, 1234);
    const BracWaveFormat format{1, 1, 16000, 32000, 2, 16, 0};
    ASSERT_TRUE(b->SendAudio(format, samples.data(), samples.size() * 2));
    ASSERT_TRUE(a->WaitFor(mediawire::PEER_AUDIO, &m));
    EXPECT_EQ(FirstInt(m), b->Id());
    EXPECT_EQ(m.body.size(), 4u + mediawire::kFormatBytes + samples.size() * 2);
    EXPECT_FALSE(c->WaitFor(mediawire::PEER_AUDIO, nullptr, 100));

    // Asked to stop: nothing more (a's next frame shows the order).
    ASSERT_TRUE(a->Watch(b->Id(), false));
    ASSERT_TRUE(a->Listen(b->Id(), false));
    // This goes out on the same connection after the two requests to stop, so a frame from c shows
    // that the server has already taken those.
    ASSERT_TRUE(a->Watch(c->Id(), true));
    for (int tries = 0; tries < 50 && !a->WaitFor(mediawire::PEER_VIDEO, &m, 50); ++tries)
        ASSERT_TRUE(c->SendVideo(header, pixels.data(), pixels.size()));
    EXPECT_EQ(FirstInt(m), c->Id());
    // Earlier frames of b may still be waiting from the repeated sends; they must not be taken for
    // new ones.
    a->Drain();
    ASSERT_TRUE(b->SendVideo(header, pixels.data(), pixels.size()));
    ASSERT_TRUE(b->SendAudio(format, samples.data(), samples.size() * 2));
    EXPECT_FALSE(a->WaitFor(mediawire::PEER_VIDEO, nullptr, 150));
    EXPECT_FALSE(a->WaitFor(mediawire::PEER_AUDIO, nullptr, 50));
    // Only a lower bound, as the number of repeated sends differs from run to run.
    EXPECT_GE(server.Relayed(), 2);
}

TEST_F(MediaServerTest, a_full_room_refuses_the_next_member)
{
    MediaServer::Options options;
    options.roomCapacity = 2;
    MediaServer small(options);
    ASSERT_TRUE(small.Start());
    MediaPeer a, b, c;
    // All three use the same name: a name need not be unique.
    for (MediaPeer* p : {&a, &b, &c}) {
        ASSERT_TRUE(p->Connect(small.Port()));
        ASSERT_NE(p->Login("p"), 0);
    }
    EXPECT_EQ(a.Enter(3), 0);
    EXPECT_EQ(b.Enter(3), 0);
    EXPECT_EQ(c.Enter(3), BRAC_ERROR_ROOM_FULL);
    // Being refused by one room costs nothing else; the same login can enter another.
    EXPECT_EQ(c.Enter(4), 0);
    b.Leave();
    EXPECT_FALSE(c.WaitFor(mediawire::USER_LEFT, nullptr, 50)); // not its room
    MediaPeer::Message m;
    // The notice proves that the server has taken b out. Without this wait c could ask too early
    // and still find the room full.
    ASSERT_TRUE(a.WaitFor(mediawire::USER_LEFT, &m));
    EXPECT_EQ(c.Enter(3), 0); // room again
}

TEST_F(MediaServerTest, a_client_sending_nonsense_is_cut_off_alone)
{
    auto a = In("a", 7);
    auto b = In("b", 7);
    MediaPeer bad;
    ASSERT_TRUE(bad.Connect(server.Port()));
    ASSERT_NE(bad.Login("bad"), 0);
    // A message starts with a 4 byte length, lowest byte first, which counts the 2 byte type and
    // the body but not itself.
    ASSERT_TRUE(bad.SendRaw(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x11, 0x00})); // a length beyond any message
    EXPECT_TRUE(bad.WaitClosed());
    // This one never logs in: the length is checked before that as well.
    MediaPeer shortOne;
    ASSERT_TRUE(shortOne.Connect(server.Port()));
    ASSERT_TRUE(shortOne.SendRaw(Bytes{0x01, 0x00, 0x00, 0x00, 0x0A})); // shorter than its type
    EXPECT_TRUE(shortOne.WaitClosed());
    // Bodies cut short are ignored, the connection goes on.
    ASSERT_TRUE(a->SendRaw(Bytes{0x03, 0x00, 0x00, 0x00, mediawire::ENTER, 0x00, 0x07})); // ENTER without its room
    ASSERT_TRUE(a->SendRaw(Bytes{0x02, 0x00, 0x00, 0x00, mediawire::CAMERA, 0x00}));      // CAMERA without a state
    // A frame arriving after this shows both that a's connection lived on and that the short ENTER
    // did not move it out of room 7.
    ASSERT_TRUE(a->Watch(b->Id(), true));
    const Bytes pixels(32 * 3 * 4, 1);
    MediaPeer::Message m;
    for (int tries = 0; tries < 50 && !a->WaitFor(mediawire::PEER_VIDEO, &m, 50); ++tries)
        ASSERT_TRUE(b->SendVideo(MediaPeer::Header24(32, 4), pixels.data(), pixels.size()));
    EXPECT_EQ(m.type, mediawire::PEER_VIDEO);
}
