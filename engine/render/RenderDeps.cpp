// The core and platform services of RenderDeps.h.
#include "engine/render/RenderDeps.h"

#include <cstdlib>
#include <string>

#include "platform/Files.h"

namespace {

// Windows paths inside, the Linux file at the boundary.
FILE* Open(const char* path, const char* mode)
{
    if (!path) return nullptr;
    std::string native = plat::ToNativePath(path);
    return native.empty() ? nullptr : std::fopen(native.c_str(), mode);
}

} // namespace

void RenderLogInfo(const char* text) { std::fprintf(stderr, "%s\n", text); }

// Finds the length by seeking to the end, then rewinds and reads everything in one call. The size
// is written only on success, so a null answer leaves the caller's variable as it was.
void* RenderLoadFile(const char* path, unsigned* size)
{
    if (!size) return nullptr;
    FILE* f = Open(path, "rb");
    if (!f) return nullptr;
    void* out = nullptr;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long n = std::ftell(f);
        if (n >= 0 && n < 0x7FFFFFFF && std::fseek(f, 0, SEEK_SET) == 0) {
            // The spare byte keeps the request above zero, so an empty file gives a non-null
            // buffer with size 0 and stays distinct from a failure.
            out = std::malloc(size_t(n) + 1);
            if (out && std::fread(out, 1, size_t(n), f) == size_t(n)) {
                *size = unsigned(n);
            } else {
                std::free(out);
                out = nullptr;
            }
        }
    }
    std::fclose(f);
    return out;
}

void RenderFreeFile(void* data) { std::free(data); }

FILE* RenderOpenForWrite(const char* path) { return Open(path, "wb"); }
