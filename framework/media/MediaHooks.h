// The media client handed to the Framework through its media-window hooks
// (framework/shell/MediaWindow.h): the program installs them before the run.
#pragma once

// CreateMediaWindow, DestroyMediaWindow and MediaConnect as the Framework's
// start, end and server connection of the media client, and FrameworkVideo
// as its video panels and devices.
void InstallMediaWindow();
