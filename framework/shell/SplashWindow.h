// The splash window "LoadWnd" that the framework shows while its resources
// load: 136 x 130 pixels, borderless, centred in the desktop work area,
// showing one bitmap file. The layout INI names the file (section
// "LOADWND", key "RESLOADING", default "Res\\Loading.bmp", made absolute
// against the resource directory); without the file the window shows
// nothing and keeps its size.
#pragma once

#include "platform/Types.h"

class IIniFile;

constexpr int kSplashWidth = 136;
constexpr int kSplashHeight = 130;

// Registers the class (once) and creates the window, hidden; null when it
// cannot be made. layout may be null (every key at its default). One splash
// at a time: its memory device context and bitmap are process-wide, made
// by WM_CREATE and deleted by WM_DESTROY.
plat::HWND CreateSplashWindow(IIniFile* layout);
