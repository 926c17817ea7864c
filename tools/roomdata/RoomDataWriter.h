// RoomDataWriter: writes the room's data files as the client reads them:
// the props list ("Props.zip", an XML text: a root holding "propslist"
// and "propses" elements of "props" elements) and the word list of the
// chat filter ("keywords.txt", one word a line). Texts are bytes in the
// system code page (GBK) and are written as they are.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kvtools {

// One "props" element: its attributes in the order given (an attribute
// left out is missing from the element).
using PropsElement = std::vector<std::pair<std::string, std::string>>;

struct PropsListFile
{
    std::string rootName = "props";
    // Each inner list is one "propslist" (or "propses") element.
    std::vector<std::vector<PropsElement>> lists;
    std::vector<std::vector<PropsElement>> sets;
};

// A "propslist" element's props: id, name, propsid, pricetype, price,
// awardsr and awarddou in that order.
PropsElement PropsListProps(const std::string& id, const std::string& name, const std::string& propsId,
                        const std::string& price = "10");
// A "propses" element's props: id, name, propsid, pricetype, price and
// awardsr.
PropsElement PropSetProps(const std::string& id, const std::string& name, const std::string& propsId);

// The document with a GBK declaration.
std::string WritePropsList(const PropsListFile& file);

// The words, each followed by lineEnd.
std::string WriteWordList(const std::vector<std::string>& words, const std::string& lineEnd = "\r\n");

} // namespace kvtools
