/*
 * Checks the encoding and decoding of the game's messages against byte images written by hand.
 * Most tests decode an image, compare the fields, encode the record again where both directions
 * matter, and then try wrong lengths on the same image. The images are packed without alignment,
 * with numbers in little-endian order. Three helpers carry the common checks: one guards the
 * output buffer, one insists that decoding succeeds, and one insists that other lengths are
 * refused. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/net/TestBytes.h"
#include "game/GameMessages.h"

namespace {

// Returns exactly the message's bytes for comparison with an image. The buffer has 8 spare bytes
// and starts out as 0xEE, so a small overrun stays inside it, and a byte the encoder skips keeps
// 0xEE and shows up in the comparison.
template <typename Msg> Bytes Encoded(const Msg& m)
{
    Bytes out(Msg::kLength + 8, 0xEE);
    EXPECT_EQ(EncodeGameMessage(m, out.data()), Msg::kLength);
    // Nothing is written past the message.
    EXPECT_EQ(out[Msg::kLength], 0xEE);
    // Cuts off the guard bytes, so that whole vectors can be compared.
    out.resize(Msg::kLength);
    return out;
}

// The record is left for the decoder to fill. A failed decode is reported but does not stop the
// test, so field checks after it may fail as well.
template <typename Msg> Msg Decoded(const Bytes& wire)
{
    Msg m;
    EXPECT_TRUE(DecodeGameMessage(wire.data(), static_cast<int>(wire.size()), m));
    return m;
}

// A message one byte short or long, or empty, changes nothing.
template <typename Msg> void ExpectOnlyExactLength(const Bytes& golden)
{
    // `golden` must itself be a valid message, so that the length is the only thing wrong with the
    // longer copy.
    Bytes longer = golden;
    longer.push_back(0);
    Msg m;
    EXPECT_FALSE(DecodeGameMessage(longer.data(), static_cast<int>(longer.size()), m)) << Msg::kId;
    // The buffer still holds the whole message here and in the zero case, so the decoder has to
    // judge by the length it is told. For a one-byte message both cases pass 0.
    EXPECT_FALSE(DecodeGameMessage(golden.data(), Msg::kLength - 1, m)) << Msg::kId;
    EXPECT_FALSE(DecodeGameMessage(golden.data(), 0, m)) << Msg::kId;
    // The length is right but there is no data, so the pointer needs a check of its own.
    EXPECT_FALSE(DecodeGameMessage(nullptr, Msg::kLength, m)) << Msg::kId;
    EXPECT_FALSE(DecodeGameMessage(golden.data(), -1, m)) << Msg::kId;
}

// Gives the full card array as it lies on the wire, with unused places 0. The list must not hold
// more than kCardArraySize cards, or the copy would run past the end.
Bytes Cards(std::initializer_list<uint8_t> cards)
{
    Bytes out(kCardArraySize, 0);
    std::copy(cards.begin(), cards.end(), out.begin());
    return out;
}

} // namespace

TEST(GameMessages, catalogue_lengths)
{
    // An id without a fixed length answers -1. The table tries the gap at 1047 and 1048 as well as
    // 1024 and 1054, the neighbours on either side of the range, so a lookup that is off by one is
    // caught.
    const std::pair<uint16_t, int> table[] = {
        {1025, 17}, {1026, 116}, {1027, 260}, {1028, 30}, {1029, 40}, {1030, 37}, {1031, 28},
        {1032, 2},  {1033, 5},   {1034, 2},   {1035, 9},  {1036, 42}, {1037, 2},  {1038, 3},
        {1039, 296}, {1040, 1},  {1041, 29},  {1042, 4},  {1043, 16}, {1044, 4},  {1045, 16},
        {1046, 161}, {1047, -1}, {1048, -1},  {1049, 2},  {1050, 64}, {1051, 3},  {1052, 2},
        {1053, 16}, {1024, -1},  {1054, -1},  {0, -1},
    };
    for (auto [id, length] : table)
        EXPECT_EQ(GameMessageLength(id), length) << id;
}

TEST(GameMessages, quick_phrase_both_ways)
{
    // 4 + 4 + 1 + 4 + 4 = 17 bytes. The one-byte chair leaves the account number unaligned, and
    // 39300000 is 0x3039, or 12345, with its lowest byte first.
    const Bytes golden = Hex("02000000 05000000 03 39300000 07000000");
    QuickPhraseMsg m = {};
    m.group = 2, m.index = 5, m.chair = 3, m.accountNumber = 12345, m.areaId = 7;
    EXPECT_EQ(Encoded(m), golden);
    const auto d = Decoded<QuickPhraseMsg>(golden);
    EXPECT_EQ(d.group, 2);
    EXPECT_EQ(d.index, 5);
    EXPECT_EQ(d.chair, 3);
    EXPECT_EQ(d.accountNumber, 12345u);
    EXPECT_EQ(d.areaId, 7u);
    ExpectOnlyExactLength<QuickPhraseMsg>(golden);
}

TEST(GameMessages, table_settings_texts_end_inside_their_fields)
{
    // The first text takes bytes 20 to 83 and the second 84 to 115, which ends the message at 116.
    Layout l(116);
    l.u8(0, 1).u8(1, 1).u8(2, 3).i32(4, 500).i32(8, 9).text(20, "http://award").text(84, "95555");
    const auto d = Decoded<TableSettingsMsg>(l.bytes());
    EXPECT_EQ(d.historyMode, 1);
    EXPECT_EQ(d.awardFlag, 1);
    EXPECT_EQ(d.trustAllowance, 3);
    EXPECT_EQ(d.baseScore, 500);
    EXPECT_EQ(d.reserved[0], 9);
    EXPECT_STREQ(d.awardLink, "http://award");
    EXPECT_STREQ(d.hotline, "95555");
    EXPECT_EQ(Encoded(d), l.bytes());

    // Fields filled to their last byte still end there.
    Layout full(116);
    // With 64 and 32 characters there is no room for a terminator on the wire, so the record must
    // add its own. Without it the first text would run on past its field and strlen would exceed
    // 64.
    full.text(20, std::string(64, 'L')).text(84, std::string(32, 'H'));
    const auto f = Decoded<TableSettingsMsg>(full.bytes());
    EXPECT_EQ(std::strlen(f.awardLink), 64u);
    EXPECT_EQ(std::strlen(f.hotline), 32u);
    ExpectOnlyExactLength<TableSettingsMsg>(l.bytes());
}

TEST(GameMessages, advert_address)
{
    Layout l(260);
    l.i32(0, 3).text(4, "http://ad/?a={AREAID}&t={AREATYPEID}");
    const auto d = Decoded<AdvertAddressMsg>(l.bytes());
    EXPECT_EQ(d.kind, 3);
    // The placeholders in braces come through as plain text; decoding does not fill them in.
    EXPECT_STREQ(d.address, "http://ad/?a={AREAID}&t={AREATYPEID}");
    EXPECT_EQ(Encoded(d), l.bytes());
    Layout full(260);
    full.text(4, std::string(256, 'a'));
    // The temporary record lives until the end of the full expression, so strlen may read its text
    // here.
    EXPECT_EQ(std::strlen(Decoded<AdvertAddressMsg>(full.bytes()).address), 256u);
    ExpectOnlyExactLength<AdvertAddressMsg>(l.bytes());
}

TEST(GameMessages, card_counts_are_clamped_to_27)
{
    struct Case
    {
        uint16_t id;
        Bytes wire;
        size_t countAt;
    };
    // Three of the counts exceed the limit, 0xff = 255, 0x1c = 28 and 0x64 = 100, and must come
    // down to 27. The last, 0x1b, is 27 itself and must stay as it is. A count let through
    // unclamped would send a loop over the cards past the array's end.
    const Case cases[] = {
        {1028, Concat({Hex("02 01 ff"), Bytes(27, 5)}), 2},
        {1031, Concat({Hex("1c"), Bytes(27, 5)}), 0},
        {1036, Concat({Hex("01 64 00 05000000"), Bytes(27, 5), Bytes(8, 0)}), 1},
        {1041, Concat({Hex("02 1b"), Bytes(27, 5)}), 1},
    };
    for (const Case& c : cases)
    {
        // Starts at a value that cannot pass, so a case whose id is absent from the switch fails.
        int count = -1;
        // The record type is a template argument and must be known at compile time, so the id has
        // to be mapped to it by hand.
        switch (c.id)
        {
        case 1028: count = Decoded<HandCardsMsg>(c.wire).count; break;
        case 1031: count = Decoded<WatchedHandMsg>(c.wire).count; break;
        case 1036: count = Decoded<PlayMsg>(c.wire).count; break;
        case 1041: count = Decoded<ShowHandMsg>(c.wire).count; break;
        }
        EXPECT_EQ(count, 27) << c.id;
    }
    // The sender's count is clamped the same way.
    HandCardsMsg m = {};
    m.count = 200;
    // Byte 2 holds the count, after kind and chair.
    EXPECT_EQ(Encoded(m)[2], 27);
}

TEST(GameMessages, hand_cards_watched_hand_and_shown_hand)
{
    // The three messages end in the same card array but differ in what precedes it: kind, chair
    // and count here, the count alone for the watched hand, and chair then count for the shown
    // hand.
    const Bytes hand = Concat({Hex("02 04 03"), Cards({1, 14, 53})});
    auto h = Decoded<HandCardsMsg>(hand);
    EXPECT_EQ(h.kind, 2);
    EXPECT_EQ(h.chair, 4);
    EXPECT_EQ(h.count, 3);
    EXPECT_EQ(h.cards[2], 53);
    EXPECT_EQ(Encoded(h), hand);
    ExpectOnlyExactLength<HandCardsMsg>(hand);

    const Bytes watched = Concat({Hex("02"), Cards({7, 8})});
    auto w = Decoded<WatchedHandMsg>(watched);
    EXPECT_EQ(w.count, 2);
    EXPECT_EQ(w.cards[1], 8);
    EXPECT_EQ(Encoded(w), watched);
    ExpectOnlyExactLength<WatchedHandMsg>(watched);

    const Bytes shown = Concat({Hex("03 01"), Cards({54})});
    auto s = Decoded<ShowHandMsg>(shown);
    EXPECT_EQ(s.chair, 3);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.cards[0], 54);
    EXPECT_EQ(Encoded(s), shown);
    ExpectOnlyExactLength<ShowHandMsg>(shown);
}

TEST(GameMessages, see_cards_request_and_answer_both_ways)
{
    // Out: the onlooker sets only the chair.
    SeeCardsRequestMsg out = {};
    out.chair = 2;
    // The fields left at zero are still sent, so the 36 bytes after the chair are all 0.
    EXPECT_EQ(Encoded(out), Layout(40).i32(0, 2).bytes());
    // In: nickname and request value.
    Layout in(40);
    in.i32(0, 1).text(4, "onlooker").i32(36, 0x0A0B0C0D);
    const auto r = Decoded<SeeCardsRequestMsg>(in.bytes());
    EXPECT_EQ(r.chair, 1);
    EXPECT_STREQ(r.nickname, "onlooker");
    EXPECT_EQ(r.requestValue, 0x0A0B0C0D);
    ExpectOnlyExactLength<SeeCardsRequestMsg>(in.bytes());

    SeeCardsAnswerMsg answer = {};
    answer.answer = 1;
    answer.requestValue = 0x0A0B0C0D;
    // The answer follows 32 bytes that stay zero here, and the request value starts at the odd
    // offset 33, giving 33 + 4 = 37. The value is the one the request carried.
    const Bytes golden = Layout(37).u8(32, 1).i32(33, 0x0A0B0C0D).bytes();
    EXPECT_EQ(Encoded(answer), golden);
    EXPECT_EQ(Decoded<SeeCardsAnswerMsg>(golden).answer, 1);
    ExpectOnlyExactLength<SeeCardsAnswerMsg>(golden);
}

TEST(GameMessages, small_fixed_messages_both_ways)
{
    // The braces fill the fields in declaration order, so this also ties that order to the order
    // on the wire.
    TrustMsg t = {2, 1};
    EXPECT_EQ(Encoded(t), Hex("02 01"));
    EXPECT_EQ(Decoded<TrustMsg>(Hex("03 02")).state, 2);
    ExpectOnlyExactLength<TrustMsg>(Hex("02 01"));

    RoarMsg r = {1, 1};
    EXPECT_EQ(Encoded(r), Hex("01 01"));
    EXPECT_EQ(Decoded<RoarMsg>(Hex("00 00")).roared, 0);
    ExpectOnlyExactLength<RoarMsg>(Hex("01 01"));

    const auto c = Decoded<StartCountdownMsg>(Hex("01 0f000000"));
    EXPECT_EQ(c.flag, 1);
    EXPECT_EQ(c.seconds, 15);
    ExpectOnlyExactLength<StartCountdownMsg>(Hex("01 0f000000"));

    // No field is compared, so the result is dropped; the check is the one inside Decoded, that
    // two zero bytes are accepted.
    Decoded<GameStartMsg>(Hex("0000"));
    ExpectOnlyExactLength<GameStartMsg>(Hex("0000"));

    const auto turn = Decoded<TurnMsg>(Hex("04 14000000 03000000"));
    // The field keeps the wire's value: 4 stays 4, and taking off the one is left to the user of
    // the record.
    EXPECT_EQ(turn.chairPlusOne, 4);
    EXPECT_EQ(turn.seconds, 20);
    EXPECT_EQ(turn.phase, 3);
    ExpectOnlyExactLength<TurnMsg>(Hex("04 14000000 03000000"));

    const auto o = Decoded<RoarOutcomeMsg>(Hex("00 02 37"));
    EXPECT_EQ(o.roarerPlusOne, 0);
    EXPECT_EQ(o.hostPlusOne, 2);
    EXPECT_EQ(o.calledCard, 55);
    ExpectOnlyExactLength<RoarOutcomeMsg>(Hex("00 02 37"));

    EXPECT_EQ(Decoded<NewRoundMsg>(Hex("03")).leaderPlusOne, 3);
    ExpectOnlyExactLength<NewRoundMsg>(Hex("03"));

    const auto p = Decoded<PointsCapturedMsg>(Hex("05 0a 00 19"));
    EXPECT_EQ(p.points[3], 25);
    ExpectOnlyExactLength<PointsCapturedMsg>(Hex("05 0a 00 19"));

    // One image serves two messages of the same shape, four 32-bit numbers. The last, ffffffff,
    // must read as -1, so the counts are signed.
    const Bytes left = Hex("1b000000 00000000 01000000 ffffffff");
    EXPECT_EQ(Decoded<CardsLeftMsg>(left).counts[3], -1);
    EXPECT_EQ(Decoded<FinishOrderMsg>(left).places[2], 1);
    ExpectOnlyExactLength<CardsLeftMsg>(left);
    ExpectOnlyExactLength<FinishOrderMsg>(left);

    EXPECT_EQ(Decoded<RoundPointsMsg>(Hex("28000000")).points, 40);
    ExpectOnlyExactLength<RoundPointsMsg>(Hex("28000000"));

    const auto off = Decoded<OfflineStateMsg>(Hex("02 01"));
    EXPECT_EQ(off.chair, 2);
    EXPECT_EQ(off.offline, 1);
    ExpectOnlyExactLength<OfflineStateMsg>(Hex("02 01"));

    // The chair is the third byte; read from the second it would be 0.
    const auto rev = Decoded<CalledCardRevealedMsg>(Hex("02 00 03"));
    EXPECT_EQ(rev.kind, 2);
    EXPECT_EQ(rev.chair, 3);
    ExpectOnlyExactLength<CalledCardRevealedMsg>(Hex("02 00 03"));

    const auto v = Decoded<SpecialVoiceMsg>(Hex("04 01"));
    EXPECT_EQ(v.kind, 4);
    EXPECT_EQ(v.chair, 1);
    ExpectOnlyExactLength<SpecialVoiceMsg>(Hex("04 01"));

    // flagsB is the last of the four words, the only one that holds 3, so a read from another
    // place would fail.
    const Bytes perm = Hex("01000000 02000000 01000000 03000000");
    const auto s = Decoded<StartPermissionMsg>(perm);
    EXPECT_EQ(s.flagsA, 1);
    EXPECT_EQ(s.flagsB, 3);
    ExpectOnlyExactLength<StartPermissionMsg>(perm);
}

TEST(GameMessages, play_both_ways_with_its_joker_map)
{
    PlayMsg m = {};
    m.chair = 1;
    m.count = 3;
    m.noVoice = 0;
    m.handType = 4;
    m.cards[0] = 3, m.cards[1] = 16, m.cards[2] = 53;
    m.jokerMap[0] = 53, m.jokerMap[1] = 3;
    // The offsets follow from the sizes: the hand type takes bytes 3 to 6, the 27 cards 7 to 33
    // and the joker map 34 to 41. Byte 2 is noVoice, 0 here.
    const Bytes golden = Layout(42)
                             .u8(0, 1)
                             .u8(1, 3)
                             .i32(3, 4)
                             .u8(7, 3)
                             .u8(8, 16)
                             .u8(9, 53)
                             .u8(34, 53)
                             .u8(35, 3)
                             .bytes();
    EXPECT_EQ(Encoded(m), golden);
    const auto d = Decoded<PlayMsg>(golden);
    EXPECT_EQ(d.handType, 4);
    EXPECT_EQ(d.cards[2], 53);
    EXPECT_EQ(d.jokerMap[1], 3);
    // A pass: no cards.
    EXPECT_EQ(Decoded<PlayMsg>(Layout(42).u8(0, 2).bytes()).count, 0);
    ExpectOnlyExactLength<PlayMsg>(golden);
}

TEST(GameMessages, table_snapshot_fields_at_their_offsets)
{
    Layout l(296);
    l.i32(0, 2).u8(4, 1).u8(5, 17).u8(6, 3).u8(7, 2).u8(8, 1).u8(9, 42).u8(10, 4).u8(11, 2);
    l.u8(12, 1).u8(15, 1).u8(17, 1).u8(22, 1);
    // A play takes 27 bytes, so the last card of chair 3 lies at 24 + 81 + 26 = 131, right before
    // the current round at 132. A wrong row size or count would move it.
    l.u8(24, 9).u8(24 + 27 * 3 + 26, 10);  // previous round, chair 0 first and chair 3 last
    l.u8(132, 11).u8(132 + 27 * 2, 12);    // current round, chair 2
    l.u8(240, 1).u8(243, 1);
    // Four 32-bit scores take 16 bytes: the first and last of one set are at 244 and 256, and the
    // next set starts at 260. The negative values check the sign.
    l.i32(244, -20).i32(256, 30).i32(260, 1000).i32(272, -1000);
    l.i32(276, 25).i32(280, 7).i32(284, 1).i32(292, 3);
    const auto d = Decoded<TableSnapshotMsg>(l.bytes());
    EXPECT_EQ(d.phase, 2);
    EXPECT_EQ(d.hostPlusOne, 1);
    EXPECT_EQ(d.secondsLeft, 17);
    EXPECT_EQ(d.turnPlusOne, 3);
    EXPECT_EQ(d.lastPlayerPlusOne, 2);
    EXPECT_EQ(d.trustUsed, 1);
    EXPECT_EQ(d.calledCard, 42);
    EXPECT_EQ(d.roarerPlusOne, 4);
    EXPECT_EQ(d.revealedPlusOne, 2);
    EXPECT_EQ(d.passed[0], 1);
    EXPECT_EQ(d.passed[3], 1);
    EXPECT_EQ(d.offline[1], 1);
    EXPECT_EQ(d.trusted[2], 1);
    EXPECT_EQ(d.previousPlays[0][0], 9);
    EXPECT_EQ(d.previousPlays[3][26], 10);
    EXPECT_EQ(d.currentPlays[0][0], 11);
    EXPECT_EQ(d.currentPlays[2][0], 12);
    EXPECT_EQ(d.declinedRoar[0], 1);
    EXPECT_EQ(d.declinedRoar[3], 1);
    EXPECT_EQ(d.lastScores[0], -20);
    EXPECT_EQ(d.lastScores[3], 30);
    EXPECT_EQ(d.totalScores[0], 1000);
    EXPECT_EQ(d.totalScores[3], -1000);
    EXPECT_EQ(d.roundPoints, 25);
    EXPECT_EQ(d.lastHandType, 7);
    EXPECT_EQ(d.reserved[0], 1);
    EXPECT_EQ(d.reserved[2], 3);
    // Encoding back also covers the bytes that have no comparison of their own above.
    EXPECT_EQ(Encoded(d), l.bytes());
    ExpectOnlyExactLength<TableSnapshotMsg>(l.bytes());
}

TEST(GameMessages, game_result_fields_at_their_offsets)
{
    Layout l(161);
    l.u8(0, 2).u8(1, 1).u8(3, 1).u8(4, 3).i32(5, 16);
    // The last card lies at 9 + 81 + 26 = 116, so the flags for winning start at 117.
    l.u8(9, 1).u8(9 + 27 * 3 + 26, 54);
    l.u8(117, 1).u8(119, 1).u8(122, 2).u8(128, 1);
    // Five thousand million does not fit in 32 bits, so a score cut to that size would fail. The
    // fourth score starts at 129 + 3 x 8 = 153.
    l.i64(129, 5000000000LL).i64(153, -5000000000LL);
    const auto d = Decoded<GameResultMsg>(l.bytes());
    EXPECT_EQ(d.kind, 2);
    EXPECT_EQ(d.bind, 1);
    EXPECT_EQ(d.clear, 0);
    EXPECT_EQ(d.bald, 1);
    EXPECT_EQ(d.jokerHolderPlusOne, 3);
    EXPECT_EQ(d.multiple, 16);
    EXPECT_EQ(d.cards[0][0], 1);
    EXPECT_EQ(d.cards[3][26], 54);
    EXPECT_EQ(d.won[0], 1);
    EXPECT_EQ(d.won[2], 1);
    EXPECT_EQ(d.sevens[1], 2);
    EXPECT_EQ(d.eights[3], 1);
    EXPECT_EQ(d.scores[0], 5000000000LL);
    EXPECT_EQ(d.scores[3], -5000000000LL);
    EXPECT_EQ(Encoded(d), l.bytes());
    ExpectOnlyExactLength<GameResultMsg>(l.bytes());
}

TEST(GameMessages, notice_text_is_the_whole_payload)
{
    Layout l(64);
    l.text(0, "\xb9\xab\xb8\xe6"); // GBK text passes as bytes
    EXPECT_STREQ(Decoded<NoticeTextMsg>(l.bytes()).text, "\xb9\xab\xb8\xe6");
    Layout full(64);
    full.text(0, std::string(64, 'n'));
    const auto f = Decoded<NoticeTextMsg>(full.bytes());
    EXPECT_EQ(std::strlen(f.text), 64u);
    // The terminator in the record stays off the wire: 64 characters give 64 bytes back.
    EXPECT_EQ(Encoded(f), full.bytes());
    ExpectOnlyExactLength<NoticeTextMsg>(l.bytes());
}

TEST(GameMessages, a_refused_decode_leaves_the_record_zeroed)
{
    TurnMsg t;
    // Filling the record with 0x5A first means that a zero found later can only come from the
    // decoder. A caller therefore cannot count on old contents after a refusal.
    std::memset(&t, 0x5A, sizeof t);
    // A turn message is 1 + 4 + 4 = 9 bytes; the tenth makes the decoder refuse it although the
    // fields before it are well formed.
    const Bytes wire = Hex("04 14000000 03000000 00");
    EXPECT_FALSE(DecodeGameMessage(wire.data(), static_cast<int>(wire.size()), t));
    EXPECT_EQ(t.chairPlusOne, 0);
    EXPECT_EQ(t.phase, 0);
}
