// The framework messages against hostile data: a run of (sub-id, length,
// bytes) records, every sub-id taken below 1024, through the packet sink of
// a Framework without a socket or a window and with a recording game area,
// so that a user's record can be followed by his state, his leave or the
// own user's.
//
// Input: repeated {u16 sub-id, u16 length, length bytes}; a length beyond
// the input takes what is left. The own user is (account 900001, area 17),
// so that a leave can name him.
#include <cstddef>
#include <cstdint>

#include "RecordingGameView.h"
#include "framework/shell/Framework.h"
#include "framework/shell/GameArea.h"

namespace {

class FuzzFramework : public Framework {
public:
    FuzzFramework()
    {
        m_launchRecord.SetAreaId(17);
        m_launchRecord.SetAccountNumber(900001);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    seamtest::RecordingGameView game;
    SetGameArea(&game);
    {
        FuzzFramework framework;
        size_t at = 0;
        while (size - at >= 4) {
            const auto id = static_cast<uint16_t>((data[at] | (data[at + 1] << 8)) % 1024);
            size_t length = static_cast<size_t>(data[at + 2] | (data[at + 3] << 8));
            at += 4;
            if (length > size - at)
                length = size - at;
            framework.PacketFromServer(id, data + at, static_cast<uint16_t>(length));
            at += length;
        }
    }
    SetGameArea(nullptr);
    return 0;
}
