// The level titles: grade texts split into threshold and title, the three
// tables read from the layout INI, and a value's title found by grade
// number with the "+" title above every threshold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "framework/shell/LayoutIni.h"
#include "framework/shell/LevelTitles.h"
#include "framework/shell/Player.h"

namespace {

// A layout INI made from text, installed as the process's for its lifetime.
class TitleIni {
public:
    // Building one of these loads the text, installs it and fills the title tables, so a test can
    // look up titles on the next line.
    explicit TitleIni(const std::string& text) : m_ini(CreateIniFile())
    {
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_EQ(m_ini->LoadMemory(text.data(), static_cast<unsigned>(text.size()), 0), 1);
        // Must precede LoadLevelTitles, which takes no argument and reads whichever layout INI is
        // installed.
        SetLayoutIni(m_ini);
        LoadLevelTitles();
    }
    ~TitleIni()
    {
        // The reverse order matters: with no INI installed the reload empties the tables, so no
        // titles leak into the next test, and the object is released after the process's pointer
        // to it has been cleared.
        SetLayoutIni(nullptr);
        LoadLevelTitles();
        m_ini->Release();
    }

private:
    // Raw pointer to a counted object, given back by Release in the destructor. Copying a TitleIni
    // would release it twice.
    IIniFile* m_ini;
};

// One row of the parse table. The threshold counts for kEntry alone and the title for every kind
// but kSkipped; the other rows carry placeholders that are not compared.
struct ParseCase {
    const char* name;
    const char* text;
    GradeText::Kind kind;
    long long threshold;
    std::string title;
};

class GradeTexts : public ::testing::TestWithParam<ParseCase> {};

TEST_P(GradeTexts, split_into_threshold_and_first_word_or_skipped)
{
    const ParseCase& c = GetParam();
    const GradeText g = ParseGradeText(c.text);
    EXPECT_EQ(g.kind, c.kind);
    // A fallback has no threshold of its own, so its value is left unchecked, and a skipped text
    // promises neither threshold nor title.
    if (c.kind == GradeText::kEntry) {
        EXPECT_EQ(g.threshold, c.threshold);
    }
    if (c.kind != GradeText::kSkipped) {
        EXPECT_EQ(g.title, c.title);
    }
}

// The first comma divides the text. Before it must stand a complete signed 64-bit number, with
// blanks allowed around it, or exactly "+". After it the title starts at the first character that
// is not blank and ends at the next blank, so "100,Very rich" gives 100 and "Very", while
// "100k,Rich" is skipped and not read as 100.
INSTANTIATE_TEST_SUITE_P(
    Table, GradeTexts,
    ::testing::Values(
        ParseCase{"plain", "100,Rich", GradeText::kEntry, 100, "Rich"},
        ParseCase{"chinese_title", "5000,富翁", GradeText::kEntry, 5000, "富翁"},
        ParseCase{"two_words_keep_the_first", "100,Very rich", GradeText::kEntry, 100, "Very"},
        ParseCase{"blanks_before_the_title", "100,   Rich", GradeText::kEntry, 100, "Rich"},
        ParseCase{"a_second_comma_is_part_of_the_title", "100,A,B", GradeText::kEntry, 100, "A,B"},
        ParseCase{"negative", "-5,Poor", GradeText::kEntry, -5, "Poor"},
        ParseCase{"blanks_around_the_number", " 100 ,Rich", GradeText::kEntry, 100, "Rich"},
        ParseCase{"largest_64_bit", "9223372036854775807,Top", GradeText::kEntry, 9223372036854775807LL, "Top"},
        ParseCase{"smallest_64_bit", "-9223372036854775808,Low", GradeText::kEntry,
                  -9223372036854775807LL - 1, "Low"},
        ParseCase{"plus_is_the_fallback", "+,Legend", GradeText::kFallback, 0, "Legend"},
        ParseCase{"no_comma", "100", GradeText::kSkipped, 0, ""},
        ParseCase{"empty_threshold", ",Rich", GradeText::kSkipped, 0, ""},
        ParseCase{"empty_title", "100,", GradeText::kSkipped, 0, ""},
        ParseCase{"blank_title", "100,   ", GradeText::kSkipped, 0, ""},
        ParseCase{"threshold_not_a_number", "lots,Rich", GradeText::kSkipped, 0, ""},
        ParseCase{"threshold_with_letters_behind", "100k,Rich", GradeText::kSkipped, 0, ""},
        ParseCase{"a_sign_alone", "-,Rich", GradeText::kSkipped, 0, ""},
        ParseCase{"plus_with_a_blank_is_no_fallback", " +,Rich", GradeText::kSkipped, 0, ""},
        ParseCase{"beyond_64_bits", "99999999999999999999,Rich", GradeText::kSkipped, 0, ""},
        ParseCase{"empty", "", GradeText::kSkipped, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GradeTexts, a_null_text_is_skipped)
{
    EXPECT_EQ(ParseGradeText(nullptr).kind, GradeText::kSkipped);
}

TEST(GradeTexts, a_300_byte_title_keeps_its_first_127_bytes)
{
    // Both kinds of grade are tried, since the limit of 127 bytes applies to a "+" title as well
    // as to one with a threshold.
    const std::string title(300, 't');
    const GradeText g = ParseGradeText(("100," + title).c_str());
    ASSERT_EQ(g.kind, GradeText::kEntry);
    EXPECT_EQ(g.title, std::string(127, 't'));
    const GradeText f = ParseGradeText(("+," + title).c_str());
    EXPECT_EQ(f.title, std::string(127, 't'));
}

struct LookupCase {
    long long value;
    const char* title;
};

// Looks up each value in one table. EXPECT_STREQ tells a null pointer from an empty text, so a
// value without a title must give "" and never null.
void ExpectTitles(LevelTitleTable table, std::initializer_list<LookupCase> cases)
{
    for (const LookupCase& c : cases)
        EXPECT_STREQ(FindLevelTitle(table, c.value), c.title) << c.value;
}

TEST(LevelTitles, a_value_gets_the_first_threshold_that_reaches_it_and_plus_above_them_all)
{
    // A threshold is the highest value its title covers: 100 is still A, 101 is B, 1000 is still B
    // and 1001 falls through to "+". There is no lower bound, so -50 gets A as well. The last
    // value, 1LL << 40, would become 0 if it were cut to 32 bits.
    TitleIni ini("[RICHTITLE]\ncount=3\ngrade0=100,A\ngrade1=1000,B\ngrade2=+,C\n");
    ExpectTitles(LevelTitleTable::kWealth,
                 {{-50, "A"}, {0, "A"}, {100, "A"}, {101, "B"}, {1000, "B"}, {1001, "C"}, {1LL << 40, "C"}});
}

TEST(LevelTitles, above_every_threshold_without_plus_the_title_is_empty)
{
    // 20 still reaches the last threshold; 21 passes both and finds no "+" to catch it.
    TitleIni ini("[SCORETITLE]\ncount=2\ngrade0=10,Low\ngrade1=20,High\n");
    ExpectTitles(LevelTitleTable::kScore, {{10, "Low"}, {20, "High"}, {21, ""}});
}

TEST(LevelTitles, grades_out_of_order_let_the_lowest_grade_win)
{
    // Grades are compared in their numbered order and not sorted. Every value up to 5000 stops at
    // grade0, so Y can never be found, and 5001 passes both.
    TitleIni ini("[EXPTITLE]\ncount=2\ngrade0=5000,X\ngrade1=100,Y\n");
    ExpectTitles(LevelTitleTable::kExperience, {{0, "X"}, {100, "X"}, {5000, "X"}, {5001, ""}});
}

TEST(LevelTitles, a_skipped_grade_leaves_the_others)
{
    // Grade0 has no numeric threshold and grade1 is empty. Neither takes a place in the table or
    // ends the reading, so 0 goes to the first usable grade.
    TitleIni ini("[RICHTITLE]\ncount=4\ngrade0=lots,Bad\ngrade1=\ngrade2=50,Fifty\ngrade3=+,More\n");
    ExpectTitles(LevelTitleTable::kWealth, {{0, "Fifty"}, {50, "Fifty"}, {51, "More"}});
}

TEST(LevelTitles, only_grades_below_the_count_are_read_and_a_later_plus_replaces_an_earlier)
{
    // The "+" title is kept apart from the thresholds: although it is grade0, 10 still gets "Ten".
    // With a count of 3 grade3 is not read, so 100 gets "Second" and not "Hundred".
    TitleIni ini("[RICHTITLE]\ncount=3\ngrade0=+,First\ngrade1=10,Ten\ngrade2=+,Second\ngrade3=100,Hundred\n");
    ExpectTitles(LevelTitleTable::kWealth, {{10, "Ten"}, {11, "Second"}, {100, "Second"}});
}

TEST(LevelTitles, the_three_sections_are_three_tables)
{
    // Each section uses the same threshold with a different title, so a table filled from the
    // wrong section shows at once.
    TitleIni ini("[RICHTITLE]\ncount=1\ngrade0=1,Rich\n[SCORETITLE]\ncount=1\ngrade0=1,Score\n"
                 "[EXPTITLE]\ncount=1\ngrade0=1,Exp\n");
    ExpectTitles(LevelTitleTable::kWealth, {{1, "Rich"}});
    ExpectTitles(LevelTitleTable::kScore, {{1, "Score"}});
    ExpectTitles(LevelTitleTable::kExperience, {{1, "Exp"}});
}

TEST(LevelTitles, reading_again_empties_the_tables_and_no_ini_leaves_them_empty)
{
    {
        // The inner block ends the INI's life early; its destructor uninstalls it and loads the
        // tables again.
        TitleIni ini("[RICHTITLE]\ncount=2\ngrade0=1,Rich\ngrade1=+,Richer\n");
        ExpectTitles(LevelTitleTable::kWealth, {{1, "Rich"}, {2, "Richer"}});
    }
    // Guards the next check: the empty titles must come from a reload without an INI, not from one
    // that is still installed.
    ASSERT_EQ(GetLayoutIni(), nullptr);
    ExpectTitles(LevelTitleTable::kWealth, {{1, ""}, {2, ""}});
}

TEST(LevelTitles, a_huge_count_reads_the_grades_that_are_there)
{
    // The count cannot be trusted as a number of steps or as a size to reserve. Stopping at the
    // first gap would be wrong too, as grade7 has to be found behind the missing grades 1 to 6.
    TitleIni ini("[RICHTITLE]\ncount=2000000000\ngrade0=1,Rich\ngrade7=+,Richer\n");
    ExpectTitles(LevelTitleTable::kWealth, {{1, "Rich"}, {2, "Richer"}});
}

TEST(LevelTitles, a_player_gets_the_titles_of_wealth_score_and_signed_experience)
{
    // The thresholds expose narrow or unsigned reads: wealth is one above 1000000000000 and needs
    // 64 bits, score -2 is below -1, and experience -10 exactly meets its threshold. Read as
    // unsigned, -10 would be 4294967286, above both grades, and give an empty title.
    TitleIni ini("[RICHTITLE]\ncount=2\ngrade0=1000000000000,Rich\ngrade1=+,Tycoon\n"
                 "[SCORETITLE]\ncount=1\ngrade0=-1,Negative\n"
                 "[EXPTITLE]\ncount=2\ngrade0=-10,Fallen\ngrade1=100,Novice\n");
    std::vector<std::uint8_t> r(Player::kUserRecordSize, 0);
    const std::int64_t wealth = 1000000000001LL, score = -2;
    const std::int32_t experience = -10;
    // Wealth and score take 8 bytes each in the record, experience 4. Copying bytes avoids any
    // demand on the alignment of their offsets.
    std::memcpy(r.data() + Player::kWealth, &wealth, 8);
    std::memcpy(r.data() + Player::kScore, &score, 8);
    std::memcpy(r.data() + Player::kExperience, &experience, 4);
    Player p;
    p.SetUserRecord(r.data());
    EXPECT_STREQ(p.GetWealthTitle(), "Tycoon");
    EXPECT_STREQ(p.GetScoreTitle(), "Negative");
    EXPECT_STREQ(p.GetExperienceTitle(), "Fallen");
}

} // namespace
