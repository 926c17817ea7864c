// Reading "FrameworkConfig.xml" with TinyXML in its legacy encoding, so the
// file's GBK bytes reach the nodes unchanged and the Chinese attribute names
// and words compare as GBK bytes.
//
// [SECTION] Groups and the current id
// [SECTION] Attribute readers
// [SECTION] Nodes
// [SECTION] The file
#include "framework/shell/FrameworkConfig.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/IniFile.h"
#include "engine/core/Parse.h"
#include "engine/core/XmlDepth.h"
#include "framework/shell/LayoutIni.h"

namespace {

// [SECTION] Groups and the current id

std::vector<std::unique_ptr<ConfigNode>> g_groups;
// The id of the group that FindConfigNodeInGroup searches, not an index into g_groups. It outlives
// ClearConfigGroups and may name a group that does not exist.
int g_groupId = 0;

// [SECTION] Attribute readers

// sscanf "%x" or "%d" into a 32-bit value: what does not fit keeps its low
// 32 bits, as the colour's four bytes.
int ToColor(const char* text, bool hex)
{
    // Parsing in 64 bits lets a colour with its top bit set through: "0xFF00FF00" is 4278255360,
    // too large for an int, and becomes -16711936 with the same four bytes. A decimal "-1" becomes
    // 0xFFFFFFFF.
    const unsigned long long v = hex ? std::strtoull(text, nullptr, 16)
                                     : static_cast<unsigned long long>(std::strtoll(text, nullptr, 10));
    return static_cast<int>(static_cast<uint32_t>(v));
}

// Lets the readers below treat a null element, a null name and a missing attribute alike: each
// gives null.
const char* Attribute(const TiXmlElement* element, const char* name)
{
    return element && name ? element->Attribute(name) : nullptr;
}

// One accepted spelling and the value it stands for; several spellings may share a value.
struct Word {
    const char* text;
    int value;
};

// Stores the default first, so a missing attribute and an unknown word both leave it in *out and
// answer 0. ReadEither relies on that 0 to try the second name.
int ReadWord(const TiXmlElement* element, const char* name, int* out, int def, const Word* words, size_t count)
{
    *out = def;
    const char* text = Attribute(element, name);
    if (!text)
        return 0;
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(text, words[i].text) == 0) {
            *out = words[i].value;
            return 1;
        }
    return 0;
}

// Words match exactly, including case: "LEFT" is found, "Left" is not and falls back to the
// default. "CENTER" and "CENTEREX" are distinct alignments, so 中 and 居中 are not interchangeable.
const Word kHorWords[] = {
    {"LEFT", LA_NEAR},        {"0", LA_NEAR},        {"左", LA_NEAR},
    {"CENTER", LA_CENTER},    {"1", LA_CENTER},      {"中", LA_CENTER},
    {"CENTEREX", LA_CENTER_EX}, {"2", LA_CENTER_EX}, {"居中", LA_CENTER_EX},
    {"RIGHT", LA_FAR},        {"3", LA_FAR},         {"右", LA_FAR},
};
const Word kVerWords[] = {
    {"TOP", LA_NEAR},         {"0", LA_NEAR},        {"上", LA_NEAR},
    {"CENTER", LA_CENTER},    {"1", LA_CENTER},      {"中", LA_CENTER},
    {"CENTEREX", LA_CENTER_EX}, {"2", LA_CENTER_EX}, {"居中", LA_CENTER_EX},
    {"BOTTOM", LA_FAR},       {"3", LA_FAR},         {"下", LA_FAR},
};

// The English name first; the Chinese one (when there is one) only when the
// English reader did not accept.
template <typename Out, typename Def>
int ReadEither(int (*reader)(const TiXmlElement*, const char*, Out*, Def), const TiXmlElement* element,
               const char* english, const char* chinese, Out* out)
{
    // The value already in *out serves as the default, which is why callers must initialise it. It
    // is copied because the first reader overwrites *out even when it refuses, and the second
    // reader needs the same default.
    const Out def = *out;
    if (reader(element, english, out, def))
        return 1;
    return chinese ? reader(element, chinese, out, def) : 0;
}

} // namespace

int ReadStringAttribute(const TiXmlElement* element, const char* name, std::string* out, const std::string& def)
{
    const char* text = Attribute(element, name);
    *out = text ? std::string(text) : def;
    return text ? 1 : 0;
}

// The default covers only a missing attribute. Text that is present counts as accepted whatever
// ReadInt32 makes of it, so the Chinese name is then not tried.
int ReadIntAttribute(const TiXmlElement* element, const char* name, int* out, int def)
{
    const char* text = Attribute(element, name);
    *out = text ? ReadInt32(text) : def;
    return text ? 1 : 0;
}

