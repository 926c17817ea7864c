// The props view of the layout: uiItemViewPanel (kind 15 "CfgItemView")
// shows the own user's props in pages of item cases, with previous and next
// buttons ("KW_ITEM_VIEW_BTN_PREV", "KW_ITEM_VIEW_BTN_NEXT"); each
// uiItemCasePanel (kind 14 "CfgItemCase") shows one prop's icon (its child
// "KW_ITEM_CASE_IMG") and, while the mouse is over it, its count.
//
// The view owns its props library; the library tells the view of every
// change of the own props, and the view refills its cases from the first.
// Both keep GUI's class record. User-interface thread only.
#pragma once

#include <vector>

#include "framework/shell/PropsLibrary.h"
#include "framework/shell/uiPanel.h"

class uiTextCtrl;
class uiItemViewPanel;

class uiItemCasePanel : public uiPanel
{
public:
    uiItemCasePanel();
    ~uiItemCasePanel() override;

    // The count label "ItemCount": at (3, 3), hidden, not hit-testable,
    // black on half-transparent white. 0 when it cannot be made.
    int OnInitialize(int w, int h) override;
    // The count label to the front, shown or hidden; nothing is sent.
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    // The icon "Items.Icons_<id>" (loaded from "Res\Items\<id>.png" when no
    // such texture exists) on the image child, the count as the label's
    // text. 0, logged, without a node or when the icon can be neither found
    // nor attached (the case then shows what it showed).
    int SetItem(int propId, int count);
    // No icon, no count.
    void ClearItem();

    int GetPropId() const { return m_nPropId; }
    uiTextCtrl* GetCountLabel() const { return m_pCountLabel; }
    GUI* GetImage();

private:
    int m_nPropId = 0;
    uiTextCtrl* m_pCountLabel = nullptr; // a child
};

// The view's library: its changes refill the view.
class ItemViewLibrary : public PropsLibrary
{
public:
    explicit ItemViewLibrary(uiItemViewPanel* view) : m_pView(view) {}
    void OnChanged(const PropsData* record) override;

private:
    uiItemViewPanel* m_pView; // the owner
};

class uiItemViewPanel : public uiPanel
{
public:
    uiItemViewPanel();
    ~uiItemViewPanel() override;

    // 528 from the previous or next page button turns the page (0);
    // everything else as a panel.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // The index-th item case in ascending order of the cases' ids; null
    // without a node or past the last case.
    uiItemCasePanel* GetItemAt(int index) const;
    int GetItemCount() const;
    // Shows the owned props from position first (cut to leave no case
    // empty, 0 when all fit), empties the cases left over.
    void FillCases(int first);
    // The library's change: FillCases(0); without a node only logged.
    void Refresh();

    PropsLibrary& GetLibrary() { return m_library; }
    unsigned GetFirstShown() const { return m_nFirst; }

private:
    // The registered item cases in ascending order of their ids (an entry
    // is null for a case of another class).
    std::vector<uiItemCasePanel*> GetCases() const;

    ItemViewLibrary m_library;
    unsigned m_nFirst = 0;
};
