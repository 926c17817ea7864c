// RuntimeClass: the constant record {name, object size, base record} that
// every control class answers from GetRuntimeClass. Run-time class checks
// walk these records (compared by address), not the language's type
// information.
#pragma once

struct RuntimeClass {
    const char* name;         // also a control's default name
    int objectSize;           // size of one instance
    const RuntimeClass* base; // null at the root of a hierarchy
};

// 1 when record is cls itself or one of its bases (same address), 0 otherwise
// (also for a null record or class).
int IsRuntimeClassOf(const RuntimeClass* cls, const RuntimeClass* record);
