// The client's whole receive path (cut into frames, decipher, decode the
// command and the game message, dispatch) over a stream of typical game
// packets, beside the cipher alone over the same packets:
// - BM_CipherFreshIvPerPacket, the baseline: EVP AES-256-CFB128 with the key
//   schedule built once and a fresh IV for each packet, as the receive path
//   deciphers them; the receive path should reach at least half its rate;
// - BM_CipherOneStream, the limit: the same payload bytes as one stream;
// - BM_CipherNewSchedulePerPacket: what a new key schedule for every packet
//   costs (the receive path no longer pays it).
// All rows handle the same 2,000 packets per iteration and count the same
// payload bytes, so their items and bytes per second compare directly.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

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

// Decodes every game message it is handed, as the game area does.
class BenchConnection final : public kvtools::QuietConnection
{
public:
    explicit BenchConnection(MemorySocket* socket) : QuietConnection(socket) {}
    uint64_t decoded = 0;

    void PacketFromServer(uint16_t id, const void* data, uint16_t size) override
    {
        bool ok = false;
        switch (id)
        {
        case GM_PLAY: { PlayMsg m; ok = DecodeGameMessage(data, size, m); break; }
        case GM_TURN: { TurnMsg m; ok = DecodeGameMessage(data, size, m); break; }
        case GM_HAND_CARDS: { HandCardsMsg m; ok = DecodeGameMessage(data, size, m); break; }
        case GM_CARDS_LEFT: { CardsLeftMsg m; ok = DecodeGameMessage(data, size, m); break; }
        case GM_TABLE_SNAPSHOT: { TableSnapshotMsg m; ok = DecodeGameMessage(data, size, m); break; }
        default: break;
        }
        decoded += ok;
    }
};

struct Stream
{
    Bytes bytes;                          // whole enciphered frames
    std::vector<std::pair<size_t, size_t>> payloads; // offset, length
    size_t packets = 0;
};

// A game's typical traffic: plays, turns, cards left, now and then a deal
// and a table snapshot.
const Stream& TypicalStream()
{
    static Stream s = [] {
        PacketKeySettings keys;
        for (int i = 0; i < 32; ++i)
            keys.key[i] = static_cast<uint8_t>(i * 3 + 1);
        for (int i = 0; i < 16; ++i)
            keys.iv[i] = static_cast<uint8_t>(i);
        SetPacketKeySettings(keys);
        AesCfbCipher cipher;
        Stream out;
        const std::pair<uint16_t, int> pattern[] = {
            {GM_TURN, 9}, {GM_PLAY, 42}, {GM_CARDS_LEFT, 16}, {GM_TURN, 9}, {GM_PLAY, 42},
            {GM_CARDS_LEFT, 16}, {GM_HAND_CARDS, 30}, {GM_TURN, 9}, {GM_PLAY, 42}, {GM_TABLE_SNAPSHOT, 296},
        };
        for (int i = 0; i < 2000; ++i)
        {
            const auto [id, length] = pattern[i % std::size(pattern)];
            const size_t payload = 4 + static_cast<size_t>(length);
            const size_t at = out.bytes.size();
            out.bytes.resize(at + 4 + payload);
            uint8_t* f = out.bytes.data() + at;
            f[0] = static_cast<uint8_t>(payload), f[1] = static_cast<uint8_t>(payload >> 8);
            f[2] = CMDT_GAME_TOCLIENT & 0xFF, f[3] = CMDT_GAME_TOCLIENT >> 8;
            f[4] = static_cast<uint8_t>(id), f[5] = static_cast<uint8_t>(id >> 8);
            f[6] = static_cast<uint8_t>(length), f[7] = static_cast<uint8_t>(length >> 8);
            for (int b = 0; b < length; ++b)
                f[8 + b] = static_cast<uint8_t>((i + b) % 27);
            cipher.Encrypt(f + 4, f + 4, static_cast<int>(payload), keys.iv, 0);
            out.payloads.emplace_back(at + 4, payload);
            ++out.packets;
        }
        return out;
    }();
    return s;
}

size_t PayloadBytes(const Stream& s)
{
    size_t n = 0;
    for (auto [at, length] : s.payloads)
        n += length;
    return n;
}

void Count(benchmark::State& state, const Stream& s)
{
    state.SetBytesProcessed(static_cast<int64_t>(PayloadBytes(s)) * state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(s.packets) * state.iterations());
}

void BM_ReceivePath(benchmark::State& state)
{
    const Stream& s = TypicalStream();
    auto* socket = new MemorySocket(s.bytes);
    BenchConnection conn(socket);
    for (auto _ : state)
    {
        socket->Rewind();
        while (!socket->Done())
            conn.OnSocketReceive(socket, 0);
    }
    if (conn.decoded != s.packets * static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("packets lost on the way");
    Count(state, s);
}
BENCHMARK(BM_ReceivePath);

// The baseline: the schedule once, then only a fresh IV for every payload.
void BM_CipherFreshIvPerPacket(benchmark::State& state)
{
    const Stream& s = TypicalStream();
    Bytes work(s.bytes);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const PacketKeySettings& keys = GetPacketKeySettings();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cfb128(), nullptr, keys.key, keys.iv);
    for (auto _ : state)
    {
        for (auto [at, length] : s.payloads)
        {
            int n = 0;
            EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, keys.iv);
            EVP_DecryptUpdate(ctx, work.data() + at, &n, s.bytes.data() + at, static_cast<int>(length));
        }
        benchmark::DoNotOptimize(work.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    Count(state, s);
}
BENCHMARK(BM_CipherFreshIvPerPacket);

// The limit: the same payload bytes deciphered as one stream.
void BM_CipherOneStream(benchmark::State& state)
{
    const Stream& s = TypicalStream();
    Bytes in;
    for (auto [at, length] : s.payloads)
        in.insert(in.end(), s.bytes.begin() + static_cast<long>(at), s.bytes.begin() + static_cast<long>(at + length));
    Bytes work(in.size());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const PacketKeySettings& keys = GetPacketKeySettings();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cfb128(), nullptr, keys.key, keys.iv);
    for (auto _ : state)
    {
        int n = 0;
        EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, keys.iv);
        EVP_DecryptUpdate(ctx, work.data(), &n, in.data(), static_cast<int>(in.size()));
        benchmark::DoNotOptimize(work.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    Count(state, s);
}
BENCHMARK(BM_CipherOneStream);

// A new key schedule for every payload, as the receive path once did.
void BM_CipherNewSchedulePerPacket(benchmark::State& state)
{
    const Stream& s = TypicalStream();
    Bytes work(s.bytes);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const PacketKeySettings& keys = GetPacketKeySettings();
    for (auto _ : state)
    {
        for (auto [at, length] : s.payloads)
        {
            int n = 0;
            EVP_DecryptInit_ex(ctx, EVP_aes_256_cfb128(), nullptr, keys.key, keys.iv);
            EVP_DecryptUpdate(ctx, work.data() + at, &n, s.bytes.data() + at, static_cast<int>(length));
        }
        benchmark::DoNotOptimize(work.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    Count(state, s);
}
BENCHMARK(BM_CipherNewSchedulePerPacket);

} // namespace
