/*
 * Translates SDL's keyboard input into the platform's terms in two separate ways. VirtualKeyOf
 * turns a key into a virtual key code, by its symbol for letters and digits and by its position on
 * the keyboard otherwise. TextCodes turns typed UTF-8 into character codes, ASCII unchanged and
 * the rest through the GBK lookup. Both leave out what they cannot translate: a key gives 0, a
 * character is skipped.
 */
#include "platform/sdl/SdlKeys.h"

#include <cstdint>

#include "platform/Types.h"
#include "platform/glyph/GlyphFont.h"

namespace plat::sdl {
namespace {

// Punctuation keys of a US layout (the platform's VK_OEM_* codes).
constexpr int kVkOem1 = 0xBA;       // ;:
constexpr int kVkOemPlus = 0xBB;    // =+
constexpr int kVkOemComma = 0xBC;   // ,<
constexpr int kVkOemMinus = 0xBD;   // -_
constexpr int kVkOemPeriod = 0xBE;  // .>
constexpr int kVkOem2 = 0xBF;       // /?
constexpr int kVkOem3 = 0xC0;       // `~
constexpr int kVkOem4 = 0xDB;       // [{
constexpr int kVkOem5 = 0xDC;       // \|
constexpr int kVkOem6 = 0xDD;       // ]}
constexpr int kVkOem7 = 0xDE;       // '"
constexpr int kVkApps = 0x5D;

int FromScancode(SDL_Scancode sc)
{
    // SDL numbers these scancodes in a row, as the virtual codes are, so the distance from the
    // first one carries over.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    // SDL places 0 after 9, so it cannot be part of the range above; the keypad's 0 has its own
    // case below for the same reason.
    if (sc == SDL_SCANCODE_0) return '0';
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    // Keypad 5 is 4 past keypad 1, so it gives VK_NUMPAD0 + 1 + 4, the code of VK_NUMPAD5.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return kVkOemMinus;
    case SDL_SCANCODE_EQUALS: return kVkOemPlus;
    case SDL_SCANCODE_LEFTBRACKET: return kVkOem4;
    case SDL_SCANCODE_RIGHTBRACKET: return kVkOem6;
    case SDL_SCANCODE_BACKSLASH: return kVkOem5;
    case SDL_SCANCODE_SEMICOLON: return kVkOem1;
    case SDL_SCANCODE_APOSTROPHE: return kVkOem7;
    case SDL_SCANCODE_GRAVE: return kVkOem3;
    case SDL_SCANCODE_COMMA: return kVkOemComma;
    case SDL_SCANCODE_PERIOD: return kVkOemPeriod;
    case SDL_SCANCODE_SLASH: return kVkOem2;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_APPLICATION: return kVkApps;
    // The platform's key messages name the generic modifier keys.
    case SDL_SCANCODE_LCTRL: return VK_CONTROL;
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LALT: return VK_MENU;
    case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    default: return 0;
    }
}

// Decodes one UTF-8 character; advances p. Malformed bytes give 0.
char32_t NextCodePoint(const unsigned char*& p)
{
    // One byte is always consumed, even a bad one, so a caller looping over the text makes
    // progress.
    const unsigned char b = *p++;
    if (b < 0x80) return b;
    // The lead byte tells how many bytes follow; -1 marks a continuation byte standing where a
    // lead byte should be.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0 || b >= 0xF8) return 0;
    // Keeps the lead byte's payload bits. For E4 B8 AD extra is 2 and the mask 0x0F, leaving 4;
    // the loop then makes 0x138 and 0x4E2D.
    char32_t cp = b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The byte that does not fit is left unread for the next call. The closing zero fails this
        // test too, so a cut-off character cannot carry the reading past the end of the text.
        if ((*p & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (*p++ & 0x3F);
    }
    return cp;
}

} // namespace

int VirtualKeyOf(const SDL_Keysym& key)
{
    // The symbol goes first so that letters follow the user's layout: on a French keyboard the key
    // at the US Q position gives 'A'. Where the symbol is no plain letter or digit, as on a
    // Cyrillic layout, the position decides, so shortcuts keep working there.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return 'A' + (key.sym - SDLK_a);
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9) return '0' + (key.sym - SDLK_0);
    return FromScancode(key.scancode);
}

std::vector<unsigned> TextCodes(const char* utf8)
{
    std::vector<unsigned> out;
    if (utf8 == nullptr) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        const char32_t cp = NextCodePoint(p);
        // Drops control characters, and with them malformed bytes, which come back as 0. Return,
        // Tab and Backspace still arrive as keys.
        if (cp < 0x20 || cp == 0x7F) continue;
        if (cp < 0x80) {
            out.push_back(static_cast<unsigned>(cp));
            continue;
        }
        const std::uint32_t gbk = glyph::UnicodeToGbk(cp);
        // 0 stands for no GBK code; the character is left out and the rest of the text goes on.
        if (gbk != 0) out.push_back(gbk);
    }
    return out;
}

} // namespace plat::sdl
