// The program's entry point, which belongs to the game module: it picks the
// display, builds the game's host with the game area's factory and hands it
// to the framework's RunFramework, which runs the whole program. The command
// line is the framework's to read.
#pragma once

#include <memory>

#include "platform/Types.h"

class GameViewBase;
class ShellExtension;

// The platform's GUI entry: answers 0, whatever RunFramework answered.
int GameMain(plat::HINSTANCE instance, plat::HINSTANCE previous, const char* commandLine, int show);

// The framework's parts from the layers above it, installed before the run
// (the entry point does; so does a test that runs the program itself).
void InstallFrameworkParts();

// The game area the host makes (GameHost::CreateGameArea): a GameUI that
// calls the host's shell extension. Never null.
std::unique_ptr<GameViewBase> MakeGameArea(const ShellExtension& shellExtension);
