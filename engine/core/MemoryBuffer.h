// MemoryBuffer: the engine's growable array of fixed-size elements, and the
// memory exception its accessors throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

namespace vkit::memory {

// Code 2: an index past the used elements; code 4: a buffer without storage
// (or storage that could not be grown where the caller needs it).
class memory_exception : public std::exception {
public:
    explicit memory_exception(int code) : m_code(code) {}
    int code() const { return m_code; }
    const char* what() const noexcept override;

private:
    int m_code;
};

} // namespace vkit::memory

class MemoryBuffer {
public:
    // elementSize bytes per element; storage grows in steps of step elements.
    explicit MemoryBuffer(size_t elementSize = 1, size_t step = 1024);
    ~MemoryBuffer();
    MemoryBuffer(const MemoryBuffer&) = delete;
    MemoryBuffer& operator=(const MemoryBuffer&) = delete;

    // Reserves n elements after the used ones (one step when n is 0): when n
    // is not below the free space the capacity grows by the smallest multiple
    // of the step that leaves more than n elements free, and the new part is
    // zeroed. The reserved elements become pending. Answers the first
    // reserved element, or null when the storage cannot grow (the buffer is
    // then unchanged).
    void* Grow(size_t n);

    // Adds the pending elements to the used ones.
    void Commit();

    // Drops every element (the storage stays).
    void Clear();

    // Element i of the used ones: throws code 4 without storage, code 2 past
    // the used count.
    void* At(size_t i);

    void* Data() { return m_data; }
    size_t Capacity() const { return m_capacity; }
    size_t Used() const { return m_used; }
    size_t Pending() const { return m_pending; }
    size_t ElementSize() const { return m_elementSize; }

private:
    unsigned char* m_data = nullptr;
    size_t m_elementSize;
    size_t m_step;
    size_t m_capacity = 0;
    size_t m_used = 0;
    size_t m_pending = 0;
};
