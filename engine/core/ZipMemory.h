// minizip I/O over a block of memory: read-only over the caller's bytes, or
// writable into a string that grows. Header-only so that the pack builder in
// tools/ shares it.
#pragma once

#include <minizip/ioapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace zipmemory {

// Serves as both the storage and the cursor of a minizip stream: Io passes its address as opaque
// and Open hands the same address back as the stream. It must therefore outlive the archive
// handle, and since there is one pos, two streams open on it at once would move each other.
struct Block {
    const unsigned char* data = nullptr; // the bytes read (follows *out when writable)
    size_t size = 0;
    size_t pos = 0;
    std::string* out = nullptr;          // null: read-only, opening to write fails
};

namespace detail {

// Growing the string can move its buffer, so data and size are taken again after each write and at
// each open; a pointer kept from before a resize would dangle.
inline void Follow(Block* b)
{
    if (b->out) {
        b->data = reinterpret_cast<const unsigned char*>(b->out->data());
        b->size = b->out->size();
    }
}

inline voidpf ZCALLBACK Open(voidpf opaque, const void*, int mode)
{
    auto* b = static_cast<Block*>(opaque);
    if (!b->out && (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    Follow(b);
    b->pos = 0;
    return b;
}

inline uLong ZCALLBACK Read(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* b = static_cast<Block*>(stream);
    // The count is cut to what is left, so a read at the end gives 0 and a partial one gives a
    // short count.
    size_t left = b->pos < b->size ? b->size - b->pos : 0;
    size_t n = std::min<size_t>(size, left);
    if (n) std::memcpy(buf, b->data + b->pos, n);
    b->pos += n;
    return static_cast<uLong>(n);
}

inline uLong ZCALLBACK Write(voidpf, voidpf stream, const void* buf, uLong size)
{
    auto* b = static_cast<Block*>(stream);
    if (!b->out) return 0;
    // Grows only when the write passes the end: with 10 bytes held and pos 4, writing 4 overwrites
    // in place, while writing 8 resizes to 12.
    if (b->pos + size > b->out->size()) b->out->resize(b->pos + size);
    std::memcpy(&(*b->out)[b->pos], buf, size);
    b->pos += size;
    Follow(b);
    return size;
}

inline ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream)
{
    return static_cast<Block*>(stream)->pos;
}

inline long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* b = static_cast<Block*>(stream);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = b->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END) base = b->size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET) return -1;
    ZPOS64_T target = base + offset;
    // Refuses a sum that wrapped around 64 bits and a target beyond the data; a target equal to
    // size is allowed, as that is where appending starts.
    if (target < base || target > b->size) return -1;
    b->pos = static_cast<size_t>(target);
    return 0;
}

inline int ZCALLBACK Close(voidpf, voidpf)
{
    // Nothing to free: the block is the caller's, and written bytes stay in *out.
    return 0;
}

inline int ZCALLBACK Error(voidpf, voidpf)
{
    return 0;
}

} // namespace detail

inline zlib_filefunc64_def Io(Block* block)
{
    zlib_filefunc64_def io{};
    io.zopen64_file = detail::Open;
    io.zread_file = detail::Read;
    io.zwrite_file = detail::Write;
    io.ztell64_file = detail::Tell;
    io.zseek64_file = detail::Seek;
    io.zclose_file = detail::Close;
    io.zerror_file = detail::Error;
    io.opaque = block;
    return io;
}

} // namespace zipmemory
