// The props menu's items and place.
#include "framework/media/VideoPropsMenu.h"

#include <cstdio>

namespace {

// The format must hold exactly one %s; a null nickname fills in as empty text, and the result is
// cut to 255 bytes.
std::string Fill(const char* format, const char* nickname)
{
    char text[256];
    std::snprintf(text, sizeof text, format, nickname ? nickname : "");
    return text;
}

} // namespace

std::vector<PropsMenuItem> BuildPropsMenuItems(const char* targetNickname, const PropsMenuAsker& own)
{
    std::vector<PropsMenuItem> items = {
        {Fill("给%s送玫瑰1朵.", targetNickname), 50},
        {Fill("给%s送钻石1颗.", targetNickname), 51},
        {Fill("给%s扔鸡蛋1枚.", targetNickname), 70},
        {Fill("给%s扔板砖1块.", targetNickname), 71},
    };
    // A default asker also has game state 0, so own.known has to be tested separately below.
    const bool notPlaying = own.gameState >= 0 && own.gameState <= 2;
    if (own.known && !own.isTarget && own.status != 5 && own.member > 0 && notPlaying)
        items.push_back({Fill("请%s离开.", targetNickname), 1024});
    return items;
}

plat::POINT PlacePropsMenu(int x, int y, int w, int h, const plat::RECT& area)
{
    // With right 800, x 750 and w 100, x becomes 690 and the menu ends at 790; a menu that just
    // touches the edge stays.
    if (x + w > area.right) x = area.right - 10 - w;
    if (y + h > area.bottom) y = area.bottom - 10 - h;
    return plat::POINT{x, y};
}
