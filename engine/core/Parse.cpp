// ParseIntPair / ParseIntQuad: comma-separated integers with atol rules.
#include "engine/core/Parse.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMaxPart = 31;

// Reads up to count parts from text into out; the first part is taken as it
// stands, later ones after the comma with their leading blanks skipped.
void ParseParts(const char* text, int* out, int count)
{
    for (int i = 0; i < count; ++i) out[i] = 0;
    if (!text) return;
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            const char* comma = std::strchr(p, ',');
            if (!comma) return;
            p = comma + 1;
            while (*p == ' ' || *p == '\t') ++p;
        }
        size_t len = std::strcspn(p, ",");
        if (len > kMaxPart) len = kMaxPart;
        char part[kMaxPart + 1];
        std::memcpy(part, p, len);
        part[len] = '\0';
        out[i] = ReadInt32(part);
    }
}

} // namespace

int ReadInt32(const char* text)
{
    if (!text) return 0;
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

IntPair ParseIntPair(const char* text)
{
    int v[2];
    ParseParts(text, v, 2);
    return {v[0], v[1]};
}

IntQuad ParseIntQuad(const char* text)
{
    int v[4];
    ParseParts(text, v, 4);
    return {v[0], v[1], v[2], v[3]};
}
