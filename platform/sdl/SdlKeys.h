// Keyboard and text input of the SDL display in the platform's terms: the
// virtual-key code of a key, and typed text as the codes of the system code
// page, where every character above 0x7F is one GBK code (lead byte high)
// as the input method delivers it.
#pragma once

#include <SDL.h>

#include <vector>

namespace plat::sdl {

// The virtual-key code of an SDL key, 0 for keys the platform has no code
// for. Letters and digits follow the keyboard layout (the key's symbol),
// the other keys their place on the keyboard.
int VirtualKeyOf(const SDL_Keysym& key);

// The characters of typed UTF-8 text in the code page: bytes below 0x80 for
// ASCII, GBK codes for the rest; control characters, broken sequences and
// characters that GBK lacks are dropped.
std::vector<unsigned> TextCodes(const char* utf8);

} // namespace plat::sdl
