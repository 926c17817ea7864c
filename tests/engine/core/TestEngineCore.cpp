// Engine core helpers that need no files: path resolution, the resource
// path join, random numbers, the command-line splitter, the start-up record
// and the integer parsers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/MemoryBuffer.h"
#include "engine/core/Parse.h"
#include "engine/core/Random.h"

namespace {

// Checks the engine's small helpers by their return values and output buffers. Path, command-line
// and number-pair cases sit in tables whose rows are fed one by one to a parameterised test; the
// rest are single tests that walk an object or a sequence through several calls. The resource
// directory and the random seed belong to the process, so a test that depends on one sets it
// first.
struct ResolveCase {
    const char* base;
    const char* path;
    const char* expected;
};

class ResolvePathTable : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolvePathTable, folds_leading_segments_against_the_base)
{
    const ResolveCase& c = GetParam();
    char out[MAX_PATH_CHARS] = {};
    const char* r = ResolvePath(c.path, c.base, out);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r, c.expected);
}

// One leading ".." drops the last folder of the base: "C:\Game\" with "..\x.png" gives "C:\x.png".
// A second one takes the root's separator too, leaving "C:x". A ".." after a first name stays as
// written, and so does one that meets a base which is itself "..\". A base without a final
// separator gets one, except a bare "C:", and the result's separators follow the base, so
// "/srv/game/" keeps forward slashes.
INSTANTIATE_TEST_SUITE_P(
    Paths, ResolvePathTable,
    ::testing::Values(ResolveCase{"C:\\Game\\", "Res\\Loading.bmp", "C:\\Game\\Res\\Loading.bmp"},
                      ResolveCase{"C:\\Game\\", "..\\x.png", "C:\\x.png"},
                      ResolveCase{"C:\\Game\\", ".\\a\\b", "C:\\Game\\a\\b"},
                      ResolveCase{"C:\\Game\\", "\\Data\\x", "C:\\Data\\x"},
                      ResolveCase{"C:\\Game\\", "a\\..\\b", "C:\\Game\\a\\..\\b"},
                      ResolveCase{"C:\\Game\\", "..\\..\\x", "C:x"},
                      ResolveCase{"C:\\Game\\", "x.png", "C:\\Game\\x.png"},
                      ResolveCase{"C:\\Game", "a/b", "C:\\Game\\a\\b"},
                      ResolveCase{"/srv/game/", "res/a.png", "/srv/game/res/a.png"},
                      ResolveCase{"/srv/game", "../a.png", "/srv/a.png"},
                      ResolveCase{"..\\", "..\\x", "..\\..\\x"},
                      ResolveCase{"", "a/b", "a/b"},
                      ResolveCase{"C:", "a\\b", "C:a\\b"}));

// Compares pointers, not text: for a path with a drive the caller gets back its own pointer, so
// the result lives only as long as that argument, and out must not be read.
TEST(ResolvePath, answers_a_drive_path_as_the_callers_text_without_writing_out)
{
    char out[MAX_PATH_CHARS] = "untouched";
    const char* path = "D:\\x";
    EXPECT_EQ(ResolvePath(path, "C:\\Game\\", out), path);
    EXPECT_STREQ(out, "untouched");
}

TEST(ResolvePath, refuses_null_arguments_and_results_too_long_for_the_buffer)
{
    char out[MAX_PATH_CHARS];
    EXPECT_EQ(ResolvePath(nullptr, "C:\\", out), nullptr);
    EXPECT_EQ(ResolvePath("a", nullptr, out), nullptr);
    std::string longName(300, 'a');
    EXPECT_EQ(ResolvePath(longName.c_str(), "C:\\Game\\", out), nullptr);
}

