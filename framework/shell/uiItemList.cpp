// The item list, its entries and their pool.
#include "framework/shell/uiItemList.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/core/Log.h"
#include "engine/gui/ControlKit.h"
#include "engine/gui/GuiProperty.h"
#include "engine/gui/uiStyleCtrl.h"
#include "framework/shell/ShellEvents.h"

namespace {

// Keeps a popup list of text entries over a background that is resized to fit them. SetItem
// updates the entry with a given key or takes one from the pool and places it below the others;
// ReleaseItems hands them all back. While shown, the entries report to OnEvent, which colours the
// hovered one, and on a press sends the key and user pair to the receiver before hiding the list.
// The pool is shared by the whole process, so an entry can serve one list after another.
constexpr int kLine = 16;
constexpr int kIndent = 10;
constexpr std::uint32_t kHoverColour = 0xff0000ff;
constexpr std::uint32_t kPlainColour = 0xffffffff;

// Released entries, oldest first.
std::deque<std::unique_ptr<uiMenu>>& Pool()
{
    static std::deque<std::unique_ptr<uiMenu>> pool;
    return pool;
}

} // namespace

KV_DEFINE_RUNTIME_CLASS(uiMenu, uiTextCtrl);

uiMenu::uiMenu() = default;
uiMenu::~uiMenu() = default;

// [pool] ----------------------------------------------------------------------

std::unique_ptr<uiMenu> TakeMenuItem()
{
    std::unique_ptr<uiMenu> item;
    if (!Pool().empty()) {
        item = std::move(Pool().front());
        Pool().pop_front();
    } else {
        item = std::make_unique<uiMenu>();
        // A failed Create destroys the new entry on return, so callers get either a usable entry
        // or null.
        if (!item->Create("Test", 1, 1, nullptr, 0)) return nullptr;
    }
    // Set on both paths, so a reused entry sizes itself to its next text just as a new one does.
    item->SetAutoSize(1);
    return item;
}

void ReleaseMenuItem(std::unique_ptr<uiMenu> item)
{
    if (!item) return;
    // The entry has to leave its parent first: otherwise the control tree and the pool would both
    // own it.
    item->RemoveFromParent(0);
    // A pooled entry belongs to no window: it may outlive the kernel that
    // showed it, and its next attachment gives it its new one.
    item->GetProperty()->SetOwnerRecursive(nullptr);
    Pool().push_back(std::move(item));
}

int GetMenuItemPoolSize() { return static_cast<int>(Pool().size()); }

// Entries still attached to a list are not in the pool and stay untouched.
void ClearMenuItemPool() { Pool().clear(); }

// [uiItemList] ----------------------------------------------------------------

uiItemList::uiItemList() = default;
uiItemList::~uiItemList() = default;

int uiItemList::OnInitialize(int, int)
{
    auto back = std::make_unique<uiStyleCtrl>();
    if (!back->FromAnimation("背景", "Framework.BackItemList", 0, 0, nullptr, 0)) {
        LogPrintf(LOG_INFO, "FromAnimation() failed ! Res=Framework.BackItemList !");
        return 0;
    }
    back->SetVertical(1);
    back->Enable(0);
    // From here the control tree owns the background and m_pBack merely points at it. On the
    // earlier returns the unique_ptr deletes it.
    m_pBack = AdoptChild(this, std::move(back), 0, 0);
    if (!m_pBack) return 0;

    auto test = std::make_unique<uiTextCtrl>();
    if (!test->Create("Test", 1, 1, nullptr, 0)) return 0;
    m_pTest = AdoptChild(this, std::move(test), 0, 0);
    if (!m_pTest) return 0;
    m_pTest->SetAutoSize(1);
    return 1;
}

void uiItemList::OnSized(int, int) {}

int uiItemList::CountItems() const
{
    int n = 0;
    // The background and the test text are children too, so entries are told apart by their class,
    // here and in the other loops.
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->IsKindOf(&uiMenu::kClass)) ++n;
    return n;
}

