// The layout file read from small GBK files written by the project's layout
// writer: English names over Chinese ones, the value rules of each attribute
// kind, the node classes, the groups and the node search, and the files
// that are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/XmlDepth.h"
#include "framework/shell/LayoutSamples.h"
#include "framework/shell/LayoutTestSupport.h"

namespace {

using layouttest::Document;
using layouttest::Group;
using layouttest::LayoutElement;
using layouttest::LayoutNode;

// The fixture holds only the file helper. The parsed groups live outside it and are reached
// through free functions such as FindConfigGroup, so a test sees the result of the most recent
// read, whoever made it.
class FrameworkConfigTest : public ::testing::Test {
protected:
    // The one node of group 0 that element becomes.
    const ConfigNode* ReadOne(const LayoutElement& element)
    {
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer. A failed load is therefore recorded here, and the caller stops on the null
        // pointer with its own ASSERT_NE.
        EXPECT_EQ(files.Load(Document({Group(0, {element})})), 1);
        const ConfigNode* group = FindConfigGroup(0);
        // Requiring exactly one child means that an element the reader dropped, or one it added,
        // shows up as null instead of as a wrong node.
        if (!group || group->children.size() != 1)
            return nullptr;
        // The node stays owned by its group. The pointer is good only until the next read replaces
        // the groups, so a test that calls ReadOne twice must finish with the first node before
        // the second call.
        return group->children[0].get();
    }

    layouttest::LayoutFiles files;
};

// An element of a kind with attributes in the order given.
LayoutElement With(const std::string& type, std::vector<std::pair<std::string, std::string>> attributes)
{
    LayoutElement e = LayoutNode(type);
    for (auto& [n, v] : attributes)
        e.Set(n, v);
    return e;
}

// One row of the name table. The attributes keep their order, and the field is a function pointer
// so that rows about different members can share one int comparison.
struct NameCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> attributes;
    int (*field)(const ConfigNode&);
    int expected;
};

int IdOf(const ConfigNode& n) { return n.id; }
int KindOf(const ConfigNode& n) { return n.kind; }
int RenderOf(const ConfigNode& n) { return n.render; }
int HorOf(const ConfigNode& n) { return n.horAlign; }
int VerOf(const ConfigNode& n) { return n.verAlign; }
// The cast is unchecked and holds only when the node really is a TextCtrlConfig. The colour rows
// name no kind, so the test body gives them TextCtrl; a colour row with a kind of its own would
// have to keep to that class.
int TextColorOf(const ConfigNode& n) { return static_cast<const TextCtrlConfig&>(n).color; }

class EnglishOverChinese : public FrameworkConfigTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EnglishOverChinese, the_english_name_wins_when_present_and_accepted)
{
    const NameCase& c = GetParam();
    // The kind comes first, so the Chinese-only kind case has no Type.
    LayoutElement e;
    // Either name of the kind counts. If the default were added to a row that has only the Chinese
    // one, the English name would win and the row would no longer test the fallback.
    bool hasType = false;
    for (auto& [n, v] : c.attributes)
        hasType |= n == "Type" || n == "类别";
    // Set before the row's own attributes, so that the kind stands first in the element.
    if (!hasType)
        e.Set("Type", "TextCtrl");
    for (auto& [n, v] : c.attributes)
        e.Set(n, v);
    const ConfigNode* node = ReadOne(e);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(c.field(*node), c.expected);
}

