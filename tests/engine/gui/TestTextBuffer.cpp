// The character walk and the text buffer: GBK double-byte characters count
// as one, a lone lead byte at the end is a character of its own, and every
// index past the text is refused without a change.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/MemoryBuffer.h"
#include "engine/gui/TextBuffer.h"

namespace {

// "中" and "文" in GBK.
const char kZhong[] = "\xD6\xD0";
const char kWen[] = "\xCE\xC4";

// Copies the text into a string, so that comparisons look at the characters and not at the
// pointers.
std::string Text(const TextBuffer& b)
{
    return b.Text();
}

TEST(DbcsWalk, counts_double_byte_characters_as_one_and_a_lone_lead_byte_as_one)
{
    // Literals are split where "A" or "B" follows an escape, because a hex escape takes in every
    // hex digit after it: unsplit, the B would become part of the escape.
    struct Case {
        const char* text;
        int chars;
    } cases[] = {
        {"", 0},
        {"AB", 2},
        {"AB\x81", 3},          // lone lead byte before the terminator
        {"\xD6\xD0", 1},        // lead and trail
        {"A\xD6\xD0" "B", 3},
        {"\xD6\xD0\xCE\xC4\x81", 3},
        {"\x80" "A", 2},        // 0x80 is no lead byte
        {"\xFF" "A", 2},        // nor is 0xFF
        {"\x81\x40", 1},        // a trail byte in the ASCII range
    };
    for (const Case& c : cases) EXPECT_EQ(gbk::CountChars(c.text), c.chars) << c.text;
    EXPECT_EQ(gbk::CountChars(nullptr), 0);
}

TEST(DbcsWalk, chars_to_bytes_stops_at_the_terminator_and_zero_means_all)
{
    // The characters take 1, 2, 1 and 1 bytes, so the running ends are 1, 3, 4 and 5. As 0 stands
    // for the whole text, this call cannot be used to ask for no characters.
    const char* t = "A\xD6\xD0" "B\x81";
    EXPECT_EQ(gbk::CharsToBytes(t, 0), 5);
    EXPECT_EQ(gbk::CharsToBytes(t, 1), 1);
    EXPECT_EQ(gbk::CharsToBytes(t, 2), 3);
    EXPECT_EQ(gbk::CharsToBytes(t, 3), 4);
    EXPECT_EQ(gbk::CharsToBytes(t, 4), 5);
    EXPECT_EQ(gbk::CharsToBytes(t, 99), 5);
    EXPECT_EQ(gbk::CharsToBytes(nullptr, 3), 0);
}

TEST(DbcsWalk, next_char_never_steps_over_the_terminator)
{
    const char t[] = "\xD6\xD0" "\x81";
    const char* p = t;
    EXPECT_EQ(gbk::CharSize(p), 2);
    p = gbk::NextChar(p);
    EXPECT_EQ(p, t + 2);
    EXPECT_EQ(gbk::CharSize(p), 1);
    p = gbk::NextChar(p);
    EXPECT_EQ(p, t + 3);
    EXPECT_EQ(gbk::NextChar(p), p);
    // CharSize still answers 1 on the terminator. A loop that adds CharSize would run past the
    // end; NextChar stays put.
    EXPECT_EQ(gbk::CharSize(p), 1);
}

TEST(TextBuffer, starts_empty_with_one_step_of_storage)
{
    TextBuffer b;
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.Bytes(), 0);
    // Storage exists from the start, so Text() gives a valid empty string before any insert.
    EXPECT_EQ(b.Capacity(), 256);
    EXPECT_STREQ(b.Text(), "");
}

TEST(TextBuffer, insert_places_characters_by_index_and_counts_them)
{
    TextBuffer b;
    EXPECT_EQ(b.Insert(0, "AB", 0), 2);
    EXPECT_EQ(b.Insert(1, kZhong, 0), 1);   // between A and B
    EXPECT_EQ(Text(b), "A\xD6\xD0" "B");
    EXPECT_EQ(b.Count(), 3);
    EXPECT_EQ(b.Insert(-1, kWen, 0), 1);     // -1 appends
    EXPECT_EQ(Text(b), "A\xD6\xD0" "B\xCE\xC4");
    // Indexes and Count go by characters, Bytes by storage: the result has six characters, two of
    // them double-byte, hence 8 bytes.
    EXPECT_EQ(b.Insert(0, "xy", 0), 2);
    EXPECT_EQ(Text(b), "xyA\xD6\xD0" "B\xCE\xC4");
    EXPECT_EQ(b.Count(), 6);
    EXPECT_EQ(b.Bytes(), 8);
}

