// Resource lists and animation scripts against hostile XML: the first byte
// picks which reader takes the rest. A list registers what it can and the
// manager releases it all; a script gives an animation or null.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool script = data[0] & 1;
    ++data;
    --size;
    if (size == 0)
        return 0; // size 0 names a file
    ResourceManager manager;
    if (!manager.IsReady())
        return 0;
    if (script) {
        std::unique_ptr<IAnimation> animation(manager.ParseAnimationScript("fuzz.anim", data, static_cast<unsigned>(size)));
        if (animation)
            (void)animation->GetFrameCount();
    } else {
        (void)manager.LoadList(data, static_cast<unsigned>(size), nullptr, 0);
        (void)manager.Exists(RESOURCE_DATA, "game.blob");
    }
    manager.ReleaseAll();
    return 0;
}
