// The server's end of the wire, shared by the scripted peer and the game
// server: frames cut from what a client sent and deciphered, frames
// enciphered for it, and the records a server writes. The cipher and its
// fixed IV are the connection's own, as on the client's side.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/net/AesCfbCipher.h"

using WireBytes = std::vector<uint8_t>;

struct WireFrame
{
    uint16_t command = 0;
    WireBytes payload; // deciphered
};

// One client's frames: the bytes received so far and the cipher in force.
class ServerFrameCodec
{
public:
    // The default key and the IV of the packet-key settings in force.
    ServerFrameCodec();

    // Back to the default key, nothing buffered.
    void Reset();
    // False (key unchanged) for a length other than 16, 24 or 32.
    bool SetKey(const WireBytes& key);
    void UseDefaultKey();

    void Append(const uint8_t* bytes, size_t n);
    // Forgets the received bytes; the key stays.
    void DropBuffered() { m_unread.clear(); }
    // Cuts the first whole frame off the received bytes and deciphers its
    // payload; false while the frame is still incomplete.
    bool Next(WireFrame& out);
    // The bytes of one frame as the client must receive it.
    WireBytes Encode(uint16_t command, const WireBytes& payload);

    const WireBytes& Unread() const { return m_unread; }
    size_t Buffered() const { return m_unread.size(); }

private:
    WireBytes m_unread;
    AesCfbCipher m_cipher;
    uint8_t m_iv[AesCfbCipher::kBlockSize];
};

// Records the server sends, as their payloads.
namespace serverrec {

WireBytes U32(uint32_t value);
// Command 12: the key's length, then its bytes.
WireBytes KeyReply(const WireBytes& key);
// Command 114: the result and a value; the results 1 to 3 carry an empty
// popup record behind them.
WireBytes VersionReply(uint8_t result);
// Commands 11200: the sub-id, the length and the data.
WireBytes GameToClient(uint16_t subId, const WireBytes& data);
WireBytes GameToClient(uint16_t subId, const void* data, size_t length);
// Command 107 as the client receives it: kind, colour, the sender's ids and
// the text with the shortest prefix.
WireBytes ChatRecord(uint8_t kind, uint32_t colour, uint32_t areaId, uint32_t accountNumber,
                     const std::string& text);

// Command 11051: the own props, as (prop id, count) pairs (at most 99),
// with no other values and no timed props.
WireBytes PropsData(const std::vector<std::pair<int32_t, int32_t>>& props);

// Command 11051 whole: the result, the three values (money first), up to 10
// values, up to 99 (prop id, count) pairs and up to 10 timed pairs, each
// list behind its byte count.
struct PropsRecord
{
    uint8_t result = 0;
    int32_t money = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    std::vector<int32_t> values;
    std::vector<std::pair<int32_t, int32_t>> props;
    std::vector<std::pair<int32_t, int32_t>> timed;
};
WireBytes PropsData(const PropsRecord& record);
// Command 101: kind, the first text (at most 100 bytes), the second (250),
// a value, a byte, a value, a third text (100), a byte; texts with the
// shortest prefix.
WireBytes PopupMessage(uint8_t kind, const std::string& text1, const std::string& text2, int32_t value1 = 0,
                       uint8_t flag1 = 0, int32_t value2 = 0, const std::string& text3 = "", uint8_t flag2 = 0);
// Command 11040: one byte, which the client does not read.
WireBytes VipKickReply(uint8_t result);
// Command 11054: the user's ids, two values and up to 10 values behind
// their byte count.
WireBytes AttributeUpdate(uint32_t areaId, uint32_t accountNumber, int32_t value1, int32_t value2,
                          const std::vector<int32_t>& values);
// Command 11055: the user's ids and up to 10 timed pairs behind their byte
// count.
WireBytes TimedProps(uint32_t areaId, uint32_t accountNumber, const std::vector<std::pair<int32_t, int32_t>>& timed);
// Command 11053: the result (0 done), the prop, the count used, the money.
WireBytes UsePropsReply(uint8_t result, int32_t propId, int32_t count, int32_t money);
// Command 11056: the giver's and the receiver's ids, the prop, a value and
// a text.
WireBytes PropUseNotice(uint32_t giverAreaId, uint32_t giverAccountNumber, uint32_t receiverAreaId,
                        uint32_t receiverAccountNumber, int32_t propId, int32_t value, const std::string& text);

} // namespace serverrec
