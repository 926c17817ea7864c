// ControlPool: the released controls of one kind, kept for the next panel
// that needs one. While the program runs a panel never deletes the controls
// it lets go: each goes to the pool of its kind, first in, first out, and
// the next Create takes the oldest, renamed, resized and rebound. A layout
// switch is then cheap and the web views keep their native windows.
//
// A pool owns the controls in it; a control it hands out belongs to whoever
// attaches it (the control tree). The framework empties the pools when it
// goes, while the engine still runs. All of it runs on the user-interface
// thread; the pools take no lock.
#pragma once

#include <deque>
#include <memory>

#include "engine/gui/GUI.h"

// The thirteen pools, one per pooled kind of the layout file.
enum PoolKind : int {
    POOL_GUI,        // plain controls, with and without an animation
    POOL_BUTTON,
    POOL_HTML_VIEW,
    POOL_STYLE_CTRL,
    POOL_TEXT_CTRL,
    POOL_USER_LIST,
    POOL_EDIT_CTRL,
    POOL_RICH_VIEW,
    POOL_PANEL,
    POOL_TITLE_BAR,
    POOL_PLAIN,
    POOL_ITEM_CASE,
    POOL_ITEM_VIEW,
    POOL_COUNT,
};

class ControlPool
{
public:
    // A new, not yet created control of the pool's kind; null without
    // storage.
    using Factory = std::unique_ptr<GUI> (*)();

    explicit ControlPool(Factory make) : m_make(make) {}
    ControlPool(const ControlPool&) = delete;
    ControlPool& operator=(const ControlPool&) = delete;

    // A control without an animation: the oldest released one (its image
    // dropped, renamed, resized where w or h is not 0, receiver and user
    // value set) or a new one made with GUI::Create. Null when a new one
    // cannot be created.
    GUI* Create(const char* name, int w, int h, GUI* receiver, int value);
    // A control drawn from the animation resource: a released one is bound
    // to all of its frames and takes its first frame's size before it is
    // renamed and resized like the above; a new one is made with
    // GUI::FromAnimation. Null when the animation cannot be bound (a
    // released control then stays first in the pool).
    GUI* Create(const char* name, const char* resource, int w, int h, GUI* receiver, int value);
    // A button: a released one is only rebound, renamed and given the
    // receiver; a new one is made with uiButton::FromAnimation.
    GUI* CreateButton(const char* name, const char* resource, GUI* receiver);

    // Full alpha on every frame, hidden, detached from its parent without
    // being destroyed, and appended to the pool. Null and a control already
    // in the pool are ignored.
    void Release(GUI* control);

    // The maker of new controls from now on; answers the previous one.
    // Controls already in the pool stay.
    Factory SetFactory(Factory make)
    {
        Factory old = m_make;
        m_make = make;
        return old;
    }

    int GetCount() const { return static_cast<int>(m_free.size()); }
    // The index-th released control, oldest first; null outside the pool.
    GUI* Peek(int index) const;
    // Deletes every control in the pool.
    void Clear() { m_free.clear(); }

private:
    std::unique_ptr<GUI> TakeOldest();
    // Binds the whole animation and takes its first frame's size; false
    // when the animation cannot be bound.
    static bool Rebind(GUI* control, const char* resource);

    Factory m_make;
    std::deque<std::unique_ptr<GUI>> m_free;
};

// The process's pool of a kind (POOL_GUI ... POOL_ITEM_VIEW).
ControlPool& GetControlPool(int poolKind);
// Installs the maker of a pool's new controls (null: plain controls);
// answers the previous one. The layers above the shell install the classes
// they own (the web views) before the run, on the user-interface thread.
ControlPool::Factory SetControlPoolFactory(int poolKind, ControlPool::Factory make);
// Deletes the controls of every pool; the framework calls it when it goes.
void ClearControlPools();
