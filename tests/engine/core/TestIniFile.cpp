// The INI object over SimpleIni: reads, defaults, writes and the counts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/IniFile.h"
#include "tests/engine/core/CoreTestUtil.h"

namespace {

// The object is given up through Release, not delete.
struct IniDeleter {
    void operator()(IIniFile* ini) const { ini->Release(); }
};
using IniPtr = std::unique_ptr<IIniFile, IniDeleter>;

// Uses EXPECT_EQ because ASSERT macros cannot be used in a function that returns a value. The last
// argument of LoadMemory, 0, loads the text as a code page document and not as UTF-8.
IniPtr LoadIni(const std::string& text)
{
    IniPtr ini(CreateIniFile());
    EXPECT_EQ(ini->LoadMemory(text.data(), static_cast<unsigned>(text.size()), 0), 1);
    return ini;
}

// Mixes letter case, spacing, hex, non-ASCII text and a broken number on purpose. Other tests
// count on exactly two sections and six keys in GAME, so adding a line here changes their numbers.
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
    // The default comes back as it was given, so a null default lets a caller tell a missing key
    // from any stored value.
    EXPECT_EQ(ini->GetValue("GAME", "Missing", nullptr, nullptr), nullptr);
}

TEST(IniFile, long_values_read_decimal_and_hex_and_default_otherwise)
{
    IniPtr ini = LoadIni(kSettings);
    // Starts at -1 so the 0 checked below must have been written by the call.
    int multiple = -1;
    EXPECT_EQ(ini->GetLongValue("GAME", "SND", 7, &multiple), 0);
    EXPECT_EQ(multiple, 0);
    EXPECT_EQ(ini->GetLongValue("GAME", "Screen", 7, nullptr), 16);
    // "12abc" begins with a number but is not one as a whole, so the default 7 comes back and not
    // 12.
    EXPECT_EQ(ini->GetLongValue("GAME", "Bad", 7, nullptr), 7);
    EXPECT_EQ(ini->GetLongValue("GAME", "Missing", 7, nullptr), 7);
}

// Each recognized word is paired with the opposite default, so a getter that merely returned its
// default would fail. "maybe" is tried with both defaults to show that an unknown word follows the
// default and has no fixed meaning.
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

// After a failed load the object stays usable and behaves as an empty document, so a caller may go
// on with its defaults.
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
    // The last argument chooses the form: 1 writes 255 as 0xff, 0 writes it in decimal.
    EXPECT_EQ(ini->SetLongValue("GAME", "A", 255, nullptr, 1), 1);
    EXPECT_EQ(ini->SetLongValue("GAME", "B", 255, nullptr, 0), 1);
    EXPECT_STREQ(ini->GetValue("GAME", "A", nullptr, nullptr), "0xff");
    EXPECT_STREQ(ini->GetValue("GAME", "B", nullptr, nullptr), "255");
    // Replaces the hex text as a whole, and the count below stays at one because setting a key
    // does not add a second value.
    EXPECT_EQ(ini->SetLongValue("GAME", "A", 3, nullptr, 0), 1);
    EXPECT_STREQ(ini->GetValue("GAME", "A", nullptr, nullptr), "3");
    EXPECT_EQ(ini->GetValueCount("GAME", "A"), 1);
}

TEST(IniFile, set_bool_and_value_replace_and_add)
{
    IniPtr ini = LoadIni(kSettings);
    // WNDTOP is not in the loaded text, so this call adds the key and the later one replaces its
    // value.
    EXPECT_EQ(ini->SetBoolValue("GAME", "WNDTOP", 1, nullptr), 1);
    EXPECT_STREQ(ini->GetValue("GAME", "WNDTOP", nullptr, nullptr), "true");
    EXPECT_EQ(ini->SetBoolValue("GAME", "WNDTOP", 0, nullptr), 1);
    EXPECT_STREQ(ini->GetValue("GAME", "WNDTOP", nullptr, nullptr), "false");
    // The key was loaded as SND. The lower-case name reaches the same entry, as the lookup below
    // confirms.
    EXPECT_EQ(ini->SetValue("GAME", "snd", "1", nullptr), 1);
    EXPECT_STREQ(ini->GetValue("GAME", "SND", nullptr, nullptr), "1");
    EXPECT_EQ(ini->SetValue(nullptr, "k", "v", nullptr), 0);
}

