// MemoryBuffer growth in fixed steps.
#include "engine/core/MemoryBuffer.h"

#include <cstdlib>
#include <cstring>

// Elements are appended in two steps: Grow reserves room and returns where to write, then Commit
// counts the reserved elements as used, and only then does At reach them.
const char* vkit::memory::memory_exception::what() const noexcept
{
    return m_code == 2 ? "memory_exception: index out of range" : "memory_exception: out of memory";
}

MemoryBuffer::MemoryBuffer(size_t elementSize, size_t step)
    : m_elementSize(elementSize ? elementSize : 1), m_step(step ? step : 1)
{
}

MemoryBuffer::~MemoryBuffer()
{
    std::free(m_data);
}

void* MemoryBuffer::Grow(size_t n)
{
    if (n == 0) n = m_step;
    size_t freeCount = m_capacity - m_used;
    // An exact fit also grows, so a spare element remains after Commit: with step 16, capacity 16,
    // 10 used and n 6, extra is 0 and the capacity becomes 32.
    if (n >= freeCount) {
        size_t extra = m_used + n - m_capacity;
        size_t newCapacity = m_capacity + (extra / m_step) * m_step + m_step;
        if (newCapacity < m_capacity || newCapacity > SIZE_MAX / m_elementSize) return nullptr;
        void* p = std::realloc(m_data, newCapacity * m_elementSize);
        if (!p) return nullptr;
        m_data = static_cast<unsigned char*>(p);
        std::memset(m_data + m_capacity * m_elementSize, 0, (newCapacity - m_capacity) * m_elementSize);
        m_capacity = newCapacity;
    }
    m_pending = n;
    return m_data + m_used * m_elementSize;
}

void MemoryBuffer::Commit()
{
    m_used += m_pending;
    m_pending = 0;
}

void MemoryBuffer::Clear()
{
    // The memory is kept and not zeroed, so a later Grow can return old contents.
    m_used = 0;
    m_pending = 0;
}

void* MemoryBuffer::At(size_t i)
{
    if (!m_data) throw vkit::memory::memory_exception(4);
    if (i >= m_used) throw vkit::memory::memory_exception(2);
    return m_data + i * m_elementSize;
}
