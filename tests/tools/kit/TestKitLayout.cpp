// The kit's layout file, read with the engine's XML object: group 0 holds
// every node the framework and the game look for, with its kind, id and
// keyword; every node's resource is an animation of the kit with the frames
// its kind needs; fixed-size nodes give their size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/XmlDocument.h"
#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"
#include "tools/kit/KitTestSupport.h"

namespace {

// Holds copies of the attributes the tests need, so the XML document can be released once the
// nodes are collected. headerRes is empty or has three entries, scrollRes is empty or has two,
// depending on whether the node has that child.
struct Node {
    std::string type, keyword, res;
    int id = 0;
    bool sized = false;
    std::vector<std::string> headerRes, scrollRes;
};

// Every "GUI" node below parent, depth first.
void Collect(IXmlDocument& doc, int parent, std::vector<Node>& out)
{
    // Nodes are integer handles, and 0 means there is no further one.
    for (int n = doc.FirstChild(parent, "GUI", 1); n; n = doc.NextSibling(n, "GUI", 1)) {
        Node node;
        node.type = doc.GetAttribute(n, "Type", "", 1);
        node.keyword = doc.GetAttribute(n, "Keyword", "", 1);
        node.res = doc.GetAttribute(n, "Res", "", 1);
        node.id = doc.GetIntAttribute(n, "ID", 0, 1);
        // Tells only that Size has some text; the value is not parsed.
        node.sized = *doc.GetAttribute(n, "Size", "", 1) != '\0';
        if (const int header = doc.FirstChild(n, "Header", 1)) {
            for (const char* a : {"ResLeft", "ResMiddle", "ResRight"}) node.headerRes.push_back(doc.GetAttribute(header, a, "", 1));
        }
        if (const int bar = doc.FirstChild(n, "ScrollBar", 1)) {
            for (const char* a : {"ResHor", "ResVer"}) node.scrollRes.push_back(doc.GetAttribute(bar, a, "", 1));
        }
        // The node is added before its children are visited, so a parent stands ahead of
        // everything inside it, in document order.
        out.push_back(node);
        Collect(doc, n, out);
    }
}

// The layout is parsed once for the whole suite into a shared list, which the tests only read.
class KitLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The layout's resources are looked up by name in the engine later on, so the kit has to
        // be loaded before any test of the suite runs.
        kittest::LoadKit();
        const std::string text = kittest::KitFile("FrameworkConfig.xml");
        IXmlDocument* doc = CreateXmlDocument();
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->LoadMemory(text.data(), static_cast<unsigned>(text.size()), 0), 1) << doc->GetLastError();
        const int root = doc->FirstRoot(nullptr, 1);
        ASSERT_NE(root, 0);
        const int group = doc->FirstChild(root, "GUI", 1);
        ASSERT_NE(group, 0);
        // The default of -1 keeps a group with no ID from passing as group 0.
        ASSERT_EQ(doc->GetIntAttribute(group, "ID", -1, 1), 0) << "the first group is group 0";
        nodes = new std::vector<Node>;
        // Collection starts at the group's children: the group node itself and any later groups
        // are not in the list.
        Collect(*doc, group, *nodes);
        doc->Release();
    }
    static void TearDownTestSuite()
    {
        delete nodes;
        nodes = nullptr;
    }

    // Returns the first node in document order where both type and keyword match, or null. The
    // pointer goes into the shared list and holds until the suite is torn down.
    static const Node* Find(const std::string& type, const std::string& keyword)
    {
        for (const Node& n : *nodes) {
            if (n.type == type && n.keyword == keyword) return &n;
        }
        return nullptr;
    }

    static std::vector<Node>* nodes;
};

std::vector<Node>* KitLayout::nodes = nullptr;

