// The media client's start and end, empty until the client exists.
#include "framework/shell/MediaWindow.h"

int CreateMediaWindow(plat::HWND) { return 1; }

void DestroyMediaWindow() {}
