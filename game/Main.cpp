// The program: the platform's GUI entry over the process's main.
#include "game/GameMain.h"
#include "platform/Modules.h"
#include "platform/System.h"
#include "platform/Window.h"

int main()
{
    return GameMain(plat::GetModuleHandleA(nullptr), nullptr, plat::GetCommandLineA(), plat::SW_SHOWNORMAL);
}