TEST_F(KitLayout, group_0_holds_every_node_that_is_looked_for)
{
    struct Case {
        const char* type;
        int id;  // 0: any
        const char* keyword;
    };
    const Case cases[] = {
        {"GameArea", 0, "GameArea"},
        {"CfgTitleBar", 501, "KW_TITLE_BAR"},
        {"Button", 502, "KW_TITLE_BAR_BTN_CLOSE"},
        {"Button", 503, "KW_TITLE_BAR_BTN_RESTORE"},
        {"Button", 504, "KW_TITLE_BAR_BTN_MAXIMIZE"},
        {"Button", 0, "KW_TITLE_BAR_BTN_MINIMIZE"},
        {"Button", 0, "TitleBarBtnSetup"},
        {"Button", 0, "TitleBarBtnHelp"},
        {"Button", 0, "TitleBarBtnShop"},
        {"Button", 0, "TitleBarBtnPay"},
        {"UserList", 520, "KW_USER_LIST"},
        {"CfgItemView", 530, "KW_ITEM_VIEW"},
        {"Button", 531, "KW_ITEM_VIEW_BTN_PREV"},
        {"Button", 532, "KW_ITEM_VIEW_BTN_NEXT"},
        {"Button", 0, "KW_ITEM_VIEW_BTN_UPDATE"},
        {"Gui", 535, "KW_ITEM_CASE_IMG"},
        {"RichView", 541, "KW_CHAT_PANEL_RICH_VIEW"},
        {"EditCtrl", 542, "KW_CHAT_PANEL_EDIT_CTRL"},
        {"Button", 543, "KW_CHAT_PANEL_BTN_SEND"},
        {"TextCtrl", 544, "KW_CHAT_PANEL_TEXT_CHAT_TO"},
        {"Button", 545, "KW_CHAT_PANEL_BTN_FACE"},
        {"Button", 546, "KW_CHAT_PANEL_BTN_EMOTE"},
        {"Button", 0, "KW_CHAT_PANEL_BTN_TALK"},
        {"HtmlView", 2, "RightBarAd"},
    };
    for (const Case& c : cases) {
        const Node* n = Find(c.type, c.keyword);
        // Fatal, because the node is read just below; the first missing one therefore ends the
        // test.
        ASSERT_NE(n, nullptr) << c.type << " " << c.keyword;
        if (c.id) {
            EXPECT_EQ(n->id, c.id) << c.keyword;
        }
    }
    int cases14 = 0;
    // Each comparison adds 0 or 1, so the sum is the number of item cases.
    for (const Node& n : *nodes) cases14 += n.type == "CfgItemCase";
    EXPECT_GT(cases14, 0) << "the item view has cases";
}

TEST_F(KitLayout, every_resource_is_an_animation_of_the_kit_with_the_frames_its_kind_needs)
{
    // A name the engine does not know gives -1, which fails every frame check below, so a missing
    // animation and one with too few frames are both caught.
    auto frames = [](const std::string& name) {
        IAnimation* a = GetAnimation(name.c_str());
        return a ? a->GetFrameCount() : -1;
    };
    for (const Node& n : *nodes) {
        // The frame checks print bare numbers; the trace adds which node they belong to.
        SCOPED_TRACE(n.type + std::string(" ") + std::to_string(n.id) + " " + n.res);
        // Buttons and StyleCtrl nodes are checked even when Res is empty, so for them a resource
        // is required. Other kinds may leave it out, and are checked only when they name one.
        if (n.type == "Button") {
            EXPECT_GE(frames(n.res), 4);
            EXPECT_TRUE(n.sized) << "a button keeps its size";
        } else if (n.type == "StyleCtrl") {
            const int f = frames(n.res);
            EXPECT_TRUE(f == 2 || f == 3 || f == 4 || f == 8 || f == 9) << f;
        } else if (!n.res.empty()) {
            EXPECT_GE(frames(n.res), 1);
        }
        for (const std::string& head : n.headerRes) EXPECT_EQ(frames(head), 9) << head;
        for (const std::string& bar : n.scrollRes) EXPECT_GE(frames(bar), 12) << bar;
    }
    // The loops above pass without a word over a node that has no header or scroll bar. The user
    // list must have both, so the numbers of names are checked here: three for the header and two
    // for the bars.
    const Node* list = Find("UserList", "KW_USER_LIST");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->headerRes.size(), 3u);
    EXPECT_EQ(list->scrollRes.size(), 2u);
}

} // namespace
