// The item list on the real kernel's headless window with its background
// from a real pack: where its entries stand and how large the background
// grows, a key set again, hover colours, a pick with its key and user pair,
// a press beside the entries, the pool that a second opening takes its
// entries from, and a missing background.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "engine/core/FileLayer.h"
#include "engine/gui/ControlKit.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/resource/ResourceManager.h"
#include "framework/shell/ShellEvents.h"
#include "framework/shell/uiItemList.h"

using namespace popuptest;

namespace {

constexpr int kCharW = 6; // the test font's single-byte advance
constexpr int kLineH = 12;

class ItemList : public PopupFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LoadAnimations(), 1);
        ASSERT_EQ(sink.Create("sink", 640, 480, nullptr, 0), 1);
        ASSERT_EQ(kernel.AppendChild(&sink, 0, 0), 1);
        auto made = std::make_unique<uiItemList>();
        ASSERT_EQ(made->Create("ItemList", 1, 1, nullptr, 0), 1);
        list = AdoptChild(&sink, std::move(made), 100, 50);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override { sink.RemoveAllChildren(1); }

    std::vector<uiMenu*> Items() const
    {
        std::vector<uiMenu*> out;
        for (int i = 0; i < list->GetChildCount(); ++i)
            if (list->GetChild(i)->IsKindOf(&uiMenu::kClass)) out.push_back(static_cast<uiMenu*>(list->GetChild(i)));
        return out;
    }
    void Open3()
    {
        list->SetItem("rose", 50, 1001, 7);
        list->SetItem("diamonds", 51, 1001, 7);
        list->SetItem("egg", 70, 1001, 7);
        // As the framework opens it: the list as large as its background.
        list->SetSize(list->GetBackground()->GetWidth(), list->GetBackground()->GetHeight());
    }

    EventSink sink;
    uiItemList* list = nullptr;
};

TEST_F(ItemList, builds_a_vertical_background_and_a_test_text)
{
    ASSERT_NE(list->GetBackground(), nullptr);
    EXPECT_TRUE(list->GetBackground()->IsVertical());
    EXPECT_FALSE(list->GetBackground()->IsEnabled());
    EXPECT_EQ(list->GetBackground()->GetX(), 0);
    ASSERT_NE(list->GetTestText(), nullptr);
    EXPECT_EQ(list->GetTestText()->GetTextLength(), 0);
    EXPECT_EQ(list->CountItems(), 0);
    // The list's own size does not size the background.
    const int w = list->GetBackground()->GetWidth();
    list->SetSize(300, 200);
    EXPECT_EQ(list->GetBackground()->GetWidth(), w);
}

TEST_F(ItemList, entries_stand_16_pixels_apart_and_size_the_background)
{
    Open3();
    const std::vector<uiMenu*> items = Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(list->CountItems(), 3);
    struct Want {
        int key;
        int y;
        const char* text;
    };
    const Want want[] = {{50, 16, "rose"}, {51, 32, "diamonds"}, {70, 48, "egg"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].key);
        EXPECT_EQ(items[i]->key, want[i].key);
        EXPECT_EQ(items[i]->GetX(), 10);
        EXPECT_EQ(items[i]->GetY(), want[i].y);
        EXPECT_STREQ(items[i]->GetText(), want[i].text);
        EXPECT_EQ(items[i]->userId[0], 1001u);
        EXPECT_EQ(items[i]->userId[1], 7u);
        EXPECT_EQ(items[i]->GetHeight(), kLineH);
    }
    // Widest "diamonds" (8 characters), tallest one line: (48 + 20, 12 + 3 x 16 + 16).
    EXPECT_EQ(list->GetBackground()->GetWidth(), 8 * kCharW + 20);
    EXPECT_EQ(list->GetBackground()->GetHeight(), kLineH + 3 * 16 + 16);
}

TEST_F(ItemList, a_key_set_again_changes_its_entry_and_adds_nothing)
{
    Open3();
    list->SetItem("two roses please", 50, 2002, 9);
    const std::vector<uiMenu*> items = Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_STREQ(items[0]->GetText(), "two roses please");
    EXPECT_EQ(items[0]->GetWidth(), 16 * kCharW);
    EXPECT_EQ(items[0]->userId[0], 2002u);
    EXPECT_EQ(items[0]->userId[1], 9u);
    // Sized from the entries before the change: the wider text is not in it.
    EXPECT_EQ(list->GetBackground()->GetWidth(), 8 * kCharW + 20);
    EXPECT_EQ(list->GetBackground()->GetHeight(), kLineH + 3 * 16 + 16);
    // The next call takes it in.
    list->SetItem("egg", 70, 1001, 7);
    EXPECT_EQ(list->GetBackground()->GetWidth(), 16 * kCharW + 20);
}

TEST_F(ItemList, hovering_one_entry_then_another_leaves_only_the_second_blue)
{
    Open3();
    kernel.Frame();
    const std::vector<uiMenu*> items = Items();
    auto colours = [&] {
        std::vector<std::uint32_t> out;
        for (uiMenu* item : items) out.push_back(item->GetTextColor());
        return out;
    };
    MoveTo(items[0]->GetAbsX() + 2, items[0]->GetAbsY() + 2);
    EXPECT_EQ(colours(), (std::vector<std::uint32_t>{0xff0000ff, 0xffffffff, 0xffffffff}));
    MoveTo(items[2]->GetAbsX() + 2, items[2]->GetAbsY() + 2);
    EXPECT_EQ(colours(), (std::vector<std::uint32_t>{0xffffffff, 0xffffffff, 0xff0000ff}));
    MoveTo(5, 400);
    EXPECT_EQ(colours(), (std::vector<std::uint32_t>{0xffffffff, 0xffffffff, 0xffffffff}));
}

