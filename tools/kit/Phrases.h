// The kit's quick phrases: the resource name of each phrase's sound and the
// phrase file "Game\Emote.xml" written from the table of assets/phrases.txt.
#pragma once

#include <string>
#include <vector>

namespace kvkit {

// The resource name (without namespace) of phrase n (from 1) of a table:
// qp_<d|m><m|w>_<n>.
std::string PhraseSoundName(const std::string& group, const std::string& who, int n);

// The phrase file from rows {group, speaker, text}: an XML declaration, then
// "dialect" and "mandarin" as top-level elements (the file has no root),
// each with "man" and "woman", each with one "words" element per row of
// that group and speaker, in order, whose sound is game.<PhraseSoundName>.
// The texts are written with markup characters escaped (the caller converts
// them to GBK).
std::string EmoteXml(const std::vector<std::vector<std::string>>& phrases);

} // namespace kvkit
