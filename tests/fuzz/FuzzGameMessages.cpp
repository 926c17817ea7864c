// Every game message decoder against hostile payloads: each record takes the
// input whole and also cut to its exact length; an accepted record encodes
// back to exactly its length.
#include <cstdint>
#include <vector>

#include "game/GameMessages.h"

namespace {

template <typename Msg>
void Run(const uint8_t* data, size_t size)
{
    for (size_t length : {size, static_cast<size_t>(Msg::kLength)}) {
        if (length > size)
            continue;
        Msg msg;
        if (!DecodeGameMessage(data, static_cast<int>(length), msg))
            continue;
        std::vector<uint8_t> out(Msg::kLength);
        if (EncodeGameMessage(msg, out.data()) != Msg::kLength)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
#define KV_FUZZ_ONE(Msg) Run<Msg>(data, size);
    KV_FOR_EACH_GAME_MESSAGE(KV_FUZZ_ONE)
#undef KV_FUZZ_ONE
    return 0;
}
