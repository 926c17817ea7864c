// The word filter: the word file read into a set ordered by UTF-16 code
// units, and the replacement of listed words by asterisks in GBK text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CoreTestUtil.h"
#include "framework/shell/WordFilter.h"
#include "tools/roomdata/RoomDataWriter.h"

namespace {

WordFilter FilterOf(const std::vector<std::string>& words, const std::string& lineEnd = "\r\n")
{
    WordFilter filter;
    filter.LoadText(kvtools::WriteWordList(words, lineEnd));
    return filter;
}

struct FilterCase {
    const char* name;
    std::vector<std::string> words;
    std::string text;
    std::string expected;
    int replaced;
};

} // namespace

TEST(WordFilter, listed_words_become_as_many_asterisks_as_they_have_characters)
{
    const FilterCase cases[] = {
        {"the first word in the set's order wins", {"abc", "ab"}, "abcd", "**cd", 1},
        {"three occurrences", {"ab"}, "ab-ab-ab", "**-**-**", 3},
        {"no listed word", {"ab"}, "xyz 你好", "xyz 你好", 0},
        {"a two-character Chinese word", {"妈的"}, "你妈的好", "你**好", 1},
        {"Chinese and ASCII in one line", {"王八蛋", "x"}, "x王八蛋x", "*****", 3},
        {"case-sensitive", {"AB"}, "ab AB", "ab **", 1},
        {"blanks belong to the word", {"a b"}, "a b ab", "*** ab", 1},
        {"a replacement is not searched again", {"aa"}, "aaaaa", "****a", 2},
    };
    for (const FilterCase& c : cases) {
        const WordFilter filter = FilterOf(c.words);
        std::string text = c.text;
        EXPECT_EQ(filter.Apply(text, "*", true), c.replaced) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(WordFilter, a_text_without_listed_words_keeps_its_bytes_even_when_they_do_not_convert)
{
    const WordFilter filter = FilterOf({"ab"});
    // A lone lead byte would come back from UTF-16 as '?'.
    std::string text = "x\x81";
    EXPECT_EQ(filter.Apply(text, "*", true), 0);
    EXPECT_EQ(text, "x\x81");
}

TEST(WordFilter, the_replacement_string_is_fitted_to_each_word_and_keeps_its_new_length)
{
    const WordFilter filter = FilterOf({"abc", "d"});
    std::string text = "abc d";
    EXPECT_EQ(filter.Apply(text, "#", true), 2);
    EXPECT_EQ(text, "#** #"); // padded with '*' to 3, then cut to 1
    std::string unpadded = "abc d";
    EXPECT_EQ(filter.Apply(unpadded, "#", false), 2);
    EXPECT_EQ(unpadded, "# #");
    std::string empty = "d";
    EXPECT_EQ(filter.Apply(empty, "", true), 1);
    EXPECT_EQ(empty, "*");
}

TEST(WordFilter, lines_are_words_once_each_without_their_line_ends_and_empty_lines_skipped)
{
    const WordFilter filter = FilterOf({"ab", "", "ab", "王八蛋", "a b", ""}, "\r\n");
    ASSERT_EQ(filter.GetCount(), 3);
    std::vector<std::u16string> words(filter.GetWords().begin(), filter.GetWords().end());
    // Ordered by UTF-16 code units: the blank (0x20) before 'b', ASCII before
    // Chinese.
    EXPECT_EQ(words[0], u"a b");
    EXPECT_EQ(words[1], u"ab");
    EXPECT_EQ(words[2], u"王八蛋");

    // "\n" alone ends a line too, and the last line needs no end.
    WordFilter plain;
    plain.LoadText("one\ntwo\r\n\r\nthree");
    EXPECT_EQ(plain.GetCount(), 3);
}

TEST(WordFilter, a_line_past_511_bytes_keeps_its_first_whole_characters)
{
    std::string line(510, 'a');
    line += "你好"; // the first character would end at byte 512
    WordFilter filter;
    filter.LoadText(line + "\n");
    ASSERT_EQ(filter.GetCount(), 1);
    EXPECT_EQ(filter.GetWords().begin()->size(), 510u);
}

TEST(WordFilter, load_answers_false_for_a_file_that_cannot_be_opened_and_keeps_the_words)
{
    coretest::TempDir dir;
    coretest::WriteHostFile(dir.Host("keywords.txt"), kvtools::WriteWordList({"妈的", "ab"}));
    WordFilter filter;
    EXPECT_TRUE(filter.Load(dir.Win("keywords.txt").c_str()));
    EXPECT_EQ(filter.GetCount(), 2);
    EXPECT_FALSE(filter.Load(dir.Win("missing.txt").c_str()));
    EXPECT_FALSE(filter.Load(nullptr));
    EXPECT_EQ(filter.GetCount(), 2);
}

TEST(ReplaceAll, counts_every_occurrence_and_never_loops_on_an_empty_word)
{
    std::u16string text = u"ab ab ab";
    EXPECT_EQ(ReplaceAll(text, u"ab", u"xyz"), 3);
    EXPECT_EQ(text, u"xyz xyz xyz");
    std::u16string grow = u"a";
    EXPECT_EQ(ReplaceAll(grow, u"a", u"aa"), 1); // searched on after the replacement
    EXPECT_EQ(grow, u"aa");
    EXPECT_EQ(ReplaceAll(grow, u"", u"*"), 0);
    EXPECT_EQ(grow, u"aa");
}
