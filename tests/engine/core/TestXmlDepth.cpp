// The nesting check on its own, against the two recursive parsers it
// protects: RapidXML (the engine's XML object) and TinyXML (the layout file).
// Every document the check passes nests no deeper in either parser than the
// limit; the tricks that once passed a rougher check are caught.
#include <gtest/gtest.h>

#include <rapidxml/rapidxml.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/XmlDepth.h"

namespace {

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Element depth of what RapidXML parsed; -1 when it refused the text. The
// check counts the elements that are open around a point, so an empty
// element "<x/>" below the deepest open one makes a tree one level deeper
// than the limit (its parser enters no contents for it).
int RapidDepthOf(const rapidxml::xml_node<char>* node)
{
    int deepest = 0;
    for (auto* c = node->first_node(); c; c = c->next_sibling()) {
        if (c->type() == rapidxml::node_element) deepest = std::max(deepest, 1 + RapidDepthOf(c));
    }
    return deepest;
}

int RapidDepth(const std::string& text)
{
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    rapidxml::xml_document<char> doc;
    try {
        doc.parse<rapidxml::parse_default>(copy.data());
    } catch (const rapidxml::parse_error&) {
        return -1;
    }
    return RapidDepthOf(&doc);
}

// Element depth of what TinyXML built, also when it stopped with an error:
// it links each node it began, so the tree shows how deep it went.
int TinyDepthOf(const TiXmlNode* node)
{
    int deepest = 0;
    for (const TiXmlNode* c = node->FirstChild(); c; c = c->NextSibling()) {
        if (c->ToElement()) deepest = std::max(deepest, 1 + TinyDepthOf(c));
    }
    return deepest;
}

int TinyDepth(const std::string& text)
{
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    return TinyDepthOf(&doc);
}

struct Case {
    const char* name;
    std::string text;
    XmlNesting expected; // with a limit of 4
};

std::vector<Case> Cases()
{
    return {
        {"a plain document", "<?xml version='1.0'?><r a='1'><b/><c>text</c><!-- x --></r>", XmlNesting::Within},
        {"four levels", "<a><b><c><d/></c></b></a>" + Repeat("<a><b><c><d></d></c></b></a>", 3), XmlNesting::Within},
        {"five levels", "<a><b><c><d><e/></d></c></b></a><a><b><c><d><e>", XmlNesting::TooDeep},
        {"GBK names and values", "<GUI \xc0\xe0\xb1\xf0='\xb0\xb4\xc5\xa5'><GUI/></GUI>", XmlNesting::Within},
        {"'>' and '<' inside values", Repeat("<a x='>' y=\"<b>\">", 4) + Repeat("</a>", 4), XmlNesting::Within},
        {"'>' inside values, deep", Repeat("<a x='>'>", 5), XmlNesting::TooDeep},
        {"a quote inside an element name", "<a\">" + Repeat("<b>", 4), XmlNesting::TooDeep},
        {"a quote inside a name, not deep", "<a\"b></a\"b>", XmlNesting::Ambiguous},
        {"a document type whose brackets hold '>'", "<!DOCTYPE x [ > <!-- ]>" + Repeat("<b>", 5), XmlNesting::TooDeep},
        {"a document type with brackets", "<!DOCTYPE r [<!ELEMENT r ANY>]><r/>", XmlNesting::Ambiguous},
        {"a plain document type", "<!DOCTYPE r SYSTEM 'r.dtd'><r/>", XmlNesting::Within},
        {"markup inside comments and CDATA", "<r><!-- <a><a><a><a><a> --><![CDATA[<a><a><a><a><a>]]></r>", XmlNesting::Within},
        {"an instruction with '>' inside", "<?pi a > b?><r/>", XmlNesting::Ambiguous},
        {"a declaration with a quoted '?>'", "<r><?xml version=\"?></r>\"?></r>", XmlNesting::Ambiguous},
        {"a quote before a declaration value", "<r><?xml a=\"b version=\"?></r>\"?></r>", XmlNesting::Ambiguous},
        {"quotes in an instruction", "<?pi a=\"?\" b='x'?><r/>", XmlNesting::Within},
        {"an unquoted value", "<r a=b><r/></r>", XmlNesting::Ambiguous},
        {"a name starting with a digit", "<1a></1a>", XmlNesting::Ambiguous},
        {"an unterminated comment", "<r><!-- " + Repeat("<a>", 9), XmlNesting::Ambiguous},
        {"text at the top", "text" + Repeat("<a>", 9), XmlNesting::Ambiguous},
        {"closing tags of other names", Repeat("<a></b>", 9), XmlNesting::Within},
        {"nothing", "", XmlNesting::Within},
    };
}

TEST(XmlNesting, documents_are_measured_on_rapidxml_grammar)
{
    for (const Case& c : Cases()) EXPECT_EQ(CheckXmlNesting(c.text.c_str(), 4), c.expected) << c.name;
    EXPECT_EQ(CheckXmlNesting(nullptr, 4), XmlNesting::Within);
}

TEST(XmlNesting, passed_documents_nest_no_deeper_in_either_parser)
{
    for (const Case& c : Cases()) {
        XmlNesting verdict = CheckXmlNesting(c.text.c_str(), 4);
        if (verdict != XmlNesting::TooDeep) {
            EXPECT_LE(RapidDepth(c.text), 4 + 1) << c.name;
        }
        if (verdict == XmlNesting::Within) {
            EXPECT_LE(TinyDepth(c.text), 4 + 1) << c.name;
        }
    }
}

// What TinyXML would do with the constructs the check calls Ambiguous:
// nest deeper than RapidXML reads the same text.
TEST(XmlNesting, ambiguous_documents_may_nest_deeper_in_tinyxml)
{
    struct Trick {
        const char* name;
        std::string text;
    } tricks[] = {
        {"a declaration whose quoted value holds '?>' and a closing tag", Repeat("<a><?xml version=\"?></a>\"?>", 8)},
        {"a document type whose brackets hold an element", "<r>" + Repeat("<!DOCTYPE d [ > <a> ]>", 8)},
        {"an instruction with '>' before an element", "<r>" + Repeat("<?pi ><a>?>", 8)},
    };
    for (const Trick& t : tricks) {
        EXPECT_EQ(CheckXmlNesting(t.text.c_str(), 4), XmlNesting::Ambiguous) << t.name;
        EXPECT_GT(TinyDepth(t.text), 4 + 1) << t.name;
    }
}

// Random runs of the tokens that matter to nesting: whatever comes out, a
// verdict of Within holds for both parsers, and anything but TooDeep holds
// for RapidXML.
TEST(XmlNesting, random_markup_never_nests_deeper_than_its_verdict_allows)
{
    const std::vector<std::string> plain = {
        "<a>", "</a>", "<a/>", "<b x='>'>", "<b x=\"</a>\">", "</b>", "<?x?>", "<?xml version='1.0'?>",
        "<!DOCTYPE d>", "<!-- <a> -->", "<![CDATA[<a>]]>", "text", " ", "&#x3c;", "<a\tb='1'>", "</a >",
        "\xc0\xe0", "<\xc0\xe0>", "</\xc0\xe0>",
    };
    const std::vector<std::string> tricky = {
        "<a\"b>", "<?pi >?>", "<?xml version='?>'?>", "<?xml v='?>'?>", "<?xml a=\"b version=\"?>",
        "<!DOCTYPE d [<a>]>", "<!DOCTYPE d [>]>", "<1>", "<a b=c>", "'", "\"", ">", "<", "]]>", "?>", "-->",
        "<!x <a>>", "<!--", "<![CDATA[", "<?", "<a\vb='1'>", "</a\v>", "< a>", "<!-x <a>>", "&#x", "&#x3c",
        "<a b='1' b='2'>", "<a b='1'c='2'>", "<A>", "</A>", "<a/ >", "\xef\xbb\xbf",
    };
    std::mt19937 rng(20240518);
    int within = 0;
    for (int n = 0; n < 6000; ++n) {
        std::string text;
        int length = 1 + static_cast<int>(rng() % 30);
        for (int i = 0; i < length; ++i) {
            const std::vector<std::string>& from = rng() % 8 == 0 ? tricky : plain;
            text += from[rng() % from.size()];
        }
        XmlNesting verdict = CheckXmlNesting(text.c_str(), 3);
        if (verdict != XmlNesting::TooDeep) {
            ASSERT_LE(RapidDepth(text), 3 + 1) << text;
        }
        if (verdict == XmlNesting::Within) {
            ++within;
            ASSERT_LE(TinyDepth(text), 3 + 1) << text;
        }
    }
    EXPECT_GT(within, 100); // the property was tried on many passed documents
}

} // namespace
