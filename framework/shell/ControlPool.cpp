// The pools of released controls and the classes each pool makes.
#include "framework/shell/ControlPool.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "engine/gui/GUI.h"
#include "engine/gui/GuiProperty.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Texture.h"
#include "framework/shell/uiButton.h"
#include "framework/shell/uiItemViewPanel.h"
#include "framework/shell/uiPanel.h"
#include "framework/shell/uiTitleBarPanel.h"
#include "framework/shell/uiUserList.h"

namespace {

// Hands out controls from per-kind pools, reusing released ones before making new ones. Each
// creating method takes the control that has waited longest, refits it and passes ownership to the
// caller as a raw pointer; with an empty pool it asks the pool's factory instead. Release takes
// ownership back after hiding and unparenting the control. It does not check the class, so a
// control must return to the pool whose class it has. The pools are shared by the whole process.
template <typename Control>
std::unique_ptr<GUI> Make()
{
    return std::unique_ptr<GUI>(new (std::nothrow) Control);
}

// The web views belong to the layer above (framework/social), which
// installs their makers; until it does they are plain controls.
ControlPool g_pools[POOL_COUNT] = {
    ControlPool(&Make<GUI>),          ControlPool(&Make<uiButton>),        ControlPool(&Make<GUI>),
    ControlPool(&Make<uiStyleCtrl>),  ControlPool(&Make<uiTextCtrl>),      ControlPool(&Make<uiUserList>),
    ControlPool(&Make<uiEditCtrl>),   ControlPool(&Make<GUI>),             ControlPool(&Make<uiPanel>),
    ControlPool(&Make<uiTitleBarPanel>), ControlPool(&Make<uiPlainPanel>), ControlPool(&Make<uiItemCasePanel>),
    ControlPool(&Make<uiItemViewPanel>),
};

} // namespace

std::unique_ptr<GUI> ControlPool::TakeOldest()
{
    if (m_free.empty())
        return nullptr;
    // The pointer is moved out before the pop, so the pop destroys only an empty holder and not
    // the control.
    std::unique_ptr<GUI> control = std::move(m_free.front());
    m_free.pop_front();
    return control;
}

bool ControlPool::Rebind(GUI* control, const char* resource)
{
    // The old resource goes before the new one is tried, so after a failure the control no longer
    // has its former image.
    control->DetachResource();
    if (!control->AttachAnimation(resource, 0, 0, 1))
        return false;
    // The size of the first frame becomes the control's size. Create may then override it: a 40 by
    // 20 frame with w 0 and h 30 ends as 40 by 30, while CreateButton keeps the frame's size.
    if (const TextureRegion* first = control->GetFrameRegion(0))
        (void)control->SetSize(first->width, first->height); // a zero keeps that dimension
    return true;
}

GUI* ControlPool::Create(const char* name, int w, int h, GUI* receiver, int value)
{
    if (std::unique_ptr<GUI> control = TakeOldest()) {
        // A reused control does not run its own Create again, so each property a caller passes has
        // to be set here by hand.
        control->DetachResource(); // a plain control shows no image
        control->SetName(name);
        (void)control->SetSize(w, h);
        control->SetEventReceiver(receiver);
        control->SetUserData(value);
        return control.release();
    }
    std::unique_ptr<GUI> made = m_make();
    // When this fails, the unique_ptr destroys the half-made control on return.
    if (!made || !made->Create(name, w, h, receiver, value))
        return nullptr;
    return made.release();
}

GUI* ControlPool::Create(const char* name, const char* resource, int w, int h, GUI* receiver, int value)
{
    if (std::unique_ptr<GUI> control = TakeOldest()) {
        if (!Rebind(control.get(), resource)) {
            // Put back at the front, the control keeps its place as the oldest and is not lost;
            // the next request tries it again.
            m_free.push_front(std::move(control));
            return nullptr;
        }
        control->SetName(name);
        (void)control->SetSize(w, h);
        control->SetEventReceiver(receiver);
        control->SetUserData(value);
        return control.release();
    }
    std::unique_ptr<GUI> made = m_make();
    if (!made || !made->FromAnimation(name, resource, w, h, receiver, value))
        return nullptr;
    return made.release();
}

GUI* ControlPool::CreateButton(const char* name, const char* resource, GUI* receiver)
{
    if (std::unique_ptr<GUI> control = TakeOldest()) {
        if (!Rebind(control.get(), resource)) {
            m_free.push_front(std::move(control));
            return nullptr;
        }
        control->SetName(name);
        control->SetEventReceiver(receiver);
        return control.release();
    }
    std::unique_ptr<GUI> made = m_make();
    // The factory can be replaced and promises only a GUI, hence the checked cast. The made
    // pointer stays the owner, so a control of another class is destroyed on the null return.
    auto* button = dynamic_cast<uiButton*>(made.get());
    assert(button && "the button pool makes buttons");
    if (!button || button->FromAnimation(name, resource, receiver) != 1)
        return nullptr;
    return made.release();
}

void ControlPool::Release(GUI* control)
{
    if (!control)
        return;
    // A second release of a control already waiting here would give it two owners and delete it
    // twice.
    if (std::any_of(m_free.begin(), m_free.end(), [&](const auto& c) { return c.get() == control; }))
        return;
    // Full opacity is restored now because the reuse paths do not set alpha.
    control->SetAlpha(255, 0, -1);
    control->Show(0);
    control->RemoveFromParent(0);
    // A pooled control belongs to no window: it may outlive the kernel that
    // showed it, and the next attachment gives it its new one.
    control->GetProperty()->SetOwnerRecursive(nullptr);
    // From here the pool owns the control; the caller must neither delete nor keep using it.
    m_free.emplace_back(control);
}

GUI* ControlPool::Peek(int index) const
{
    // The pointer is only lent: the control stays in the pool and may be handed out by a later
    // create call.
    return index >= 0 && index < GetCount() ? m_free[size_t(index)].get() : nullptr;
}

ControlPool& GetControlPool(int poolKind)
{
    assert(poolKind >= 0 && poolKind < POOL_COUNT && "a pool kind");
    // With assertions compiled out, a kind out of range falls back to the plain pool instead of
    // indexing past the array.
    return g_pools[poolKind >= 0 && poolKind < POOL_COUNT ? poolKind : POOL_GUI];
}

ControlPool::Factory SetControlPoolFactory(int poolKind, ControlPool::Factory make)
{
    // Null installs the plain GUI maker, not the one the pool started with.
    return GetControlPool(poolKind).SetFactory(make ? make : &Make<GUI>);
}

void ClearControlPools()
{
    // The pools hold only released controls, so those still in use stay with their holders.
    for (auto& pool : g_pools)
        pool.Clear();
}
