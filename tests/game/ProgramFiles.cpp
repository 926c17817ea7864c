/*
 * Makes a scratch copy of the program directory and appends key settings from the same hex
 * constants that TestPacketKeys parses, so both ends agree.
 */
#include "game/ProgramFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace programtest {

namespace fs = std::filesystem;

PacketKeySettings TestPacketKeys()
{
    PacketKeySettings keys{};
    EXPECT_TRUE(ParseHexBytes(kKeyHex, keys.key, sizeof keys.key));
    EXPECT_TRUE(ParseHexBytes(kIvHex, keys.iv, sizeof keys.iv));
    return keys;
}

// Follows Linux's link to the running executable, so the working directory does not matter.
fs::path BuildProgramDirectory() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::string ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void CopyProgramDirectory(const fs::path& from, const fs::path& to, bool withProgram)
{
    fs::create_directories(to);
    if (withProgram) fs::copy_file(from / "Kelvane", to / "Kelvane");
    // Without options copy_file throws on a missing source or an existing target, so the
    // destination must not hold these files yet.
    for (const char* file :
         {"Netlink.dll", "Shared.dll", "Sound.dll", "BRAnyChatCore.dll", "Config.ini", "Layout.ini",
          "FrameworkConfig.xml", "Framework.Dat", "Emotion.Dat", "Emotion.Ani", "Game.Dat", "Props.zip",
          "ChatView.html", "keywords.txt"})
        fs::copy_file(from / file, to / file);
    fs::copy(from / "Res", to / "Res", fs::copy_options::recursive);
    // Appending keeps the kit's own settings, and the leading newline ends a last line left open.
    std::ofstream(to / "Config.ini", std::ios::binary | std::ios::app)
        << "\n[NETWORK]\nPacketKey=" << kKeyHex << "\nPacketIV=" << kIvHex << "\n";
}

} // namespace programtest
