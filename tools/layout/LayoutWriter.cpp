// Layout files as text.
#include "tools/layout/LayoutWriter.h"

#include <cstdio>

namespace kvtools {

// Turns a tree of elements into indented XML text, in memory or in a file. LayoutNode builds the
// elements, WriteLayout puts the declaration before what Write makes of the tree, and
// WriteLayoutFile stores that text. Attribute values pass through the escaping here, while element
// and attribute names are written unescaped.
std::string XmlEscaped(const std::string& value)
{
    std::string out;
    for (char c : value) {
        // Working byte by byte is correct for GBK, because the second byte of a GBK character is
        // 0x40 or higher and the five special characters all lie below that.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    }
    return out;
}

namespace {

// Iterative, so a deeply nested test document writes as well as a flat one.
void Write(const LayoutElement& root, std::string& out)
{
    // An element whose end tag is still due, with the index of its next child.
    struct Open {
        const LayoutElement* element;
        size_t next;
    };
    std::vector<Open> stack;
    auto start = [&](const LayoutElement& e) {
        // The stack depth is the nesting level: 0 blanks for the root, 2 for its children.
        out.append(2 * stack.size(), ' ');
        out += "<" + e.name;
        for (const auto& [name, value] : e.attributes)
            out += " " + name + "=\"" + XmlEscaped(value) + "\"";
        if (e.children.empty()) {
            out += " />\n";
            return;
        }
        out += ">\n";
        stack.push_back({&e, 0});
    };
    start(root);
    while (!stack.empty()) {
        Open& top = stack.back();
        if (top.next < top.element->children.size()) {
            // The index is advanced before start pushes, since a push may move the stack and leave
            // top dangling.
            start(top.element->children[top.next++]);
            continue;
        }
        // Copied first, because top is gone after the pop.
        const std::string name = top.element->name;
        stack.pop_back();
        out.append(2 * stack.size(), ' ');
        out += "</" + name + ">\n";
    }
}

} // namespace

LayoutElement LayoutNode(const std::string& type, const std::string& id)
{
    LayoutElement e;
    e.Set("Type", type);
    if (!id.empty())
        e.Set("ID", id);
    return e;
}

std::string WriteLayout(const LayoutElement& root)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n";
    Write(root, out);
    return out;
}

bool WriteLayoutFile(const std::string& path, const LayoutElement& root)
{
    const std::string text = WriteLayout(root);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose runs even after a short write, and its result counts because buffered bytes may fail
    // only then.
    return std::fclose(f) == 0 && ok;
}

} // namespace kvtools
