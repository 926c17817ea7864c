// The framework messages' lengths, checked against the table once here, and
// the one record with a text of its own length.
#include "framework/shell/FrameworkMessages.h"

#include <cstring>

#include "framework/shell/TextCut.h"

// Ties each record's field list to its byte count on the wire, then turns raw messages 1 and 3
// into values that callers can use. A field added or resized without its length stops the build
// here: ColumnsMsg is 1 + 64 + 64 * 4 = 321 bytes. Both decoders check the size before they read
// anything.
static_assert(FixedLength<SystemNoticeHead>() == SystemNoticeHead::kLength);
static_assert(FixedLength<RoomInfoMsg>() == 14);
static_assert(FixedLength<ColumnsMsg>() == 321);
static_assert(FixedLength<UserRecordMsg>() == 322);
static_assert(FixedLength<UserStateMsg>() == 10);
static_assert(FixedLength<UserValueMsg>() == 12);
static_assert(FixedLength<UserUpdateMsg>() == 16);
static_assert(FixedLength<PairNoticeMsg>() == 24);
static_assert(FixedLength<ValuePairMsg>() == 8);
static_assert(FixedLength<MediaServerMsg>() == 110);

bool DecodeSystemNotice(const void* data, int size, int32_t& colour, std::string& text)
{
    if (!data || size < SystemNoticeHead::kLength)
        return false;
    SystemNoticeHead head;
    if (!DecodeFixed(data, SystemNoticeHead::kLength, head))
        return false;
    const char* body = static_cast<const char*>(data) + SystemNoticeHead::kLength;
    text.assign(head.title);
    // The text ends at its first zero or at the message's end, so an 80-byte message gives at most
    // 5 bytes and a 75-byte one none.
    text.append(body, strnlen(body, static_cast<size_t>(size - SystemNoticeHead::kLength)));
    if (text.size() > kSystemNoticeMaxText)
        text.resize(WholeCharacterLength(text.c_str(), kSystemNoticeMaxText)); // never inside a character
    colour = head.colour;
    return true;
}

bool DecodeColumns(const void* data, int size, ColumnsMsg& out)
{
    if (!DecodeFixed(data, size, out))
        return false;
    if (out.count > ColumnsMsg::kMaxColumns)
        out.count = ColumnsMsg::kMaxColumns;
    // Clamps all 64 widths, including those past count.
    for (int32_t& width : out.widths)
        if (width > ColumnsMsg::kMaxWidth)
            width = ColumnsMsg::kMaxWidth;
    return true;
}
