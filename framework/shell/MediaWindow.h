// The media client of the audio and video chat, as the Framework starts and
// ends it. The client belongs to the layer above the shell
// (framework/media), which the shell cannot see: the program installs its
// start and end before the run. Without them the Framework runs without
// audio and video chat (the start succeeds and does nothing).
#pragma once

#include "platform/Types.h"

struct MediaWindowHooks {
    // Ends an existing client and starts a new one for the framework
    // window; 1, or 0 when it cannot be made.
    int (*create)(plat::HWND frameworkWindow) = nullptr;
    // Leaves the media room, logs out and releases the client.
    void (*destroy)() = nullptr;
    // Connects the client to the media server of framework message 15; 1
    // when the attempt started, 0 without a client.
    int (*connect)(const char* address, int port) = nullptr;
};

// Installs the hooks (empty ones: none); answers the previous ones. Called
// on the user-interface thread before the run.
MediaWindowHooks SetMediaWindowHooks(const MediaWindowHooks& hooks);

// Through the installed hooks.
int StartMediaWindow(plat::HWND frameworkWindow);
void EndMediaWindow();
int ConnectMediaWindow(const char* address, int port);
