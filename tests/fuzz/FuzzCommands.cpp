// Every command reader of the catalogue against hostile payloads: the first
// byte picks the reader, the rest is the payload. A reader may only answer
// with its two exceptions; every text it accepts ends inside its field.
#include <cstdint>
#include <cstring>

#include "framework/net/CommandRecords.h"

namespace {

// N is deduced from the array reference, so the bound is the field's declared size; a plain
// pointer would not compile here.
template <size_t N>
void CheckText(const char (&field)[N])
{
    // strnlen stops after N bytes, so a field without a zero byte gives N and traps; N - 1
    // characters is the longest text that passes.
    if (::strnlen(field, N) >= N)
        __builtin_trap();
}

template <typename Record, typename Reader, typename Check>
void Run(const uint8_t* data, size_t size, Reader read, Check check)
{
    Record record;
    PacketStream ps;
    ps.InitRead(data, size);
    try {
        read(ps, record);
    } catch (const biosexception&) {
        // Either exception counts as a proper refusal, and the half-read record is dropped
        // unchecked. An exception of another type leaves Run and ends the run as a crash.
        return;
    } catch (const tqproexception&) {
        return;
    }
    if (ps.Consumed() > size)
        __builtin_trap();
    check(record);
}

// Generic, so it fits any record type whose reader gets no check beyond the consumed size.
auto none = [](const auto&) {};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Byte 14 gives 14 % 12 = 2, the popup message. A new reader needs its case and a larger
    // modulus, which also changes the reader that stored inputs reach.
    const uint8_t which = data[0] % 12;
    ++data;
    --size;
    switch (which) {
    case 0: Run<KeyReply>(data, size, ReadKeyReply, none); break;
    case 1: Run<CheckClientVerReply>(data, size, ReadCheckClientVerReply, none); break;
    case 2:
        Run<PopupMessage>(data, size, ReadPopupMessage, [](const PopupMessage& r) {
            CheckText(r.text1);
            CheckText(r.text2);
            CheckText(r.text3);
        });
        break;
    case 3: Run<ChatRecord>(data, size, ReadChatRecord, [](const ChatRecord& r) { CheckText(r.text); }); break;
    case 4: Run<PropsData>(data, size, ReadPropsData, none); break;
    case 5:
        Run<UsePropsReply>(data, size, ReadUsePropsReply, [](const UsePropsReply& r) { CheckText(r.text); });
        break;
    case 6: Run<AttributeUpdate>(data, size, ReadAttributeUpdate, none); break;
    case 7: Run<TimedProps>(data, size, ReadTimedProps, none); break;
    case 8: Run<HintUseProps>(data, size, ReadHintUseProps, [](const HintUseProps& r) { CheckText(r.text); }); break;
    case 9: Run<GameMessageRecord>(data, size, ReadGameMessage, none); break;
    case 10:
        Run<FaceFrameReply>(data, size, ReadFaceFrameReply, [](const FaceFrameReply& r) { CheckText(r.name); });
        break;
    case 11: {
        uint8_t result = 0;
        // The result lands in the captured variable; Run's own record stays unset, so the check
        // must not read it.
        Run<uint8_t>(data, size, [&](PacketStream& ps, uint8_t&) { ReadLoginResult(ps, result); }, none);
        break;
    }
    }
    return 0;
}
