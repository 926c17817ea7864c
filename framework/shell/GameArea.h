// The game area as the framework's panels reach it: the control the game
// module made with GameHost::CreateGameArea, placed by the root panel as the
// control of kind 9 "GameArea". Null until it exists.
#pragma once

class GameViewBase;

// Observes: the framework owns the game area until a panel attaches it, the
// control tree from then on.
GameViewBase* GetGameArea();
// null forgets it.
void SetGameArea(GameViewBase* area);
