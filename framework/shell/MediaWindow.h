// The media client of the audio and video chat, as the Framework starts and
// ends it. FIXME: no media client is built yet; the calls succeed and do
// nothing.
#pragma once

#include "platform/Types.h"

// Ends an existing client and starts a new one for the framework window;
// 1, or 0 when it cannot be made.
int CreateMediaWindow(plat::HWND frameworkWindow);
// Leaves the media room, logs out and releases the client.
void DestroyMediaWindow();
