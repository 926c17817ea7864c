// Which addresses a web view of the framework may show. The layout file and
// the server name the pages of the HTML views: only web pages (http and
// https) and the blank page are opened; any other scheme (a file, a
// program's protocol, script) is refused and logged by its scheme.
#pragma once

// True for an http or https address (the scheme without regard to case)
// and for exactly "about:blank"; false, logged, for every other.
bool CheckPageAddress(const char* url);
