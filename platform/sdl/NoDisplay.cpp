// Built without SDL: every run is headless.
#include "platform/DisplayBackend.h"
#include "platform/sdl/DisplayChoice.h"

namespace plat {

const char* ChooseDisplayBackend()
{
    SetDisplayBackend(nullptr);
    return GetDisplayBackend().Name();
}

} // namespace plat
