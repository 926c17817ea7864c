// The media client handed to the Framework through its media-window hooks
// (framework/shell/MediaWindow.h): the program installs them before the run.
#pragma once

// CreateMediaWindow and DestroyMediaWindow as the Framework's start and end
// of the media client.
void InstallMediaWindow();
