// RuntimeClass: the constant record {name, object size, base record} that
// every control class answers from GetRuntimeClass. Run-time class checks
// walk these records (compared by address), not the language's type
// information.
//
// A class declares its record with one line at the top of its body and
// defines it with one line in its source file:
//
//     class uiButton : public GUI {
//         KV_RUNTIME_CLASS(uiButton)
//     public:
//         ...
//     };
//
//     KV_DEFINE_RUNTIME_CLASS(uiButton, GUI);   // in uiButton.cpp
//
// The record's name is the class name, its size the class's size and its
// base the named base class's record; the definition fails to compile when
// the class does not derive from that base. A root of a hierarchy (GUI,
// BaseApp, BaseWnd) uses the _ROOT forms, which declare the virtual
// operation rather than override it and leave the base record null.
#pragma once

#include <type_traits>

struct RuntimeClass {
    const char* name;         // also a control's default name
    int objectSize;           // size of one instance
    const RuntimeClass* base; // null at the root of a hierarchy
};

// 1 when record is cls itself or one of its bases (same address), 0 otherwise
// (also for a null record or class).
int IsRuntimeClassOf(const RuntimeClass* cls, const RuntimeClass* record);

// Declares Class::kClass and the override of GetRuntimeClass answering it.
// Leaves the class body in its public section.
#define KV_RUNTIME_CLASS(Class)                                                                                 \
public:                                                                                                         \
    static const RuntimeClass kClass;                                                                           \
    const RuntimeClass* GetRuntimeClass() const override { return &kClass; }

// The same for the root of a hierarchy: GetRuntimeClass becomes the first
// virtual operation.
#define KV_RUNTIME_CLASS_ROOT(Class)                                                                            \
public:                                                                                                         \
    static const RuntimeClass kClass;                                                                           \
    virtual const RuntimeClass* GetRuntimeClass() const { return &kClass; }

#define KV_DEFINE_RUNTIME_CLASS(Class, Base)                                                                    \
    static_assert(std::is_base_of_v<Base, Class>, #Class " does not derive from " #Base);                      \
    const RuntimeClass Class::kClass = {#Class, static_cast<int>(sizeof(Class)), &Base::kClass}

#define KV_DEFINE_RUNTIME_CLASS_ROOT(Class)                                                                     \
    const RuntimeClass Class::kClass = {#Class, static_cast<int>(sizeof(Class)), nullptr}