// What makes the reader turn to the Chinese name depends on the kind of value. For a number the
// presence of the English name is enough: ID "abc" gives 0, not the 6 of the Chinese name. A
// control kind, a colour or an alignment must also be accepted, so "Bogus" gives way to the
// Chinese word for a button and an empty Color to "0x10", which is 16. When neither kind name is
// known the node is still made, with CK_NONE.
INSTANTIATE_TEST_SUITE_P(
    Table, EnglishOverChinese,
    ::testing::Values(
        NameCase{"int_english_first", {{"ID", "5"}, {"编号", "6"}}, IdOf, 5},
        NameCase{"int_chinese_alone", {{"编号", "6"}}, IdOf, 6},
        NameCase{"int_not_a_number_still_english", {{"ID", "abc"}, {"编号", "6"}}, IdOf, 0},
        NameCase{"kind_english_first", {{"Type", "Button"}, {"类别", "文本控件"}}, KindOf, CK_BUTTON},
        NameCase{"kind_refused_english_tries_chinese", {{"Type", "Bogus"}, {"类别", "按钮控件"}}, KindOf, CK_BUTTON},
        NameCase{"kind_chinese_alone", {{"类别", "聊天面版控件"}}, KindOf, CK_CFG_CHAT_PANEL},
        NameCase{"kind_neither_known", {{"Type", "button"}, {"类别", "按钮"}}, KindOf, CK_NONE},
        NameCase{"bool_english_first", {{"Render", "FALSE"}, {"是否显示", "1"}}, RenderOf, 0},
        NameCase{"bool_chinese_alone", {{"是否显示", "否"}}, RenderOf, 0},
        NameCase{"colour_empty_english_tries_chinese", {{"Color", ""}, {"颜色", "0x10"}}, TextColorOf, 16},
        NameCase{"colour_english_first", {{"Color", "7"}, {"颜色", "0x10"}}, TextColorOf, 7},
        NameCase{"align_refused_english_tries_chinese", {{"HorAlign", "SIDEWAYS"}, {"横向对齐", "右"}}, HorOf, LA_FAR},
        NameCase{"align_english_first", {{"VerAlign", "BOTTOM"}, {"纵向对齐", "上"}}, VerOf, LA_FAR}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// Texts follow the presence rule, as numbers do: an empty Keyword hides the Chinese one holding
// "kw", where an empty colour would have been passed over. The caption has no English attribute
// here, so its Chinese name is used.
TEST_F(FrameworkConfigTest, a_text_present_but_empty_is_the_english_value)
{
    const ConfigNode* node = ReadOne(With("Gui", {{"Keyword", ""}, {"关键字", "kw"}, {"标题", "标题栏"}}));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->keyword, "");
    EXPECT_EQ(node->caption, "标题栏"); // GBK bytes, unchanged
}

// Each text is tried on two attributes because their defaults differ: without the attribute Render
// is 1 and DragDrop is 0. One expected value could not tell a parsed 1 from a default left alone.
struct BoolCase {
    const char* name;
    const char* text; // null: absent
    int render;
    int dragDrop;
};

class Booleans : public FrameworkConfigTest, public ::testing::WithParamInterface<BoolCase> {};

TEST_P(Booleans, only_three_texts_are_false)
{
    LayoutElement e = LayoutNode("Gui");
    // A null text leaves both attributes out, while an empty string writes them with no value. The
    // two must stay apart, because an empty value reads as true and would turn DragDrop on.
    if (GetParam().text)
        e.Set("Render", GetParam().text).Set("DragDrop", GetParam().text);
    const ConfigNode* node = ReadOne(e);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->render, GetParam().render);
    EXPECT_EQ(node->dragDrop, GetParam().dragDrop);
}

// The comparison is exact and everything unlisted is true, so "false" in lower case and "no" both
// give 1. Only the absent row shows the two defaults.
INSTANTIATE_TEST_SUITE_P(Table, Booleans,
                         ::testing::Values(BoolCase{"upper_false", "FALSE", 0, 0}, BoolCase{"zero", "0", 0, 0},
                                           BoolCase{"chinese_no", "否", 0, 0}, BoolCase{"lower_false", "false", 1, 1},
                                           BoolCase{"empty", "", 1, 1}, BoolCase{"word", "no", 1, 1},
                                           BoolCase{"one", "1", 1, 1}, BoolCase{"absent", nullptr, 1, 0}),
                         [](const ::testing::TestParamInfo<BoolCase>& info) { return std::string(info.param.name); });

struct ColorCase {
    const char* name;
    const char* text; // null: absent
    uint32_t color;
};

class Colours : public FrameworkConfigTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(Colours, a_colour_is_hexadecimal_after_0x_and_decimal_otherwise)
{
    LayoutElement e = LayoutNode("TextCtrl");
    if (GetParam().text)
        e.Set("Color", GetParam().text);
    // Casting a null pointer gives a null pointer, so the check after the cast still catches a
    // failed read. The cast itself relies on the element being a TextCtrl.
    const auto* node = static_cast<const TextCtrlConfig*>(ReadOne(e));
    ASSERT_NE(node, nullptr);
    // Compared as unsigned, since a colour with a high alpha byte, such as 0xFF102030, is negative
    // in a signed 32-bit int.
    EXPECT_EQ(static_cast<uint32_t>(node->color), GetParam().color);
}

