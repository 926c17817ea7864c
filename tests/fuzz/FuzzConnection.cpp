// The connection's receive path against a hostile server: frame cutting,
// deciphering, command decoding and game-message dispatch. The first byte
// picks the read sizes and whether the rest is sent as it stands (garbage
// on the wire) or as a list of command records that the harness frames and
// enciphers with the default key, so the decoders behind the cipher are
// reached too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/net/GameServerConnection.h"
#include "framework/net/PacketKeySettings.h"
#include "game/GameMessages.h"
#include "tools/peer/MemorySocket.h"
#include "tools/peer/QuietConnection.h"

namespace {

using Bytes = std::vector<uint8_t>;

using kvtools::MemorySocket;

class FuzzConnection final : public kvtools::QuietConnection
{
public:
    explicit FuzzConnection(MemorySocket* socket) : QuietConnection(socket) {}

    void PacketFromServer(uint16_t id, const void* data, uint16_t size) override
    {
#define KV_FUZZ_TRY(Msg)                                                                                   \
    {                                                                                                      \
        Msg m;                                                                                             \
        (void)DecodeGameMessage(data, size, m);                                                            \
    }
        (void)id;
        KV_FOR_EACH_GAME_MESSAGE(KV_FUZZ_TRY)
#undef KV_FUZZ_TRY
    }
    void OnPrintErrorInfo(const char*, ...) override {}
};

// Records: command (2 bytes), length (2 bytes, cut to what is left), payload.
Bytes FrameAndEncipher(const uint8_t* data, size_t size)
{
    const PacketKeySettings& keys = GetPacketKeySettings();
    AesCfbCipher cipher;
    Bytes out;
    while (size >= 4) {
        const uint16_t command = static_cast<uint16_t>(data[0] | data[1] << 8);
        size_t length = static_cast<size_t>(data[2] | data[3] << 8);
        data += 4;
        size -= 4;
        length = std::min(length, size);
        const size_t at = out.size();
        out.resize(at + 4 + length);
        uint8_t* f = out.data() + at;
        f[0] = static_cast<uint8_t>(length);
        f[1] = static_cast<uint8_t>(length >> 8);
        f[2] = static_cast<uint8_t>(command);
        f[3] = static_cast<uint8_t>(command >> 8);
        if (length) {
            std::memcpy(f + 4, data, length);
            cipher.Encrypt(f + 4, f + 4, static_cast<int>(length), keys.iv, 0);
        }
        data += length;
        size -= length;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const size_t chunks[] = {1024, 1, 3, 7, 64, 333, 1000, 17};
    const uint8_t mode = data[0];
    ++data;
    --size;
    const Bytes stream = (mode & 0x80) ? FrameAndEncipher(data, size) : Bytes(data, data + size);
    auto* socket = new MemorySocket(stream, chunks[mode & 7]);
    FuzzConnection conn(socket);
    for (size_t guard = 0; !socket->Done() && guard < stream.size() + 2; ++guard)
        conn.OnSocketReceive(socket, 0);
    if (!socket->Done())
        __builtin_trap(); // a read that takes nothing would hang the client
    return 0;
}
