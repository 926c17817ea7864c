// Layout-file nodes: their defaults, the kind names and the node search
// record.
#include "framework/shell/ConfigNode.h"

#include <cstring>
#include <new>

namespace {

// Translates layout kind names to numbers and back, makes nodes of the class a kind needs,
// restores their defaults and tests them against search records. The name table is indexed by kind
// number, so its rows must keep the order of ControlKind. A node from MakeConfigNode still has
// kind CK_NONE, and Reset returns it to that, so the caller sets the kind after either call.
struct KindName {
    const char* english;
    const char* chinese;
};

// Indexed by kind; entry 0 is no kind.
const KindName kKindNames[CK_COUNT] = {
    {"", ""},
    {"Gui", "GUI控件"},
    {"Button", "按钮控件"},
    {"HtmlView", "网页控件"},
    {"StyleCtrl", "背景控件"},
    {"TextCtrl", "文本控件"},
    {"UserList", "用户列表控件"},
    {"EditCtrl", "编辑框控件"},
    {"RichView", "聊天框控件"},
    {"GameArea", "游戏区控件"},
    {"CfgGui", "基础面版控件"},
    {"CfgFramework", "外框架控件"},
    {"CfgTitleBar", "标题栏控件"},
    {"CfgAni", "动画控件"},
    {"CfgItemCase", "道具控件"},
    {"CfgItemView", "道具面版控件"},
    {"CfgChatPanel", "聊天面版控件"},
};

} // namespace

int ControlKindFromName(const char* name)
{
    // Row 0 holds empty names; this test and the loop's start at 1 keep an empty name from
    // matching a row.
    if (!name || !*name)
        return CK_NONE;
    for (int kind = 1; kind < CK_COUNT; ++kind)
        if (std::strcmp(name, kKindNames[kind].english) == 0 || std::strcmp(name, kKindNames[kind].chinese) == 0)
            return kind;
    return CK_NONE;
}

const char* ControlKindName(int kind)
{
    // The answer is never null, and a kind found by its Chinese name comes back as the English
    // one.
    return kind > 0 && kind < CK_COUNT ? kKindNames[kind].english : "";
}

ConfigNode::~ConfigNode() = default;

void ConfigNode::Reset()
{
    kind = CK_NONE;
    id = 0;
    keyword.clear();
    caption.clear();
    render = 1;
    capture = 1;
    dragDrop = 0;
    filling = 0;
    horAlign = LA_NEAR;
    verAlign = LA_NEAR;
    offset = {0, 0};
    hasEndPoint = 0;
    size = {0, 0};
    endHorAlign = LA_FAR;
    endVerAlign = LA_FAR;
    endOffset = {0, 0};
    resource.clear();
    // Destroys the whole subtree, so plain pointers to nodes below this one dangle afterwards.
    children.clear();
}

void StyleCtrlConfig::Reset()
{
    // The base part goes first and the class's own fields follow; a field added to a derived node
    // needs its line in that class's Reset.
    ConfigNode::Reset();
    vertical = 0;
}

void TextCtrlConfig::Reset()
{
    ConfigNode::Reset();
    color = -1;
    text.clear();
}

void EditCtrlConfig::Reset()
{
    ConfigNode::Reset();
    cursorColor = -1;
    contentColor = -1;
    chatColor = -1;
}

void HtmlViewConfig::Reset()
{
    ConfigNode::Reset();
    url.clear();
}

void UserListConfig::Reset()
{
    ConfigNode::Reset();
    // Fresh values bring back the initialisers in the header, so these defaults are written in one
    // place only.
    header = Header{};
    scrollBar = ScrollBar{};
    item = Item{};
}

std::unique_ptr<ConfigNode> MakeConfigNode(int kind)
{
    switch (kind) {
    case CK_STYLE_CTRL:
        return std::unique_ptr<ConfigNode>(new (std::nothrow) StyleCtrlConfig);
    case CK_TEXT_CTRL:
        return std::unique_ptr<ConfigNode>(new (std::nothrow) TextCtrlConfig);
    case CK_EDIT_CTRL:
        return std::unique_ptr<ConfigNode>(new (std::nothrow) EditCtrlConfig);
    case CK_HTML_VIEW:
    case CK_RICH_VIEW:
        return std::unique_ptr<ConfigNode>(new (std::nothrow) HtmlViewConfig);
    case CK_USER_LIST:
        return std::unique_ptr<ConfigNode>(new (std::nothrow) UserListConfig);
    // Numbers outside the enumeration land here too and get a base node, so null means only that
    // storage ran out.
    default:
        return std::unique_ptr<ConfigNode>(new (std::nothrow) ConfigNode);
    }
}

bool ConfigMatch::Matches(const ConfigNode* node) const
{
    // With no flags every test below would be skipped and any node would match.
    if (!node || flags == 0)
        return false;
    if ((flags & BY_KIND) && node->kind != kind)
        return false;
    if ((flags & BY_ID) && node->id != id)
        return false;
    if ((flags & BY_KEYWORD) && node->keyword != keyword)
        return false;
    if ((flags & BY_CAPTION) && node->caption != caption)
        return false;
    return true;
}

ConfigMatch MatchByKindAndKeyword(int kind, int id, const char* keyword)
{
    ConfigMatch match;
    match.flags = ConfigMatch::BY_KIND | ConfigMatch::BY_KEYWORD;
    match.kind = kind;
    match.id = id;
    // A null keyword becomes an empty one that is still compared, so it finds only nodes without a
    // keyword.
    match.keyword = keyword ? keyword : "";
    return match;
}