// The prefix is matched in lower case only: "0X10" is read as decimal and stops at the X, giving
// 0. Decimal values cover the whole 32-bit range, so 4278190080 and -16777216 end in the same
// bits, 0xFF000000. Text that is no number gives 0, but an empty value counts as absent and keeps
// the default 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Table, Colours,
    ::testing::Values(ColorCase{"hexadecimal", "0xFF102030", 0xFF102030u}, ColorCase{"lower_hex", "0xff00ff", 0xFF00FFu},
                      ColorCase{"upper_x_is_decimal", "0X10", 0u}, ColorCase{"decimal", "255", 255u},
                      ColorCase{"decimal_argb", "4278190080", 0xFF000000u},
                      ColorCase{"negative_decimal", "-16777216", 0xFF000000u},
                      ColorCase{"not_a_number", "red", 0u}, ColorCase{"empty_keeps_default", "", 0xFFFFFFFFu},
                      ColorCase{"absent_keeps_default", nullptr, 0xFFFFFFFFu}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

// Size and end point exclude each other, and the size wins wherever it stands. One end attribute
// is placed before Size and one after it, so a reader that depended on attribute order would fail
// on one of them.
TEST_F(FrameworkConfigTest, a_size_makes_the_end_attributes_ignored)
{
    const ConfigNode* sized =
        ReadOne(With("Gui", {{"EndHorAlign", "LEFT"}, {"Size", "100, 50"}, {"EndOffset", "7, 8"}}));
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->hasEndPoint, 0);
    EXPECT_EQ(sized->size.cx, 100);
    EXPECT_EQ(sized->size.cy, 50);
    // LA_FAR is the default for the end alignment, so this shows that the LEFT given before Size
    // was dropped and not stored.
    EXPECT_EQ(sized->endHorAlign, LA_FAR);
    EXPECT_EQ(sized->endOffset.x, 0);
    EXPECT_EQ(sized->endOffset.y, 0);

    // Without a size, end attributes set hasEndPoint. The horizontal end alignment is not given
    // and stays at LA_FAR, while the vertical one and the offset take their values, the offset
    // through its Chinese name.
    const ConfigNode* ended = ReadOne(With("Gui", {{"结束点的偏移量", "-3, -4"}, {"EndVerAlign", "CENTER"}}));
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->hasEndPoint, 1);
    EXPECT_EQ(ended->endOffset.x, -3);
    EXPECT_EQ(ended->endOffset.y, -4);
    EXPECT_EQ(ended->endHorAlign, LA_FAR);
    EXPECT_EQ(ended->endVerAlign, LA_CENTER);

    // The Chinese name of the size shuts out the end attributes just as the English one does, even
    // when its value holds a single number.
    const ConfigNode* chineseSize = ReadOne(With("Gui", {{"尺寸", "9"}, {"EndOffset", "7, 8"}}));
    ASSERT_NE(chineseSize, nullptr);
    EXPECT_EQ(chineseSize->hasEndPoint, 0);
    EXPECT_EQ(chineseSize->size.cx, 9);
    EXPECT_EQ(chineseSize->endOffset.x, 0);
}

struct AlignCase {
    const char* name;
    const char* attribute;
    const char* word;
    int value; // -1: left at the default
};

class AlignmentWords : public FrameworkConfigTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignmentWords, each_word_has_its_value)
{
    const AlignCase& c = GetParam();
    const ConfigNode* node = ReadOne(With("Gui", {{c.attribute, c.word}}));
    ASSERT_NE(node, nullptr);
    const std::string a = c.attribute;
    // Any attribute name other than the first three falls through to endVerAlign, so a row for a
    // new attribute needs its own branch here.
    const int got = a == "HorAlign" ? node->horAlign
                    : a == "VerAlign" ? node->verAlign
                    : a == "EndHorAlign" ? node->endHorAlign
                                         : node->endVerAlign;
    // The default depends on which corner is meant: attributes starting with "End" default to
    // LA_FAR, the others to LA_NEAR. The search is pinned to position 0, which makes it a prefix
    // test. For example, EndHorAlign with "EDGE" is expected to stay at LA_FAR.
    const int def = a.rfind("End", 0) == 0 ? LA_FAR : LA_NEAR;
    EXPECT_EQ(got, c.value < 0 ? def : c.value);
}

// Words belong to one axis: BOTTOM on HorAlign and RIGHT on VerAlign are refused and leave the
// default. CENTER is 1 and CENTEREX is 2, two separate values with separate Chinese words. Case
// matters, and of the digits 4 is already out of range.
INSTANTIATE_TEST_SUITE_P(
    Table, AlignmentWords,
    ::testing::Values(AlignCase{"left", "HorAlign", "LEFT", 0}, AlignCase{"hor_zero", "HorAlign", "0", 0},
                      AlignCase{"zuo", "HorAlign", "左", 0}, AlignCase{"hor_center", "HorAlign", "CENTER", 1},
                      AlignCase{"hor_one", "HorAlign", "1", 1}, AlignCase{"hor_zhong", "HorAlign", "中", 1},
                      AlignCase{"hor_centerex", "HorAlign", "CENTEREX", 2}, AlignCase{"hor_two", "HorAlign", "2", 2},
                      AlignCase{"hor_juzhong", "HorAlign", "居中", 2}, AlignCase{"right", "HorAlign", "RIGHT", 3},
                      AlignCase{"hor_three", "HorAlign", "3", 3}, AlignCase{"you", "HorAlign", "右", 3},
                      AlignCase{"top", "VerAlign", "TOP", 0}, AlignCase{"shang", "VerAlign", "上", 0},
                      AlignCase{"ver_center", "VerAlign", "CENTER", 1}, AlignCase{"ver_centerex", "VerAlign", "CENTEREX", 2},
                      AlignCase{"bottom", "VerAlign", "BOTTOM", 3}, AlignCase{"xia", "VerAlign", "下", 3},
                      AlignCase{"ver_word_on_hor", "HorAlign", "BOTTOM", -1},
                      AlignCase{"hor_word_on_ver", "VerAlign", "RIGHT", -1},
                      AlignCase{"lower_case", "HorAlign", "right", -1}, AlignCase{"four", "HorAlign", "4", -1},
                      AlignCase{"end_hor_left", "EndHorAlign", "LEFT", 0},
                      AlignCase{"end_ver_centerex", "EndVerAlign", "居中", 2},
                      AlignCase{"end_unknown", "EndHorAlign", "EDGE", -1}),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

// The text is a std::string and not a pointer because one row builds its text by concatenation,
// and the characters must outlive that expression.
struct PairCase {
    const char* name;
    std::string text;
    int x, y;
};

class IntPairs : public FrameworkConfigTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(IntPairs, an_offset_is_read_as_two_parts)
{
    const ConfigNode* node = ReadOne(With("Gui", {{"Offset", GetParam().text}}));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->offset.x, GetParam().x);
    EXPECT_EQ(node->offset.y, GetParam().y);
}

