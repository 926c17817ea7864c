// The XML object over RapidXML: walks by handle, names matched with or
// without case, attributes with defaults, and the last error.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/core/XmlDocument.h"

namespace {

// An IXmlDocument is given up through its own Release, never with delete. Holding it in a
// unique_ptr also releases it when a failed ASSERT leaves a test early.
struct XmlDeleter {
    void operator()(IXmlDocument* doc) const { doc->Release(); }
};
using XmlPtr = std::unique_ptr<IXmlDocument, XmlDeleter>;

// The tests count on this layout: two top-level elements, and below the first one four elements,
// of which two have names that differ only in case ("Texture" and "texture"). Changing a name, the
// order or the number of elements changes the expected answers below. It is an array and not a
// pointer, so that sizeof kList - 1 is the text's length without the closing zero.
const char kList[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
    "<RESOURCES>\n"
    "  <packet filename=\"Game.Dat\" resname=\"game\"/>\n"
    "  <Texture name=\"game.cardface\" file=\"Res\\CardFace.png\" alpha=\"0.5\" count=\"12\" empty=\"\"/>\n"
    "  <texture name=\"game.back\"/>\n"
    "  <animation name=\"a\"><frame>text of frame</frame><frame/></animation>\n"
    "</RESOURCES>\n"
    "<second/>\n";

// A failed load is reported with EXPECT, since ASSERT returns without a value and cannot be used
// in a function that answers one. The test then goes on with whatever the document holds.
XmlPtr Load(const char* text)
{
    XmlPtr doc(CreateXmlDocument());
    EXPECT_EQ(doc->LoadMemory(text, static_cast<unsigned>(std::strlen(text)), 0), 1) << doc->GetLastError();
    return doc;
}

TEST(XmlDocument, first_root_matches_case_only_when_asked)
{
    XmlPtr doc = Load(kList);
    EXPECT_NE(doc->FirstRoot("resources", 0), 0);
    EXPECT_EQ(doc->FirstRoot("resources", 1), 0);
    EXPECT_NE(doc->FirstRoot("RESOURCES", 1), 0);
    // A null name matches whichever element comes first. The answer is RESOURCES although the text
    // begins with the XML declaration, so the declaration is not taken for a root.
    int any = doc->FirstRoot(nullptr, 0);
    EXPECT_STREQ(doc->GetName(any), "RESOURCES");
}

TEST(XmlDocument, walks_children_and_siblings_by_name)
{
    XmlPtr doc = Load(kList);
    int root = doc->FirstRoot("resources", 0);
    int tex = doc->FirstChild(root, "texture", 0);
    ASSERT_NE(tex, 0);
    EXPECT_STREQ(doc->GetAttribute(tex, "name", nullptr, 0), "game.cardface");
    // The search starts behind the given node: "Texture" itself would match without case, yet the
    // answer is the next one, game.back.
    int tex2 = doc->NextSibling(tex, "TEXTURE", 0);
    ASSERT_NE(tex2, 0);
    EXPECT_STREQ(doc->GetAttribute(tex2, "NAME", nullptr, 0), "game.back");
    EXPECT_EQ(doc->NextSibling(tex2, "texture", 0), 0);
    // With case, "TEXTURE" matches neither spelling, while "texture" in the next check matches the
    // second element only.
    EXPECT_EQ(doc->NextSibling(tex, "TEXTURE", 1), 0);
    EXPECT_EQ(doc->NextSibling(tex, "texture", 1), tex2);
    EXPECT_EQ(doc->Parent(tex2), root);
    EXPECT_EQ(doc->Parent(root), 0);
    EXPECT_NE(doc->NextSibling(root, "second", 1), 0);
}

TEST(XmlDocument, first_child_of_no_parent_finds_top_level_nodes)
{
    XmlPtr doc = Load(kList);
    EXPECT_EQ(doc->FirstChild(0, "RESOURCES", 1), doc->FirstRoot("RESOURCES", 1));
    // As a parent, a handle that was never handed out behaves like 0 and leads to the top level.
    // NextSibling and Parent differ: they answer 0 for such a handle.
    EXPECT_EQ(doc->FirstChild(987654, "second", 1), doc->FirstRoot("second", 1));
    EXPECT_EQ(doc->FirstChild(-1, "second", 1), doc->FirstRoot("second", 1));
}

TEST(XmlDocument, the_same_node_always_has_the_same_handle)
{
    XmlPtr doc = Load(kList);
    int root = doc->FirstRoot("RESOURCES", 1);
    int a = doc->FirstChild(root, "packet", 0);
    // Equal handles mean the same node, so a caller may compare them as numbers. The next check
    // reaches the node by another way, with a null name, because packet is the first child.
    EXPECT_EQ(doc->FirstChild(root, "packet", 0), a);
    EXPECT_EQ(doc->FirstChild(root, nullptr, 0), a);
}

TEST(XmlDocument, attributes_answer_empty_values_and_defaults)
{
    XmlPtr doc = Load(kList);
    int tex = doc->FirstChild(doc->FirstRoot("resources", 0), "texture", 0);
    // An attribute that is present but empty answers its empty value; the default is only for one
    // that is not found.
    EXPECT_STREQ(doc->GetAttribute(tex, "empty", "dflt", 0), "");
    EXPECT_STREQ(doc->GetAttribute(tex, "absent", "dflt", 0), "dflt");
    // The attribute is written "file", so a search with case misses "FILE" and falls back to the
    // default.
    EXPECT_STREQ(doc->GetAttribute(tex, "FILE", "dflt", 1), "dflt");
    EXPECT_STREQ(doc->GetAttribute(0, "name", "dflt", 0), "dflt");
    EXPECT_FLOAT_EQ(doc->GetFloatAttribute(tex, "alpha", 2.0f, 0), 0.5f);
    EXPECT_FLOAT_EQ(doc->GetFloatAttribute(tex, "absent", 2.0f, 0), 2.0f);
    EXPECT_EQ(doc->GetIntAttribute(tex, "count", -1, 0), 12);
    // The attribute exists, but "game.cardface" does not start with a number, so the answer is 0
    // and not the default of -1.
    EXPECT_EQ(doc->GetIntAttribute(tex, "name", -1, 0), 0);
    EXPECT_EQ(doc->GetIntAttribute(tex, "absent", -1, 0), -1);
    EXPECT_EQ(doc->GetIntAttribute(-5, "count", -1, 0), -1);
}

TEST(XmlDocument, text_of_an_element_and_of_an_empty_one)
{
    XmlPtr doc = Load(kList);
    int anim = doc->FirstChild(doc->FirstRoot("resources", 0), "animation", 0);
    int frame = doc->FirstChild(anim, "frame", 0);
    EXPECT_STREQ(doc->GetText(frame), "text of frame");
    // An element without text answers an empty string, whereas handle 0 answers null. Callers can
    // tell the two apart.
    EXPECT_STREQ(doc->GetText(doc->NextSibling(frame, "frame", 0)), "");
    EXPECT_EQ(doc->GetText(0), nullptr);
}

TEST(XmlDocument, handles_that_were_not_handed_out_answer_null_or_zero)
{
    XmlPtr doc = Load(kList);
    int root = doc->FirstRoot("resources", 0);
    // The values cover zero, negative numbers, a positive number far beyond the one handle this
    // test received, and the lowest int, where index arithmetic such as subtracting 1 would
    // overflow.
    for (int bad : {0, -1, root + 1000, INT32_MIN}) {
        EXPECT_EQ(doc->GetName(bad), nullptr) << bad;
        EXPECT_EQ(doc->GetText(bad), nullptr) << bad;
        EXPECT_EQ(doc->Parent(bad), 0) << bad;
        EXPECT_EQ(doc->NextSibling(bad, nullptr, 0), 0) << bad;
    }
}

TEST(XmlDocument, a_handle_from_before_a_reload_is_forgotten)
{
    XmlPtr doc = Load(kList);
    int old = doc->FirstRoot("resources", 0);
    ASSERT_EQ(doc->LoadMemory(kList, sizeof kList - 1, 1), 1);
    int fresh = doc->FirstRoot("resources", 0);
    EXPECT_NE(fresh, 0);
    // The same text was loaded again, so a handle number used twice would find RESOURCES here.
    // Null for the old handle and a name for the fresh one show that numbers do not start over
    // with a reload.
    EXPECT_EQ(doc->GetName(old), nullptr);
    EXPECT_STREQ(doc->GetName(fresh), "RESOURCES");
    doc->Clear();
    EXPECT_EQ(doc->GetName(fresh), nullptr);
    EXPECT_EQ(doc->FirstRoot(nullptr, 0), 0);
}

TEST(XmlDocument, malformed_text_answers_zero_with_the_parsers_message)
{
    XmlPtr doc(CreateXmlDocument());
    // Two elements are opened and one is closed, so one is still open at the end, whether or not
    // the parser compares the closing name.
    const char bad[] = "<a><b></a>";
    EXPECT_EQ(doc->LoadMemory(bad, sizeof bad - 1, 0), 0);
    EXPECT_STRNE(doc->GetLastError(), "");
    EXPECT_EQ(doc->FirstRoot(nullptr, 0), 0);
    // The same object is used after the failure: a load that succeeds must also clear the earlier
    // message.
    ASSERT_EQ(doc->LoadMemory(kList, sizeof kList - 1, 0), 1);
    EXPECT_STREQ(doc->GetLastError(), "");
}

TEST(XmlDocument, refuses_modes_above_one)
{
    XmlPtr doc(CreateXmlDocument());
    EXPECT_EQ(doc->LoadMemory(kList, sizeof kList - 1, 2), 0);
    EXPECT_EQ(doc->LoadMemory(kList, sizeof kList - 1, -1), 0);
    EXPECT_EQ(doc->LoadFile("Z:\\x.xml", 2), 0);
}

TEST(XmlDocument, a_missing_file_sets_the_cannot_open_error)
{
    XmlPtr doc(CreateXmlDocument());
    EXPECT_EQ(doc->LoadFile("Z:\\no\\such\\list.xml", 0), 0);
    EXPECT_STREQ(doc->GetLastError(), "cannot open file Z:\\no\\such\\list.xml");
}

TEST(XmlDocument, a_document_nested_without_end_is_refused_not_overflowed)
{
    std::string deep;
    // Each level is a tag of 9 characters, which makes 1,800,000 in all. A recursive parser uses
    // stack for each level, so the refusal has to come before parsing; otherwise the process would
    // crash instead of the test failing.
    for (int i = 0; i < 200000; ++i) deep += "<a x='>'>";
    XmlPtr doc(CreateXmlDocument());
    EXPECT_EQ(doc->LoadMemory(deep.data(), static_cast<unsigned>(deep.size()), 0), 0);
    EXPECT_STRNE(doc->GetLastError(), "");
}

// Forms that a rougher nesting check once misread, each followed by far more
// levels than the stack holds: the check reads them as the parser does.
TEST(XmlDocument, deep_documents_behind_constructs_the_parser_accepts_are_refused)
{
    std::string levels;
    for (int i = 0; i < 200000; ++i) levels += "<b>";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"a quote inside an element name", "<a\">" + levels},
        {"a document type whose brackets hold '>'", "<!DOCTYPE x [ > <!-- ]>" + levels},
        {"a document type whose brackets hold a quote", "<!DOCTYPE x [ ' ]>" + levels},
        {"an attribute value holding '/>'", "<a x='/>'>" + levels},
    };
    for (const Case& c : cases) {
        XmlPtr doc(CreateXmlDocument());
        EXPECT_EQ(doc->LoadMemory(c.text.data(), static_cast<unsigned>(c.text.size()), 0), 0) << c.name;
        // None of these texts closes its elements, so the parser would refuse them too, with a
        // message of its own. Only the exact wording proves that the nesting check stopped them
        // first.
        EXPECT_STREQ(doc->GetLastError(), "document nested too deeply") << c.name;
    }
}

