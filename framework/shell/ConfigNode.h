// ConfigNode: one node of the layout file "FrameworkConfig.xml": a control
// with its kind, id, keyword, flags, placement rules and resource, and its
// child nodes. The kinds with further attributes have node classes of their
// own. ConfigMatch finds nodes by kind, id, keyword and caption.
//
// A node owns its children. Panels keep plain pointers to nodes, so the
// node tree lives from the layout file's reading until the framework goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

// Control kinds of the layout file, as its "Type" attribute names them.
enum ControlKind : int {
    CK_NONE = 0,
    CK_GUI = 1,
    CK_BUTTON = 2,
    CK_HTML_VIEW = 3,
    CK_STYLE_CTRL = 4,
    CK_TEXT_CTRL = 5,
    CK_USER_LIST = 6,
    CK_EDIT_CTRL = 7,
    CK_RICH_VIEW = 8,
    CK_GAME_AREA = 9,
    CK_CFG_GUI = 10,
    CK_CFG_FRAMEWORK = 11,
    CK_CFG_TITLE_BAR = 12,
    CK_CFG_ANI = 13,
    CK_CFG_ITEM_CASE = 14,
    CK_CFG_ITEM_VIEW = 15,
    CK_CFG_CHAT_PANEL = 16,
    CK_COUNT = 17,
};

// Alignments of a position or an end point against the parent.
enum LayoutAlign : int {
    LA_NEAR = 0,      // the parent's left (top) edge
    LA_CENTER = 1,    // the parent's centre line
    LA_CENTER_EX = 2, // centred: the control's centre on the parent's
    LA_FAR = 3,       // the parent's right (bottom) edge
};

// The kind an English or Chinese type name stands for; CK_NONE for any
// other name (names compared exactly).
int ControlKindFromName(const char* name);
// The English name of kinds 1 to 16; "" for any other value.
const char* ControlKindName(int kind);

class ConfigNode
{
public:
    ConfigNode() = default;
    virtual ~ConfigNode();
    ConfigNode(const ConfigNode&) = delete;
    ConfigNode& operator=(const ConfigNode&) = delete;

    // The defaults of the node's class; the children are deleted.
    virtual void Reset();

    int kind = CK_NONE;
    int id = 0;
    std::string keyword;
    std::string caption; // becomes the control's name
    int render = 1;
    int capture = 1;
    int dragDrop = 0;
    int filling = 0;
    int horAlign = LA_NEAR;
    int verAlign = LA_NEAR;
    plat::POINT offset{0, 0};
    int hasEndPoint = 0; // set when the node has no size attribute
    plat::SIZE size{0, 0};
    int endHorAlign = LA_FAR;
    int endVerAlign = LA_FAR;
    plat::POINT endOffset{0, 0};
    std::string resource;
    std::vector<std::unique_ptr<ConfigNode>> children;
};

class StyleCtrlConfig : public ConfigNode
{
public:
    void Reset() override;
    int vertical = 0;
};

class TextCtrlConfig : public ConfigNode
{
public:
    void Reset() override;
    int color = -1;
    std::string text;
};

class EditCtrlConfig : public ConfigNode
{
public:
    void Reset() override;
    int cursorColor = -1;
    int contentColor = -1;
    int chatColor = -1; // the colour of the lines the send button sends
};

// Kinds 3 and 8; only kind 3 reads its URL.
class HtmlViewConfig : public ConfigNode
{
public:
    void Reset() override;
    std::string url;
};

// Kind 6: the settings of the list's header, scroll bars and items.
class UserListConfig : public ConfigNode
{
public:
    void Reset() override;

    struct Header {
        std::string resLeft, resMiddle, resRight;
        int textColor = -1;
        int borderColor = static_cast<int>(0xFF010101u);
    } header;
    struct ScrollBar {
        std::string resHor, resVer;
        int disHor = 0, disVer = 0;
        int startXHor = 0, offSetYHor = 0;
        int startYVer = 0, offSetXVer = 0;
        int autoHideHor = 0, autoHideVer = 0;
    } scrollBar;
    struct Item {
        int color = -1;
        int selectColor = static_cast<int>(0xFF000000u);
        int selectBkColor = static_cast<int>(0xFFE8BA1Cu);
    } item;
};

// A new node of the class that kind's nodes have (a base node for kinds
// without a class of their own and for CK_NONE); null without storage.
std::unique_ptr<ConfigNode> MakeConfigNode(int kind);

// A search record: the flagged fields must all equal the node's.
struct ConfigMatch
{
    enum : uint32_t { BY_KIND = 1, BY_ID = 2, BY_KEYWORD = 4, BY_CAPTION = 8 };

    uint32_t flags = 0;
    int kind = CK_NONE;
    int id = 0;
    std::string keyword;
    std::string caption;

    // False for a null node and for flags 0; texts compared exactly.
    bool Matches(const ConfigNode* node) const;
};

// The match of the framework's well-known controls: kind and keyword
// decide; the id is carried but not compared.
ConfigMatch MatchByKindAndKeyword(int kind, int id, const char* keyword);
