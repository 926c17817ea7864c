// The room's data files, through the layout writer's XML.
#include "tools/roomdata/RoomDataWriter.h"

#include "tools/layout/LayoutWriter.h"

namespace kvtools {

namespace {

// Builds a childless element; callers add children afterwards.
LayoutElement Element(const std::string& name, const PropsElement& attributes)
{
    LayoutElement e;
    e.name = name;
    e.attributes = attributes;
    return e;
}

} // namespace

PropsElement PropsListProps(const std::string& id, const std::string& name, const std::string& propsId,
                        const std::string& price)
{
    // The attribute order is the order in the file, so new attributes belong where the reader
    // expects them. The price comes from the caller; the other numbers are fixed.
    return {{"id", id},     {"name", name},       {"propsid", propsId}, {"pricetype", "1"},
            {"price", price}, {"awardsr", "1"}, {"awarddou", "0"}};
}

PropsElement PropSetProps(const std::string& id, const std::string& name, const std::string& propsId)
{
    // Here the price is fixed, and awarddou is left out rather than set to 0.
    return {{"id", id}, {"name", name}, {"propsid", propsId}, {"pricetype", "1"}, {"price", "90"}, {"awardsr", "10"}};
}

std::string WritePropsList(const PropsListFile& file)
{
    LayoutElement root;
    root.name = file.rootName;
    for (const auto& list : file.lists) {
        // The holder is filled before it is added to the root. An empty inner list still yields an
        // empty element.
        LayoutElement holder = Element("propslist", {});
        for (const PropsElement& props : list)
            holder.Add(Element("props", props));
        root.Add(holder);
    }
    // Sets follow after all the lists, whatever order the caller filled them in.
    for (const auto& list : file.sets) {
        LayoutElement holder = Element("propses", {});
        for (const PropsElement& props : list)
            holder.Add(Element("props", props));
        root.Add(holder);
    }
    return WriteLayout(root);
}

std::string WriteWordList(const std::vector<std::string>& words, const std::string& lineEnd)
{
    std::string out;
    // The last word gets a line end too, and no words give an empty text.
    for (const std::string& word : words)
        out += word + lineEnd;
    return out;
}

} // namespace kvtools
