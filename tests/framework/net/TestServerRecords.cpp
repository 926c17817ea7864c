// The server's records of the props, popup and notice commands as the
// scripted peer writes them, against bytes written by hand from the command
// table: the client tests that read them can trust what they send.
#include <gtest/gtest.h>

#include <string>

#include "TestBytes.h"
#include "tools/peer/ServerWire.h"

namespace {

TEST(ServerRecords, props_popup_and_notice_records_match_the_table)
{
    serverrec::PropsRecord props;
    props.money = 0x01020304;
    props.value1 = -1;
    props.value2 = 2;
    props.values = {5};
    props.props = {{7, 3}, {9, 0}};
    props.timed = {{100, 200}};
    struct Case {
        const char* name;
        Bytes written;
        Bytes expected;
    };
    const Case cases[] = {
        {"props data", serverrec::PropsData(props),
         Hex("00 04030201 ffffffff 02000000 01 05000000 02 07000000 03000000 09000000 00000000 01 64000000 c8000000")},
        {"props data of pairs only", serverrec::PropsData({{12, 1}}),
         Hex("00 00000000 00000000 00000000 00 01 0c000000 01000000 00")},
        {"popup", serverrec::PopupMessage(2, "ab", "c", 3, 4, 5, "d", 6),
         Hex("02 02 6162 01 63 03000000 04 05000000 01 64 06")},
        {"popup with empty texts", serverrec::PopupMessage(0, "", ""), Hex("00 00 00 00000000 00 00000000 00 00")},
        {"ask-to-leave reply", serverrec::VipKickReply(1), Hex("01")},
        {"attribute update", serverrec::AttributeUpdate(7, 123, 10, -2, {1, 2}),
         Hex("07000000 7b000000 0a000000 feffffff 02 01000000 02000000")},
        {"timed props", serverrec::TimedProps(7, 123, {{1, 2}, {3, 4}}),
         Hex("07000000 7b000000 02 01000000 02000000 03000000 04000000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written, c.expected);
    }
}

} // namespace
