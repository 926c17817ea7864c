// Game messages reaching the game area: every id at its exact length to its
// handler and a byte more or less to none, the ids without one; the seat
// mapping for every own chair both ways (and an own chair from the server
// outside 0 to 3); the own chair before the framework knows the own player;
// the players at the chairs; the deferred queue, one message a frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/DeferredMessageQueue.h"
#include "game/GameAreaTestSupport.h"
#include "game/GameMessages.h"

namespace {

using areatest::GameAreaBench;

constexpr int kW = 805, kH = 560;

// [SECTION] the queue on its own ---------------------------------------------------

class RecordingQueue : public DeferredMessageQueue {
public:
    // Copies the bytes out during the call, so a recorded delivery stays readable after Pop has
    // returned, whatever the queue then does with its buffer.
    int HandleMessage(std::uint16_t id, const void* data, std::uint16_t length) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        delivered.push_back({id, std::vector<std::uint8_t>(bytes, bytes + length)});
        return 1;
    }
    struct Delivery {
        std::uint16_t id;
        std::vector<std::uint8_t> data;
    };
    std::vector<Delivery> delivered;
};

TEST(DeferredMessageQueue, push_refuses_empty_missing_and_oversized_payloads)
{
    RecordingQueue queue;
    // One block serves as the source for both sides of the limit: its full size is refused and one
    // byte less is accepted, so the length alone decides between those two cases.
    std::vector<std::uint8_t> big(DeferredMessageQueue::kDeliveryBufferSize + 1, 7);
    struct Case {
        const char* name;
        const void* data;
        int length;
        int answer;
    };
    const Case cases[] = {
        {"length 0", big.data(), 0, 0},
        {"negative length", big.data(), -5, 0},
        {"null payload", nullptr, 4, 0},
        {"one byte over the delivery buffer", big.data(), DeferredMessageQueue::kDeliveryBufferSize + 1, 0},
        {"exactly the delivery buffer", big.data(), DeferredMessageQueue::kDeliveryBufferSize, 1},
        {"one byte", big.data(), 1, 1},
    };
    // Running total of the expected answers: the four refusals keep it at 0 and the last two cases
    // raise it to 1 and then 2. Comparing it after each push also catches a refused payload that
    // was queued all the same.
    int queued = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(queue.Push(1030, c.data, c.length), c.answer);
        queued += c.answer;
        EXPECT_EQ(queue.CountQueued(), queued);
    }
}

