#include "game/GameMain.h"

#include <memory>

#include "framework/media/MediaHooks.h"
#include "framework/shell/RunFramework.h"
#include "framework/social/SocialControls.h"
#include "game/GameModuleHost.h"
#include "game/GameUI.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/sdl/DisplayChoice.h"

std::unique_ptr<GameViewBase> MakeGameArea(const ShellExtension& shellExtension)
{
    return std::make_unique<GameUI>(shellExtension);
}

void InstallFrameworkParts()
{
    // The face picker, the web views, the chat writer and the media client.
    InstallSocialControls();
    InstallMediaWindow();
}

int GameMain(plat::HINSTANCE instance, plat::HINSTANCE, const char*, int)
{
    // Before the first window: a real display when there is one.
    (void)plat::ChooseDisplayBackend(); // the name it picked is not needed
    // The installed faces are looked up while the resources load.
    plat::PrepareFonts();
    // A termination request of the system closes the window as a user would.
    plat::CloseWindowsOnTermination();
    InstallFrameworkParts();
    GameModuleHost host(&MakeGameArea);
    (void)RunFramework(instance, &host); // the program's answer is 0 in every case
    return 0;
}
