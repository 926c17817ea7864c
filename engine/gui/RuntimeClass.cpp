/*
 * Climbs the base pointers from cls until record's address turns up.
 */
#include "engine/gui/RuntimeClass.h"

int IsRuntimeClassOf(const RuntimeClass* cls, const RuntimeClass* record)
{
    if (!record) return 0;
    for (; cls; cls = cls->base) {
        if (cls == record) return 1;
    }
    return 0;
}