TEST(DeferredMessageQueue, pop_delivers_the_oldest_copy_once_the_flag_is_clear_and_answers_1_always)
{
    RecordingQueue queue;
    EXPECT_EQ(queue.IsDeferred(), 0) << "clear at construction";
    // Pop answers 1 whether it delivered, was held back or found nothing, so the answer says
    // nothing about the outcome. The checks below look at the recorded deliveries and the queued
    // count instead.
    EXPECT_EQ(queue.Pop(), 1) << "nothing waiting";
    EXPECT_TRUE(queue.delivered.empty());

    // Cut into two messages: the first push takes {1}, the second {2, 3}. The 99 written later
    // lands on the first byte of the second message, so a queue that kept only the pointer would
    // deliver {99, 3}.
    std::uint8_t payload[3] = {1, 2, 3};
    queue.SetDeferred(1);
    ASSERT_EQ(queue.Push(1040, payload, 1), 1);
    ASSERT_EQ(queue.Push(1049, payload + 1, 2), 1);
    payload[1] = 99; // the queue holds its own copy
    EXPECT_EQ(queue.Pop(), 1);
    EXPECT_TRUE(queue.delivered.empty()) << "held back while deferred";

    queue.SetDeferred(0);
    EXPECT_EQ(queue.Pop(), 1);
    ASSERT_EQ(queue.delivered.size(), 1u);
    EXPECT_EQ(queue.delivered[0].id, 1040);
    EXPECT_EQ(queue.delivered[0].data, (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(queue.CountQueued(), 1);
    EXPECT_EQ(queue.Pop(), 1);
    ASSERT_EQ(queue.delivered.size(), 2u);
    EXPECT_EQ(queue.delivered[1].id, 1049);
    EXPECT_EQ(queue.delivered[1].data, (std::vector<std::uint8_t>{2, 3}));
    EXPECT_EQ(queue.Pop(), 1);
    EXPECT_EQ(queue.delivered.size(), 2u);
}

// [SECTION] dispatch ------------------------------------------------------------------

class DispatchTest : public ::testing::Test {
protected:
    // Attaches on request rather than in the constructor, so that a test chooses whether players
    // are seated before or after the area exists. The EXPECT does not end the test, so callers
    // assert the pointer again before using it.
    GameUI* Area()
    {
        GameUI* area = bench.Attach(kW, kH);
        EXPECT_NE(area, nullptr);
        return area;
    }
    GameAreaBench bench;
};

TEST_F(DispatchTest, every_message_of_its_exact_length_reaches_its_handler_and_a_byte_more_or_less_does_not)
{
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    std::vector<std::uint8_t> zeros(400, 0);
    // Both ends of the id range are included. The two ids answering -1 leave the loop early,
    // because the assertion on a positive length would end the whole test at the first of them.
    for (int id = GM_QUICK_PHRASE; id <= GM_START_PERMISSION; ++id) {
        SCOPED_TRACE(id);
        const int length = GameMessageLength(static_cast<std::uint16_t>(id));
        if (id == GM_UNUSED_1047 || id == GM_UNUSED_1048) {
            EXPECT_EQ(length, -1);
            continue;
        }
        ASSERT_GT(length, 0);
        // The watched player's hand is only an onlooker's.
        bench.fw->ClearPlayers();
        // The own player is seated afresh for each id, since the status has to be 5 for one
        // message and 0 for the rest.
        bench.Seat(1000, 0, id == GM_WATCHED_HAND ? 5 : 0, "me", true);
        EXPECT_EQ(area->DispatchGameMessage(static_cast<std::uint16_t>(id), zeros.data(), length), 1);
        EXPECT_EQ(area->DispatchGameMessage(static_cast<std::uint16_t>(id), zeros.data(), length - 1), 0);
        EXPECT_EQ(area->DispatchGameMessage(static_cast<std::uint16_t>(id), zeros.data(), length + 1), 0);
        // The same bytes that DispatchGameMessage answers with 1 get 0 here, so this return value
        // cannot be used to tell whether a handler ran.
        EXPECT_EQ(area->OnGameMessage(static_cast<std::uint16_t>(id), zeros.data(), static_cast<std::uint16_t>(length)), 0)
            << "the framework's call answers 0";
    }
}

TEST_F(DispatchTest, ids_without_a_handler_do_nothing_at_any_length)
{
    bench.SeatOwn(0);
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    std::vector<std::uint8_t> zeros(400, 0);
    for (std::uint16_t id : {0, 1, 1023, 1024, 1047, 1048, 1054, 2000, 65535}) {
        SCOPED_TRACE(id);
        // The longest length tried equals the size of the zero block, so a longer one needs a
        // larger block first.
        for (int length : {0, 1, 2, 42, 296, 400}) EXPECT_EQ(area->DispatchGameMessage(id, zeros.data(), length), 0);
    }
    EXPECT_EQ(area->DispatchGameMessage(GM_PLAY, nullptr, 42), 0) << "no payload";
    EXPECT_TRUE(bench.fw->sent.empty());
}

TEST_F(DispatchTest, a_deferred_message_waits_and_the_queue_delivers_one_a_frame_once_the_flag_is_clear)
{
    bench.SeatOwn(0);
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    std::uint8_t roar[2] = {1, 1};
    area->SetDeferred(1);
    // Each message has the right length for its handler; only the flag makes it wait, and the
    // answer is 0 in both situations.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(area->OnGameMessage(GM_ROAR, roar, 2), 0);
    EXPECT_EQ(area->CountQueued(), 3);
    bench.harness.Frames(2);
    EXPECT_EQ(area->CountQueued(), 3) << "held back";
    area->SetDeferred(0);
    // Each frame takes exactly one message off, so the count goes 2, 1, 0 and the third frame
    // empties the queue.
    for (int left = 2; left >= 0; --left) {
        bench.harness.Frames(1);
        EXPECT_EQ(area->CountQueued(), left);
    }
    // Nothing sets the flag in this system: a message is handled at once.
    EXPECT_EQ(area->OnGameMessage(GM_ROAR, roar, 2), 0);
    EXPECT_EQ(area->CountQueued(), 0);
}

// [SECTION] chairs and views ----------------------------------------------------------

struct MappingCase {
    int own;
    int views[6];  // of chairs 0 to 5
    int chairs[6]; // of views 0 to 5
};

// Each row follows view = (chair - own + 1) modulo 4, which puts the own chair at view 1. With own
// chair 2, chair 0 gives -1 and so view 3, chair 2 gives view 1. Back again it is (view + own - 1)
// modulo 4. Positions 4 and 5 are out of range and give 0 in both directions, so a 0 alone does
// not prove a valid input.
const MappingCase kMappings[] = {
    {0, {1, 2, 3, 0, 0, 0}, {3, 0, 1, 2, 0, 0}},
    {1, {0, 1, 2, 3, 0, 0}, {0, 1, 2, 3, 0, 0}},
    {2, {3, 0, 1, 2, 0, 0}, {1, 2, 3, 0, 0, 0}},
    {3, {2, 3, 0, 1, 0, 0}, {2, 3, 0, 1, 0, 0}},
    // A chair the server gave outside 0 to 3 still maps into the views:
    // 7 as 3, -1 (65535 in the record) as 3.
    {7, {2, 3, 0, 1, 0, 0}, {2, 3, 0, 1, 0, 0}},
    {-1, {2, 3, 0, 1, 0, 0}, {2, 3, 0, 1, 0, 0}},
};

TEST_F(DispatchTest, chairs_map_to_views_and_back_for_every_own_chair)
{
    GameUI* area = nullptr;
    for (const MappingCase& m : kMappings) {
        SCOPED_TRACE("own chair " + std::to_string(m.own));
        bench.fw->ClearPlayers();
        bench.SeatOwn(m.own);
        // The area is attached once, with the first own player seated. Later rows replace that
        // player under the same area, so an own chair remembered from the first row would fail
        // from the second on.
        if (!area) area = Area();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->MyChair(), m.own);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(area->ChairToView(i), m.views[i]) << "chair " << i;
            EXPECT_EQ(area->ViewToChair(i), m.chairs[i]) << "view " << i;
            // A chair byte is reduced modulo 4 first.
            EXPECT_EQ(area->ChairToViewOf(static_cast<std::uint8_t>(i + 4)), m.views[i % 4]) << "chair byte " << i + 4;
        }
        EXPECT_EQ(area->ChairToView(-1), 0);
        EXPECT_EQ(area->ViewToChair(-1), 0);
    }
}

