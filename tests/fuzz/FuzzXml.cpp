// The XML object against hostile documents: load, then walk every node with
// its names, texts and attributes, as the resource lists and scripts do.
// Beside it the nesting check for TinyXML readers (the layout file): a
// document that it passes must parse in TinyXML without running the stack
// out.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/core/XmlDepth.h"
#include "engine/core/XmlDocument.h"

namespace {

void Walk(IXmlDocument* doc, int node, int depth)
{
    if (depth > 64)
        return;
    for (int child = doc->FirstChild(node, nullptr, 0); child; child = doc->NextSibling(child, nullptr, 0)) {
        (void)doc->GetName(child);
        (void)doc->GetText(child);
        (void)doc->GetAttribute(child, "name", "", 0);
        (void)doc->GetIntAttribute(child, "delay", 0, 0);
        (void)doc->GetFloatAttribute(child, "x", 0.0f, 0);
        (void)doc->CountChildren(child, nullptr, 0);
        (void)doc->Parent(child);
        Walk(doc, child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IXmlDocument* doc = CreateXmlDocument();
    if (!doc)
        return 0;
    for (int mode : {0, 1}) {
        if (doc->LoadMemory(reinterpret_cast<const char*>(data), static_cast<unsigned>(size), mode)) {
            for (int root = doc->FirstRoot(nullptr, 0); root; root = doc->NextSibling(root, nullptr, 0))
                Walk(doc, root, 0);
        } else {
            (void)doc->GetLastError();
        }
        doc->Clear();
    }
    doc->Release();

    std::string text(reinterpret_cast<const char*>(data), size);
    if (CheckXmlNesting(text.c_str()) == XmlNesting::Within) {
        TiXmlDocument tiny;
        tiny.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    }
    return 0;
}