// Each part is read up to its first non-digit, so "12px, 7y" gives 12 and 7, and a missing part is
// 0. A part is cut at 31 characters: thirty zeros and "1234" keep only the 1, and thirty zeros and
// "56" keep only the 5. The blank after the comma does not use up one of the 31, or the second
// part would be 0. Values beyond an int stop at its limits; the lowest is written as a subtraction
// because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Table, IntPairs,
    ::testing::Values(PairCase{"single_number", "5", 5, 0}, PairCase{"two", "3, 4", 3, 4},
                      PairCase{"blanks_after_comma", "-3,     -4", -3, -4}, PairCase{"empty", "", 0, 0},
                      PairCase{"comma_only", ",", 0, 0}, PairCase{"trailing_text", "12px, 7y", 12, 7},
                      PairCase{"parts_cut_at_31", std::string(30, '0') + "1234, " + std::string(30, '0') + "56", 1, 5},
                      PairCase{"saturated", "99999999999, -99999999999", 2147483647, -2147483647 - 1}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST_F(FrameworkConfigTest, each_kind_s_node_has_its_class_and_extras)
{
    LayoutElement group = Group(0, {
        With("StyleCtrl", {{"ID", "1"}, {"是否纵向", "1"}}),
        With("TextCtrl", {{"ID", "2"}, {"Color", "0xFF00FF00"}, {"文本", "你好"}}),
        With("EditCtrl", {{"ID", "3"}, {"CursorColor", "1"}, {"内容颜色", "2"}, {"ChatColor", "3"}}),
        With("HtmlView", {{"ID", "4"}, {"URL", "http://a/b?c=1&d=2"}}),
        With("RichView", {{"ID", "5"}, {"URL", "http://not/read"}}),
        With("Button", {{"ID", "6"}, {"Res", "Framework.Close"}}),
    });
    ASSERT_EQ(files.Load(Document({group})), 1);
    const auto& c = FindConfigGroup(0)->children;
    ASSERT_EQ(c.size(), 6u);
    auto* style = dynamic_cast<StyleCtrlConfig*>(c[0].get());
    auto* text = dynamic_cast<TextCtrlConfig*>(c[1].get());
    auto* edit = dynamic_cast<EditCtrlConfig*>(c[2].get());
    auto* html = dynamic_cast<HtmlViewConfig*>(c[3].get());
    auto* rich = dynamic_cast<HtmlViewConfig*>(c[4].get());
    // A failed dynamic_cast gives null, so all five are checked together before any is
    // dereferenced below.
    ASSERT_TRUE(style && text && edit && html && rich);
    EXPECT_EQ(style->vertical, 1);
    EXPECT_EQ(static_cast<uint32_t>(text->color), 0xFF00FF00u);
    EXPECT_EQ(text->text, "你好");
    EXPECT_EQ(edit->cursorColor, 1);
    EXPECT_EQ(edit->contentColor, 2);
    EXPECT_EQ(edit->chatColor, 3);
    EXPECT_EQ(html->url, "http://a/b?c=1&d=2");
    // RichView shares the class of HtmlView, but its URL attribute is not read; the field stays
    // empty although the element gives one.
    EXPECT_EQ(rich->url, "");
    EXPECT_EQ(c[5]->resource, "Framework.Close");
    // typeid demands exactly the base class. A dynamic_cast to ConfigNode would also succeed for
    // any derived node and prove nothing.
    EXPECT_EQ(typeid(*c[5]), typeid(ConfigNode));
}

// The kind of a group is stored but does not choose its class. Code that casts by kind must
// therefore leave groups out: this one says CK_TEXT_CTRL and is no TextCtrlConfig.
TEST_F(FrameworkConfigTest, a_group_is_a_base_node_whatever_its_kind)
{
    LayoutElement group = Group(3);
    group.Set("Type", "TextCtrl").Set("Text", "ignored");
    ASSERT_EQ(files.Load(Document({group})), 1);
    ConfigNode* node = FindConfigGroup(3);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, CK_TEXT_CTRL);
    EXPECT_EQ(typeid(*node), typeid(ConfigNode));
}

