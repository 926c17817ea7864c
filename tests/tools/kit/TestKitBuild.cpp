// The kit builder's output: the same sources and password give the same
// bytes; a settings file that is there keeps its keys; a password that is
// not 18 letters builds nothing; the password is never printed; a phrase's
// markup characters reach the phrase file's reader as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "engine/core/XmlDocument.h"
#include "tools/kit/KitTestSupport.h"
#include "tools/kit/Phrases.h"
#include "tools/kit/Texts.h"

namespace fs = std::filesystem;

namespace {

// Every file below dir by its relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& dir)
{
    // The map is ordered by path, so two trees can be compared name by name whatever order the
    // directory iterator gave.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // Directories themselves are skipped, so an empty directory would not show up as a
        // difference.
        if (!e.is_regular_file()) continue;
        // Binary mode keeps line ends as they are on disk; a text-mode read could hide a
        // difference in them.
        std::ifstream in(e.path(), std::ios::binary);
        out[fs::relative(e.path(), dir).string()] =
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return out;
}

// Gives each test a scratch directory of its own, holding both the password file and the builder's
// output directories. The framework makes a new fixture object per test, so nothing carries over
// from one to the next.
class KitBuild : public ::testing::Test {
protected:
    KitBuild()
    {
        std::random_device random;
        // Two random draws make up the name, so test processes running at the same time do not
        // share a directory.
        m_dir = fs::temp_directory_path() / (std::string("kv_kit_build_") + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(m_dir);
    }
    ~KitBuild() override
    {
        // The error_code form reports a failure instead of throwing; an exception leaving a
        // destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    // Every call writes the same file and replaces the text before it, so a returned path holds
    // the password of the latest call only. The temporary stream closes at the end of its
    // statement, so the text is on disk before the builder is started.
    std::string PasswordFile(const std::string& text)
    {
        const fs::path file = m_dir / "password";
        std::ofstream(file) << text << "\n";
        return file.string();
    }
    std::string Out(const std::string& name) { return (m_dir / name).string(); }

    // Exactly 18 letters (7 + 4 + 3 + 4), the length the builder asks for.
    const std::string password = "KelvaneTestKitPass";

private:
    fs::path m_dir;
};

TEST_F(KitBuild, two_builds_from_the_same_sources_and_password_are_the_same_bytes)
{
    const std::string file = PasswordFile(password);
    std::string said;
    ASSERT_EQ(kittest::RunKitBuilder(Out("a"), file, said), 0) << said;
    EXPECT_EQ(said.find(password), std::string::npos) << "the password is never printed";
    ASSERT_EQ(kittest::RunKitBuilder(Out("b"), file, said), 0) << said;
    const auto a = Tree(Out("a")), b = Tree(Out("b"));
    // Without a least count, two empty trees would compare equal and the test would prove nothing.
    ASSERT_GT(a.size(), 15u);
    ASSERT_EQ(a.size(), b.size());
    // The sizes are equal, so finding each name of one tree in the other shows that both hold the
    // same names.
    for (const auto& [name, bytes] : a) {
        const auto other = b.find(name);
        ASSERT_NE(other, b.end()) << name;
        // The comparison sits inside EXPECT_TRUE so that a failure prints the file's name and not
        // its binary contents.
        EXPECT_TRUE(bytes == other->second) << name << " differs";
    }
    EXPECT_EQ(kvkit::GetIniValue(a.at("Config.ini"), "GAME", "PackPassword"), password);
}

TEST_F(KitBuild, a_settings_file_that_is_there_keeps_its_keys)
{
    // The directory has to be there first, since an output stream does not create one.
    fs::create_directories(Out("kit"));
    std::ofstream(Out("kit") + "/Config.ini") << "[GAME]\r\nSND=0\r\nDataFrom=Other.xml\r\nPackPassword=OldOldOldOldOldOld\r\n"
                                                 "[NETWORK]\r\nPacketKey=00ff\r\n";
    std::string said;
    ASSERT_EQ(kittest::RunKitBuilder(Out("kit"), PasswordFile(password), said), 0) << said;
    std::ifstream in(Out("kit") + "/Config.ini", std::ios::binary);
    const std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* section;
        const char* key;
        std::string value;
    };
    const Case cases[] = {
        {"GAME", "SND", "0"},                  // the user's
        {"GAME", "DataFrom", "Other.xml"},     // the user's
        {"NETWORK", "PacketKey", "00ff"},      // another section, kept
        {"GAME", "WNDFLASH", "1"},             // added, it was missing
        {"GAME", "ResFrom", "resource\\Game.xml"},
        {"GAME", "PackPassword", password},    // the kit's own, set
    };
    for (const Case& c : cases) EXPECT_EQ(kvkit::GetIniValue(ini, c.section, c.key), c.value) << c.key;
}

TEST_F(KitBuild, a_password_that_is_not_18_letters_builds_nothing)
{
    // One case for each way to be wrong: 5 letters, 18 characters of which the last is a digit,
    // and 22 letters.
    for (const char* bad : {"short", "KelvaneTestKitPas5", "KelvaneTestKitPassword"}) {
        std::string said;
        EXPECT_NE(kittest::RunKitBuilder(Out("bad"), PasswordFile(bad), said), 0) << bad;
        EXPECT_EQ(said.find(bad), std::string::npos) << "not even a wrong password is printed";
        EXPECT_FALSE(fs::exists(Out("bad") + "/Game.Dat")) << bad;
    }
}

TEST(KitPhrases, markup_characters_of_a_phrase_read_back_from_the_phrase_file_as_written)
{
    // Holds all five characters that XML has predefined entities for, so one that is not escaped
    // would spoil the parse or the value.
    const std::string say = "a<b>&\"c'd";
    const std::string xml = kvkit::EmoteXml({{"dialect", "man", say}});
    IXmlDocument* doc = CreateXmlDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->LoadMemory(xml.data(), static_cast<unsigned>(xml.size()), 0), 1) << xml;
    const int words = doc->FirstChild(doc->FirstChild(doc->FirstRoot("dialect", 1), "man", 1), "words", 1);
    EXPECT_STREQ(doc->GetAttribute(words, "say", "", 1), say.c_str()) << xml;
    // The input row has only the group, the speaker and the text; the sound's name is made by
    // EmoteXml, with 1 for the first phrase.
    EXPECT_STREQ(doc->GetAttribute(words, "ogg_res", "", 1), "game.qp_dm_1") << xml;
    doc->Release();
}

} // namespace
