// The kit's quick phrases.
#include "tools/kit/Phrases.h"

namespace kvkit {

namespace {

// A text as an attribute value in double quotes.
std::string Attribute(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

} // namespace

std::string PhraseSoundName(const std::string& group, const std::string& who, int n)
{
    return std::string("qp_") + (group == "dialect" ? "d" : "m") + (who == "man" ? "m" : "w") + "_" +
           std::to_string(n);
}

std::string EmoteXml(const std::vector<std::vector<std::string>>& phrases)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n";
    for (const char* group : {"dialect", "mandarin"}) {
        out += std::string("<") + group + ">\n";
        for (const char* who : {"man", "woman"}) {
            out += std::string("  <") + who + ">\n";
            int n = 0;
            for (const auto& row : phrases) {
                if (row.size() < 3 || row[0] != group || row[1] != who) continue;
                ++n;
                out += "    <words say=\"" + Attribute(row[2]) + "\" ogg_res=\"game." + PhraseSoundName(group, who, n) +
                       "\" ani_res=\"\"/>\n";
            }
            out += std::string("  </") + who + ">\n";
        }
        out += std::string("</") + group + ">\n";
    }
    return out;
}

} // namespace kvkit