// Failure has two forms here: a null path answers null, while a result that does not fit answers
// an empty string and also empties out, which still held "a\b" from the first call.
TEST(MakeFullPath, resolves_against_an_empty_resource_directory_and_copies_into_out)
{
    ASSERT_EQ(SetResourceDirectory(""), 1);
    char out[MAX_PATH_CHARS] = {};
    EXPECT_STREQ(MakeFullPath("a\\b", out), "a\\b");
    EXPECT_STREQ(out, "a\\b");
    EXPECT_EQ(MakeFullPath(nullptr, out), nullptr);
    std::string longName(300, 'a');
    EXPECT_STREQ(MakeFullPath(longName.c_str(), out), "");
    EXPECT_STREQ(out, "");
}

// Forward slashes become backslashes even in rooted names. With an empty resource directory the
// relative name comes back without a prefix, and a name that is too long gives an empty string.
TEST(MakeResourcePath, joins_relative_names_and_keeps_rooted_ones)
{
    ASSERT_EQ(SetResourceDirectory(""), 1);
    char out[MAX_PATH_CHARS];
    EXPECT_STREQ(EngineContext::MakeResourcePath(out, "a/b.png"), "a\\b.png");
    EXPECT_STREQ(EngineContext::MakeResourcePath(out, "/x/y"), "\\x\\y");
    EXPECT_STREQ(EngineContext::MakeResourcePath(out, "Z:/x/y"), "Z:\\x\\y");
    std::string longName(300, 'a');
    EXPECT_STREQ(EngineContext::MakeResourcePath(out, longName.c_str()), "");
}

TEST(SetResourceDirectory, refuses_a_path_without_a_drive)
{
    EXPECT_EQ(SetResourceDirectory("Game"), 0);
    EXPECT_EQ(SetResourceDirectory("\\Game\\"), 0);
}

TEST(Random, a_range_of_one_value_always_answers_it)
{
    SetRandomSeed(12345);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(RandomInt(5, 5), 5);
}

TEST(Random, follows_the_run_time_sequence_from_seed_zero)
{
    SetRandomSeed(0);
    EXPECT_EQ(RandomInt(0, 99), 58);
    EXPECT_EQ(RandomInt(0, 99), 5);
}

// The 1000 draws cover the 21 values from -10 to 10. The last two calls only have to return: the
// reversed range 3, 2 has the width 2 - 3 + 1 = 0, the same zero that the full range wraps to.
TEST(Random, stays_in_range_for_negative_bounds_and_the_full_range)
{
    SetRandomSeed(7);
    for (int i = 0; i < 1000; ++i) {
        int v = RandomInt(-10, 10);
        EXPECT_GE(v, -10);
        EXPECT_LE(v, 10);
    }
    // max - min + 1 wraps to 0: any 32-bit value, no division by zero.
    (void)RandomInt(INT32_MIN, INT32_MAX);
    (void)RandomInt(3, 2);
}

TEST(Random, float_reaches_both_ends_and_shares_the_seed_with_int)
{
    SetRandomSeed(0);
    // Both start values lie far outside 2..4, so the first draw replaces them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 400000; ++i) {
        float f = RandomFloat(2.0f, 4.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 4.0f);
    }
    // Exact equality is intended: the range is closed, and 400000 draws are enough for this seed
    // to hit both ends.
    EXPECT_EQ(lo, 2.0f);
    EXPECT_EQ(hi, 4.0f);

    SetRandomSeed(0);
    (void)RandomFloat(0.0f, 1.0f);
    // 5 is the second integer from seed 0, as the sequence test shows, so one float draw moves the
    // shared seed by exactly one step.
    EXPECT_EQ(RandomInt(0, 99), 5);
}

struct SplitCase {
    const char* name;
    const char* line;
    std::vector<std::string> expected;
};

class SplitCommandLineTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTable, splits_like_the_launcher)
{
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().expected);
}

