// Keyboard and text input of the SDL display as the platform's messages:
// key down and up with virtual-key codes and the platform's lparam bits,
// the characters the platform's TranslateMessage would make from them, and
// typed text, where every character above 0x7F arrives as one input-method
// character carrying its GBK code (lead byte high).
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/Types.h"

namespace plat::sdl {

struct KeyMessage {
    UINT msg;
    WPARAM wparam;
    LPARAM lparam;
};

// The virtual-key code of an SDL key, 0 for keys the platform has no code for.
int VirtualKeyOf(const SDL_Keysym& key);

// Messages for one SDL key event: WM_KEYDOWN/WM_KEYUP (WM_SYSKEYDOWN/UP with
// Alt or for F10), plus the control characters that SDL sends no text for
// (Backspace 8, Tab 9, Enter 13, Escape 27, Ctrl+letter 1 to 26).
std::vector<KeyMessage> KeyMessages(const SDL_KeyboardEvent& ev);

// Messages for typed UTF-8 text: WM_CHAR for ASCII (WM_SYSCHAR while Alt is
// held without Ctrl), WM_IME_CHAR with the GBK code for every other
// character; characters that GBK lacks are dropped.
std::vector<KeyMessage> TextMessages(const char* utf8, SDL_Keymod mods);

} // namespace plat::sdl