uiMenu* uiItemList::FindItem(int key) const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        GUI* child = GetChild(i);
        if (child->IsKindOf(&uiMenu::kClass) && static_cast<uiMenu*>(child)->key == key)
            return static_cast<uiMenu*>(child);
    }
    return nullptr;
}

void uiItemList::SetItem(const char* text, int key, std::uint32_t accountNumber, std::uint32_t areaId)
{
    int widest = 0, tallest = 0, n = 0;
    // Takes the widest and tallest entry and their number from the children as they are now; it
    // has to run again after an entry is added.
    auto measure = [&] {
        widest = tallest = n = 0;
        for (int i = 0; i < GetChildCount(); ++i) {
            GUI* child = GetChild(i);
            if (!child->IsKindOf(&uiMenu::kClass)) continue;
            widest = std::max(widest, child->GetWidth());
            tallest = std::max(tallest, child->GetHeight());
            ++n;
        }
    };
    measure();
    if (m_pBack) m_pBack->SetSize(widest + 20, tallest + n * kLine + kLine);

    if (uiMenu* existing = FindItem(key)) {
        (void)existing->SetText(text, 0); // answers the characters stored
        existing->userId[0] = accountNumber;
        existing->userId[1] = areaId;
        return;
    }
    // n is the count before the addition: with three entries present the new one goes to y 64.
    uiMenu* item = AdoptChild(this, TakeMenuItem(), kIndent, (n + 1) * kLine);
    if (!item) return;
    item->userId[0] = accountNumber;
    item->userId[1] = areaId;
    item->key = key;
    (void)item->SetText(text, 0);
    // Measured after SetText, because auto-size gives the entry its real width only with its text.
    // Four entries, the tallest 12, make the background 12 + 64 + 16 = 92 high; the last one, at
    // 64, then ends at 76.
    measure();
    if (m_pBack) m_pBack->SetSize(widest + 20, tallest + n * kLine + kLine);
}

void uiItemList::ReleaseItems()
{
    // Collected first, since releasing an entry removes it from the children and would shift the
    // indexes under the loop.
    std::vector<uiMenu*> items;
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->IsKindOf(&uiMenu::kClass)) items.push_back(static_cast<uiMenu*>(GetChild(i)));
    // In their order, so the next opening takes them back the same way.
    for (uiMenu* item : items) ReleaseMenuItem(std::unique_ptr<uiMenu>(item));
}

int uiItemList::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM)
{
    // Events from the background, the test text or controls deeper down are ignored; past this
    // test the cast to uiMenu holds.
    if (!sender || sender->GetParent() != this || !sender->IsKindOf(&uiMenu::kClass)) return 0;
    uiMenu* item = static_cast<uiMenu*>(sender);
    if (code == EV_MOUSE_ENTER) {
        // All entries are recoloured, not just the one entered, so a single one is blue even if
        // the leave event of another did not come.
        for (int i = 0; i < GetChildCount(); ++i) {
            GUI* child = GetChild(i);
            if (child->IsKindOf(&uiMenu::kClass))
                static_cast<uiMenu*>(child)->SetTextColor(child == item ? kHoverColour : kPlainColour);
        }
    } else if (code == EV_MOUSE_LEAVE) {
        item->SetTextColor(kPlainColour);
    } else if (wparam == static_cast<plat::WPARAM>(BTN_DOWN)) {
        // The pair is passed by its address inside the entry. A later SetItem can overwrite it and
        // the pool can reuse the entry, so a receiver that needs it longer has to copy it.
        SendEvent(EV_ITEM_CHOSEN, static_cast<plat::WPARAM>(item->key),
                  reinterpret_cast<plat::LPARAM>(item->userId));
        Show(0);
    }
    return 0;
}

void uiItemList::OnLButton(int, int, int state)
{
    // Other button states, such as the release after a press, leave the list as it is.
    if (state == BTN_DOWN) Show(0);
}

void uiItemList::OnRButton(int, int, int state)
{
    if (state == BTN_DOWN) Show(0);
}