// Inside quotes a tilde escapes a quote or another tilde; outside it is an ordinary character.
// After "~b" the tilde is dropped and the escape stays in force, so the blank splits the word and
// the closing quote is kept as text: the result is ab and c". A pair of quotes with nothing
// between them yields no argument at all.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCommandLineTable,
    ::testing::Values(SplitCase{"null", nullptr, {}}, SplitCase{"empty", "", {}},
                      SplitCase{"two_blanks_between_words", "one  two", {"one", "two"}},
                      SplitCase{"quoted_blank", "\"a b\" c", {"a b", "c"}},
                      SplitCase{"tilde_quote_in_quotes", "\"a~\"\"", {"a\""}},
                      SplitCase{"tilde_tilde_in_quotes", "\"a~~b\"", {"a~b"}},
                      SplitCase{"tilde_outside_quotes", "a~b", {"a~b"}},
                      SplitCase{"two_quotes_alone", "\"\"", {}},
                      SplitCase{"escape_state_sticks", "\"a~b c\"", {"ab", "c\""}},
                      SplitCase{"program_and_key", "C:\\Game\\Client.exe 4711", {"C:\\Game\\Client.exe", "4711"}},
                      SplitCase{"trailing_blanks", "  x  ", {"x"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineInitParams, constructor_clears_the_low_flags_and_keeps_the_high_ones)
{
    // A raw byte array has no alignment of its own, so alignas is needed before an object may be
    // built in it.
    alignas(EngineInitParams) unsigned char storage[sizeof(EngineInitParams)];
    // Setting every bit first shows which ones the constructor writes: flags goes from 0xFF to
    // 0xF0, so only the low four bits are cleared.
    std::memset(storage, 0xFF, sizeof storage);
    auto* p = new (storage) EngineInitParams();
    EXPECT_EQ(p->flags, 0xF0);
    EXPECT_EQ(p->logBaseName, nullptr);
    EXPECT_EQ(p->soundModuleFile, nullptr);
    EXPECT_EQ(p->networkParam, 0);
    p->~EngineInitParams();
}

// One version below and one above are both refused, so the number must match exactly and is not a
// minimum.
TEST(EngineInit, a_wrong_interface_version_answers_zero)
{
    EngineInitParams params;
    params.flags = ENGINE_FLAG_NO_LOG;
    EXPECT_EQ(EngineInit(ENGINE_VERSION - 1, nullptr, &params, nullptr), 0);
    EXPECT_EQ(EngineInit(ENGINE_VERSION + 1, nullptr, &params, nullptr), 0);
}

// Capacity grows by whole steps until the free space is strictly larger than the request, and
// Grow(0) asks for one step. With 1024 in use of 2048, a request for 1023 fits, but 1024 does not
// and adds a step.
TEST(MemoryBuffer, grows_in_steps_that_leave_more_than_n_free)
{
    MemoryBuffer b(1, 1024);
    ASSERT_NE(b.Grow(0), nullptr); // one step: 1024 must leave more than 1024 free
    EXPECT_EQ(b.Capacity(), 2048u);
    b.Commit();
    EXPECT_EQ(b.Used(), 1024u);
    ASSERT_NE(b.Grow(1023), nullptr);
    EXPECT_EQ(b.Capacity(), 2048u);
    ASSERT_NE(b.Grow(1024), nullptr);
    EXPECT_EQ(b.Capacity(), 3072u);
    // Pending holds the latest request only: the uncommitted 1023 was replaced, not added to.
    EXPECT_EQ(b.Pending(), 1024u);
    b.Clear();
    ASSERT_NE(b.Grow(3071), nullptr);
    EXPECT_EQ(b.Capacity(), 3072u);
    // Nothing is in use after Clear, so 3072 and then 4096 are too small for 5000, and 5120 is the
    // first capacity that leaves more than that free.
    ASSERT_NE(b.Grow(5000), nullptr);
    EXPECT_EQ(b.Capacity(), 3072u + 1024u + 1024u);
}

TEST(MemoryBuffer, new_storage_is_zeroed)
{
    MemoryBuffer b(4, 32);
    auto* p = static_cast<unsigned char*>(b.Grow(40));
    ASSERT_NE(p, nullptr);
    // Capacity counts elements of 4 bytes, hence the factor. For 40 elements one step of 32 is too
    // small, so two steps make 64 elements or 256 bytes.
    for (size_t i = 0; i < b.Capacity() * 4; ++i) ASSERT_EQ(p[i], 0);
}

TEST(MemoryBuffer, access_without_storage_or_past_the_used_count_throws)
{
    MemoryBuffer b(1, 32);
    try {
        (void)b.At(0);
        // Reached only when At did not throw.
        FAIL();
    } catch (const vkit::memory::memory_exception& e) {
        EXPECT_EQ(e.code(), 4);
    }
    ASSERT_NE(b.Grow(3), nullptr);
    b.Commit();
    EXPECT_NE(b.At(2), nullptr);
    // Three elements are committed, so index 2 is the last valid one. Index 3 is refused although
    // the storage is larger: the limit is the used count, and the code 2 differs from the 4 given
    // without storage.
    try {
        (void)b.At(3);
        FAIL();
    } catch (const vkit::memory::memory_exception& e) {
        EXPECT_EQ(e.code(), 2);
    }
}

TEST(MessageBuffer, is_zeroed_and_large_enough)
{
    char* a = EngineContext::GetMessageBuffer(5000);
    ASSERT_NE(a, nullptr);
    // Reads 5001 characters, the 5000 asked for and one more for a terminator.
    for (int i = 0; i < 5001; ++i) ASSERT_EQ(a[i], 0);
}

struct PairCase {
    const char* text;
    int x;
    int y;
};

class ParseIntPairTable : public ::testing::TestWithParam<PairCase> {};

TEST_P(ParseIntPairTable, reads_two_numbers_with_atol_rules)
{
    IntPair p = ParseIntPair(GetParam().text);
    EXPECT_EQ(p.x, GetParam().x);
    EXPECT_EQ(p.y, GetParam().y);
}

// A missing or unreadable number counts as 0, text after the second number is ignored, and a
// number too large stops at INT32_MAX. In the last row the 1 behind the long run of zeros is not
// reached, so x is 0, yet the 2 after the comma is still found.
INSTANTIATE_TEST_SUITE_P(Texts, ParseIntPairTable,
                         ::testing::Values(PairCase{"10,20", 10, 20}, PairCase{"10,   -20", 10, -20},
                                           PairCase{" 7 , 8", 7, 8}, PairCase{"5", 5, 0}, PairCase{"", 0, 0},
                                           PairCase{nullptr, 0, 0}, PairCase{"x,y", 0, 0},
                                           PairCase{"1,2,3", 1, 2}, PairCase{"99999999999,1", INT32_MAX, 1},
                                           PairCase{"00000000000000000000000000000000001,2", 0, 2}));

TEST(ReadInt32, reads_like_a_32_bit_atol_and_saturates_out_of_range)
{
    struct Case {
        const char* text;
        int value;
    };
    // 2147483648 is one past the largest value and is clamped instead of wrapping to a negative
    // number. The null text is replaced in the failure message because a null char pointer must
    // not be streamed.
    for (const Case c : {Case{"42", 42}, Case{"  -17x", -17}, Case{"+8", 8}, Case{"abc", 0}, Case{"", 0},
                         Case{nullptr, 0}, Case{"2147483647", INT32_MAX}, Case{"2147483648", INT32_MAX},
                         Case{"-2147483648", INT32_MIN}, Case{"-99999999999999999999", INT32_MIN}})
        EXPECT_EQ(ReadInt32(c.text), c.value) << (c.text ? c.text : "null");
}

TEST(ParseIntQuad, reads_four_numbers_and_zero_for_missing_parts)
{
    IntQuad q = ParseIntQuad("10,8,10,47");
    EXPECT_EQ(q.a, 10);
    EXPECT_EQ(q.b, 8);
    EXPECT_EQ(q.c, 10);
    EXPECT_EQ(q.d, 47);
    q = ParseIntQuad("1, 2");
    EXPECT_EQ(q.a, 1);
    EXPECT_EQ(q.b, 2);
    EXPECT_EQ(q.c, 0);
    EXPECT_EQ(q.d, 0);
    q = ParseIntQuad(nullptr);
    EXPECT_EQ(q.a + q.b + q.c + q.d, 0);
}

} // namespace
