// The item list: the framework's small popup menu, a background with one
// line of text per entry, from which the player picks one with a click. The
// framework fills it as the props menu of a video panel (the props that can
// be used on that player, and an ask-to-leave entry); a pick tells the
// list's receiver (the Framework) with EV_ITEM_CHOSEN.
//
// The entries are uiMenu controls kept in one process-wide pool, first in,
// first out, so that opening the menu again reuses them; the pool owns what
// it holds and the Framework empties it when it goes (ClearMenuItemPool).
//
// Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/gui/uiTextCtrl.h"

class uiStyleCtrl;

// One entry: a text control with what it stands for.
class uiMenu : public uiTextCtrl {
    KV_RUNTIME_CLASS(uiMenu)
public:
    uiMenu();
    ~uiMenu() override;

    int key = 0;                        // the prop id, or 1024 (ask to leave)
    std::uint32_t userId[2] = {0, 0};   // the player it concerns: account number, area id
};

class uiItemList : public GUI {
public:
    uiItemList();
    ~uiItemList() override;

    // The background ("Framework.BackItemList", vertical, not hit-testable)
    // and the "Test" text control (1 x 1, auto-sized). 0 when either cannot
    // be made; a missing background is logged.
    int OnInitialize(int w, int h) override;
    // Nothing: the entries size the background, not the list.
    void OnSized(int w, int h) override;
    // From an entry: hovering turns it blue and the others white, leaving
    // turns it white, a button going down (wparam 1) sends EV_ITEM_CHOSEN
    // (its key, a pointer to its user id pair, valid during that call only)
    // to the receiver and hides the list. Always 0.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;
    // A press on the list outside its entries hides it.
    void OnLButton(int x, int y, int state) override;
    void OnRButton(int x, int y, int state) override;

    // The entries (uiMenu children).
    int CountItems() const;
    // The entry of key takes the text and the pair; without one, a pooled
    // or new entry is added 16 pixels below the last (the first at y 16),
    // 10 from the left. The background is sized (widest + 20, tallest +
    // entries x 16 + 16).
    void SetItem(const char* text, int key, std::uint32_t accountNumber, std::uint32_t areaId);
    // Every entry goes back to the pool, detached but not destroyed.
    void ReleaseItems();

    uiStyleCtrl* GetBackground() const { return m_pBack; }
    uiTextCtrl* GetTestText() const { return m_pTest; }
    // The entry of key, or null.
    uiMenu* FindItem(int key) const;

private:
    // Children, owned by the control tree.
    uiStyleCtrl* m_pBack = nullptr;
    uiTextCtrl* m_pTest = nullptr;
};

// The oldest pooled entry, or a new one ("Test", 1 x 1, no receiver); either
// way with auto-size on. Null when a new one cannot be created.
std::unique_ptr<uiMenu> TakeMenuItem();
// Detaches an entry from its parent (not destroyed) and appends it to the
// back of the pool.
void ReleaseMenuItem(std::unique_ptr<uiMenu> item);
// Entries waiting in the pool.
int GetMenuItemPoolSize();
// Deletes every pooled entry; the Framework calls it when it goes.
void ClearMenuItemPool();
