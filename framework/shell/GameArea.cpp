// The process's game-area pointer.
#include "framework/shell/GameArea.h"

namespace {
// Plain pointer without lock or ownership: replacing or clearing it deletes nothing.
GameViewBase* g_gameArea = nullptr;
}

GameViewBase* GetGameArea() { return g_gameArea; }
void SetGameArea(GameViewBase* area) { g_gameArea = area; }