TEST_F(DispatchTest, before_the_framework_has_the_own_player_the_own_chair_is_0)
{
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->MyChair(), 0);
    EXPECT_EQ(area->MyStatus(), 0);
    EXPECT_EQ(area->ChairToView(0), 1) << "chair 0 shows at the bottom";
    bench.fw->SetOwnUser(1002, 7); // known, but not yet in the room
    EXPECT_EQ(area->MyChair(), 0);
    bench.Seat(1002, 2, 5);
    EXPECT_EQ(area->MyChair(), 2);
    EXPECT_EQ(area->MyStatus(), 5);
    EXPECT_TRUE(area->IsOnlooker());
}

TEST_F(DispatchTest, the_user_at_a_chair_is_the_first_there_who_is_no_onlooker)
{
    bench.SeatOwn(0);
    // The onlooker takes chair 1 before the sitter does, so a lookup that ignored the status would
    // return him.
    Player* looker = bench.Seat(2001, 1, 5, "looker");
    Player* sitter = bench.Seat(2002, 1, 0, "sitter");
    Player* other = bench.Seat(2003, 2, 0, "other");
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->UserAtChair(1), sitter);
    EXPECT_EQ(area->UserAtChair(2), other);
    EXPECT_EQ(area->UserAtChair(3), nullptr);
    EXPECT_EQ(area->UserAtView(2), sitter) << "own chair 0: chair 1 at view 2";
    EXPECT_EQ(area->UserAtView(9), area->UserAtChair(0)) << "a view above 3 is chair 0";
    // The onlooker is refused although the chair matches; the sitter with the same arguments is
    // accepted.
    EXPECT_EQ(area->MatchPlayer(0, 1, 0, looker), -1);
    EXPECT_EQ(area->MatchPlayer(0, 1, 0, sitter), 0);
    EXPECT_EQ(area->MatchPlayer(1, 1, 0, sitter), -1) << "only kind 0";
    EXPECT_EQ(area->MatchPlayer(0, 1, 0, nullptr), -1);
    int id = 0;
    EXPECT_EQ(area->GetGameId(&id), 1);
    EXPECT_EQ(id, 120090702);
}

} // namespace