TEST_F(FrameworkConfigTest, a_user_list_reads_its_three_settings_elements)
{
    LayoutElement list = With("UserList", {{"ID", "520"}, {"Keyword", "KW_USER_LIST"}});
    LayoutElement header;
    header.name = "Header";
    header.Set("ResLeft", "L").Set("中资源", "M").Set("右资源", "R").Set("TextColor", "0xFF111111");
    // A repeated settings element must not overwrite the first one: resLeft is expected to stay
    // "L" and not become "second".
    LayoutElement secondHeader;
    secondHeader.name = "Header";
    secondHeader.Set("ResLeft", "second");
    LayoutElement bar;
    bar.name = "ScrollBar";
    bar.Set("横向资源", "H").Set("ResVer", "V").Set("DisHor", "1").Set("DisVer", "2").Set("StartXHor", "3");
    // AutoHideHor is present but empty, which the boolean rule reads as true, so 1 is expected.
    // AutoHideVer is left out and keeps its default of 0.
    bar.Set("OffSetYHor", "4").Set("StartYVer", "5").Set("OffSetXVer", "6").Set("AutoHideHor", "");
    LayoutElement item;
    item.name = "Item";
    item.Set("颜色", "0xFF222222").Set("SelectBkColor", "10");
    list.Add(header).Add(secondHeader).Add(bar).Add(item);
    const auto* node = dynamic_cast<const UserListConfig*>(ReadOne(list));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->header.resLeft, "L");
    EXPECT_EQ(node->header.resMiddle, "M");
    EXPECT_EQ(node->header.resRight, "R");
    EXPECT_EQ(static_cast<uint32_t>(node->header.textColor), 0xFF111111u);
    // The header gives no border colour and the item no selected colour, so this value and the
    // 0xFF000000 below are the defaults of those fields.
    EXPECT_EQ(static_cast<uint32_t>(node->header.borderColor), 0xFF010101u);
    EXPECT_EQ(node->scrollBar.resHor, "H");
    EXPECT_EQ(node->scrollBar.resVer, "V");
    EXPECT_EQ(node->scrollBar.disHor, 1);
    EXPECT_EQ(node->scrollBar.disVer, 2);
    EXPECT_EQ(node->scrollBar.startXHor, 3);
    EXPECT_EQ(node->scrollBar.offSetYHor, 4);
    EXPECT_EQ(node->scrollBar.startYVer, 5);
    EXPECT_EQ(node->scrollBar.offSetXVer, 6);
    EXPECT_EQ(node->scrollBar.autoHideHor, 1);
    EXPECT_EQ(node->scrollBar.autoHideVer, 0);
    EXPECT_EQ(static_cast<uint32_t>(node->item.color), 0xFF222222u);
    EXPECT_EQ(static_cast<uint32_t>(node->item.selectColor), 0xFF000000u);
    EXPECT_EQ(node->item.selectBkColor, 10);
    EXPECT_TRUE(node->children.empty()); // settings elements are not nodes
}

// Groups with the same id are all kept and counted, giving 3 here, but a lookup by id stops at the
// first in document order. The second group with id 2 cannot be reached that way.
TEST_F(FrameworkConfigTest, two_groups_with_one_id_give_the_first)
{
    LayoutElement first = Group(2);
    first.Set("Keyword", "first");
    LayoutElement second = Group(2);
    second.Set("Keyword", "second");
    ASSERT_EQ(files.Load(Document({Group(0), first, second})), 1);
    EXPECT_EQ(GetConfigGroupCount(), 3);
    ASSERT_NE(FindConfigGroup(2), nullptr);
    EXPECT_EQ(FindConfigGroup(2)->keyword, "first");
    EXPECT_EQ(FindConfigGroup(7), nullptr);
}

ConfigMatch ByKeyword(const std::string& keyword)
{
    // Only the fields named in flags take part in the comparison, so the id, kind and caption left
    // at their defaults here do not narrow the search.
    ConfigMatch m;
    m.flags = ConfigMatch::BY_KEYWORD;
    m.keyword = keyword;
    return m;
}

TEST_F(FrameworkConfigTest, the_search_is_depth_first_in_pre_order)
{
    // group: a (b (c)), d; c and d share a keyword, so the deeper c wins.
    LayoutElement c = With("Gui", {{"ID", "3"}, {"Keyword", "x"}});
    // The visiting order is group, 1, 2, 3, 4. Both 3 and 4 carry the keyword "x"; a search level
    // by level would meet 4 first, so the expected 3 tells the two orders apart.
    LayoutElement b = With("CfgGui", {{"ID", "2"}});
    b.Add(c);
    LayoutElement a = With("CfgGui", {{"ID", "1"}, {"Keyword", "a"}});
    a.Add(b);
    LayoutElement d = With("Gui", {{"ID", "4"}, {"Keyword", "x"}});
    ASSERT_EQ(files.Load(Document({Group(0, {a, d})})), 1);
    ConfigNode* group = FindConfigGroup(0);
    ASSERT_NE(FindConfigNode(group, ByKeyword("x")), nullptr);
    EXPECT_EQ(FindConfigNode(group, ByKeyword("x"))->id, 3);
    EXPECT_EQ(FindConfigNode(group, ByKeyword("a"))->id, 1);
    ConfigMatch byId;
    // Flags combine as "and": node 4 matches while both id and kind agree, and changing only the
    // kind to CK_BUTTON makes the search come back empty.
    byId.flags = ConfigMatch::BY_ID | ConfigMatch::BY_KIND;
    byId.id = 4;
    byId.kind = CK_GUI;
    EXPECT_EQ(FindConfigNode(group, byId)->keyword, "x");
    byId.kind = CK_BUTTON;
    EXPECT_EQ(FindConfigNode(group, byId), nullptr);
    // The node itself comes first.
    ConfigMatch group0;
    // The id is not set, and its default of 0 is the id of the group itself. The start node is
    // tested before its children, so the group is returned.
    group0.flags = ConfigMatch::BY_ID;
    EXPECT_EQ(FindConfigNode(group, group0), group);
    EXPECT_EQ(FindConfigNode(nullptr, group0), nullptr);
}

