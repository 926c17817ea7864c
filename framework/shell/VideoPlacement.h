// VideoPlacement: what a game area answers for one user's video panel. The
// framework zero-fills it, the game fills what it wants, and the framework
// then sizes, shows and places the panel from it.
#pragma once

struct VideoPlacement {
    int x = 0;            // window client coordinates of the panel
    int y = 0;
    int sizeMode = 0;     // 0: the framework chooses by its own width
    int visible = 0;      // the panel is shown
    int videoVisible = 0; // the live picture is shown inside it
};
