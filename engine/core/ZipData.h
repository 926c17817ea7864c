// Raw deflate data of zip entries (no zlib header, window bits -15), for the
// entries the engine and the pack builder write and read themselves.
// Header-only so that the pack builder in tools/ shares it.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zipdata {

// Deflates size bytes with the given level (-1 the default), memory level 8
// and the default strategy. False when zlib fails.
inline bool RawDeflate(const void* data, size_t size, int level, std::string& out)
{
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&zs, static_cast<uLong>(size)) + 16);
    zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    size_t produced = out.size() - zs.avail_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return false;
    out.resize(produced);
    return true;
}

// Inflates exactly outSize bytes into out. False for damaged data, data that
// ends early or that holds more than outSize bytes.
inline bool RawInflate(const void* data, size_t size, void* out, size_t outSize)
{
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
    zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = static_cast<Bytef*>(out);
    zs.avail_out = static_cast<uInt>(outSize);
    int rc = inflate(&zs, Z_FINISH);
    bool ok = (rc == Z_STREAM_END && zs.avail_out == 0);
    if (!ok && outSize == 0 && rc == Z_BUF_ERROR) {
        // An empty entry: zlib needs no output room to see the end block.
        unsigned char probe;
        zs.next_out = &probe;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        ok = (rc == Z_STREAM_END && zs.avail_out == 1);
    }
    inflateEnd(&zs);
    return ok;
}

} // namespace zipdata
