#include "game/GameMain.h"

#include "framework/shell/RunFramework.h"
#include "game/GameModuleHost.h"
#include "platform/sdl/DisplayChoice.h"

int GameMain(plat::HINSTANCE instance, plat::HINSTANCE, const char*, int)
{
    // Before the first window: a real display when there is one.
    (void)plat::ChooseDisplayBackend(); // the name it picked is not needed
    // The game area comes with the game area's own module; until then the
    // framework runs without one.
    GameModuleHost host;
    (void)RunFramework(instance, &host); // the program's answer is 0 in every case
    return 0;
}
