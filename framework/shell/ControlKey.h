// ControlKey: a configured control of the layout file, named by value rather
// than by pointer, so that the game and the framework can speak of a control
// that is rebuilt when the layout group switches.
#pragma once

#include <string>

struct ControlKey {
    // The layout file's English kind name: "Button", "EditCtrl", "HtmlView", ...
    std::string typeName;
    // The node's ID.
    int id = 0;
    // The node's Keyword, a KW_ name such as "KW_TITLE_BAR_BTN_CLOSE".
    std::string keyword;
};
