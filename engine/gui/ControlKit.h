// The kit for writing a control, beside the run-time class record
// (RuntimeClass.h) and the event codes (GuiEvents.h):
// - ControlData<T>: a control's own data, typed and owned;
// - AdoptChild: a new child handed to its parent, owned on every path.
//
// ControlData<T>: a control's own data, typed and owned. A control whose
// state should stay out of its header declares `struct Data;` privately,
// holds a ControlData<Data> member and defines Data, its constructor and its
// destructor in its source file (where Data is complete):
//
//     class uiTextCtrl : public GUI {
//         ...
//     private:
//         struct Data;
//         ControlData<Data> m_data;
//     };
//
//     struct uiTextCtrl::Data { TextBuffer text; int font = 0; ... };
//     uiTextCtrl::uiTextCtrl() = default;     // makes the Data
//     uiTextCtrl::~uiTextCtrl() = default;    // frees it
//     ... m_data->font ...
//
// The data is made with the control and freed with it; it is never null and
// never shared, so no control writes new or delete for it.
#pragma once

#include <memory>

#include "engine/gui/GUI.h"

template <typename T>
class ControlData {
public:
    ControlData() : m_p(std::make_unique<T>()) {}
    ControlData(const ControlData&) = delete;
    ControlData& operator=(const ControlData&) = delete;

    T* operator->() const { return m_p.get(); }
    T& operator*() const { return *m_p; }
    T* get() const { return m_p.get(); }

private:
    std::unique_ptr<T> m_p;
};

// Hands child to parent at (x, y) (GUI::AppendChild, which runs the child's
// OnInitialize on the first attachment). On success the tree owns the child
// and the answer observes it; on failure, or for a null child, the child is
// deleted here and the answer is null, so no path leaks or double-frees:
//
//     auto b = std::make_unique<uiButton>();
//     if (b->FromAnimation("OK", "game.buttonok", this) != 1) return 0;
//     m_pOk = AdoptChild(this, std::move(b), 10, 20);
//     if (!m_pOk) return 0;
template <typename C>
C* AdoptChild(GUI* parent, std::unique_ptr<C> child, int x, int y)
{
    if (!child || !parent || !parent->AppendChild(child.get(), x, y)) return nullptr;
    return child.release();
}