TEST_F(ItemList, a_press_on_an_entry_sends_its_key_and_pair_and_hides_the_list)
{
    Open3();
    list->SetItem("ask to leave", 1024, 3003, 11);
    list->SetSize(list->GetBackground()->GetWidth(), list->GetBackground()->GetHeight());
    std::vector<std::uint32_t> pairs;
    sink.onEvent = [&](const EventSink::Event& e) {
        if (e.code != EV_ITEM_CHOSEN) return;
        // The pair is read during the call.
        const auto* pair = reinterpret_cast<const std::uint32_t*>(e.lparam);
        pairs.push_back(pair[0]);
        pairs.push_back(pair[1]);
    };
    struct Case {
        size_t entry;
        bool right;
        int key;
        std::vector<std::uint32_t> pair;
    };
    const Case cases[] = {{1, false, 51, {1001, 7}}, {3, true, 1024, {3003, 11}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        list->Show(1);
        kernel.Frame();
        sink.events.clear();
        pairs.clear();
        uiMenu* item = Items()[c.entry];
        const int x = item->GetAbsX() + 2, y = item->GetAbsY() + 2;
        if (c.right) RightPressAt(x, y);
        else PressAt(x, y);
        auto chosen = sink.Of(EV_ITEM_CHOSEN);
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0].sender, list);
        EXPECT_EQ(chosen[0].wparam, static_cast<plat::WPARAM>(c.key));
        EXPECT_EQ(pairs, c.pair);
        EXPECT_FALSE(list->IsVisible());
        // The entries stay until the next release.
        EXPECT_EQ(list->CountItems(), 4);
    }
}

TEST_F(ItemList, a_press_on_the_list_beside_the_entries_hides_it)
{
    Open3();
    list->SetSize(200, 100);
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        list->Show(1);
        kernel.Frame();
        sink.events.clear();
        // Right of the entries, inside the list.
        if (right) RightPressAt(list->GetAbsX() + 150, list->GetAbsY() + 20);
        else PressAt(list->GetAbsX() + 150, list->GetAbsY() + 20);
        EXPECT_FALSE(list->IsVisible());
        EXPECT_TRUE(sink.Of(EV_ITEM_CHOSEN).empty());
    }
    // Other states of the buttons change nothing.
    list->Show(1);
    list->OnLButton(1, 1, BTN_UP);
    list->OnRButton(1, 1, BTN_CLICK);
    EXPECT_TRUE(list->IsVisible());
}

TEST_F(ItemList, a_second_opening_takes_the_pooled_entries)
{
    Open3();
    const std::vector<uiMenu*> first = Items();
    list->ReleaseItems();
    EXPECT_EQ(list->CountItems(), 0);
    EXPECT_EQ(GetMenuItemPoolSize(), 3);
    for (uiMenu* item : first) EXPECT_EQ(item->GetParent(), nullptr);

    // Two entries this time: the oldest two come back, in their order.
    list->SetItem("brick", 71, 5005, 3);
    list->SetItem("rose", 50, 5005, 3);
    const std::vector<uiMenu*> second = Items();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[1], first[1]);
    EXPECT_EQ(second[0]->key, 71);
    EXPECT_STREQ(second[0]->GetText(), "brick");
    EXPECT_EQ(second[0]->GetY(), 16);
    EXPECT_EQ(GetMenuItemPoolSize(), 1);

    // The pool holds at most as many as the largest menu.
    list->ReleaseItems();
    Open3();
    list->ReleaseItems();
    EXPECT_EQ(GetMenuItemPoolSize(), 3);
    ClearMenuItemPool();
    EXPECT_EQ(GetMenuItemPoolSize(), 0);
}

TEST_F(ItemList, a_pooled_entry_belongs_to_no_window)
{
    Open3();
    list->ReleaseItems();
    sink.RemoveAllChildren(1);
    kernel.Frame();
    // Taken again, it knows no window until it is attached.
    std::unique_ptr<uiMenu> item = TakeMenuItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetOwner(), nullptr);
    ReleaseMenuItem(std::move(item));
    EXPECT_EQ(GetMenuItemPoolSize(), 3);
}

TEST_F(ItemList, without_its_background_the_list_cannot_be_attached)
{
    sink.RemoveAllChildren(1);
    kernel.Frame();
    if (ResourceManager* manager = GetResourceManager()) manager->ReleaseResources();
    DetachAllPacks();
    ASSERT_EQ(LoadAnimations({"BackItemList"}), 1);
    restest::LogWatch log;
    auto made = std::make_unique<uiItemList>();
    ASSERT_EQ(made->Create("ItemList", 1, 1, nullptr, 0), 1);
    EXPECT_EQ(AdoptChild(&sink, std::move(made), 0, 0), nullptr);
    EXPECT_TRUE(log.Saw("FromAnimation() failed ! Res=Framework.BackItemList !"));
}

} // namespace