// As with integers, any text that is present is accepted, and ParseIntPair alone decides the
// numbers. ReadSize depends on this: a Size attribute of any content counts as a given size.
int ReadPointAttribute(const TiXmlElement* element, const char* name, plat::POINT* out, plat::POINT def)
{
    const char* text = Attribute(element, name);
    if (!text) {
        *out = def;
        return 0;
    }
    const IntPair pair = ParseIntPair(text);
    *out = {pair.x, pair.y};
    return 1;
}

// Only "FALSE", "0" and "否" mean 0. All other text means 1, including an empty string and a
// lower-case "false".
int ReadBoolAttribute(const TiXmlElement* element, const char* name, int* out, int def)
{
    const char* text = Attribute(element, name);
    if (!text) {
        *out = def;
        return 0;
    }
    *out = std::strcmp(text, "FALSE") == 0 || std::strcmp(text, "0") == 0 || std::strcmp(text, "否") == 0 ? 0 : 1;
    return 1;
}

// An empty attribute counts as missing here, unlike in the string, integer and boolean readers, so
// the Chinese name still gets its turn. Hexadecimal is chosen only by a leading lower-case "0x";
// other text is read as decimal.
int ReadColorAttribute(const TiXmlElement* element, const char* name, int* out, int def)
{
    const char* text = Attribute(element, name);
    if (!text || !*text) {
        *out = def;
        return 0;
    }
    *out = ToColor(text, text[0] == '0' && text[1] == 'x');
    return 1;
}

// An unknown kind name is refused just like a missing attribute, so the default stays and
// ReadEither goes on to the second name.
int ReadTypeAttribute(const TiXmlElement* element, const char* name, int* out, int def)
{
    const char* text = Attribute(element, name);
    const int kind = text ? ControlKindFromName(text) : CK_NONE;
    *out = kind != CK_NONE ? kind : def;
    return kind != CK_NONE ? 1 : 0;
}

int ReadHorAlignAttribute(const TiXmlElement* element, const char* name, int* out, int def)
{
    return ReadWord(element, name, out, def, kHorWords, sizeof kHorWords / sizeof kHorWords[0]);
}

int ReadVerAlignAttribute(const TiXmlElement* element, const char* name, int* out, int def)
{
    return ReadWord(element, name, out, def, kVerWords, sizeof kVerWords / sizeof kVerWords[0]);
}

// [SECTION] Nodes

