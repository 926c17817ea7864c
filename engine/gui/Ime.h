// Input method support: the engine draws its own edit controls, so it tells
// the platform's input method where the caret is and which font the text
// uses, and the composition window opens at the caret. The context calls
// come from "IMM32.DLL", loaded at run time; text input works without it
// (the input-method characters still reach the keyboard control through the
// kernel), only the composition window's placement and font are lost.
// User-interface thread only: input contexts belong to the window's thread.
#pragma once

#include "platform/Gdi.h"
#include "platform/Types.h"

// Loads "IMM32.DLL" (when it is not yet) and looks up its four entry points.
// 1 when all four are known; otherwise they are all forgotten and the answer
// is 0 (the library stays loaded until UnloadImeModule).
int LoadImeModule();

// The same with another library name; for tests of a missing module or a
// module without the entry points.
int LoadImeModuleNamed(const char* moduleName);

// Frees the library and forgets it and its entry points; 1.
int UnloadImeModule();

// Whether the four entry points are known.
int IsImeModuleLoaded();

// Places the window's composition window at the caret (x, y in client
// coordinates), with font as its font when given. 0 when the module is not
// loaded; 1 otherwise, also when the window has no input context (the input
// method is switched off), where nothing is done.
int SetImeCompositionWindow(plat::HWND hwnd, int x, int y, const plat::LOGFONTA* font);