TEST(XmlDocument, documents_nested_512_deep_load_and_513_deep_are_refused)
{
    // The text is balanced, "<a><a></a></a>" for 2, so depth alone can decide between loading and
    // refusal.
    auto nested = [](int n) {
        std::string open, close;
        for (int i = 0; i < n; ++i) open += "<a>", close += "</a>";
        return open + close;
    };
    XmlPtr doc(CreateXmlDocument());
    std::string ok = nested(512), deep = nested(513);
    EXPECT_EQ(doc->LoadMemory(ok.data(), static_cast<unsigned>(ok.size()), 0), 1);
    EXPECT_EQ(doc->LoadMemory(deep.data(), static_cast<unsigned>(deep.size()), 0), 0);
}

TEST(XmlDocument, text_that_stops_early_or_is_empty_fails_cleanly)
{
    XmlPtr doc(CreateXmlDocument());
    for (const char* t : {"", "<", "<a", "<a b=", "<a b='1'", "<!-- open", "<![CDATA[x", "\xff\xfe"}) {
        // Only the empty text loads, as a document without nodes. The others break off inside
        // markup, or hold bytes outside any element, and answer 0.
        EXPECT_EQ(doc->LoadMemory(t, static_cast<unsigned>(std::strlen(t)), 0), std::strlen(t) == 0 ? 1 : 0) << t;
    }
    EXPECT_EQ(doc->LoadMemory(nullptr, 5, 0), 0);
}

TEST(XmlDocument, count_children_counts_elements_of_a_name)
{
    XmlPtr doc = Load(kList);
    int root = doc->FirstRoot("resources", 0);
    EXPECT_EQ(doc->CountChildren(root, "texture", 0), 2);
    EXPECT_EQ(doc->CountChildren(root, "texture", 1), 1);
    // A null name counts packet, both textures and animation, which makes 4; the line breaks and
    // spaces between them are not counted.
    EXPECT_EQ(doc->CountChildren(root, nullptr, 0), 4);
    EXPECT_EQ(doc->CountChildren(0, "animation", 0), 0);
    int anim = doc->FirstChild(root, "animation", 0);
    EXPECT_EQ(doc->CountChildren(anim, "frame", 0), 2);
}

} // namespace
