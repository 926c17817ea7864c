// The sample layouts.
#include "LayoutSamples.h"

namespace layouttest {

using kvtools::LayoutElement;
using kvtools::LayoutNode;

namespace {

// Each sample is built from the inside out: nodes are added to a group from GroupOf, and the
// groups to this root. Nothing is written to disk here; the result is an element tree for the
// layout writer or a test to use.
LayoutElement Root()
{
    LayoutElement root;
    root.name = "Framework";
    return root;
}

// The group fills a 640 by 480 box from the top left, which is the space that the offsets in the
// samples are chosen for. It sets no name, so it keeps the one LayoutElement starts with.
LayoutElement GroupOf(int id)
{
    LayoutElement g;
    g.Set("ID", std::to_string(id)).Set("HorAlign", "LEFT").Set("VerAlign", "TOP").Set("Size", "640, 480");
    return g;
}

} // namespace

// The ids run from 1 to 17 without a repeat, and 11 sits inside 10, so a lookup by id has one
// answer in the whole document.
LayoutElement EveryKindLayout()
{
    LayoutElement group = GroupOf(0);
    group.Add(LayoutNode("Gui", "1")
                  .Set("Keyword", "KW_PLAIN")
                  .Set("Caption", "plain")
                  .Set("Render", "1")
                  .Set("Capture", "0")
                  .Set("DragDrop", "1")
                  .Set("Filling", "FALSE")
                  .Set("HorAlign", "CENTEREX")
                  .Set("VerAlign", "CENTER")
                  .Set("Offset", "5, -6")
                  .Set("Size", "30, 20"));
    // Unlike node 1, this one has a resource and gives no offset or alignment, so a reader must
    // supply those itself.
    group.Add(LayoutNode("Gui", "2").Set("Caption", "image").Set("Res", "paneltest.image").Set("Size", "16, 16"));
    group.Add(LayoutNode("Button", "3").Set("Caption", "ok").Set("Keyword", "KW_OK").Set("Res", "paneltest.button"));
    group.Add(LayoutNode("HtmlView", "4").Set("Caption", "web").Set("URL", "http://example.invalid/page"));
    group.Add(LayoutNode("StyleCtrl", "5").Set("Caption", "skin").Set("Res", "paneltest.skin").Set("Vertical", "1"));
    // This node has no Size: its box is given by a start and an end point. Both are aligned RIGHT,
    // so from -100 to -4 it is 96 wide whatever the width of its parent.
    group.Add(LayoutNode("TextCtrl", "6")
                  .Set("Caption", "label")
                  .Set("Text", "hello")
                  .Set("Color", "0xFF102030")
                  .Set("HorAlign", "RIGHT")
                  .Set("Offset", "-100, 4")
                  .Set("EndHorAlign", "RIGHT")
                  .Set("EndVerAlign", "TOP")
                  .Set("EndOffset", "-4, 24"));
    // The list is built apart because its settings are child elements with their own names and no
    // id. They are written as name, attributes and children, which LayoutNode's kind and id do not
    // fit.
    LayoutElement list = LayoutNode("UserList", "7").Set("Caption", "users").Set("Keyword", "KW_USER_LIST");
    list.Add(LayoutElement{"Header", {{"ResLeft", "l"}, {"ResMiddle", "m"}, {"ResRight", "r"}, {"TextColor", "1"}}, {}});
    // The two bars get different settings: DisHor belongs to the horizontal one and AutoHideVer to
    // the vertical one, so mixing up the directions would show.
    list.Add(LayoutElement{"ScrollBar", {{"ResHor", "paneltest.hbar"}, {"ResVer", "paneltest.vbar"}, {"DisHor", "2"}, {"AutoHideVer", "0"}}, {}});
    list.Add(LayoutElement{"Item", {{"Color", "3"}, {"SelectColor", "4"}, {"SelectBkColor", "5"}}, {}});
    group.Add(list);
    // Two colours are written in hex and one as the decimal 255, so a reader has to take both
    // notations.
    group.Add(LayoutNode("EditCtrl", "8")
                  .Set("Caption", "edit")
                  .Set("CursorColor", "0xFFFF0000")
                  .Set("ContentColor", "0xFF00FF00")
                  .Set("ChatColor", "255"));
    group.Add(LayoutNode("RichView", "9").Set("Caption", "chat"));
    // The panel holds a button of its own, so reading the node has to go down one more level.
    group.Add(LayoutNode("CfgGui", "10").Set("Caption", "inner").Add(LayoutNode("Button", "11").Set("Caption", "innerok").Set("Res", "paneltest.button")));
    // This node carries nothing beyond its kind and id, so the other attributes must be optional
    // to a reader.
    group.Add(LayoutNode("CfgFramework", "12"));
    group.Add(LayoutNode("CfgTitleBar", "13").Set("Caption", "title"));
    group.Add(LayoutNode("CfgAni", "14").Set("Caption", "ani").Set("Res", "paneltest.image"));
    group.Add(LayoutNode("CfgItemCase", "15").Set("Caption", "case"));
    group.Add(LayoutNode("CfgItemView", "16").Set("Caption", "view"));
    group.Add(LayoutNode("CfgChatPanel", "17"));
    LayoutElement root = Root();
    root.Add(group);
    return root;
}

// Kind and id are spelled in Chinese too, so the nodes start as empty elements and not with
// LayoutNode, which takes the kind and id as arguments.
LayoutElement ChineseNamesLayout()
{
    LayoutElement group = GroupOf(0);
    LayoutElement node;
    // Some values are Chinese as well as the names: visibility is "否", while the flags after it
    // are "1" and "0". The alignments use Chinese words too, so a reader must translate values and
    // not only keys.
    node.Set("类别", "文本控件")
        .Set("编号", "21")
        .Set("关键字", "KW_TEXT")
        .Set("标题", "文本")
        .Set("是否显示", "否")
        .Set("是否响应鼠标", "1")
        .Set("是否可拖动", "0")
        .Set("是否填充", "1")
        .Set("横向对齐", "居中")
        .Set("纵向对齐", "下")
        .Set("偏移量", "1, 2")
        .Set("结束点的横向对齐", "右")
        .Set("结束点的纵向对齐", "中")
        .Set("结束点的偏移量", "-1, -2")
        .Set("资源", "paneltest.image")
        .Set("颜色", "0xFFFFFF00")
        .Set("文本", "你好");
    group.Add(node);
    LayoutElement list;
    list.Set("类别", "用户列表控件").Set("编号", "22");
    // BorderColor keeps its English name among Chinese ones, so one element can mix both
    // spellings. OffSetXVer in the scroll bar below does the same.
    list.Add(LayoutElement{"Header", {{"左资源", "l"}, {"中资源", "m"}, {"右资源", "r"}, {"BorderColor", "0xFF010203"}}, {}});
    list.Add(LayoutElement{"ScrollBar", {{"横向资源", "h"}, {"纵向资源", "v"}, {"OffSetXVer", "-2"}}, {}});
    list.Add(LayoutElement{"Item", {{"颜色", "1"}, {"选中颜色", "2"}, {"背景颜色", "3"}}, {}});
    group.Add(list);
    LayoutElement edit;
    // The ChatColor that the edit control has in the English sample is not given here.
    edit.Set("类别", "编辑框控件").Set("编号", "23").Set("光标颜色", "1").Set("内容颜色", "2");
    group.Add(edit);
    LayoutElement web;
    web.Set("类别", "网页控件").Set("编号", "24").Set("链接", "http://example.invalid/");
    group.Add(web);
    LayoutElement style;
    // This is the one node here with a size. Its vertical flag is the word "否", where the English
    // sample has the digit "1".
    style.Set("类别", "背景控件").Set("编号", "25").Set("是否纵向", "否").Set("尺寸", "8, 9");
    group.Add(style);
    LayoutElement root = Root();
    root.Add(group);
    return root;
}

// The rows of group 0 are stacked so that they do not overlap: the title bar ends at y 30, the
// nested panel starts at 40, the text and picture stand at 80, and the game area runs from 100 to
// 400 within the height of 480. Keep new nodes out of these bands, since tests may place the mouse
// by them.
LayoutElement TwoGroupLayout()
{
    LayoutElement zero = GroupOf(0);
    LayoutElement title = LayoutNode("CfgTitleBar", "501")
                              .Set("Caption", "titlebar")
                              .Set("Keyword", "KW_TITLE_BAR")
                              .Set("Size", "640, 30");
    title.Add(LayoutNode("Button", "502")
                  .Set("Caption", "close")
                  .Set("Keyword", "KW_TITLE_BAR_BTN_CLOSE")
                  .Set("Res", "paneltest.button")
                  .Set("Size", "0, 0"));
    // The x offset of 30 keeps this button apart from the close button, which has no offset.
    title.Add(LayoutNode("Button", "503")
                  .Set("Caption", "restore")
                  .Set("Keyword", "KW_TITLE_BAR_BTN_RESTORE")
                  .Set("Res", "paneltest.button")
                  .Set("Offset", "30, 0")
                  .Set("Size", "0, 0"));
    zero.Add(title);
    // The panel's own offset moves its children with it, so they are placed from its corner: the
    // edit control's "30, 0" is to the right of the send button.
    LayoutElement inner = LayoutNode("CfgGui", "600").Set("Caption", "inner").Set("Keyword", "KW_INNER").Set("Offset", "0, 40");
    inner.Add(LayoutNode("Button", "601")
                  .Set("Caption", "send")
                  .Set("Keyword", "KW_SEND")
                  .Set("Res", "paneltest.button")
                  .Set("Size", "0, 0"));
    inner.Add(LayoutNode("EditCtrl", "602")
                  .Set("Caption", "chatedit")
                  .Set("Keyword", "KW_CHAT_PANEL_EDIT_CTRL")
                  .Set("Offset", "30, 0")
                  .Set("Size", "100, 14")
                  .Set("CursorColor", "0xFF00FF00")
                  .Set("ContentColor", "0xFF000000"));
    zero.Add(inner);
    zero.Add(LayoutNode("TextCtrl", "700")
                 .Set("Caption", "first")
                 .Set("Text", "first")
                 .Set("Color", "0xFF0000FF")
                 .Set("Offset", "0, 80")
                 .Set("Size", "0, 0"));
    zero.Add(LayoutNode("Gui", "701").Set("Caption", "picture").Set("Res", "paneltest.image").Set("Offset", "60, 80").Set("Size", "0, 0"));
    // The game area has the id 800 in both groups but another place and size: 400 by 300 at (0,
    // 100) here, 300 by 200 at (10, 60) in group 1. A switch of groups therefore has a visible
    // effect on it.
    zero.Add(LayoutNode("GameArea", "800").Set("Offset", "0, 100").Set("Size", "400, 300"));

    // Apart from the game area, the ids here do not occur in group 0, so an id tells which group a
    // control came from.
    LayoutElement one = GroupOf(1);
    one.Add(LayoutNode("TextCtrl", "710")
                .Set("Caption", "second")
                .Set("Text", "second")
                .Set("Color", "0xFFFF0000")
                .Set("Size", "0, 0"));
    // Unlike the text before it, this one names no colour, which leaves the choice to the reader's
    // default.
    one.Add(LayoutNode("TextCtrl", "711").Set("Caption", "third").Set("Text", "third").Set("Offset", "0, 20").Set("Size", "0, 0"));
    // This plain control has no resource, so its size of 16 by 16 has to come from the attribute.
    one.Add(LayoutNode("Gui", "712").Set("Caption", "blank").Set("Offset", "0, 40").Set("Size", "16, 16"));
    one.Add(LayoutNode("GameArea", "800").Set("Offset", "10, 60").Set("Size", "300, 200"));

    LayoutElement root = Root();
    root.Add(zero);
    root.Add(one);
    return root;
}

// The id 5 is used twice in one group on purpose. The captions and keywords differ, so a test can
// tell which of the two a lookup by id returns, and the offset of 50 keeps both within reach of
// the mouse.
LayoutElement DuplicateIdLayout()
{
    LayoutElement group = GroupOf(0);
    group.Add(LayoutNode("Button", "5").Set("Caption", "first").Set("Keyword", "KW_FIRST").Set("Res", "paneltest.button").Set("Size", "0, 0"));
    group.Add(LayoutNode("Button", "5")
                  .Set("Caption", "second")
                  .Set("Keyword", "KW_SECOND")
                  .Set("Res", "paneltest.button")
                  .Set("Offset", "50, 0")
                  .Set("Size", "0, 0"));
    LayoutElement root = Root();
    root.Add(group);
    return root;
}

// The documents are built anew at each call, so a caller may change its copy freely. A new sample
// has to be listed here to reach code that goes through all of them.
std::vector<std::pair<std::string, LayoutElement>> LayoutSamples()
{
    return {{"every_kind", EveryKindLayout()},
            {"chinese_names", ChineseNamesLayout()},
            {"two_groups", TwoGroupLayout()},
            {"duplicate_id", DuplicateIdLayout()}};
}

} // namespace layouttest
