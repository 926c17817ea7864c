// The media client's start and end for the Framework.
#include "framework/media/MediaHooks.h"

#include "framework/media/FrameworkVideo.h"
#include "framework/media/MediaClient.h"
#include "framework/shell/MediaWindow.h"

void InstallMediaWindow()
{
    MediaWindowHooks hooks;
    hooks.create = &CreateMediaWindow;
    hooks.destroy = &DestroyMediaWindow;
    hooks.connect = &MediaConnect;
    hooks.makeFrameworkMedia = &MakeFrameworkVideo;
    (void)SetMediaWindowHooks(hooks);
}
