// The kit's quick phrases.
#include "tools/kit/Phrases.h"

#include "tools/layout/LayoutWriter.h"

namespace kvkit {

// Any group but "dialect" gives m and any speaker but "man" gives w, without an error:
// ("mandarin", "woman", 3) becomes qp_mw_3.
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
                // The size is tested first because the fields are read next. Skipped rows don't
                // advance n, so the numbers of a group and speaker have no gaps; inserting a row
                // renumbers the sounds of those after it.
                if (row.size() < 3 || row[0] != group || row[1] != who) continue;
                ++n;
                out += "    <words say=\"" + kvtools::XmlEscaped(row[2]) + "\" ogg_res=\"game." + PhraseSoundName(group, who, n) +
                       "\" ani_res=\"\"/>\n";
            }
            out += std::string("  </") + who + ">\n";
        }
        out += std::string("</") + group + ">\n";
    }
    return out;
}

} // namespace kvkit