TEST(IniFile, counts_sections_keys_and_values_with_zero_for_a_missing_section)
{
    IniPtr ini = LoadIni(kSettings);
    EXPECT_EQ(ini->GetSectionCount(), 2);
    EXPECT_EQ(ini->GetKeyCount("GAME"), 6);
    // A missing section, a null one and a missing key all count as 0, never as an error value.
    EXPECT_EQ(ini->GetKeyCount("Missing"), 0);
    EXPECT_EQ(ini->GetKeyCount(nullptr), 0);
    EXPECT_EQ(ini->GetValueCount("GAME", "SND"), 1);
    EXPECT_EQ(ini->GetValueCount("GAME", "Missing"), 0);
    EXPECT_EQ(ini->GetValueCount("Missing", "SND"), 0);
}

// The later line wins. Keys do not collect several values, so the flag for multiple values stays 0
// as well.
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
    // The last argument decides what happens to a section that loses its last key: with 0, A stays
    // behind empty and the count remains three, while with 1, B goes along with its key.
    EXPECT_EQ(ini->Delete("A", "k", 0), 1);
    EXPECT_EQ(ini->GetSectionCount(), 3);
    EXPECT_EQ(ini->Delete("B", "k", 1), 1);
    EXPECT_EQ(ini->GetSectionCount(), 2);
    // A null key removes the whole section. Only the emptied A is left, and repeating the call
    // finds nothing and answers 0.
    EXPECT_EQ(ini->Delete("C", nullptr, 0), 1);
    EXPECT_EQ(ini->GetSectionCount(), 1);
    EXPECT_EQ(ini->Delete("C", nullptr, 0), 0);
    EXPECT_EQ(ini->Delete(nullptr, nullptr, 0), 0);
}

TEST(IniFile, multi_line_value_reads_back_as_one_text_with_line_breaks)
{
    // The word after <<< names the line that ends the text. The line breaks between the lines are
    // part of the value, but the one before the end tag is not.
    IniPtr ini = LoadIni("[A]\ntext = <<<END\nfirst line\nsecond line\nEND\nafter = 1\n");
    EXPECT_STREQ(ini->GetValue("A", "text", nullptr, nullptr), "first line\nsecond line");
    EXPECT_STREQ(ini->GetValue("A", "after", nullptr, nullptr), "1");
}

TEST(IniFile, a_second_load_merges_and_reset_empties)
{
    IniPtr ini = LoadIni("[A]\nk = 1\n");
    const char more[] = "[B]\nk = 2\n";
    // The -1 leaves out the terminator of the array, which is not part of the text.
    EXPECT_EQ(ini->LoadMemory(more, sizeof more - 1, 0), 1);
    // Loading adds to what is already there. Reset has to be called first when a document is meant
    // to replace the old one.
    EXPECT_EQ(ini->GetSectionCount(), 2);
    ini->Reset();
    EXPECT_EQ(ini->GetSectionCount(), 0);
    EXPECT_STREQ(ini->GetValue("A", "k", "none", nullptr), "none");
}

// With neither a path nor a stored name, Save has nowhere to write and answers 0. The name setter
// refuses null, empty and overlong text.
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
    // The second line of the comment must not turn into a key either.
    EXPECT_EQ(ini->GetKeyCount("A"), 1);
}