TEST_F(FrameworkConfigTest, the_search_in_the_group_uses_the_current_id)
{
    LayoutElement one = Group(1, {With("Gui", {{"Keyword", "k"}, {"ID", "11"}})});
    LayoutElement zero = Group(0, {With("Gui", {{"Keyword", "k"}, {"ID", "10"}})});
    // The key must be written before the load, because the current group id is taken from the ini
    // during the read.
    files.SetKey(kGroupIdKey, "1");
    // Both groups hold a node with keyword "k", told apart by ids 10 and 11, and the group with id
    // 0 comes first. Getting 11 shows that the search is limited to the current group and does not
    // take the first match in the document.
    ASSERT_EQ(files.Load(Document({zero, one})), 1);
    EXPECT_EQ(GetConfigGroupId(), 1);
    ASSERT_NE(FindConfigNodeInGroup(ByKeyword("k")), nullptr);
    EXPECT_EQ(FindConfigNodeInGroup(ByKeyword("k"))->id, 11);
    // No group has id 5. The search then answers null and does not fall back to another group.
    SetConfigGroupId(5);
    EXPECT_EQ(FindConfigNodeInGroup(ByKeyword("k")), nullptr);
}

TEST_F(FrameworkConfigTest, every_chinese_name_reads_as_its_english_one)
{
    ASSERT_EQ(files.Load(layouttest::ChineseNamesLayout()), 1);
    const auto& c = FindConfigGroup(0)->children;
    // The indexes below follow document order, and the count is asserted first so that none of
    // them runs past the end. The end point is checked on the text node and the size on the last
    // node, since a node with a size ignores its end attributes.
    ASSERT_EQ(c.size(), 5u);
    const auto* text = dynamic_cast<const TextCtrlConfig*>(c[0].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->kind, CK_TEXT_CTRL);
    EXPECT_EQ(text->id, 21);
    EXPECT_EQ(text->keyword, "KW_TEXT");
    EXPECT_EQ(text->caption, "文本");
    EXPECT_EQ(text->render, 0);
    EXPECT_EQ(text->capture, 1);
    EXPECT_EQ(text->dragDrop, 0);
    EXPECT_EQ(text->filling, 1);
    EXPECT_EQ(text->horAlign, LA_CENTER_EX);
    EXPECT_EQ(text->verAlign, LA_FAR);
    EXPECT_EQ(text->offset.x, 1);
    EXPECT_EQ(text->offset.y, 2);
    EXPECT_EQ(text->hasEndPoint, 1);
    EXPECT_EQ(text->endHorAlign, LA_FAR);
    EXPECT_EQ(text->endVerAlign, LA_CENTER);
    EXPECT_EQ(text->endOffset.x, -1);
    EXPECT_EQ(text->endOffset.y, -2);
    EXPECT_EQ(text->resource, "paneltest.image");
    EXPECT_EQ(static_cast<uint32_t>(text->color), 0xFFFFFF00u);
    EXPECT_EQ(text->text, "你好");
    const auto* list = dynamic_cast<const UserListConfig*>(c[1].get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->header.resMiddle, "m");
    EXPECT_EQ(static_cast<uint32_t>(list->header.borderColor), 0xFF010203u);
    EXPECT_EQ(list->scrollBar.resVer, "v");
    EXPECT_EQ(list->scrollBar.offSetXVer, -2);
    EXPECT_EQ(list->item.selectBkColor, 3);
    const auto* edit = dynamic_cast<const EditCtrlConfig*>(c[2].get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->cursorColor, 1);
    EXPECT_EQ(edit->contentColor, 2);
    EXPECT_EQ(edit->chatColor, -1);
    const auto* web = dynamic_cast<const HtmlViewConfig*>(c[3].get());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url, "http://example.invalid/");
    const auto* style = dynamic_cast<const StyleCtrlConfig*>(c[4].get());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->vertical, 0);
    EXPECT_EQ(style->size.cx, 8);
    EXPECT_EQ(style->hasEndPoint, 0);
}

TEST_F(FrameworkConfigTest, every_sample_layout_reads)
{
    // EXPECT is used so that one failing sample does not hide the others; the streamed name tells
    // which one failed.
    for (const auto& [name, document] : layouttest::LayoutSamples()) {
        EXPECT_EQ(files.Load(document), 1) << name;
        EXPECT_GE(GetConfigGroupCount(), 1) << name;
    }
}

