// CheckXmlNesting: RapidXML's grammar (default flags) walked with a loop
// and a depth counter in place of its recursion.
//
// Each step below names the RapidXML rule it follows. Where RapidXML stops
// with an error the walk stops too (nothing after it is parsed); where
// TinyXML's grammar differs, so that it could see elements that RapidXML
// does not or miss a closing tag that RapidXML sees, the document is marked
// Ambiguous.
#include "engine/core/XmlDepth.h"

#include <cstring>

namespace {

using Byte = unsigned char;

// RapidXML's whitespace: space, tab, line feed, carriage return.
bool IsSpace(Byte c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// RapidXML's element names end at whitespace, '/', '>', '?' and the end.
bool IsNodeNameChar(Byte c) { return c != 0 && !IsSpace(c) && c != '/' && c != '>' && c != '?'; }

// RapidXML's attribute names also end at '!', '<' and '='.
bool IsAttributeNameChar(Byte c)
{
    return IsNodeNameChar(c) && c != '!' && c != '<' && c != '=';
}

// The names TinyXML reads: a letter, '_' or a byte from 127 on, then
// letters, digits, '_', '-', '.', ':' or bytes from 127 on.
bool IsPlainName(const Byte* begin, const Byte* end)
{
    auto letter = [](Byte c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 127; };
    if (begin == end || !letter(*begin)) return false;
    for (const Byte* p = begin + 1; p != end; ++p) {
        if (!letter(*p) && !(*p >= '0' && *p <= '9') && *p != '-' && *p != '.' && *p != ':') return false;
    }
    return true;
}

bool StartsWith(const Byte* p, const char* text) { return std::strncmp(reinterpret_cast<const char*>(p), text, std::strlen(text)) == 0; }

// ASCII letters compared without regard to case; text is lower case.
bool StartsWithNoCase(const Byte* p, const char* text)
{
    for (; *text; ++p, ++text) {
        Byte c = *p >= 'A' && *p <= 'Z' ? static_cast<Byte>(*p - 'A' + 'a') : *p;
        if (c != static_cast<Byte>(*text)) return false;
    }
    return true;
}

// Just past the first occurrence of end at or after p, or null.
const Byte* After(const Byte* p, const char* end)
{
    const char* found = std::strstr(reinterpret_cast<const char*>(p), end);
    return found ? reinterpret_cast<const Byte*>(found) + std::strlen(end) : nullptr;
}

class Walk {
public:
    Walk(const char* text, int maxDepth) : m_p(reinterpret_cast<const Byte*>(text)), m_max(maxDepth) {}

    XmlNesting Run()
    {
        if (m_p[0] == 0xEF && m_p[1] == 0xBB && m_p[2] == 0xBF) m_p += 3; // parse_bom
        while (!m_stopped) {
            while (IsSpace(*m_p)) ++m_p;
            if (m_depth == 0) {
                // parse(): a node, the end, or "expected <".
                if (*m_p == 0) break;
                if (*m_p != '<') {
                    Stop();
                    break;
                }
                ++m_p;
                Node();
            } else {
                Contents();
            }
            if (m_tooDeep) return XmlNesting::TooDeep;
        }
        return m_ambiguous ? XmlNesting::Ambiguous : XmlNesting::Within;
    }

private:
    // RapidXML throws here: nothing further is parsed. TinyXML may read on.
    void Stop()
    {
        m_stopped = true;
        m_ambiguous = true;
    }

    // One step of parse_node_contents at the current depth.
    void Contents()
    {
        if (*m_p == 0) return Stop(); // "unexpected end of data"
        if (*m_p != '<') {
            // Data runs to the next '<' (character references never pass one).
            while (*m_p && *m_p != '<') ++m_p;
            return;
        }
        if (m_p[1] == '/') {
            m_p += 2;
            while (IsNodeNameChar(*m_p)) ++m_p;
            while (IsSpace(*m_p)) ++m_p;
            if (*m_p != '>') return Stop(); // "expected >"
            ++m_p;
            --m_depth;
            return;
        }
        ++m_p;
        Node();
    }

    // parse_node, with m_p just past '<'.
    void Node()
    {
        if (*m_p == '?') return Instruction();
        if (*m_p == '!') return Declaration();
        Element();
    }

    // parse_xml_declaration and parse_pi: both run to "?>". TinyXML ends
    // these nodes at the first '>', except inside the quoted values of a
    // declaration.
    void Instruction()
    {
        const Byte* body = m_p + 1;
        const Byte* after = After(body, "?>");
        if (!after) return Stop();
        const Byte* end = after - 2;
        if (std::memchr(body, '>', static_cast<size_t>(end - body))) m_ambiguous = true;
        else if (StartsWithNoCase(body, "xml") && DeclarationValueOpen(body + 3, end)) m_ambiguous = true;
        m_p = after;
    }

    // Whether TinyXML, reading a declaration's "version", "encoding" and
    // "standalone" values between begin and end, is inside a quoted value
    // at end (and so reads past RapidXML's "?>").
    static bool DeclarationValueOpen(const Byte* p, const Byte* end)
    {
        auto space = [](Byte c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (p < end) {
            while (p < end && space(*p)) ++p;
            if (!StartsWithNoCase(p, "version") && !StartsWithNoCase(p, "encoding") &&
                !StartsWithNoCase(p, "standalone")) {
                while (p < end && !space(*p)) ++p;
                continue;
            }
            while (p < end && !space(*p) && *p != '=') ++p;
            while (p < end && space(*p)) ++p;
            if (p == end || *p != '=') return false; // TinyXML stops here
            ++p;
            while (p < end && space(*p)) ++p;
            if (p == end || (*p != '"' && *p != '\'')) return false; // unquoted: ends at '>' or stops
            const Byte* close = static_cast<const Byte*>(std::memchr(p + 1, *p, static_cast<size_t>(end - p - 1)));
            if (!close) return true;
            p = close + 1;
        }
        return false;
    }

    // The '!' forms of parse_node: comment, CDATA, document type, and any
    // other, which runs to the next '>'.
    void Declaration()
    {
        const char* end = nullptr;
        if (m_p[1] == '-' && m_p[2] == '-') {
            m_p += 3;
            end = "-->";
        } else if (StartsWith(m_p + 1, "[CDATA[")) {
            m_p += 8;
            end = "]]>";
        } else if (StartsWith(m_p + 1, "DOCTYPE") && IsSpace(m_p[8])) {
            m_p += 9;
            return DocumentType();
        }
        if (end) {
            m_p = After(m_p, end);
            if (!m_p) return Stop();
            return;
        }
        ++m_p;
        while (*m_p && *m_p != '>') ++m_p;
        if (!*m_p) return Stop();
        ++m_p;
    }

    // parse_doctype: brackets nest and may hold '>'; TinyXML ends the node at
    // the first '>' whatever the brackets.
    void DocumentType()
    {
        while (*m_p != '>') {
            if (*m_p == 0) return Stop();
            if (*m_p != '[') {
                ++m_p;
                continue;
            }
            m_ambiguous = true;
            ++m_p;
            for (int brackets = 1; brackets > 0; ++m_p) {
                if (*m_p == 0) return Stop();
                if (*m_p == '[') ++brackets;
                else if (*m_p == ']') --brackets;
            }
        }
        ++m_p;
    }

    // parse_element with parse_node_attributes.
    void Element()
    {
        const Byte* name = m_p;
        while (IsNodeNameChar(*m_p)) ++m_p;
        if (m_p == name) return Stop(); // "expected element name"
        if (!IsPlainName(name, m_p)) m_ambiguous = true;
        while (IsSpace(*m_p)) ++m_p;
        while (IsAttributeNameChar(*m_p)) {
            const Byte* attribute = m_p;
            while (IsAttributeNameChar(*m_p)) ++m_p;
            if (!IsPlainName(attribute, m_p)) m_ambiguous = true;
            while (IsSpace(*m_p)) ++m_p;
            if (*m_p != '=') return Stop();
            ++m_p;
            while (IsSpace(*m_p)) ++m_p;
            Byte quote = *m_p;
            if (quote != '\'' && quote != '"') return Stop();
            ++m_p;
            while (*m_p && *m_p != quote) ++m_p;
            if (*m_p != quote) return Stop();
            ++m_p;
            while (IsSpace(*m_p)) ++m_p;
        }
        if (*m_p == '/') {
            if (m_p[1] != '>') return Stop();
            m_p += 2;
            return;
        }
        if (*m_p != '>') return Stop();
        ++m_p;
        if (++m_depth > m_max) m_tooDeep = true;
    }

    const Byte* m_p;
    int m_max;
    int m_depth = 0;
    bool m_stopped = false;
    bool m_tooDeep = false;
    bool m_ambiguous = false;
};

} // namespace

XmlNesting CheckXmlNesting(const char* text, int maxDepth)
{
    if (!text) return XmlNesting::Within;
    return Walk(text, maxDepth).Run();
}