// Saving writes the whole document again in its own layout, so even untouched lines gain blanks
// around '='. What has to survive is the order, the values and the keys that were not set.
TEST(IniFileOnDisk, a_round_trip_changes_one_key_and_keeps_the_others)
{
    coretest::TempDir dir;
    coretest::WriteHostFile(dir.Host("Config.ini"),
                            "[GAME]\r\nSND=1\r\nANI=0\r\nDataFrom=Game.Dat\r\n[Other]\r\nKeep=me\r\n");
    std::string path = dir.Win("Config.ini");
    {
        IniPtr ini(CreateIniFile());
        ASSERT_EQ(ini->LoadFile(path.c_str(), 0), 1);
        EXPECT_EQ(ini->SetLongValue("GAME", "SND", 0, nullptr, 0), 1);
        // This key is new to the file and goes at the end of its own section, before [Other].
        EXPECT_EQ(ini->SetBoolValue("GAME", "WNDTOP", 1, nullptr), 1);
        ASSERT_EQ(ini->Save(path.c_str()), 1);
    }
    std::string text = coretest::ReadHostFile(dir.Host("Config.ini"));
    EXPECT_EQ(text, "[GAME]\r\nSND = 0\r\nANI = 0\r\nDataFrom = Game.Dat\r\nWNDTOP = true\r\n\r\n\r\n"
                    "[Other]\r\nKeep = me\r\n");
    // A fresh object, so the values checked below come from the file and not from memory.
    IniPtr again(CreateIniFile());
    ASSERT_EQ(again->LoadFile(path.c_str(), 0), 1);
    // The default 9 is neither the old value 1 nor the new 0, so a lost key would show.
    EXPECT_EQ(again->GetLongValue("GAME", "SND", 9, nullptr), 0);
    EXPECT_STREQ(again->GetValue("Other", "Keep", nullptr, nullptr), "me");
    EXPECT_EQ(again->GetBoolValue("GAME", "WNDTOP", 0, nullptr), 1);
}

TEST(IniFileOnDisk, save_without_a_path_uses_the_stored_file_name)
{
    coretest::TempDir dir;
    IniPtr ini(CreateIniFile());
    ini->SetValue("A", "k", "v", nullptr);
    ASSERT_EQ(ini->SetFileName(dir.Win("named.ini").c_str()), 1);
    EXPECT_EQ(ini->Save(nullptr), 1);
    EXPECT_EQ(coretest::ReadHostFile(dir.Host("named.ini")), "[A]\r\nk = v\r\n");
    // Save does not create missing directories. It fails and answers 0.
    EXPECT_EQ(ini->Save(dir.Win("no/such/dir/x.ini").c_str()), 0);
}

TEST(IniFileOnDisk, multi_line_values_are_written_with_the_engines_end_tag)
{
    coretest::TempDir dir;
    std::string path = dir.Win("multi.ini");
    {
        IniPtr ini(CreateIniFile());
        ini->SetValue("A", "text", "line one\nline two", nullptr);
        // This text is also the library's own end tag. As a value on a single line it stays in the
        // plain form and needs no special treatment.
        ini->SetValue("A", "after", "END_OF_TEXT", nullptr);
        ASSERT_EQ(ini->Save(path.c_str()), 1);
    }
    std::string text = coretest::ReadHostFile(dir.Host("multi.ini"));
    // A value with a line break is written between <<< and the engine's tag, with each line ending
    // in CR LF. Reading turns these back into plain line feeds.
    EXPECT_EQ(text, "[A]\r\ntext = <<<SI-END-OF-MULTILINE-TEXT\r\nline one\r\nline two\r\n"
                    "SI-END-OF-MULTILINE-TEXT\r\nafter = END_OF_TEXT\r\n");
    IniPtr ini(CreateIniFile());
    ASSERT_EQ(ini->LoadFile(path.c_str(), 0), 1);
    EXPECT_STREQ(ini->GetValue("A", "text", nullptr, nullptr), "line one\nline two");
    EXPECT_STREQ(ini->GetValue("A", "after", nullptr, nullptr), "END_OF_TEXT");
}

