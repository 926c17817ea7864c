// MemorySocket: a network-link socket over a fixed byte stream, for driving a
// connection's receive path without a network (benchmarks, fuzzing). Sends
// are taken whole and dropped; each receive hands out at most `chunk` bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/netlink/NetLink.h"

namespace kvtools {

class MemorySocket final : public NetSocket
{
public:
    explicit MemorySocket(const std::vector<uint8_t>& stream, size_t chunk = SIZE_MAX)
        : m_stream(stream), m_chunk(chunk)
    {
    }
    void Rewind() { m_offset = 0; }
    bool Done() const { return m_offset == m_stream.size(); }

    void Release() override { delete this; }
    void Attach(NetSocketSink*) override {}
    int Connect(int, const char*) override { return 0; }
    void Close() override {}
    int Send(const void*, int length, int) override { return length; }
    int Receive(void* buffer, int size, int) override
    {
        const size_t n = std::min({static_cast<size_t>(size), m_chunk, m_stream.size() - m_offset});
        std::memcpy(buffer, m_stream.data() + m_offset, n);
        m_offset += n;
        return static_cast<int>(n);
    }

private:
    const std::vector<uint8_t>& m_stream;
    size_t m_chunk;
    size_t m_offset = 0;
};

} // namespace kvtools
