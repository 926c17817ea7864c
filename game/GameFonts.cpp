// The game area's process-wide fonts.
#include "game/GameFonts.h"

#include "engine/render/Font.h"

namespace {

constexpr int kHeights[GAME_FONT_COUNT] = {20, 14, 15, 16};
int g_fonts[GAME_FONT_COUNT] = {};

} // namespace

int CreateGameFonts()
{
    int all = 1;
    for (int i = 0; i < GAME_FONT_COUNT; ++i) {
        // A handle that is already set is kept, so a repeated call tries again just the fonts that
        // failed before.
        if (!g_fonts[i]) g_fonts[i] = CreateXFont("宋体", kHeights[i], XFONT_BOLD, 0);
        if (!g_fonts[i]) all = 0;
    }
    return all;
}

void ReleaseGameFonts()
{
    for (int& font : g_fonts) {
        if (font) (void)ReleaseXFont(font); // 0 only for a handle already gone
        // With the handle back at 0, a second release skips it and a later CreateGameFonts makes
        // the font anew.
        font = 0;
    }
}

int GetGameFont(int which) { return which >= 0 && which < GAME_FONT_COUNT ? g_fonts[which] : 0; }