// Whatever a value holds, saving and reading it back gives that one value
// or the value is refused; it never becomes another key or section.
TEST(IniFileOnDisk, a_value_reads_back_as_itself_or_is_refused)
{
    struct Case {
        const char* name;
        const char* value;
        // Whether SetValue accepts the value. Once a value spans lines, a line equal to an end tag
        // would close it early and let the rest be read as sections and keys. The comparison
        // ignores letter case and trailing blanks but not leading ones, and a tag alone in a
        // single-line value does no harm.
        bool taken;
    } cases[] = {
        {"a plain value", "plain", true},
        {"lines that look like a section and a key", "x\n[NETWORK]\nPacketKey = 00", true},
        {"blanks at both ends", "  padded  ", true},
        {"the end tag alone on one line", "SI-END-OF-MULTILINE-TEXT", true},
        {"the end tag after a blank", "x\n SI-END-OF-MULTILINE-TEXT", true},
        {"a trailing empty line", "x\n", true},
        {"the end tag as a line", "x\nSI-END-OF-MULTILINE-TEXT\n[NETWORK]\nPacketKey = 00", false},
        {"the end tag in small letters with blanks after", "x\nsi-end-of-multiline-text \t\n[NETWORK]", false},
        {"the library's own tag as a line", "x\nEND_OF_TEXT\n[NETWORK]\nPacketKey = 00", false},
        {"a carriage return", "x\r[NETWORK]\rPacketKey = 00", false},
        {"a carriage return and line feed", "x\r\ny", false},
        {"the start of the multi-line form", "<<<END", false},
    };
    coretest::TempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.Win("v.ini");
        {
            IniPtr ini(CreateIniFile());
            // Keys before and after the tested one show whether a value spilled over into its
            // neighbours.
            ASSERT_EQ(ini->SetValue("GAME", "before", "1", nullptr), 1);
            EXPECT_EQ(ini->SetValue("GAME", "text", c.value, nullptr), c.taken ? 1 : 0) << c.name;
            ASSERT_EQ(ini->SetValue("GAME", "after", "2", nullptr), 1);
            // Saving must work for refused values too, since a refusal leaves the document without
            // them. Each pass overwrites the same file.
            ASSERT_EQ(ini->Save(path.c_str()), 1) << c.name;
        }
        IniPtr back(CreateIniFile());
        ASSERT_EQ(back->LoadFile(path.c_str(), 0), 1);
        // A value that broke out as [NETWORK] would make this two.
        EXPECT_EQ(back->GetSectionCount(), 1) << c.name;
        // before, text and after make three keys, and a refused value leaves two.
        EXPECT_EQ(back->GetKeyCount("GAME"), c.taken ? 3 : 2) << c.name;
        EXPECT_STREQ(back->GetValue("GAME", "text", "<none>", nullptr), c.taken ? c.value : "<none>") << c.name;
        EXPECT_STREQ(back->GetValue("GAME", "after", nullptr, nullptr), "2") << c.name;
    }
}

// Names are stricter than comments: a name that would read as another line is refused, while a
// comment is accepted and each of its lines is kept as a comment.
TEST(IniFileOnDisk, names_and_comments_that_would_write_other_lines_are_refused_or_kept_as_comments)
{
    struct Case {
        const char* name;
        const char* section;
        const char* key;
    } refused[] = {
        {"a key with a line break", "GAME", "k\n[NETWORK]\nPacketKey"},
        {"a key that reads as a section", "GAME", "[NETWORK]"},
        {"a key that reads as a comment", "GAME", " ; k"},
        {"a key holding '='", "GAME", "PacketKey=00"},
        {"an empty key", "GAME", ""},
        {"a section holding ']'", "GAME]\n[NETWORK", "k"},
        {"a section with a carriage return", "GAME\r", "k"},
    };
    for (const Case& c : refused) {
        IniPtr ini(CreateIniFile());
        EXPECT_EQ(ini->SetValue(c.section, c.key, "v", nullptr), 0) << c.name;
        // The number and bool setters must refuse the same names as SetValue, or they would offer
        // a way around its check.
        EXPECT_EQ(ini->SetLongValue(c.section, c.key, 1, nullptr, 0), 0) << c.name;
        EXPECT_EQ(ini->SetBoolValue(c.section, c.key, 1, nullptr), 0) << c.name;
        // A refused key must not leave its section behind, even where the section name itself is
        // valid.
        EXPECT_EQ(ini->GetSectionCount(), 0) << c.name;
    }
    coretest::TempDir dir;
    {
        IniPtr ini(CreateIniFile());
        // Bare carriage returns also count as line breaks. If the pieces after them were written
        // without a marker, the reload below would find a second section and another key.
        ASSERT_EQ(ini->SetValue("GAME", "k", "v", "note\r[NETWORK]\rPacketKey = 00"), 1);
        ASSERT_EQ(ini->Save(dir.Win("c.ini").c_str()), 1);
    }
    IniPtr back(CreateIniFile());
    ASSERT_EQ(back->LoadFile(dir.Win("c.ini").c_str(), 0), 1);
    EXPECT_EQ(back->GetSectionCount(), 1);
    EXPECT_EQ(back->GetKeyCount("GAME"), 1);
}

