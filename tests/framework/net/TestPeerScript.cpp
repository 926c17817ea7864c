// The scripted peer's script reader: a bad step stops the script with its
// line and a reason, never with an exception or a number cut to 16 bits.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/peer/PeerScript.h"
#include "tools/peer/ScriptedPeer.h"

namespace {

// Each script runs on a fresh peer that no client has joined, so the bad step must be stopped by
// its own text. A case passes when RunPeerScript returns false without throwing and its log starts
// with the line number and step and also holds the reason.
TEST(PeerScript, a_bad_argument_stops_the_script_at_its_line_with_the_reason)
{
    struct Case {
        const char* script;
        const char* line; // the report's start
        const char* reason;
    } cases[] = {
        {"send abc 00\n", "line 1: send abc 00", "'abc' is not a number from 0 to 65535"},
        {"# header\nsilence x\n", "line 2: silence x", "'x' is not a number from 0 to 2147483647"},
        {"send 65536 00\n", "line 1: send 65536 00", "'65536' is not a number from 0 to 65535"},
        {"expect 70000\n", "line 1: expect 70000", "'70000' is not a number from 0 to 65535"},
        {"game 99999999999999999999 00\n", "line 1: game", "is not a number from 0 to 65535"},
        {"expect -1\n", "line 1: expect -1", "'-1' is not a number"},
        {"sleep 1.5\n", "line 1: sleep 1.5", "'1.5' is not a number"},
        {"sleep 3000000000\n", "line 1: sleep", "is not a number from 0 to 2147483647"},
        {"send\n", "line 1: send", "'' is not a number"},
        {"send 7 zz\n", "line 1: send 7 zz", "'zz' is not hex"},
        {"key 123\n", "line 1: key 123", "'123' is not hex"},
        {"fly 1\n", "line 1: fly 1", "no such step"},
    };
    for (const auto& c : cases) {
        ScriptedPeer peer;
        std::istringstream script(c.script);
        std::ostringstream log;
        // It starts as true so that a call that throws, and so never assigns it, fails the next
        // check as well.
        bool ok = true;
        EXPECT_NO_THROW(ok = RunPeerScript(peer, script, log)) << c.script;
        EXPECT_FALSE(ok) << c.script;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the log begins with c.line.
        EXPECT_EQ(log.str().rfind(c.line, 0), 0u) << log.str();
        EXPECT_NE(log.str().find(c.reason), std::string::npos) << log.str();
    }
}

TEST(PeerScript, numbers_are_whole_decimals_within_their_range)
{
    // The last text is 2 to the power 64 plus 1. Arithmetic that wraps at 64 bits would turn it
    // into 1, which is in range, so the case shows that overflow is refused and not wrapped.
    struct Case {
        const char* text;
        unsigned long max;
        bool ok;
        unsigned long value;
    } cases[] = {
        {"0", 65535, true, 0},        {"65535", 65535, true, 65535}, {"65536", 65535, false, 0},
        {"007", 65535, true, 7},      {"", 65535, false, 0},         {"+5", 65535, false, 0},
        {"5 ", 65535, false, 0},      {"0x10", 65535, false, 0},     {"2147483647", 2147483647, true, 2147483647},
        {"18446744073709551617", 2147483647, false, 0},
    };
    for (const auto& c : cases) {
        // No case expects 12345, so a parser that answers true without storing a value fails.
        // After a refusal the content of out is not checked.
        unsigned long out = 12345;
        EXPECT_EQ(ParsePeerNumber(c.text, c.max, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}

} // namespace
