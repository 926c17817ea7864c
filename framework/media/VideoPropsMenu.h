// The props menu of a video panel's Prop button: the items offered for the
// panel's user and where the menu goes. The Framework fills the item list
// (uiItemList) with them and places it; using an item uses that prop on
// the user (FrameworkServices::UseProps with the item's key).
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

struct PropsMenuItem {
    std::string text; // GBK, with the target's nickname
    int key;          // the prop's id
};

// What the menu needs to know of the own user.
struct PropsMenuAsker {
    bool known = false;  // the own Player exists
    bool isTarget = false;
    int status = 0;      // 5: looker-on
    int member = 0;      // Player::GetMember
    int gameState = 0;   // Player::GetGameState
};

// Four gifts for anybody ("给%s送玫瑰1朵." 50, "给%s送钻石1颗." 51, "给%s扔鸡蛋1枚."
// 70, "给%s扔板砖1块." 71), then "请%s离开." 1024 only when the own user is
// known, is not the target, is no looker-on, is a member (above 0) and is
// not playing (game state 0, 1 or 2).
std::vector<PropsMenuItem> BuildPropsMenuItems(const char* targetNickname, const PropsMenuAsker& own);

// The menu's position for the mouse at (x, y): where a menu of w x h would
// reach past area's right (or bottom) edge, x (y) becomes that edge - 10 -
// w (h), so it ends 10 pixels inside.
plat::POINT PlacePropsMenu(int x, int y, int w, int h, const plat::RECT& area);
