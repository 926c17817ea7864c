/*
 * Covers GBK text handling along with a mix of process-wide services: environment, command line,
 * exit, OLE counting and host names. The text tests build on one rule, that a lead byte takes the
 * following byte with it as one character, and follow it through stepping, conversion and buffer
 * sizing. The conversion functions answer sizes or 0 with a last error, while the string helpers
 * replace what they cannot convert with question marks. The later tests change process-wide state,
 * such as the exit hook and the OLE count, so the order of calls inside them matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/System.h"
#include "platform/Text.h"

using namespace plat;

TEST(Text, lead_bytes_are_0x81_to_0xfe)
{
    struct {
        BYTE b;
        BOOL lead;
    } cases[] = {{0x00, 0}, {0x41, 0}, {0x7F, 0}, {0x80, 0}, {0x81, 1}, {0xB0, 1}, {0xFE, 1}, {0xFF, 0}};
    for (auto& c : cases) {
        EXPECT_EQ(IsDBCSLeadByte(c.b), c.lead) << int(c.b);
        EXPECT_EQ(IsDBCSLeadByteEx(936, c.b), c.lead) << int(c.b);
    }
    // UTF-8 is not a double-byte code page, so even a byte that leads in GBK is no lead byte
    // there.
    EXPECT_EQ(IsDBCSLeadByteEx(CP_UTF8, 0xB0), 0);
}

TEST(Text, char_next_steps_over_whole_characters)
{
    struct {
        const char* name;
        const char* text;
        int step;
    } cases[] = {
        {"ascii", "ab", 1},
        {"double_byte", "\xB0\xA1x", 2},
        {"lead_before_terminator_is_one_byte", "\xB0", 1},
        {"terminator_stays", "", 0},
        {"trail_byte_that_looks_ascii", "\x81\x40z", 2},
    };
    for (auto& c : cases)
        EXPECT_EQ(CharNextA(c.text) - c.text, c.step) << c.name;
    EXPECT_EQ(CharNextA(nullptr), nullptr);
}

TEST(Text, char_prev_walks_from_the_start)
{
    // "a", then the two bytes of one character, then "b".
    const char* s = "a\xB0\x41" "b";
    // The offsets are a at 0, the double-byte character at 1 and 2, b at 3 and the terminator at
    // 4. The trail byte 0x41 looks like 'A', so a step back from 3 that looked at one byte only
    // would stop at 2, in the middle of a character. Walking from the start finds 1.
    EXPECT_EQ(CharPrevA(s, s + 4) - s, 3);
    EXPECT_EQ(CharPrevA(s, s + 3) - s, 1); // over the double-byte character
    EXPECT_EQ(CharPrevA(s, s + 1) - s, 0);
    // At the start there is nothing before, so the pointer stays put.
    EXPECT_EQ(CharPrevA(s, s) - s, 0);
}

TEST(Text, gbk_converts_to_and_from_utf8_and_utf16)
{
    // The literal is GBK in the program: "中文" is D6 D0 CE C4.
    std::string gbk = "中文a";
    // Checks the bytes of the literal first: if the source were built with another encoding, this
    // would fail before the conversions give confusing results.
    ASSERT_EQ(gbk, "\xD6\xD0\xCE\xC4" "a");
    EXPECT_EQ(GbkToUtf8(gbk), "\xE4\xB8\xAD\xE6\x96\x87" "a");
    EXPECT_EQ(Utf8ToGbk("\xE4\xB8\xAD\xE6\x96\x87" "a"), gbk);
    EXPECT_EQ(GbkToUtf16(gbk), (std::u16string{0x4E2D, 0x6587, u'a'}));
    EXPECT_EQ(Utf16ToGbk(std::u16string{0x4E2D, 0x6587, u'a'}), gbk);
    // The code page's single-byte extra: 0x80 is the euro sign.
    EXPECT_EQ(GbkToUtf16("\x80"), std::u16string(1, char16_t(0x20AC)));
}

TEST(Text, bytes_that_do_not_convert_become_question_marks)
{
    EXPECT_EQ(GbkToUtf8("a\xFF" "b"), "a?b");
    EXPECT_EQ(GbkToUtf8("a\xB0"), "a?"); // a lead byte cut off at the end
    // The four bytes of one UTF-8 character give a single question mark, not four.
    EXPECT_EQ(Utf8ToGbk("\xF0\x9F\x98\x80"), "?"); // no such character in GBK
    EXPECT_EQ(Utf8ToGbk("x\xC3"), "x?");
    EXPECT_EQ(GbkToUtf8(""), "");
}

TEST(Text, multi_byte_to_wide_char_answers_as_the_platform)
{
    const char* gbk = "\xD6\xD0" "a";
    // A length of -1 means "up to and including the terminator", and a null output with size 0
    // asks only for the size: one unit each for the Chinese character, 'a' and the terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, nullptr, 0), 3); // with the terminator
    WCHAR out[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, out, 8), 3);
    EXPECT_EQ(out[0], 0x4E2D);
    EXPECT_EQ(out[1], u'a');
    EXPECT_EQ(out[2], 0);
    // With an explicit length of 2 bytes just the one character is converted, and no terminator is
    // added or counted.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, 2, out, 8), 1);
    // Three units are needed and there is room for two, so the answer is 0 and not a partial
    // count.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, out, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, gbk, -1, out, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, out, 8), 0);
}

TEST(Text, wide_char_to_multi_byte_answers_as_the_platform)
{
    const WCHAR wide[] = {0x4E2D, u'a', 0x0E01 /* Thai: not in GBK */, 0};
    char out[16] = {};
    BOOL usedDefault = 0;
    // The Chinese character takes 2 bytes, 'a' 1, the Thai letter 1 for its replacement, and the
    // terminator 1, which makes 5.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr), 5);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, out, 16, "#", &usedDefault), 5);
    EXPECT_STREQ(out, "\xD6\xD0" "a#");
    EXPECT_EQ(usedDefault, 1);
    // Only the first two units are converted: 3 bytes plus 1 in UTF-8. The flag still holds 1 from
    // the call above, so reading 0 afterwards shows that it is written even when nothing was
    // replaced.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 2, out, 16, nullptr, &usedDefault), 4);
    EXPECT_EQ(std::string(out, 4), "\xE4\xB8\xAD" "a");
    EXPECT_EQ(usedDefault, 0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, out, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(Environment, variables_set_read_and_remove)
{
    ASSERT_TRUE(SetEnvironmentVariableA("VF_ENVAR_ROOMMODE", "300"));
    char buffer[16];
    // When the value fits, the answer is its length without the terminator; when it does not, the
    // size needed with it. A caller has to compare the answer with its buffer size to tell the two
    // apart.
    EXPECT_EQ(GetEnvironmentVariableA("VF_ENVAR_ROOMMODE", buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "300");
    char tiny[3];
    EXPECT_EQ(GetEnvironmentVariableA("VF_ENVAR_ROOMMODE", tiny, sizeof tiny), 4u); // needs 4 with the terminator
    ASSERT_TRUE(SetEnvironmentVariableA("VF_ENVAR_ROOMMODE", nullptr));
    EXPECT_EQ(GetEnvironmentVariableA("VF_ENVAR_ROOMMODE", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
    // An equals sign separates name from value in the environment, so it cannot be part of a name;
    // an empty name is refused as well.
    EXPECT_FALSE(SetEnvironmentVariableA("A=B", "1"));
    EXPECT_FALSE(SetEnvironmentVariableA("", "1"));
}

TEST(CommandLine, starts_with_the_quoted_program_and_can_be_replaced)
{
    std::string line = GetCommandLineA();
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line[0], '"');
    EXPECT_NE(line.find("platform_tests\""), std::string::npos);
    // The checks above have to come before this call, because the replaced line no longer names
    // the test program.
    SetCommandLine("\"Z:\\game\\Client.exe\" KEY123");
    EXPECT_STREQ(GetCommandLineA(), "\"Z:\\game\\Client.exe\" KEY123");
}

namespace {
// Leaves by throwing, so it keeps its promise not to return and the test can carry on in its catch
// block.
[[noreturn]] void ThrowingExit(UINT code) { throw static_cast<int>(code); }
} // namespace

TEST(Process, exit_hook_is_called_in_place_of_ending_the_process)
{
    SetExitProcessHook(ThrowingExit);
    try {
        // -1 becomes 0xFFFFFFFF as a UINT, and the hook's cast turns it back into -1.
        ExitProcess(static_cast<UINT>(-1));
        FAIL() << "returned";
    } catch (int code) {
        EXPECT_EQ(code, -1);
    }
    // The hook is process-wide and would otherwise still catch exits in later tests.
    SetExitProcessHook(nullptr);
}

TEST(Process, ole_starts_once_and_counts)
{
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    // Each successful start, S_FALSE included, needs its own OleUninitialize. The S_OK after two
    // of them shows that the count went back to zero; one too few would give S_FALSE again.
    OleUninitialize();
    OleUninitialize();
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    OleUninitialize();
}

TEST(Process, ole_answers_an_injected_failure_and_counts_nothing)
{
    // The injected result stays in force until it is set back to S_OK. A failed start must not be
    // counted, as its caller has nothing to undo.
    SetOleInitializeFailure(E_FAIL);
    EXPECT_EQ(OleInitialize(nullptr), E_FAIL);
    EXPECT_EQ(GetOleInitializeCount(), 0);
    SetOleInitializeFailure(S_OK);
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    EXPECT_EQ(GetOleInitializeCount(), 1);
    OleUninitialize();
    EXPECT_EQ(GetOleInitializeCount(), 0);
}

TEST(Process, the_host_has_a_name_and_localhost_an_address)
{
    char name[256];
    ASSERT_EQ(GetHostNameA(name, sizeof name), 0);
    EXPECT_GT(std::strlen(name), 0u);
    HostEntry host;
    ASSERT_EQ(GetHostByNameA("localhost", &host), 0);
    // Address type 2 is AF_INET, and the length is the 4 bytes of an IPv4 address.
    EXPECT_EQ(host.addressType, 2);
    EXPECT_EQ(host.length, 4);
    ASSERT_FALSE(host.addresses.empty());
    EXPECT_EQ(host.addresses[0].rfind("127.", 0), 0u);
    // The .invalid domain is reserved and never resolves; 11001 is the "host not found" socket
    // error.
    EXPECT_EQ(GetHostByNameA("no-such-host.invalid", &host), -1);
    EXPECT_EQ(WSAGetLastError(), 11001);
    EXPECT_EQ(GetHostNameA(nullptr, 5), -1);
}