TEST(ConfigMatchTest, flags_zero_never_match_and_texts_compare_exactly)
{
    ConfigNode node;
    node.kind = CK_BUTTON;
    node.id = 502;
    node.keyword = "KW_TITLE_BAR_BTN_CLOSE";
    node.caption = "关闭";
    ConfigMatch m;
    m.kind = CK_BUTTON;
    m.id = 502;
    m.keyword = node.keyword;
    m.caption = node.caption;
    // Every field agrees with the node, yet nothing matches: an empty set of flags means "match
    // nothing", not "no conditions".
    EXPECT_FALSE(m.Matches(&node)); // flags 0
    m.flags = ConfigMatch::BY_KIND | ConfigMatch::BY_ID | ConfigMatch::BY_KEYWORD | ConfigMatch::BY_CAPTION;
    EXPECT_TRUE(m.Matches(&node));
    EXPECT_FALSE(m.Matches(nullptr));
    m.keyword = "kw_title_bar_btn_close";
    EXPECT_FALSE(m.Matches(&node));
    // The keyword still holds the lower-case text that failed just above. The match succeeds
    // because its flag is now off.
    m.flags = ConfigMatch::BY_KIND | ConfigMatch::BY_ID; // the keyword is carried, not compared
    EXPECT_TRUE(m.Matches(&node));
}

// The tables are indexed by kind - 1, so their order must follow the numbering of the kinds from 1
// to 16. Names are compared exactly, with case and trailing blanks counting, and a null name gives
// CK_NONE. A number outside the range gives an empty string and not null.
TEST(ControlKindNames, every_kind_has_its_english_and_chinese_name)
{
    const char* english[] = {"Gui",      "Button",      "HtmlView",    "StyleCtrl",  "TextCtrl",     "UserList",
                             "EditCtrl", "RichView",    "GameArea",    "CfgGui",     "CfgFramework", "CfgTitleBar",
                             "CfgAni",   "CfgItemCase", "CfgItemView", "CfgChatPanel"};
    const char* chinese[] = {"GUI控件",      "按钮控件",   "网页控件",   "背景控件",     "文本控件",     "用户列表控件",
                             "编辑框控件",   "聊天框控件", "游戏区控件", "基础面版控件", "外框架控件",   "标题栏控件",
                             "动画控件",     "道具控件",   "道具面版控件", "聊天面版控件"};
    for (int kind = 1; kind <= 16; ++kind) {
        EXPECT_EQ(ControlKindFromName(english[kind - 1]), kind);
        EXPECT_EQ(ControlKindFromName(chinese[kind - 1]), kind);
        EXPECT_STREQ(ControlKindName(kind), english[kind - 1]);
    }
    for (const char* other : {"", "gui", "Gui ", "GUI"})
        EXPECT_EQ(ControlKindFromName(other), CK_NONE) << other;
    EXPECT_EQ(ControlKindFromName(nullptr), CK_NONE);
    for (int kind : {0, 17, -1})
        EXPECT_STREQ(ControlKindName(kind), "");
}

// The element name decides, not its attributes: "Panel" carries a valid Type and is still skipped.
// The rule is tried at both levels, with a stray element under the root and one inside a group.
TEST_F(FrameworkConfigTest, elements_other_than_gui_are_ignored)
{
    LayoutElement other;
    other.name = "Panel";
    other.Set("Type", "Gui");
    LayoutElement group = Group(0, {LayoutNode("Button", "1")});
    group.Add(other);
    LayoutElement stray;
    stray.name = "Note";
    ASSERT_EQ(files.Load(Document({stray, group})), 1);
    EXPECT_EQ(GetConfigGroupCount(), 1);
    EXPECT_EQ(FindConfigGroup(0)->children.size(), 1u);
}

TEST_F(FrameworkConfigTest, the_ini_names_the_group_and_the_file)
{
    files.SetKey(kGroupIdKey, "4");
    // The ini path uses a backslash and the write below a forward slash; both must lead to the
    // same file. The file name and the group id are set before the read, which takes both from the
    // ini.
    files.SetKey(kConfigFileKey, "Layouts\\Room.xml");
    files.Write(Document({Group(4)}), "Layouts/Room.xml");
    ASSERT_EQ(LoadFrameworkConfig(), 1);
    EXPECT_EQ(GetConfigGroupId(), 4);
    EXPECT_NE(FindConfigGroup(4), nullptr);
}

TEST_F(FrameworkConfigTest, without_a_layout_ini_the_defaults_apply)
{
    // With no ini the reader falls back to group id 0 and its default file name, so the document
    // below has to be written under that name.
    SetLayoutIni(nullptr);
    files.Write(Document({Group(0), Group(1)}));
    ASSERT_EQ(LoadFrameworkConfig(), 1);
    EXPECT_EQ(GetConfigGroupId(), 0);
    EXPECT_EQ(GetConfigGroupCount(), 2);
    // The ini setting is held outside the fixture, so the one belonging to this fixture is put
    // back after the test.
    SetLayoutIni(files.Ini());
}

// The text is a std::string because the nested rows are generated. "<missing>" is a marker that
// the test compares against and is never written to a file.
struct RefusedCase {
    const char* name;
    std::string text; // null-free file contents; "<missing>" writes no file
};

