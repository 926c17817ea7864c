// LayoutWriter: writes layout files in the form "FrameworkConfig.xml" is
// read in: a root element holding the layout groups, each a tree of "GUI"
// elements with their attributes in the order given. Values are bytes in
// the system code page (GBK) and are written as they are, with the five
// XML special characters escaped. Tests, the fuzz seeds and the resource
// kit write their layouts with it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kvtools {

struct LayoutElement
{
    std::string name = "GUI";
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<LayoutElement> children;

    // Appends an attribute (a name may be given twice, as a file may).
    LayoutElement& Set(const std::string& attribute, const std::string& value)
    {
        attributes.emplace_back(attribute, value);
        return *this;
    }
    LayoutElement& Add(LayoutElement child)
    {
        children.push_back(std::move(child));
        return *this;
    }
};

// A value with the five XML special characters escaped, as the writer
// writes attribute values.
std::string XmlEscaped(const std::string& value);

// A "GUI" element of a type, with its id when id is not empty.
LayoutElement LayoutNode(const std::string& type, const std::string& id = "");

// The whole document: a GBK declaration, then root and its subtree,
// children indented by two blanks a level.
std::string WriteLayout(const LayoutElement& root);

// The document written to a Linux path; false when it cannot be written.
bool WriteLayoutFile(const std::string& path, const LayoutElement& root);

} // namespace kvtools
