// The inventory's reader.
#include "tools/kit/Inventory.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kvkit {

namespace {

// The choices of one brace: "3..5" gives 3, 4, 5; "a,b" gives a and b.
std::vector<std::string> BraceChoices(const std::string& inside)
{
    std::vector<std::string> out;
    const size_t dots = inside.find("..");
    // A comma takes precedence over dots, so "1..3,x" is a list of two words and not a range.
    if (dots != std::string::npos && inside.find(',') == std::string::npos) {
        char* end = nullptr;
        const long first = std::strtol(inside.c_str(), &end, 10);
        const long last = std::strtol(inside.c_str() + dots + 2, nullptr, 10);
        // The first number must end right at the dots, so "a..c" is no range and is kept as one
        // word. The same happens to "5..3", which runs backwards, and to spans of 10000 or more.
        if (end == inside.c_str() + dots && first <= last && last - first < 10000) {
            // Numbers are written afresh, so leading zeros are lost: "01..03" gives 1, 2, 3.
            for (long i = first; i <= last; ++i) out.push_back(std::to_string(i));
            return out;
        }
    }
    std::string word;
    for (char c : inside) {
        if (c == ',') {
            out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no comma after it and is added here, even when empty. The result thus has
    // at least one choice, without which ExpandName would drop the whole name.
    out.push_back(word);
    return out;
}

// Accepts the form "120x90" with both numbers above zero. On failure w and h may already have been
// changed, so the caller has to discard them.
bool ReadSize(const std::string& text, int& w, int& h)
{
    const size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    char* end = nullptr;
    w = static_cast<int>(std::strtol(text.c_str(), &end, 10));
    // The first number must stop exactly at the x, which refuses "12ax9".
    if (end != text.c_str() + x) return false;
    h = static_cast<int>(std::strtol(text.c_str() + x + 1, &end, 10));
    return *end == '\0' && w > 0 && h > 0;
}

// The whole word must be a number above zero: "12" passes, "0" and "12a" do not.
bool ReadCount(const std::string& text, int& n)
{
    char* end = nullptr;
    n = static_cast<int>(std::strtol(text.c_str(), &end, 10));
    return !text.empty() && *end == '\0' && n > 0;
}

} // namespace

std::vector<std::string> ExpandName(const std::string& pattern)
{
    const size_t open = pattern.find('{');
    // Without an opening brace, close becomes npos as well, so the next line's single test covers
    // both cases.
    const size_t close = open == std::string::npos ? open : pattern.find('}', open);
    if (close == std::string::npos) return {pattern};
    std::vector<std::string> out;
    const std::string head = pattern.substr(0, open);
    for (const std::string& choice : BraceChoices(pattern.substr(open + 1, close - open - 1))) {
        // The rest of the name is expanded by recursion, which ends when no complete brace is
        // left. The first brace changes slowest: "a{1..2}{x,y}" gives a1x, a1y, a2x, a2y.
        for (const std::string& rest : ExpandName(pattern.substr(close + 1))) out.push_back(head + choice + rest);
    }
    return out;
}

std::vector<InventoryItem> ParseInventory(const std::string& text, std::vector<std::string>& errors)
{
    std::vector<InventoryItem> items;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and remarks are skipped, so messages give the line's place in
        // the file.
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        // Splitting at white space also drops a carriage return at the line's end, which
        // LoadInventory's binary reading leaves in.
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;

        InventoryItem item;
        item.line = number;
        bool ok = true;
        std::vector<std::string> names;
        if (w[0] == "file" && w.size() == 2) {
            item.kind = ItemKind::File;
            names = ExpandName(w[1]);
        } else if (w[0] == "entry" && w.size() == 3) {
            item.kind = ItemKind::Entry;
            item.pack = w[1];
            names = ExpandName(w[2]);
        } else if (w[0] == "texture" && (w.size() == 2 || w.size() == 3)) {
            item.kind = ItemKind::Texture;
            names = ExpandName(w[1]);
            if (w.size() == 3) ok = ReadSize(w[2], item.width, item.height);
        } else if (w[0] == "animation" && (w.size() == 3 || w.size() == 4)) {
            item.kind = ItemKind::Animation;
            names = ExpandName(w[1]);
            // The size is optional; w[3] is read just when there is a fourth word.
            ok = ReadCount(w[2], item.frames) && (w.size() == 3 || ReadSize(w[3], item.width, item.height));
        } else if (w[0] == "effect" && w.size() == 2) {
            item.kind = ItemKind::Effect;
            names = ExpandName(w[1]);
        } else {
            ok = false;
        }
        if (!ok) {
            errors.push_back(std::string("line ") + std::to_string(number) + ": cannot read '" + line + "'");
            continue;
        }
        // One line can yield many items, which share its number, size and frame count.
        for (const std::string& name : names) {
            item.name = name;
            items.push_back(item);
        }
    }
    return items;
}

std::vector<InventoryItem> LoadInventory(const std::string& path, std::vector<std::string>& errors)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back("cannot read " + path);
        return {};
    }
    // The extra brackets around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseInventory(text, errors);
}

// Gives the same words that start the inventory's lines, so Kit::Check's messages read like the
// file.
const char* ItemKindName(ItemKind kind)
{
    switch (kind) {
    case ItemKind::File: return "file";
    case ItemKind::Entry: return "entry";
    case ItemKind::Texture: return "texture";
    case ItemKind::Animation: return "animation";
    case ItemKind::Effect: return "effect";
    }
    return "?";
}

} // namespace kvkit
