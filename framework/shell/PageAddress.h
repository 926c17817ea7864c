// Which addresses a web view of the framework may show, and how a refused
// one is shown. The layout file and the server name the pages of the HTML
// views: only web pages (http and https) and the blank page are opened; any
// other scheme (a file, a program's protocol, script) is refused and logged
// by its scheme. The chat page opens nothing and shows the address it
// refused in two parts.
#pragma once

#include <cstddef>
#include <string>

// True for an http or https address (the scheme without regard to case)
// and for exactly "about:blank"; false, logged, for every other.
bool CheckPageAddress(const char* url);

// A navigated address as the chat page shows it when it refuses it.
struct PageAddressParts {
    static constexpr std::size_t kSchemeBytes = 31;
    static constexpr std::size_t kRestBytes = 255;
    // The text before the first colon (all of it without a colon).
    std::string scheme;
    // The text after that colon up to the first white space; empty without
    // a colon.
    std::string rest;
};

// The parts of url (up to its first zero byte; null is empty), each cut
// between characters to its bytes at most, so a long part never ends in
// the lead byte of a double-byte character.
PageAddressParts SplitPageAddress(const char* url);
