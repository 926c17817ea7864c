// The address check of the web views.
#include "framework/shell/PageAddress.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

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
