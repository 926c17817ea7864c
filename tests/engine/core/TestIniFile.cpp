// The INI object over SimpleIni: reads, defaults, writes and the counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/IniFile.h"

namespace {

struct IniDeleter {
    void operator()(IIniFile* ini) const { ini->Release(); }
};
using IniPtr = std::unique_ptr<IIniFile, IniDeleter>;

IniPtr LoadIni(const std::string& text)
{
    IniPtr ini(CreateIniFile());
    EXPECT_EQ(ini->LoadMemory(text.data(), static_cast<unsigned>(text.size()), 0), 1);
    return ini;
}

const char kSettings[] =
    "; game settings\r\n"
    "[GAME]\r\n"
    "SND = 0\r\n"
    "ani=1\r\n"
    "Screen = 0x10\r\n"
    "Name = 玩家\r\n"
    "Bad = 12abc\r\n"
    "Flag = yes\r\n"
    "\r\n"
    "[Other]\r\n"
    "Key = Value\r\n";

TEST(IniFile, reads_values_with_case_insensitive_sections_and_keys)
{
    IniPtr ini = LoadIni(kSettings);
    EXPECT_STREQ(ini->GetValue("game", "snd", "x", nullptr), "0");
    EXPECT_STREQ(ini->GetValue("GAME", "ANI", "x", nullptr), "1");
    EXPECT_STREQ(ini->GetValue("GAME", "Name", "x", nullptr), "玩家");
    EXPECT_STREQ(ini->GetValue("GAME", "Missing", "dflt", nullptr), "dflt");
    EXPECT_STREQ(ini->GetValue("Nope", "SND", "dflt", nullptr), "dflt");
    EXPECT_EQ(ini->GetValue("GAME", "Missing", nullptr, nullptr), nullptr);
}

TEST(IniFile, long_values_read_decimal_and_hex_and_default_otherwise)
{
    IniPtr ini = LoadIni(kSettings);
    int multiple = -1;
    EXPECT_EQ(ini->GetLongValue("GAME", "SND", 7, &multiple), 0);
    EXPECT_EQ(multiple, 0);
    EXPECT_EQ(ini->GetLongValue("GAME", "Screen", 7, nullptr), 16);
    EXPECT_EQ(ini->GetLongValue("GAME", "Bad", 7, nullptr), 7);
    EXPECT_EQ(ini->GetLongValue("GAME", "Missing", 7, nullptr), 7);
}

TEST(IniFile, bool_values_follow_simpleini_words)
{
    IniPtr ini = LoadIni("[A]\nt = true\nf = False\ny = yes\nn = no\none = 1\nzero = 0\non = on\noff = off\nx = maybe\n");
    struct {
        const char* key;
        int def;
        int expected;
    } cases[] = {{"t", 0, 1}, {"f", 1, 0}, {"y", 0, 1}, {"n", 1, 0}, {"one", 0, 1}, {"zero", 1, 0},
                 {"on", 0, 1}, {"off", 1, 0}, {"x", 1, 1}, {"x", 0, 0}, {"missing", 1, 1}};
    for (const auto& c : cases) EXPECT_EQ(ini->GetBoolValue("A", c.key, c.def, nullptr), c.expected) << c.key;
}

TEST(IniFile, a_load_that_fails_leaves_every_getter_at_its_default)
{
    IniPtr ini(CreateIniFile());
    EXPECT_EQ(ini->LoadFile("Z:\\no\\such\\dir\\Config.ini", 0), 0);
    EXPECT_EQ(ini->GetLongValue("GAME", "SND", 1, nullptr), 1);
    EXPECT_EQ(ini->GetSectionCount(), 0);
    EXPECT_EQ(ini->LoadFile(nullptr, 0), 0);
    EXPECT_STREQ(ini->GetEmptyText(), "");
}

TEST(IniFile, set_long_value_writes_decimal_or_hex)
{
    IniPtr ini(CreateIniFile());
    EXPECT_EQ(ini->SetLongValue("GAME", "A", 255, nullptr, 1), 1);
    EXPECT_EQ(ini->SetLongValue("GAME", "B", 255, nullptr, 0), 1);
    EXPECT_STREQ(ini->GetValue("GAME", "A", nullptr, nullptr), "0xff");
    EXPECT_STREQ(ini->GetValue("GAME", "B", nullptr, nullptr), "255");
    EXPECT_EQ(ini->SetLongValue("GAME", "A", 3, nullptr, 0), 1);
    EXPECT_STREQ(ini->GetValue("GAME", "A", nullptr, nullptr), "3");
    EXPECT_EQ(ini->GetValueCount("GAME", "A"), 1);
}

TEST(IniFile, set_bool_and_value_replace_and_add)
{
    IniPtr ini = LoadIni(kSettings);
    EXPECT_EQ(ini->SetBoolValue("GAME", "WNDTOP", 1, nullptr), 1);
    EXPECT_STREQ(ini->GetValue("GAME", "WNDTOP", nullptr, nullptr), "true");
    EXPECT_EQ(ini->SetBoolValue("GAME", "WNDTOP", 0, nullptr), 1);
    EXPECT_STREQ(ini->GetValue("GAME", "WNDTOP", nullptr, nullptr), "false");
    EXPECT_EQ(ini->SetValue("GAME", "snd", "1", nullptr), 1);
    EXPECT_STREQ(ini->GetValue("GAME", "SND", nullptr, nullptr), "1");
    EXPECT_EQ(ini->SetValue(nullptr, "k", "v", nullptr), 0);
}

TEST(IniFile, counts_sections_keys_and_values_with_zero_for_a_missing_section)
{
    IniPtr ini = LoadIni(kSettings);
    EXPECT_EQ(ini->GetSectionCount(), 2);
    EXPECT_EQ(ini->GetKeyCount("GAME"), 6);
    EXPECT_EQ(ini->GetKeyCount("Missing"), 0);
    EXPECT_EQ(ini->GetKeyCount(nullptr), 0);
    EXPECT_EQ(ini->GetValueCount("GAME", "SND"), 1);
    EXPECT_EQ(ini->GetValueCount("GAME", "Missing"), 0);
    EXPECT_EQ(ini->GetValueCount("Missing", "SND"), 0);
}

TEST(IniFile, a_repeated_key_keeps_one_value)
{
    IniPtr ini = LoadIni("[A]\nk = 1\nk = 2\n");
    EXPECT_EQ(ini->GetValueCount("A", "k"), 1);
    EXPECT_EQ(ini->GetKeyCount("A"), 1);
    int multiple = -1;
    EXPECT_STREQ(ini->GetValue("A", "k", nullptr, &multiple), "2");
    EXPECT_EQ(multiple, 0);
}

TEST(IniFile, delete_removes_a_key_a_section_and_optionally_the_emptied_section)
{
    IniPtr ini = LoadIni("[A]\nk = 1\n[B]\nk = 1\n[C]\nx = 1\n");
    EXPECT_EQ(ini->Delete("A", "k", 0), 1);
    EXPECT_EQ(ini->GetSectionCount(), 3);
    EXPECT_EQ(ini->Delete("B", "k", 1), 1);
    EXPECT_EQ(ini->GetSectionCount(), 2);
    EXPECT_EQ(ini->Delete("C", nullptr, 0), 1);
    EXPECT_EQ(ini->GetSectionCount(), 1);
    EXPECT_EQ(ini->Delete("C", nullptr, 0), 0);
    EXPECT_EQ(ini->Delete(nullptr, nullptr, 0), 0);
}

TEST(IniFile, multi_line_value_reads_back_as_one_text_with_line_breaks)
{
    IniPtr ini = LoadIni("[A]\ntext = <<<END\nfirst line\nsecond line\nEND\nafter = 1\n");
    EXPECT_STREQ(ini->GetValue("A", "text", nullptr, nullptr), "first line\nsecond line");
    EXPECT_STREQ(ini->GetValue("A", "after", nullptr, nullptr), "1");
}

TEST(IniFile, a_second_load_merges_and_reset_empties)
{
    IniPtr ini = LoadIni("[A]\nk = 1\n");
    const char more[] = "[B]\nk = 2\n";
    EXPECT_EQ(ini->LoadMemory(more, sizeof more - 1, 0), 1);
    EXPECT_EQ(ini->GetSectionCount(), 2);
    ini->Reset();
    EXPECT_EQ(ini->GetSectionCount(), 0);
    EXPECT_STREQ(ini->GetValue("A", "k", "none", nullptr), "none");
}

TEST(IniFile, save_needs_a_file_name)
{
    IniPtr ini(CreateIniFile());
    EXPECT_EQ(ini->Save(nullptr), 0);
    EXPECT_EQ(ini->Save(""), 0);
    EXPECT_EQ(ini->SetFileName(nullptr), 0);
    EXPECT_EQ(ini->SetFileName(""), 0);
    EXPECT_EQ(ini->SetFileName(std::string(300, 'a').c_str()), 0);
}

TEST(IniFile, a_comment_without_its_marker_still_reads_as_a_comment)
{
    IniPtr ini(CreateIniFile());
    EXPECT_EQ(ini->SetValue("A", "k", "v", "plain words\nsecond"), 1);
    EXPECT_EQ(ini->GetKeyCount("A"), 1);
}

} // namespace
