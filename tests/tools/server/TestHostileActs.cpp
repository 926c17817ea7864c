// The hostile acts' bytes as the client will cut them: none of them ends
// the link quietly (a refused encryption version or a login result), the
// oversized frames exceed the client's limit, and each act says whether the
// link ends after it or the client must still answer the probe.
#include <gtest/gtest.h>

#include "framework/net/Commands.h"
#include "framework/net/GameServerConnection.h"
#include "tools/server/HostileActs.h"

namespace {

// One act and what MakeHostileWrites must report for it. In each row below exactly one of the two
// flags is true: either the link ends after the bytes, or it stays up and the probe must be
// answered.
struct ActCase
{
    HostileAct act;
    bool closeAfter;
    bool probe;
};

// Trickle, Stall and RefuseReconnect are left out because they yield no chunks, and the test over
// this table demands at least one whole frame from each act. They have their own test below.
const ActCase kActs[] = {
    {HostileAct::CloseMidFrame, true, false},  {HostileAct::Oversize, false, true},
    {HostileAct::Garbage, true, false},        {HostileAct::Burst, false, true},
    {HostileAct::GameLengths, false, true},    {HostileAct::FrameworkSizes, false, true},
    {HostileAct::Unterminated, false, true},   {HostileAct::CountsPastArrays, false, true},
};

struct FrameHead
{
    size_t length;
    uint16_t command;
};

// The frames' heads, cut as the client cuts them; a last frame cut short
// is left out.
std::vector<FrameHead> Heads(const HostileWrites& writes)
{
    // The chunks are joined first, so a frame is found even when it is split over two writes.
    WireBytes all;
    for (const WireBytes& chunk : writes.chunks)
        all.insert(all.end(), chunk.begin(), chunk.end());
    std::vector<FrameHead> heads;
    // A frame is a four-byte head, length then command, both low byte first, followed by the
    // payload. The length counts the payload alone: bytes 02 01 give 0x0102 = 258, and the next
    // head lies 262 bytes on. The condition keeps the head's own four reads inside the buffer.
    for (size_t at = 0; at + 4 <= all.size();)
    {
        const size_t length = static_cast<size_t>(all[at] | (all[at + 1] << 8));
        if (at + 4 + length > all.size())
            break;
        heads.push_back({length, static_cast<uint16_t>(all[at + 2] | (all[at + 3] << 8))});
        at += 4 + length;
    }
    return heads;
}

} // namespace

TEST(HostileActs, no_act_ends_the_link_quietly_and_each_says_what_follows_it)
{
    for (const ActCase& c : kActs)
    {
        SCOPED_TRACE(HostileActName(c.act));
        HostileSettings settings;
        settings.act = c.act;
        settings.burst = 50;
        ServerFrameCodec codec;
        const HostileWrites writes = MakeHostileWrites(settings, codec, 17, 900001);
        EXPECT_FALSE(writes.chunks.empty());
        EXPECT_EQ(writes.closeAfter, c.closeAfter);
        EXPECT_EQ(writes.probe, c.probe);
        const std::vector<FrameHead> heads = Heads(writes);
        // Without a whole frame the loop below would check nothing and still pass.
        EXPECT_FALSE(heads.empty());
        for (const FrameHead& h : heads)
        {
            EXPECT_NE(h.command, CMDT_ENCRYPTVER);
            EXPECT_NE(h.command, CMDT_RESP_PLAYERCONNECT);
        }
    }
}

TEST(HostileActs, oversized_frames_exceed_the_clients_limit_and_are_each_followed_by_one_it_takes)
{
    HostileSettings settings;
    settings.act = HostileAct::Oversize;
    ServerFrameCodec codec;
    const std::vector<FrameHead> heads = Heads(MakeHostileWrites(settings, codec, 17, 900001));
    int over = 0;
    for (size_t i = 0; i < heads.size(); ++i)
        if (heads[i].length > kMaxReceivedPayload)
        {
            ++over;
            // This must be an ASSERT: it stops the test before heads[i + 1] is read past the end
            // when an oversized frame comes last.
            ASSERT_LT(i + 1, heads.size());
            EXPECT_LE(heads[i + 1].length, kMaxReceivedPayload);
        }
    // The exact count also keeps the loop from passing when no frame is over the limit.
    EXPECT_EQ(over, 3);
}

TEST(HostileActs, the_link_modes_write_nothing_of_their_own)
{
    for (const HostileAct act : {HostileAct::Trickle, HostileAct::Stall, HostileAct::RefuseReconnect})
    {
        HostileSettings settings;
        settings.act = act;
        ServerFrameCodec codec;
        EXPECT_TRUE(MakeHostileWrites(settings, codec, 17, 900001).chunks.empty()) << HostileActName(act);
    }
}

TEST(HostileActs, names_read_back_as_their_acts_and_steps_and_others_are_refused)
{
    for (const HostileAct act :
         {HostileAct::CloseMidFrame, HostileAct::Oversize, HostileAct::Garbage, HostileAct::Trickle, HostileAct::Burst,
          HostileAct::GameLengths, HostileAct::FrameworkSizes, HostileAct::Unterminated, HostileAct::CountsPastArrays,
          HostileAct::Stall, HostileAct::RefuseReconnect})
    {
        // None is not among the acts tried, so a parse that returned true without setting its
        // result would fail the comparison.
        HostileAct back = HostileAct::None;
        EXPECT_TRUE(ParseHostileAct(HostileActName(act), back));
        EXPECT_EQ(back, act);
    }
    for (const HostileStep step : {HostileStep::Connect, HostileStep::Handshake, HostileStep::Login, HostileStep::Game})
    {
        HostileStep back = HostileStep::Login;
        EXPECT_TRUE(ParseHostileStep(HostileStepName(step), back));
        EXPECT_EQ(back, step);
    }
    HostileAct act;
    HostileStep step;
    // The match is exact: the enumerator's spelling with its capital is not an accepted name, and
    // neither is an empty one.
    EXPECT_FALSE(ParseHostileAct("Garbage", act));
    EXPECT_FALSE(ParseHostileStep("", step));
}
