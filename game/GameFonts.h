// The game area's fonts: four bold "宋体" fonts that the first game area of
// the process makes and its destructor releases, kept in process-wide
// handles so that the panels it builds take them when they make their
// children (a handle of 0 draws in the painter's font).
#pragma once

enum : int {
    GAME_FONT_VALUES = 0, // 20 px: the game information panel's values
    GAME_FONT_NAMES = 1,  // 14 px: the seat panels' names
    GAME_FONT_RESULT = 2, // 15 px: the result panel
    GAME_FONT_AWARD = 3,  // 16 px: the award certificate
    GAME_FONT_COUNT = 4,
};

// Makes the fonts whose handles are still 0; 1 when all four exist after.
int CreateGameFonts();
// Releases the four fonts; their handles become 0.
void ReleaseGameFonts();
// The handle of one font, 0 when it is not made (or which is out of range).
int GetGameFont(int which);