class RefusedFiles : public FrameworkConfigTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFiles, a_file_that_is_not_a_layout_answers_0_with_no_groups)
{
    // A good layout is read first so that the zero count below means something: a refused file
    // must also drop the groups already held, not merely add none.
    ASSERT_EQ(files.Load(Document({Group(0)})), 1); // groups of an earlier read go
    // For the missing case the ini is pointed at a name that was never written, because the load
    // above has already left a readable layout behind.
    if (GetParam().text != "<missing>")
        files.WriteText("FrameworkConfig.xml", GetParam().text);
    else
        files.SetKey(kConfigFileKey, "NoSuch.xml");
    EXPECT_EQ(LoadFrameworkConfig(), 0);
    EXPECT_EQ(GetConfigGroupCount(), 0);
    EXPECT_EQ(FindConfigGroup(0), nullptr);
}

// The depth includes the root element. The loops start at 1 and add depth - 1 GUI elements, so
// Nested(513) is the root with 512 GUI elements inside one another.
std::string Nested(int depth)
{
    std::string text = "<Framework>";
    for (int i = 1; i < depth; ++i)
        text += "<GUI>";
    for (int i = 1; i < depth; ++i)
        text += "</GUI>";
    return text + "</Framework>";
}

// The 513-level row stands one past the limit, and the test after this table reads 512 levels, so
// together they pin the boundary. The row with 100000 levels has to be refused by the nesting
// check, before a parser descends into it.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFiles,
    ::testing::Values(RefusedCase{"missing", "<missing>"}, RefusedCase{"empty", ""},
                      RefusedCase{"only_a_comment", "<!-- nothing -->"},
                      RefusedCase{"unclosed", "<Framework><GUI ID=\"0\">"},
                      RefusedCase{"bad_attribute", "<Framework><GUI ID=0\"></GUI></Framework>"},
                      RefusedCase{"nested_513_levels", Nested(513)},
                      RefusedCase{"nested_deeply", Nested(100000)}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(FrameworkConfigTest, a_file_nested_512_levels_is_read)
{
    files.WriteText("FrameworkConfig.xml", Nested(512));
    ASSERT_EQ(LoadFrameworkConfig(), 1);
    // The generated GUI elements have no ID, which reads as 0, so the outermost one is found as
    // group 0.
    const ConfigNode* node = FindConfigGroup(0);
    int depth = 1; // the root element
    // Each element holds at most one child, so following the first child walks the whole chain.
    // The count starts at 1 for the root, which is no node, and the 511 GUI elements bring it to
    // 512.
    for (; node; node = node->children.empty() ? nullptr : node->children[0].get())
        ++depth;
    EXPECT_EQ(depth, 512);
}

// The limit is the number of levels allowed. With limit 2, b and c are siblings below a and fit,
// while c inside b inside a makes three levels. Tags within quoted values, comments, CDATA and
// instructions add none, so the third text fits limit 1. Null text has no levels and is within
// even a limit of 0.
TEST(LayoutNesting, markup_without_elements_does_not_count)
{
    EXPECT_EQ(CheckXmlNesting("<a><b/><c x=\"<d><e>\"></c></a>", 2), XmlNesting::Within);
    EXPECT_EQ(CheckXmlNesting("<a><b><c></c></b></a>", 2), XmlNesting::TooDeep);
    EXPECT_EQ(CheckXmlNesting("<a><!-- <b><c> --><![CDATA[<b><c>]]><?pi b?></a>", 1), XmlNesting::Within);
    EXPECT_EQ(CheckXmlNesting(nullptr, 0), XmlNesting::Within);
}

// The layout reader parses only what the check passes whole: markup TinyXML
// may read into another structure than the check's grammar is refused.
TEST(LayoutNesting, markup_tinyxml_reads_otherwise_is_refused)
{
    struct Case {
        const char* name;
        const char* text;
        int read;
    };
    // Each readable text has exactly one group and a refused one leaves none, so the same number
    // serves as the expected answer and the expected group count. The instruction row is the plain
    // row with only the instruction added, which makes that the cause of its refusal.
    const Case cases[] = {
        {"plain", "<Framework><GUI ID=\"0\"/></Framework>", 1},
        {"quoted markup", "<Framework><GUI ID=\"0\" Caption=\"<b><c>\"/></Framework>", 1},
        {"instruction holding '>'", "<Framework><?pi <b>?><GUI ID=\"0\"/></Framework>", 0},
        {"unfinished", "<Framework", 0},
        {"document type with brackets", "<!DOCTYPE x [<!ENTITY e \"v\">]><Framework/>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This reads from memory with an explicit length, so no file and no ini are involved and
        // the test needs no fixture.
        EXPECT_EQ(ReadFrameworkConfig(c.text, std::strlen(c.text)), c.read);
        EXPECT_EQ(GetConfigGroupCount(), c.read);
    }
    // The groups outlive the test and there is no fixture here to replace them, so they are
    // dropped whatever the last case left.
    ClearConfigGroups();
}

} // namespace