namespace {

// A node is laid out either by its size or by an end point. A Size under either name ends the
// reading, and the End attributes are then ignored. Only without one is hasEndPoint set, and each
// End attribute that is missing keeps the node's value.
void ReadSize(const TiXmlElement* element, ConfigNode* node)
{
    plat::POINT size{node->size.cx, node->size.cy};
    if (ReadEither(ReadPointAttribute, element, "Size", "尺寸", &size)) {
        node->size = {size.x, size.y};
        return;
    }
    node->hasEndPoint = 1;
    ReadEither(ReadHorAlignAttribute, element, "EndHorAlign", "结束点的横向对齐", &node->endHorAlign);
    ReadEither(ReadVerAlignAttribute, element, "EndVerAlign", "结束点的纵向对齐", &node->endVerAlign);
    ReadEither(ReadPointAttribute, element, "EndOffset", "结束点的偏移量", &node->endOffset);
}

// Each of the three child elements is optional, and so is each attribute in them: what is missing
// keeps the value the list already has. A null second name means the setting has no Chinese
// spelling.
void ReadUserListSettings(const TiXmlElement* element, UserListConfig* list)
{
    if (const TiXmlElement* e = element->FirstChildElement("Header")) {
        auto& h = list->header;
        ReadEither(ReadStringAttribute, e, "ResLeft", "左资源", &h.resLeft);
        ReadEither(ReadStringAttribute, e, "ResMiddle", "中资源", &h.resMiddle);
        ReadEither(ReadStringAttribute, e, "ResRight", "右资源", &h.resRight);
        ReadEither(ReadColorAttribute, e, "TextColor", nullptr, &h.textColor);
        ReadEither(ReadColorAttribute, e, "BorderColor", nullptr, &h.borderColor);
    }
    if (const TiXmlElement* e = element->FirstChildElement("ScrollBar")) {
        auto& s = list->scrollBar;
        ReadEither(ReadStringAttribute, e, "ResHor", "横向资源", &s.resHor);
        ReadEither(ReadStringAttribute, e, "ResVer", "纵向资源", &s.resVer);
        ReadEither(ReadIntAttribute, e, "DisHor", nullptr, &s.disHor);
        ReadEither(ReadIntAttribute, e, "DisVer", nullptr, &s.disVer);
        ReadEither(ReadIntAttribute, e, "StartXHor", nullptr, &s.startXHor);
        ReadEither(ReadIntAttribute, e, "OffSetYHor", nullptr, &s.offSetYHor);
        ReadEither(ReadIntAttribute, e, "StartYVer", nullptr, &s.startYVer);
        ReadEither(ReadIntAttribute, e, "OffSetXVer", nullptr, &s.offSetXVer);
        ReadEither(ReadBoolAttribute, e, "AutoHideHor", nullptr, &s.autoHideHor);
        ReadEither(ReadBoolAttribute, e, "AutoHideVer", nullptr, &s.autoHideVer);
    }
    if (const TiXmlElement* e = element->FirstChildElement("Item")) {
        auto& i = list->item;
        ReadEither(ReadColorAttribute, e, "Color", "颜色", &i.color);
        ReadEither(ReadColorAttribute, e, "SelectColor", "选中颜色", &i.selectColor);
        ReadEither(ReadColorAttribute, e, "SelectBkColor", "背景颜色", &i.selectBkColor);
    }
}

// The further attributes of the node's class; a group node is always a
// base node and has none.
void ReadExtras(const TiXmlElement* element, ConfigNode* node)
{
    // The kind comes from the attribute but the class from MakeConfigNode, and the two can differ:
    // a group is made with CK_NONE, yet its Type may name an HTML view. The dynamic_cast then
    // gives null and the extras are skipped, so each case needs its cast.
    switch (node->kind) {
    case CK_HTML_VIEW:
        if (auto* n = dynamic_cast<HtmlViewConfig*>(node))
            ReadEither(ReadStringAttribute, element, "URL", "链接", &n->url);
        break;
    case CK_STYLE_CTRL:
        if (auto* n = dynamic_cast<StyleCtrlConfig*>(node))
            ReadEither(ReadBoolAttribute, element, "Vertical", "是否纵向", &n->vertical);
        break;
    case CK_TEXT_CTRL:
        if (auto* n = dynamic_cast<TextCtrlConfig*>(node)) {
            ReadEither(ReadColorAttribute, element, "Color", "颜色", &n->color);
            ReadEither(ReadStringAttribute, element, "Text", "文本", &n->text);
        }
        break;
    case CK_USER_LIST:
        if (auto* n = dynamic_cast<UserListConfig*>(node))
            ReadUserListSettings(element, n);
        break;
    case CK_EDIT_CTRL:
        if (auto* n = dynamic_cast<EditCtrlConfig*>(node)) {
            ReadEither(ReadColorAttribute, element, "CursorColor", "光标颜色", &n->cursorColor);
            ReadEither(ReadColorAttribute, element, "ContentColor", "内容颜色", &n->contentColor);
            ReadEither(ReadColorAttribute, element, "ChatColor", nullptr, &n->chatColor);
        }
        break;
    default:
        break;
    }
}

} // namespace

// Fills the node from the element and then builds its subtree by calling itself for each "GUI"
// child. Missing or refused attributes do not make it fail; 0 comes only from a null argument. The
// depth of the recursion follows the document, which ReadFrameworkConfig limits before parsing.
int ParseConfigNode(const TiXmlElement* element, ConfigNode* node)
{
    if (!element || !node)
        return 0;
    // Must come before the readers: ReadEither takes the current field values as defaults, so old
    // values would otherwise survive wherever an attribute is missing.
    node->Reset();
    // Read ahead of ReadExtras, which picks the class's attributes by this kind.
    ReadEither(ReadTypeAttribute, element, "Type", "类别", &node->kind);
    ReadEither(ReadIntAttribute, element, "ID", "编号", &node->id);
    ReadEither(ReadStringAttribute, element, "Keyword", "关键字", &node->keyword);
    ReadEither(ReadStringAttribute, element, "Caption", "标题", &node->caption);
    ReadEither(ReadBoolAttribute, element, "Render", "是否显示", &node->render);
    ReadEither(ReadBoolAttribute, element, "Capture", "是否响应鼠标", &node->capture);
    ReadEither(ReadBoolAttribute, element, "DragDrop", "是否可拖动", &node->dragDrop);
    ReadEither(ReadBoolAttribute, element, "Filling", "是否填充", &node->filling);
    ReadEither(ReadHorAlignAttribute, element, "HorAlign", "横向对齐", &node->horAlign);
    ReadEither(ReadVerAlignAttribute, element, "VerAlign", "纵向对齐", &node->verAlign);
    ReadEither(ReadPointAttribute, element, "Offset", "偏移量", &node->offset);
    ReadSize(element, node);
    ReadEither(ReadStringAttribute, element, "Res", "资源", &node->resource);
    ReadExtras(element, node);

    // The child's type is read here to choose the class to create, and again inside the nested
    // call, whose Reset comes first. A child without a known type is tried with CK_NONE, and one
    // for which MakeConfigNode gives null is left out together with its subtree. Children keep the
    // order of the document.
    for (const TiXmlElement* child = element->FirstChildElement("GUI"); child;
         child = child->NextSiblingElement("GUI")) {
        int kind = CK_NONE;
        ReadEither(ReadTypeAttribute, child, "Type", "类别", &kind);
        std::unique_ptr<ConfigNode> childNode = MakeConfigNode(kind);
        if (childNode && ParseConfigNode(child, childNode.get()))
            node->children.push_back(std::move(childNode));
    }
    return 1;
}

