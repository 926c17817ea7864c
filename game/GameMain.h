// The program's entry point, which belongs to the game module: it picks the
// display, builds the game's host and hands it to the framework's
// RunFramework, which runs the whole program. The command line is the
// framework's to read.
#pragma once

#include "platform/Types.h"

// The platform's GUI entry: answers 0, whatever RunFramework answered.
int GameMain(plat::HINSTANCE instance, plat::HINSTANCE previous, const char* commandLine, int show);