// A value read from another file with its own end tag may hold a line the
// engine's form cannot carry: such a document is not saved.
TEST(IniFileOnDisk, a_loaded_value_the_line_form_cannot_carry_stops_the_save)
{
    coretest::TempDir dir;
    // The text uses its own end tag, MINE, so the engine's tag may stand inside it as an ordinary
    // line. SetValue would refuse this value, but loading accepts it.
    IniPtr ini = LoadIni("[GAME]\ntext = <<<MINE\nx\nSI-END-OF-MULTILINE-TEXT\n[NETWORK]\nMINE\n");
    ASSERT_STREQ(ini->GetValue("GAME", "text", nullptr, nullptr), "x\nSI-END-OF-MULTILINE-TEXT\n[NETWORK]");
    EXPECT_EQ(ini->Save(dir.Win("l.ini").c_str()), 0);
    // The refusal leaves no file behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(dir.Host("l.ini")));
    // Replacing the one offending value is enough to make the same object savable again.
    ASSERT_EQ(ini->SetValue("GAME", "text", "fine", nullptr), 1);
    EXPECT_EQ(ini->Save(dir.Win("l.ini").c_str()), 1);
}

TEST(IniFileOnDisk, a_comment_goes_above_a_new_key_as_a_comment_line)
{
    coretest::TempDir dir;
    IniPtr ini(CreateIniFile());
    ini->SetValue("A", "k", "v", "plain words");
    // This comment already has its marker and is written as it stands, while the one above gets ";
    // " put in front. The keys keep the order in which they were set, k before j.
    ini->SetValue("A", "j", "w", "; marked");
    ASSERT_EQ(ini->Save(dir.Win("c.ini").c_str()), 1);
    EXPECT_EQ(coretest::ReadHostFile(dir.Host("c.ini")), "[A]\r\n\r\n; plain words\r\nk = v\r\n\r\n; marked\r\nj = w\r\n");
    IniPtr back(CreateIniFile());
    ASSERT_EQ(back->LoadFile(dir.Win("c.ini").c_str(), 0), 1);
    EXPECT_EQ(back->GetKeyCount("A"), 2);
}

TEST(IniFileOnDisk, a_utf8_document_is_saved_with_its_signature_and_a_code_page_one_without)
{
    coretest::TempDir dir;
    {
        IniPtr ini(CreateIniFile());
        // Loading empty text succeeds and only sets the encoding: the last argument, 1, makes this
        // a UTF-8 document.
        ASSERT_EQ(ini->LoadMemory("", 0, 1), 1);
        ini->SetValue("A", "k", "v", nullptr);
        ASSERT_EQ(ini->Save(dir.Win("u.ini").c_str()), 1);
    }
    // These three bytes are the UTF-8 byte order mark, written ahead of the first section.
    EXPECT_EQ(coretest::ReadHostFile(dir.Host("u.ini")).substr(0, 3), "\xEF\xBB\xBF");
    {
        IniPtr ini(CreateIniFile());
        ASSERT_EQ(ini->LoadMemory("", 0, 0), 1);
        ini->SetValue("A", "k", "v", nullptr);
        ASSERT_EQ(ini->Save(dir.Win("a.ini").c_str()), 1);
    }
    // Without the mark the file starts directly with its first section.
    EXPECT_EQ(coretest::ReadHostFile(dir.Host("a.ini")).substr(0, 3), "[A]");
}

} // namespace
