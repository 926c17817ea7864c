// Name checks of the resource manager: the two identifier patterns are
// checked by hand, which is what the regular expressions of the original
// amount to.
#include "engine/resource/ResourceName.h"

#include <cstring>

namespace {

bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// Length of the identifier at text, 0 when none starts there.
std::size_t IdentifierLength(const char* text) {
    if (!IsIdentStart(text[0]))
        return 0;
    std::size_t n = 1;
    while (IsIdentChar(text[n]))
        ++n;
    return n;
}

}  // namespace

const char* ResourceKindName(int kind) {
    static const char* const names[kResourceKindCount] = {"unknown", "texture", "animation", "effect",
                                                          "stream"};
    return IsResourceKind(kind) ? names[kind] : "invalid";
}

const char* ResourceKindLabel(int kind) {
    static const char* const labels[kResourceKindCount] = {"用户", "纹理", "动画", "音效", "音频"};
    return IsResourceKind(kind) ? labels[kind] : "未知";
}

bool IsIdentifier(const char* text) {
    if (!text)
        return false;
    const std::size_t n = IdentifierLength(text);
    return n > 0 && text[n] == '\0';
}

bool IsQualifiedName(const char* text) {
    if (!text)
        return false;
    const std::size_t first = IdentifierLength(text);
    if (first == 0 || text[first] != '.')
        return false;
    return IsIdentifier(text + first + 1);
}

int QualifyResourceName(char* out, const char* name) {
    out[0] = '\0';
    if (!name || !name[0])
        return 0;
    const std::size_t length = std::strlen(name);
    if (IsQualifiedName(name)) {
        if (length > kMaxQualifiedName)
            return 0;
        std::memcpy(out, name, length + 1);
        return 1;
    }
    // "_GLOBAL" + "." + name, joined by hand: lookups of bare names run
    // every frame.
    static const char kGlobal[] = "_GLOBAL.";
    constexpr std::size_t prefix = sizeof kGlobal - 1;
    if (prefix + length > kMaxQualifiedName)
        return 0;
    std::memcpy(out, kGlobal, prefix);
    std::memcpy(out + prefix, name, length + 1);
    return 1;
}
