// The page addresses of the web views: which are opened, and the two parts
// the chat page shows of one it refuses.
#include <gtest/gtest.h>

#include <string>

#include "framework/shell/PageAddress.h"

namespace {

// Two tables drive these checks of how a page address is split and which addresses may be opened.
// In the first, each url goes through SplitPageAddress and both parts are compared with the row,
// whose name labels a failure. The second holds the yes or no answer of CheckPageAddress. The rows
// are independent of each other, so a new case is one more row.
struct SplitCase {
    const char* name;
    std::string url;
    std::string scheme;
    std::string rest;
};

} // namespace

TEST(PageAddress, a_refused_address_splits_at_its_first_colon_and_its_first_white_space)
{
    // Longer than the 255 bytes a rest may have, so the same string serves the plain cut and,
    // shortened to 254, the cut inside a character. The double-byte rows count two bytes for each
    // character: 29 + 2 = 31 still fits a scheme, 30 + 2 = 32 does not, and the whole character
    // goes.
    const std::string b300(300, 'b');
    const SplitCase cases[] = {
        {"scheme and rest", "mailto:a", "mailto", "a"},
        {"only the first colon splits", "http://h:80/p?q", "http", "//h:80/p?q"},
        {"no colon: all scheme", "ad.html", "ad.html", ""},
        {"empty", "", "", ""},
        {"empty scheme", ":x", "", "x"},
        {"empty rest", "res:", "res", ""},
        {"a blank ends the rest", "x:a b", "x", "a"},
        {"a tab ends the rest", "x:a\tb", "x", "a"},
        {"a line feed ends the rest", "x:a\nb", "x", "a"},
        {"a form feed ends the rest", "x:a\fb", "x", "a"},
        {"white space right after the colon", "x: a", "x", ""},
        {"white space in the scheme stays", "a b:c", "a b", "c"},
        {"escapes are not decoded", "%6A%61:%20x", "%6A%61", "%20x"},
        {"script", "javascript:alert(1)", "javascript", "alert(1)"},
        {"double-byte text", "中文:页面", "中文", "页面"},
        {"a long scheme is cut to 31 bytes", std::string(40, 'a') + ":r", std::string(31, 'a'), "r"},
        {"a scheme of 31 bytes is whole", std::string(31, 'a') + ":r", std::string(31, 'a'), "r"},
        {"a character ending at byte 31 is kept", std::string(29, 'a') + "中:r", std::string(29, 'a') + "中", "r"},
        {"a character across byte 31 is dropped", std::string(30, 'a') + "中:r", std::string(30, 'a'), "r"},
        {"a long rest is cut to 255 bytes", "x:" + b300, "x", b300.substr(0, 255)},
        {"a character across byte 255 is dropped", "x:" + b300.substr(0, 254) + "中", "x", b300.substr(0, 254)},
        {"a lone lead byte before the colon is dropped", "\x81:x", "", "x"},
        {"a lone lead byte before a blank is dropped", "x:y\x81 z", "x", "y"},
    };
    for (const SplitCase& c : cases) {
        const PageAddressParts parts = SplitPageAddress(c.url.c_str());
        EXPECT_EQ(parts.scheme, c.scheme) << c.name;
        EXPECT_EQ(parts.rest, c.rest) << c.name;
    }
    // A null address gives two empty parts, the same as an empty one.
    const PageAddressParts none = SplitPageAddress(nullptr);
    EXPECT_EQ(none.scheme, "");
    EXPECT_EQ(none.rest, "");
}

TEST(PageAddress, only_web_pages_and_the_blank_page_are_opened)
{
    // The scheme is matched without regard to case and needs its colon, but nothing after it. The
    // blank page has to match exactly, in case and length.
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"http://a/", true},    {"HtTpS:x", true},     {"about:blank", true},  {"http:", true},
        {"http", false},        {"http//a", false},    {" http://a", false},   {"httpx://a", false},
        {"ABOUT:BLANK", false}, {"about:blank ", false}, {"file:///x", false}, {"app:42", false},
        {"", false},            {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckPageAddress(c.url), c.opened) << (c.url ? c.url : "(null)");
}
