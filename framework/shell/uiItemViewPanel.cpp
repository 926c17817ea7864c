// The props view and its cases: icons and counts of the own props, a page
// at a time.
#include "framework/shell/uiItemViewPanel.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gui/ControlKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceName.h"
#include "framework/shell/ConfigNode.h"
#include "framework/shell/ShellEvents.h"

// [item case] ----------------------------------------------------------------

uiItemCasePanel::uiItemCasePanel() = default;
uiItemCasePanel::~uiItemCasePanel() = default;

int uiItemCasePanel::OnInitialize(int, int)
{
    auto label = std::make_unique<uiTextCtrl>();
    // Created with no size of its own; SetItem gives it the count as text, and the mouse events
    // below show and hide it.
    if (label->Create("ItemCount", 0, 0, nullptr, 0) != 1)
        return 0;
    m_pCountLabel = AdoptChild(this, std::move(label), 3, 3);
    if (!m_pCountLabel)
        return 0;
    (void)m_pCountLabel->Enable(0);
    (void)m_pCountLabel->Show(0);
    (void)m_pCountLabel->SetTextColor(0xff000000u);
    (void)m_pCountLabel->SetBackColor(0x80ffffffu);
    return 1;
}

void uiItemCasePanel::OnMouseEnter()
{
    if (!m_pCountLabel)
        return;
    (void)m_pCountLabel->BringToFront();
    (void)m_pCountLabel->Show(1);
}

void uiItemCasePanel::OnMouseLeave()
{
    if (!m_pCountLabel)
        return;
    (void)m_pCountLabel->BringToFront();
    (void)m_pCountLabel->Show(0);
}

// Looked up at each call and not cached; callers must allow for a case without an image child.
GUI* uiItemCasePanel::GetImage() { return FindChild(MatchByKindAndKeyword(CK_GUI, 535, "KW_ITEM_CASE_IMG")); }

int uiItemCasePanel::SetItem(int propId, int count)
{
    if (!GetConfig()) {
        LogPrintf(LOG_INFO, "m_lpPanelConfig is NULL");
        return 0;
    }
    char name[64];
    std::snprintf(name, sizeof name, "Items.Icons_%d", propId);
    // A loaded icon is registered under this name, so later calls for the same prop, from any
    // case, find it here and skip the file. Prop 12 is "Items.Icons_12", read from
    // "Res\Items\12.png".
    if (!ResourceExists(RESOURCE_TEXTURE, name)) {
        char file[64];
        std::snprintf(file, sizeof file, "Res\\Items\\%d.png", propId);
        char path[MAX_PATH_CHARS];
        (void)MakeFullPath(file, path);
        if (!LoadResourceFromFile(RESOURCE_TEXTURE, name, path, 0)) {
            LogPrintf(LOG_INFO, "SetItem LoadResourceFromFile error:name=%s,path=%s", name, path);
            return 0;
        }
    }
    if (GUI* image = GetImage())
        if (!image->AttachTexture(name, 0, 0, 0, 0, 0, 0, 255, 0, 0)) {
            LogPrintf(LOG_INFO, "SetItem AttachTexture error:name=%s", name);
            return 0;
        }
    // Id and count change only once the icon is in place, so a failed call leaves them matching
    // the picture still shown. A case without an image child gets here too and answers 1.
    m_nPropId = propId;
    if (m_pCountLabel)
        (void)m_pCountLabel->SetTextF("%d", count);
    (void)Invalidate(nullptr, 1);
    return 1;
}

void uiItemCasePanel::ClearItem()
{
    if (m_pCountLabel)
        m_pCountLabel->ClearText();
    if (GUI* image = GetImage())
        (void)image->DetachResource();
}

// [item view] ----------------------------------------------------------------

void ItemViewLibrary::OnChanged(const PropsData*) { m_pView->Refresh(); }

// The library receives the view before the view is fully built. That works because
// ItemViewLibrary's constructor just stores the pointer.
uiItemViewPanel::uiItemViewPanel() : m_library(this) {}
uiItemViewPanel::~uiItemViewPanel() = default;