// Depth first, with the node itself tested before its children, so the first match in document
// order wins. A match deep inside the first child comes before a match on the second child. The
// result still belongs to the tree.
ConfigNode* FindConfigNode(ConfigNode* node, const ConfigMatch& match)
{
    if (!node)
        return nullptr;
    if (match.Matches(node))
        return node;
    for (const auto& child : node->children)
        if (ConfigNode* found = FindConfigNode(child.get(), match))
            return found;
    return nullptr;
}

// Searches only the current group; it gives null when no group has the current id, even if another
// group holds a match. The group itself can be the match.
ConfigNode* FindConfigNodeInGroup(const ConfigMatch& match)
{
    ConfigNode* group = FindConfigGroup(g_groupId);
    return group ? FindConfigNode(group, match) : nullptr;
}

// [SECTION] Groups and the current id

void ClearConfigGroups() { g_groups.clear(); }

// Ids are not checked for uniqueness when the file is read, so of two groups with the same id the
// earlier one is found. The pointer stays owned by g_groups and dies with ClearConfigGroups, hence
// with each new load.
ConfigNode* FindConfigGroup(int id)
{
    for (const auto& group : g_groups)
        if (group->id == id)
            return group.get();
    return nullptr;
}

int GetConfigGroupCount() { return static_cast<int>(g_groups.size()); }

// Takes a position in file order, not a group id: with three groups 0 to 2 are valid, and -1 or 3
// gives null.
ConfigNode* GetConfigGroup(int index)
{
    return index >= 0 && index < GetConfigGroupCount() ? g_groups[size_t(index)].get() : nullptr;
}

int GetConfigGroupId() { return g_groupId; }
// Stores the id unchecked, so it may be set before the groups are loaded; searches find nothing
// until a group with that id exists.
void SetConfigGroupId(int id) { g_groupId = id; }

// [SECTION] The file

int ReadFrameworkConfig(const char* text, size_t length)
{
    // Cleared before anything can fail, so after an answer of 0 there are no groups rather than
    // those of the previous document. Pointers to old nodes are invalid from here on.
    ClearConfigGroups();
    // TinyXML reads up to the first zero byte, as it would from the file.
    const std::string copy(text ? text : "", text ? length : 0);
    // TinyXML recurses once per level and reads some constructs otherwise
    // than the check's grammar: only a document the check passes whole is
    // parsed.
    if (CheckXmlNesting(copy.c_str(), kMaxLayoutDepth) != XmlNesting::Within)
        return 0;
    // The groups are built as copies of the values, so nothing refers to this document once the
    // function returns. Passing the encoding explicitly keeps TinyXML from choosing one by the XML
    // declaration.
    TiXmlDocument document;
    document.Parse(copy.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    const TiXmlElement* root = document.Error() ? nullptr : document.RootElement();
    if (!root)
        return 0;

    // The root's own name is not checked, and only its direct "GUI" children become groups. A root
    // without any still answers 1, with a group count of 0.
    for (const TiXmlElement* e = root->FirstChildElement("GUI"); e; e = e->NextSiblingElement("GUI")) {
        std::unique_ptr<ConfigNode> group = MakeConfigNode(CK_NONE);
        if (!group)
            continue;
        (void)ParseConfigNode(e, group.get()); // answers 0 only for null arguments
        g_groups.push_back(std::move(group));
    }
    return 1;
}

// Takes the group id and the file name from the layout ini; without an ini the id is 0 and the
// default file is used. The id is set before the file is read and keeps its new value if that
// fails.
int LoadFrameworkConfig()
{
    IIniFile* ini = GetLayoutIni();
    g_groupId = ini ? static_cast<int>(ini->GetLongValue(kFrameworkConfigSection, kGroupIdKey, 0, nullptr)) : 0;
    // Cleared here as well, since ReadFrameworkConfig is not reached when the file cannot be read
    // and the old groups would remain.
    ClearConfigGroups();

    const char* file = ini ? ini->GetValue(kFrameworkConfigSection, kConfigFileKey, kDefaultConfigFile, nullptr)
                           : kDefaultConfigFile;
    const char* path = MakeFullPath(file, nullptr);
    std::string text;
    if (!path || !*path || !ReadWholeFile(path, text))
        return 0;
    return ReadFrameworkConfig(text.data(), text.size());
}
