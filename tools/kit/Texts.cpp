// Text helpers of the kit builder.
#include "tools/kit/Texts.h"

#include <iconv.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kvkit {

namespace {

// Text of nothing but white space gives an empty string, as a then meets b. The casts matter
// because isspace is undefined for negative values, which bytes of UTF-8 can be where char is
// signed.
std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Accepts both line endings: getline removes the \n and this removes a \r before it. A
        // final newline adds no empty line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

bool IsSection(const std::string& line, std::string& name)
{
    const std::string t = Trim(line);
    // The length test comes first because front and back need a character to look at. "[]" passes
    // with an empty name, and name is left alone on false.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    name = t.substr(1, t.size() - 2);
    return true;
}

bool IsKey(const std::string& line, const std::string& key, std::string* value = nullptr)
{
    const std::string t = Trim(line);
    const size_t eq = t.find('=');
    // Splits at the first '=', so "a = b=c" has the key "a" and the value "b=c". Keys are compared
    // with case, and a line starting with ';' is a comment.
    if (eq == std::string::npos || t[0] == ';' || Trim(t.substr(0, eq)) != key) return false;
    if (value) *value = Trim(t.substr(eq + 1));
    return true;
}

// Ends each line with \r\n, the last included, so an edited ini comes out with uniform line
// endings whatever it had before.
std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

} // namespace

bool Utf8ToGbk(const std::string& utf8, std::string& out)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // GBK needs at most two bytes per character and UTF-8 at least one, so twice the input is
    // enough. Three UTF-8 bytes of one Chinese character get a buffer of 22 and end as 2 bytes.
    std::string result(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = &result[0];
    size_t outLeft = result.size();
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    // Closed before the result is tested, so the failing path releases the descriptor too.
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || inLeft != 0) return false;
    result.resize(result.size() - outLeft);
    // Assigned last, so out keeps its old content when the conversion fails.
    out = std::move(result);
    return true;
}

std::string ReadFile(const std::string& path, bool* ok)
{
    std::ifstream in(path, std::ios::binary);
    // An empty file and one that cannot be opened both give an empty string; ok tells them apart.
    if (ok) *ok = static_cast<bool>(in);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::vector<std::string>> ReadTable(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Lines(text)) {
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        std::vector<std::string> cells;
        std::string cell;
        for (char c : line) {
            if (c == '\t') {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
        // The last cell has no tab behind it, so it is added here. "a<tab><tab>b" gives three
        // cells, the middle one empty; spaces within cells are kept.
        cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

std::string SetIniValue(const std::string& ini, const std::string& section, const std::string& key,
                        const std::string& value)
{
    std::vector<std::string> lines = Lines(ini);
    const std::string entry = key + "=" + value;
    std::string current;
    int sectionEnd = -1;  // the line after the section's last key
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (IsSection(lines[i], name)) {
            current = name;
            // Counting the heading itself lets a section without keys take its first one directly
            // below.
            if (current == section) sectionEnd = static_cast<int>(i) + 1;
            continue;
        }
        if (current != section) continue;
        if (IsKey(lines[i], key)) {
            lines[i] = entry;
            return Join(lines);
        }
        // Blank lines do not move the end, so a new key goes before the gap that separates this
        // section from the next.
        if (!Trim(lines[i]).empty()) sectionEnd = static_cast<int>(i) + 1;
    }
    if (sectionEnd < 0) {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    } else {
        lines.insert(lines.begin() + sectionEnd, entry);
    }
    return Join(lines);
}

// Returns the first match; an absent key and an empty value both give an empty string.
std::string GetIniValue(const std::string& ini, const std::string& section, const std::string& key)
{
    std::string current;
    for (const std::string& line : Lines(ini)) {
        std::string name, value;
        if (IsSection(line, name)) current = name;
        else if (current == section && IsKey(line, key, &value)) return value;
    }
    return std::string();
}

std::string AddMissingIniValues(const std::string& ini, const std::string& defaults)
{
    std::string out = ini;
    std::string current;
    for (const std::string& line : Lines(defaults)) {
        std::string name;
        if (IsSection(line, name)) {
            current = name;
            continue;
        }
        const std::string t = Trim(line);
        const size_t eq = t.find('=');
        if (current.empty() || eq == std::string::npos || t[0] == ';') continue;
        const std::string key = Trim(t.substr(0, eq));
        bool present = false;
        std::string section;
        // Reads the growing result and not the original ini, so a key listed twice in defaults is
        // added once, with its first value. A key present with an empty value counts as present
        // and is kept.
        for (const std::string& l : Lines(out)) {
            std::string n;
            if (IsSection(l, n)) section = n;
            else if (section == current && IsKey(l, key)) present = true;
        }
        if (!present) out = SetIniValue(out, current, key, Trim(t.substr(eq + 1)));
    }
    return out;
}

// Accepts exactly 18 letters; a digit, a space or another length fails.
bool IsPackPassword(const std::string& text)
{
    if (text.size() != 18) return false;
    for (char c : text) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

} // namespace kvkit