// Built anew at each call from the children of the layout node, so no pointers to cases are kept
// that could go stale when cases come or go.
std::vector<uiItemCasePanel*> uiItemViewPanel::GetCases() const
{
    std::vector<uiItemCasePanel*> cases;
    const ConfigNode* node = GetConfig();
    if (!node)
        return cases;
    // The set both sorts and removes duplicates: children with ids 7, 3 and 3 give the cases 3 and
    // 7.
    std::set<int> ids;
    for (const auto& child : node->children)
        if (child->kind == CK_CFG_ITEM_CASE && GetRegistered(CK_CFG_ITEM_CASE, child->id))
            ids.insert(child->id);
    cases.reserve(ids.size());
    for (int id : ids)
        cases.push_back(dynamic_cast<uiItemCasePanel*>(GetRegistered(CK_CFG_ITEM_CASE, id)));
    return cases;
}

int uiItemViewPanel::GetItemCount() const { return static_cast<int>(GetCases().size()); }

uiItemCasePanel* uiItemViewPanel::GetItemAt(int index) const
{
    const std::vector<uiItemCasePanel*> cases = GetCases();
    return index >= 0 && index < static_cast<int>(cases.size()) ? cases[static_cast<std::size_t>(index)] : nullptr;
}

void uiItemViewPanel::FillCases(int first)
{
    // The cases once, not again for each one filled.
    const std::vector<uiItemCasePanel*> cases = GetCases();
    // Null entries count as room as well. The prop that falls on such a place is passed over, so
    // the props after it keep their positions.
    const int room = static_cast<int>(cases.size());
    const std::vector<int>& owned = m_library.GetOwnedProps();
    const int count = static_cast<int>(owned.size());
    // With 10 props and 4 cases first is limited to 0 to 6, and 6 shows the props 6 to 9. The
    // count > room test also keeps the upper bound of clamp above the lower one.
    first = count > room ? std::clamp(first, 0, count - room) : 0;
    m_nFirst = static_cast<unsigned>(first);
    int filled = 0;
    for (int i = first; i < count && filled < room; ++i, ++filled)
        if (uiItemCasePanel* item = cases[static_cast<std::size_t>(filled)])
            (void)item->SetItem(owned[static_cast<std::size_t>(i)], m_library.GetPropCount(owned[static_cast<std::size_t>(i)]));
    // Cases beyond the last prop would otherwise keep the icon and count of an earlier fill.
    for (int i = filled; i < room; ++i)
        if (uiItemCasePanel* item = cases[static_cast<std::size_t>(i)])
            item->ClearItem();
    (void)Invalidate(nullptr, 1);
}

void uiItemViewPanel::Refresh()
{
    if (!GetConfig()) {
        LogPrintf(LOG_INFO, "m_lpPanelConfig is NULL");
        return;
    }
    // A change can shift or remove props at any position, so the view goes back to the start and
    // does not try to keep its place.
    FillCases(0);
}

int uiItemViewPanel::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    // sender must not be null: FindChild may find no button, and null would then compare equal to
    // null.
    if (code == EV_BUTTON_CLICK && sender) {
        if (sender == FindChild(MatchByKindAndKeyword(CK_BUTTON, 531, "KW_ITEM_VIEW_BTN_PREV"))) {
            // The view moves by one prop, not by a full set of cases: from position 3 it goes to
            // 2, and at 0 it stays.
            FillCases(m_nFirst > 0 ? static_cast<int>(m_nFirst) - 1 : 0);
            return 0;
        }
        if (sender == FindChild(MatchByKindAndKeyword(CK_BUTTON, 532, "KW_ITEM_VIEW_BTN_NEXT"))) {
            // No upper check is needed, because FillCases limits the position. With 10 props and 4
            // cases, 7 is brought back to 6.
            FillCases(static_cast<int>(m_nFirst) + 1);
            return 0;
        }
    }
    // Clicks of other buttons and all other events get the usual panel handling.
    return uiPanel::OnEvent(sender, code, wparam, lparam);
}
