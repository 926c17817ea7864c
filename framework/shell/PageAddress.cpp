// The address check of the web views and the split of a refused address.
#include "framework/shell/PageAddress.h"

#include <cctype>
#include <cstring>

#include "engine/core/Log.h"
#include "framework/shell/TextCut.h"

bool CheckPageAddress(const char* url)
{
    if (!url)
        return false;
    if (std::strcmp(url, "about:blank") == 0)
        return true;
    const char* colon = std::strchr(url, ':');
    std::string scheme = colon ? std::string(url, static_cast<std::size_t>(colon - url)) : std::string();
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "http" || scheme == "https")
        return true;
    LogPrintf(LOG_INFO, "Web view: address refused, scheme \"%.32s\"", scheme.c_str());
    return false;
}

PageAddressParts SplitPageAddress(const char* url)
{
    PageAddressParts parts;
    if (!url)
        return parts;
    const char* colon = std::strchr(url, ':');
    const std::size_t schemeEnd = colon ? static_cast<std::size_t>(colon - url) : std::strlen(url);
    // Whole characters within each field: a lead byte left alone before
    // the colon or the white space is half a character and is not shown.
    parts.scheme.assign(url, WholeCharacterLength(url, schemeEnd < PageAddressParts::kSchemeBytes
                                                           ? schemeEnd
                                                           : PageAddressParts::kSchemeBytes));
    if (colon) {
        const char* rest = colon + 1;
        std::size_t restEnd = 0;
        // White space as the C locale has it, whatever locale is set.
        while (rest[restEnd] && !std::strchr(" \t\n\v\f\r", rest[restEnd]))
            ++restEnd;
        parts.rest.assign(rest, WholeCharacterLength(rest, restEnd < PageAddressParts::kRestBytes
                                                               ? restEnd
                                                               : PageAddressParts::kRestBytes));
    }
    return parts;
}
