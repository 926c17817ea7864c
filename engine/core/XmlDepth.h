// The nesting check of XML text, for the recursive parsers of the engine and
// the framework (RapidXML for resource lists, animation scripts and the props
// list; TinyXML for the layout file): a hostile document nested deep enough
// runs their stack out, so it is measured first, without recursion, and
// refused when too deep.
#pragma once

// Deeper documents than this are refused before parsing.
constexpr int kMaxXmlDepth = 512;

enum class XmlNesting {
    // Never deeper than the limit, and free of constructs that the parsers
    // read differently: every parser named above nests it at most as deep.
    Within,
    // Deeper than the limit somewhere, as RapidXML reads it.
    TooDeep,
    // Not deeper than the limit as RapidXML reads it (RapidXML may parse
    // it), but it holds a construct that TinyXML may read into another
    // structure: a processing instruction or declaration with '>' or a
    // quote inside, a document type with brackets, a name that is not a
    // plain XML name, or markup RapidXML stops at while TinyXML may go on.
    Ambiguous,
};

// Measures text (up to its first zero byte, as both parsers read it) on
// RapidXML's grammar with its default flags. A RapidXML parser refuses only
// TooDeep; a TinyXML parser refuses everything but Within and must parse in
// its legacy encoding (TIXML_ENCODING_LEGACY: the files are GBK), in which
// it steps byte by byte as this check does.
XmlNesting CheckXmlNesting(const char* text, int maxDepth = kMaxXmlDepth);
