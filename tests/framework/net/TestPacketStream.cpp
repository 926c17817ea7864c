/*
 * Pins down the byte format and the bounds checks of PacketStream, using buffers owned by each
 * test. A stream is pointed at a buffer with InitWrite or InitRead, and each later call moves its
 * cursor, which Consumed and Remaining report on. Strings travel as a length prefix of one, three
 * or seven bytes followed by the text without a terminator. The failure tests expect exceptions
 * with distinct types and codes, and check that a refused write or a string too long for its
 * destination leaves the cursor where it was.
 */
#include <gtest/gtest.h>

#include "framework/net/PacketStream.h"
#include "framework/net/TestBytes.h"

namespace {

Bytes WriteStringOfLength(size_t length)
{
    std::string text(length, 'a');
    // The longest prefix is seven bytes, so 16 spare bytes are enough for any length; the buffer
    // is then cut to what was really written.
    Bytes buf(length + 16);
    PacketStream ps;
    ps.InitWrite(buf.data(), buf.size());
    ps.WriteString(text.c_str());
    buf.resize(ps.Consumed());
    return buf;
}

} // namespace

TEST(PacketStream, init_clears_positions_and_sets_mode)
{
    uint8_t b[4];
    PacketStream ps;
    ps.InitWrite(b, 4);
    // Without arguments the pointers left by the previous InitWrite must be cleared, not kept.
    // Mode 1 is reading and mode 2 is writing.
    ps.InitRead();
    EXPECT_EQ(ps.m_begin, nullptr);
    EXPECT_EQ(ps.m_cursor, nullptr);
    EXPECT_EQ(ps.m_limit, nullptr);
    EXPECT_EQ(ps.m_mode, 1);
    ps.InitWrite();
    EXPECT_EQ(ps.m_mode, 2);
}

TEST(PacketStream, writer_chooses_the_shortest_prefix)
{
    struct Case
    {
        size_t length;
        Bytes prefix;
    };
    // The lengths sit on both sides of each switch of form. 254 is the last one-byte length, since
    // ff announces a 16-bit one. 65533 (fd ff) is the last 16-bit length, since fffe and ffff
    // announce a 32-bit one. 70000 is 0x11170, hence 70 11 01 00 after the three marker bytes.
    const Case cases[] = {
        {0, Hex("00")},
        {1, Hex("01")},
        {254, Hex("fe")},
        {255, Hex("ff ff 00")},
        {256, Hex("ff 00 01")},
        {65533, Hex("ff fd ff")},
        {65534, Hex("ff ff ff fe ff 00 00")},
        {70000, Hex("ff ff ff 70 11 01 00")},
    };
    for (const Case& c : cases)
    {
        const Bytes out = WriteStringOfLength(c.length);
        // Must stop the test on failure, because the next check slices the output by the prefix
        // size.
        ASSERT_EQ(out.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(StringPrefixSize(c.length), c.prefix.size());
    }
}

TEST(PacketStream, reader_takes_every_prefix_form)
{
    struct Case
    {
        const char* name;
        Bytes wire;
    };
    // All four carry length 3, so the reader must accept forms longer than necessary. It takes
    // both fffe and ffff as the 32-bit marker, although the writer cases above expect ffff.
    const Case cases[] = {
        {"short", Concat({Hex("03"), Text("abc")})},
        {"medium", Concat({Hex("ff 03 00"), Text("abc")})},
        {"long ffff", Concat({Hex("ff ff ff 03 00 00 00"), Text("abc")})},
        {"long fffe", Concat({Hex("ff fe ff 03 00 00 00"), Text("abc")})},
    };
    for (const Case& c : cases)
    {
        char out[8] = {};
        PacketStream ps;
        ps.InitRead(c.wire.data(), c.wire.size());
        EXPECT_EQ(ps.ReadString(out, sizeof out), 3u) << c.name;
        EXPECT_STREQ(out, "abc") << c.name;
        EXPECT_EQ(ps.Remaining(), 0u) << c.name;
    }
}

TEST(PacketStream, empty_string_is_one_zero_byte_and_writes_no_terminator)
{
    EXPECT_EQ(WriteStringOfLength(0), Hex("00"));
    // The 0xEE fill makes a stray terminator after the text visible as 00.
    Bytes buf(8, 0xEE);
    PacketStream ps;
    ps.InitWrite(buf.data(), buf.size());
    ps.WriteString("hi");
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 4), Hex("02 68 69 ee"));
}

