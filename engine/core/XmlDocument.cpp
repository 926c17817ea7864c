// XmlDocument: IXmlDocument over RapidXML.
//
// RapidXML hands out node pointers; on a 64-bit build they do not fit the
// engine's int handles, so the document keeps a table of the nodes it has
// handed out and a handle is an index into it (plus one).
#include "engine/core/XmlDocument.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/FileUtil.h"
#include "engine/core/Parse.h"
#include "engine/core/XmlDepth.h"

namespace {

using Node = rapidxml::xml_node<char>;

// A null name is RapidXML's wildcard and must not be measured.
size_t NameLength(const char* name)
{
    return name ? std::strlen(name) : 0;
}

// The parser works in place: node names and values point into m_text, so strings handed out stay
// valid only until the next load, Clear or Release.
class XmlDocument final : public IXmlDocument {
public:
    void Release() override { delete this; }

    void Clear() override
    {
        ForgetParse();
        m_lastError.clear();
    }

    int LoadFile(const char* path, int mode) override
    {
        if (mode < 0 || mode > 1) return 0;
        std::string data;
        if (!path || !ReadWholeFile(path, data)) {
            // Drops the previous document as well, and comes first because it also erases
            // m_lastError.
            Clear();
            m_lastError = "cannot open file ";
            m_lastError += path ? path : "";
            return 0;
        }
        return LoadMemory(data.data(), static_cast<unsigned>(data.size()), mode);
    }

    int LoadMemory(const char* data, unsigned length, int mode) override
    {
        // A bad mode leaves the current document and its handles untouched; past this check the
        // old document is gone even when loading fails.
        if (mode < 0 || mode > 1) return 0;
        Clear();
        if (!data && length) return 0;
        m_text.assign(data ? data : "", length);
        m_text.push_back('\0');
        // RapidXML parses recursively: a document nested deep enough would
        // run the stack out.
        if (CheckXmlNesting(m_text.data()) == XmlNesting::TooDeep) {
            ForgetParse();
            m_lastError = "document nested too deeply";
            return 0;
        }
        try {
            m_doc.parse<rapidxml::parse_default>(m_text.data());
        } catch (const rapidxml::parse_error& e) {
            ForgetParse();
            m_lastError = e.what();
            return 0;
        } catch (const std::bad_alloc&) {
            ForgetParse();
            m_lastError = "out of memory";
            return 0;
        }
        return 1;
    }

    int FirstRoot(const char* name, int caseSensitive) override
    {
        return Register(m_doc.first_node(name, NameLength(name), caseSensitive != 0));
    }

    int FirstChild(int parent, const char* name, int caseSensitive) override
    {
        // A handle that does not resolve, such as 0, searches the top level instead, as FirstRoot
        // does. A null name matches text nodes too, so the first child may be text rather than an
        // element.
        Node* p = Lookup(parent);
        const Node* from = p ? p : &m_doc;
        return Register(from->first_node(name, NameLength(name), caseSensitive != 0));
    }

    int NextSibling(int node, const char* name, int caseSensitive) override
    {
        Node* n = Lookup(node);
        if (!n) return 0;
        return Register(n->next_sibling(name, NameLength(name), caseSensitive != 0));
    }

    int Parent(int node) override
    {
        Node* n = Lookup(node);
        if (!n) return 0;
        Node* p = n->parent();
        // The document node gets no handle, so a top-level element answers 0, just like an unknown
        // handle.
        if (!p || p == &m_doc || p->type() == rapidxml::node_document) return 0;
        return Register(p);
    }

    const char* GetName(int node) override
    {
        Node* n = Lookup(node);
        return n ? n->name() : nullptr;
    }

    // An element's value is its first run of text: with x, a child and then y inside, the answer
    // is x. Without text it is an empty string; null means the handle did not resolve.
    const char* GetText(int node) override
    {
        Node* n = Lookup(node);
        return n ? n->value() : nullptr;
    }

    const char* GetAttribute(int node, const char* name, const char* def, int caseSensitive) override
    {
        auto* a = FindAttribute(node, name, caseSensitive);
        return a ? a->value() : def;
    }

    float GetFloatAttribute(int node, const char* name, float def, int caseSensitive) override
    {
        auto* a = FindAttribute(node, name, caseSensitive);
        return a ? static_cast<float>(std::atof(a->value())) : def;
    }

    int GetIntAttribute(int node, const char* name, int def, int caseSensitive) override
    {
        auto* a = FindAttribute(node, name, caseSensitive);
        // Saturates: 99999999999 reads as 2147483647, and abc as 0 rather than def.
        return a ? ReadInt32(a->value()) : def;
    }

    int CountChildren(int parent, const char* name, int caseSensitive) override
    {
        bool cs = caseSensitive != 0;
        size_t len = NameLength(name);
        const Node* p = Lookup(parent);
        // Without a resolving parent the first top-level node of the same name stands in for it:
        // counting item from 0 gives 2 for a root item holding two item children, but 0 when the
        // root is list.
        if (!p) p = m_doc.first_node(name, len, cs);
        if (!p) return 0;
        int count = 0;
        for (Node* c = p->first_node(name, len, cs); c; c = c->next_sibling(name, len, cs)) {
            // A null name also matches text and CDATA nodes, which are not counted.
            if (c->type() == rapidxml::node_element) ++count;
        }
        return count;
    }

    const char* GetLastError() override { return m_lastError.c_str(); }

private:
    // Handles keep counting up across parses, so a handle from an earlier
    // parse never names a node of the current one.
    void ForgetParse()
    {
        m_doc.clear();
        m_text.clear();
        // Must run before m_nodes is emptied, since its size is the step: with handles 1 to 3
        // given out, the next parse starts at 4 and Lookup rejects 2 as too low.
        m_firstHandle += static_cast<int>(m_nodes.size());
        if (m_firstHandle > INT32_MAX / 2) m_firstHandle = 1;
        m_nodes.clear();
        // A new parse may reuse an old node's address, and a leftover entry would then give that
        // node a stale handle.
        m_handles.clear();
    }

    int Register(Node* n)
    {
        if (!n) return 0;
        // One node keeps one handle within a parse, so repeated searches do not grow the table.
        auto it = m_handles.find(n);
        if (it != m_handles.end()) return it->second;
        // Keeps the handle below INT32_MAX, and with it the sum in ForgetParse within int.
        if (m_nodes.size() >= static_cast<size_t>(INT32_MAX - m_firstHandle)) return 0;
        int handle = m_firstHandle + static_cast<int>(m_nodes.size());
        m_nodes.push_back(n);
        m_handles.emplace(n, handle);
        return handle;
    }

    Node* Lookup(int handle) const
    {
        // m_firstHandle is at least 1, so 0 and negative handles end here.
        if (handle < m_firstHandle) return nullptr;
        size_t index = static_cast<size_t>(handle - m_firstHandle);
        return index < m_nodes.size() ? m_nodes[index] : nullptr;
    }

    rapidxml::xml_attribute<char>* FindAttribute(int node, const char* name, int caseSensitive) const
    {
        Node* n = Lookup(node);
        if (!n) return nullptr;
        return n->first_attribute(name, NameLength(name), caseSensitive != 0);
    }

    std::string m_lastError;
    std::string m_text;
    rapidxml::xml_document<char> m_doc;
    int m_firstHandle = 1;
    std::vector<Node*> m_nodes;
    std::unordered_map<const Node*, int> m_handles;
};

} // namespace

IXmlDocument* CreateXmlDocument()
{
    return new (std::nothrow) XmlDocument();
}
