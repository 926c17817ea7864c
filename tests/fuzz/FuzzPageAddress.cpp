// Navigated addresses of any bytes: the check that lets a web view open
// only web pages and the blank page, the two parts the chat page shows of
// an address it refuses, and the number of an "app:" link. Each part must
// lie within the address, within its field and its size, and end between
// characters; the check must never let through an address that is not an
// http or https one or the blank page.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/shell/PageAddress.h"
#include "framework/social/WebBrowserHost.h"
#include "platform/Text.h"

namespace {

bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// part is the longest prefix of whole characters of the field of fieldBytes
// at start that fits limit bytes; characters as the platform steps through
// the address (a lead byte takes the byte after it, even a colon).
void WholePrefix(const std::string& part, const char* start, std::size_t fieldBytes, std::size_t limit)
{
    if (part.size() > limit || part.size() > fieldBytes) __builtin_trap();
    if (std::memcmp(part.data(), start, part.size()) != 0) __builtin_trap();
    const char* p = start;
    while (static_cast<std::size_t>(p - start) < part.size()) p = plat::CharNextA(p);
    if (static_cast<std::size_t>(p - start) != part.size()) __builtin_trap(); // half a character
    if (static_cast<std::size_t>(p - start) < fieldBytes) {
        const auto next = static_cast<std::size_t>(plat::CharNextA(p) - start);
        if (next <= limit && next <= fieldBytes) __builtin_trap(); // one more whole character fitted
    }
}

void CheckSplit(const std::string& url)
{
    const PageAddressParts parts = SplitPageAddress(url.c_str());
    const std::size_t colon = url.find(':');
    WholePrefix(parts.scheme, url.c_str(), colon == std::string::npos ? url.size() : colon,
                PageAddressParts::kSchemeBytes);
    if (parts.scheme.find(':') != std::string::npos) __builtin_trap();
    if (colon == std::string::npos) {
        if (!parts.rest.empty()) __builtin_trap();
        return;
    }
    std::size_t end = colon + 1;
    while (end < url.size() && !IsWhiteSpace(url[end])) ++end;
    WholePrefix(parts.rest, url.c_str() + colon + 1, end - colon - 1, PageAddressParts::kRestBytes);
}

void CheckOpened(const std::string& url)
{
    const bool opened = CheckPageAddress(url.c_str());
    const bool web = StartsWithNoCase(url, "http:") || StartsWithNoCase(url, "https:");
    if (opened != (web || url == "about:blank")) __builtin_trap();
    if (opened && url != "about:blank") {
        // What the chat page would show of it names the same scheme.
        const std::string scheme = SplitPageAddress(url.c_str()).scheme;
        if (!StartsWithNoCase(scheme, "http") || scheme.size() > 5) __builtin_trap();
    }
}

// The whole input, zero bytes and all, as the browser hands a link over.
void CheckAppLink(const std::string& url)
{
    plat::WPARAM number = 12345;
    const bool link = ParseAppLink(url, &number);
    if (link != StartsWithNoCase(url, "app:")) __builtin_trap();
    if (!link) {
        if (number != 12345) __builtin_trap();
        return;
    }
    std::size_t at = 4;
    while (at < url.size() && (url[at] == ' ' || url[at] == '\t')) ++at;
    plat::WPARAM expected = 0;
    for (; at < url.size() && url[at] >= '0' && url[at] <= '9'; ++at)
        expected = expected * 10u + static_cast<plat::WPARAM>(url[at] - '0');
    if (number != expected) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The views take a C string: the address ends at its first zero byte.
    const std::string url(bytes.c_str());
    CheckSplit(url);
    CheckOpened(url);
    CheckAppLink(bytes);
    return 0;
}