TEST(PacketStream, reading_past_the_end_raises_code_1)
{
    PacketStream ps;
    ps.InitRead(nullptr, 0);
    uint8_t b;
    try
    {
        ps.ReadU8(b);
        FAIL() << "no exception";
    }
    catch (const biosexception& e)
    {
        EXPECT_EQ(e.code, 1);
    }

    const Bytes three = Hex("01 02 03");
    ps.InitRead(three.data(), three.size());
    uint32_t v;
    EXPECT_THROW(ps.ReadU32(v), biosexception);

    // A string whose text runs past the end.
    const Bytes cut = Concat({Hex("05"), Text("ab")});
    char out[16] = {};
    // The prefix promises five characters but only two follow.
    ps.InitRead(cut.data(), cut.size());
    EXPECT_THROW(ps.ReadString(out, sizeof out), biosexception);
    // A medium prefix cut after its first byte.
    const Bytes cutPrefix = Hex("ff 03");
    // After ff the reader needs two length bytes and finds one.
    ps.InitRead(cutPrefix.data(), cutPrefix.size());
    EXPECT_THROW(ps.ReadString(out, sizeof out), biosexception);
}

TEST(PacketStream, writing_without_room_raises_code_2_and_writes_nothing)
{
    uint8_t buf[4] = {};
    PacketStream ps;
    ps.InitWrite(buf, sizeof buf);
    // Uses two of the four bytes, so the four-byte write below cannot fit.
    ps.WriteU16(0x0102);
    try
    {
        ps.WriteU32(1);
        FAIL() << "no exception";
    }
    catch (const biosexception& e)
    {
        EXPECT_EQ(e.code, 2);
    }
    // Needs 1 + 3 bytes with two left, so the room for prefix and text has to be checked together
    // before either is written.
    EXPECT_THROW(ps.WriteString("abc"), biosexception); // prefix fits, text does not
    EXPECT_EQ(ps.Consumed(), 2u);
    // A prefix written too early would have left 3 here.
    EXPECT_EQ(buf[2], 0);
}

TEST(PacketStream, fields_are_little_endian)
{
    // Exactly 1 + 2 + 4 + 4 bytes, so the last write also proves that a full buffer is not
    // refused.
    uint8_t buf[11];
    PacketStream ps;
    ps.InitWrite(buf, sizeof buf);
    ps.WriteU8(0xAB);
    ps.WriteU16(0x1234);
    ps.WriteU32(0xDEADBEEF);
    ps.WriteI32(-2);
    EXPECT_EQ(Bytes(buf, buf + 11), Hex("ab 34 12 ef be ad de fe ff ff ff"));

    ps.InitRead(buf, sizeof buf);
    uint8_t a;
    uint16_t b;
    uint32_t c;
    int32_t d;
    ps.ReadU8(a), ps.ReadU16(b), ps.ReadU32(c), ps.ReadI32(d);
    EXPECT_EQ(a, 0xAB);
    EXPECT_EQ(b, 0x1234);
    EXPECT_EQ(c, 0xDEADBEEFu);
    EXPECT_EQ(d, -2);
}

TEST(PacketStream, text_longer_than_its_room_is_refused_before_it_is_copied)
{
    const Bytes wire = Concat({Hex("04"), Text("abcd")});
    char out[5] = {'x', 'x', 'x', 'x', 'x'};
    PacketStream ps;
    ps.InitRead(wire.data(), wire.size());
    try
    {
        // This is a tqproexception, unlike the biosexception raised when the stream itself runs
        // out.
        ps.ReadString(out, 4); // four bytes leave no room for the end
        FAIL() << "no exception";
    }
    catch (const tqproexception& e)
    {
        EXPECT_EQ(e.code, 2);
    }
    EXPECT_EQ(out[0], 'x');
    // The cursor is back before the length prefix, so the same string can be read again with a
    // larger destination; five bytes hold the four characters and the terminator.
    EXPECT_EQ(ps.Consumed(), 0u);
    EXPECT_EQ(ps.ReadString(out, 5), 4u);
}