TEST(TextBuffer, insert_takes_a_character_count_and_stops_at_the_source_end)
{
    TextBuffer b;
    // The last argument limits the characters taken from the source, not the bytes; 0 takes them
    // all.
    EXPECT_EQ(b.Insert(0, "\xD6\xD0\xCE\xC4" "ABC", 2), 2);   // two characters, four bytes
    EXPECT_EQ(Text(b), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(b.Insert(-1, "XY", 10), 2);                     // past the end: stops there
    EXPECT_EQ(Text(b), "\xD6\xD0\xCE\xC4XY");
    EXPECT_EQ(b.Count(), 4);
}

TEST(TextBuffer, insert_past_the_count_or_of_nothing_changes_nothing)
{
    TextBuffer b;
    ASSERT_EQ(b.Insert(0, "A\xD6\xD0" "B", 0), 3);
    struct Case {
        int index;
        // With three characters, 4 and 5 lie past the end and -2 has no meaning, though -1
        // appends. The last two rows have a good index but nothing to insert. Index 3, the count
        // itself, is accepted below.
        const char* text;
    } cases[] = {{5, "x"}, {4, "x"}, {-2, "x"}, {0, ""}, {1, nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(b.Insert(c.index, c.text, 0), 0) << c.index;
        EXPECT_EQ(Text(b), "A\xD6\xD0" "B");
        EXPECT_EQ(b.Count(), 3);
    }
    EXPECT_EQ(b.Insert(3, "!", 0), 1);   // at the count: the end
    EXPECT_EQ(Text(b), "A\xD6\xD0" "B!");
}

TEST(TextBuffer, a_lone_lead_byte_source_is_copied_without_reading_past_it)
{
    TextBuffer b;
    EXPECT_EQ(b.Insert(0, "AB\x81", 0), 3);
    EXPECT_EQ(b.Bytes(), 3);
    EXPECT_EQ(b.Count(), 3);
    // The return value counts the characters of the source alone, while Count reads the text as it
    // now stands. Here 3 and 1 were returned but the count is 3, so adding up the returns does not
    // give the count.
    EXPECT_EQ(b.Insert(-1, "\x81", 1), 1);   // a single lone lead byte
    EXPECT_EQ(b.Bytes(), 4);
    // "\x81\x81" now pairs into one character, as the code page reads it.
    EXPECT_EQ(b.Count(), 3);
    EXPECT_EQ(b.CharPointer(3), b.Text() + 4);
}

TEST(TextBuffer, storage_grows_in_whole_steps_and_keeps_the_text)
{
    TextBuffer b;
    std::string expected;
    // The terminator needs room too, so steps are crossed at 257 and 513 bytes, on the 128th and
    // the 256th insert.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(b.Insert(-1, kZhong, 0), 1);
        expected += kZhong;
    }
    EXPECT_EQ(b.Count(), 300);
    EXPECT_EQ(b.Bytes(), 600);
    EXPECT_EQ(b.Capacity(), 768);   // 601 bytes rounded up to whole steps
    EXPECT_EQ(Text(b), expected);
    EXPECT_EQ(b.Capacity() % 256, 0);
}

// The source points into the very storage that the insert shifts or replaces, so it has to be
// copied before anything moves. Each round doubles the text: 4 bytes become 512 after seven, which
// forces growth on the way. The second buffer shows the same within one step: "A", then the whole
// old text, then the old rest.
TEST(TextBuffer, inserting_its_own_text_copies_it_first)
{
    TextBuffer b;
    ASSERT_EQ(b.Insert(0, "AB\xD6\xD0", 0), 3);
    for (int i = 0; i < 7; ++i) ASSERT_GT(b.Insert(1, b.Text(), 0), 0);   // grows past 256 bytes
    EXPECT_EQ(b.Bytes(), 4 << 7);
    TextBuffer c;
    ASSERT_EQ(c.Insert(0, "AB\xD6\xD0", 0), 3);
    EXPECT_EQ(c.Insert(1, c.Text(), 0), 3);
    EXPECT_EQ(Text(c), "AAB\xD6\xD0" "B\xD6\xD0");
}

// Valid indexes run from 0 to Count() - 1. Unlike in Insert, the count itself and -1 are refused,
// and so is 0 on an empty text.
TEST(TextBuffer, delete_removes_one_character_and_refuses_past_the_count)
{
    TextBuffer b;
    ASSERT_EQ(b.Insert(0, "A\xD6\xD0" "B", 0), 3);
    EXPECT_EQ(b.DeleteChar(3), 0);
    EXPECT_EQ(b.DeleteChar(-1), 0);
    EXPECT_EQ(Text(b), "A\xD6\xD0" "B");
    EXPECT_EQ(b.DeleteChar(1), 1);   // both bytes of the double-byte character
    EXPECT_EQ(Text(b), "AB");
    EXPECT_EQ(b.Count(), 2);
    EXPECT_EQ(b.DeleteChar(0), 1);
    EXPECT_EQ(b.DeleteChar(0), 1);
    EXPECT_EQ(b.DeleteChar(0), 0);
    EXPECT_EQ(Text(b), "");
}

TEST(TextBuffer, deleting_a_lone_lead_byte_at_the_end_leaves_the_rest)
{
    TextBuffer b;
    ASSERT_EQ(b.Insert(0, "\xD6\xD0\x81", 0), 2);
    // Character 1 is the lone byte at offset 2. It has no trail byte, so just one byte goes and
    // the terminator stays in place.
    EXPECT_EQ(b.DeleteChar(1), 1);
    EXPECT_EQ(Text(b), "\xD6\xD0");
    EXPECT_EQ(b.Count(), 1);
}

TEST(TextBuffer, char_pointer_walks_by_characters_and_stops_at_the_terminator)
{
    TextBuffer b;
    ASSERT_EQ(b.Insert(0, "A\xD6\xD0" "B\x81", 0), 4);
    const char* t = b.Text();
    EXPECT_EQ(b.CharPointer(0), t);
    EXPECT_EQ(b.CharPointer(1), t + 1);
    EXPECT_EQ(b.CharPointer(2), t + 3);
    EXPECT_EQ(b.CharPointer(3), t + 4);
    EXPECT_EQ(b.CharPointer(4), t + 5);
    // An index past the end gives the terminator and not null, so the result can be read but does
    // not show that the index was too large.
    EXPECT_EQ(b.CharPointer(50), t + 5);
}

TEST(TextBuffer, clear_empties_the_text_and_keeps_the_storage)
{
    TextBuffer b;
    for (int i = 0; i < 40; ++i) ASSERT_EQ(b.Insert(-1, "0123456789", 0), 10);
    int capacity = b.Capacity();
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.Bytes(), 0);
    EXPECT_EQ(b.Capacity(), capacity);
    // Every byte of the storage must be 0, not just the first: 400 characters were written, and
    // none may remain behind the terminator.
    for (int i = 0; i < capacity; ++i) ASSERT_EQ(b.Text()[i], 0) << i;
}

// Moving from a buffer takes its storage away, and afterwards even reads such as Count throw
// instead of treating it as empty.
TEST(TextBuffer, a_buffer_without_storage_throws_code_4)
{
    TextBuffer a;
    ASSERT_EQ(a.Insert(0, "AB", 0), 2);
    TextBuffer b(std::move(a));
    EXPECT_STREQ(b.Text(), "AB");
    // Runs the call and returns the code it threw, or 0 if it came back normally, so a call that
    // fails to throw shows up as 0 against 4. Exceptions of other types pass through.
    auto code = [](auto&& f) {
        try {
            f();
        } catch (const vkit::memory::memory_exception& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(code([&] { (void)a.Text(); }), 4);
    EXPECT_EQ(code([&] { (void)a.Insert(0, "x", 0); }), 4);
    EXPECT_EQ(code([&] { (void)a.DeleteChar(0); }), 4);
    EXPECT_EQ(code([&] { (void)a.CharPointer(0); }), 4);
    EXPECT_EQ(code([&] { a.Clear(); }), 4);
    EXPECT_EQ(code([&] { (void)a.Count(); }), 4);
}

} // namespace
