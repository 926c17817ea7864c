/*
 * Collects the names of resources that were not found through a hook set by the constructor; the
 * destructor sets it to null, not back to an earlier hook, so recorders should not overlap.
 */
#include "MissingResourceRecorder.h"

#include "engine/gui/GuiResources.h"
#include "engine/resource/ResourceName.h"

namespace guitest {

MissingResourceRecorder::MissingResourceRecorder() { SetMissingResourceHook(&MissingResourceRecorder::Record, this); }

MissingResourceRecorder::~MissingResourceRecorder() { SetMissingResourceHook(nullptr, nullptr); }

void MissingResourceRecorder::Record(void* context, int kind, const char* name)
{
    const char* what = kind == RESOURCE_TEXTURE ? "texture " : kind == RESOURCE_ANIMATION ? "animation " : "effect ";
    static_cast<MissingResourceRecorder*>(context)->m_misses.push_back(what + std::string(name));
}

} // namespace guitest
