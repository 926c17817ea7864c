// SDL keys and text in the platform's terms; no display needed.
#include "platform/sdl/SdlKeys.h"

#include <gtest/gtest.h>

#include "platform/Types.h"

namespace plat::sdl {
namespace {

// Only the scancode and the symbol are set; the value-initialised rest, modifiers included, stays
// zero, so the expected codes depend on these two fields alone.
SDL_Keysym Sym(SDL_Scancode sc, SDL_Keycode sym)
{
    SDL_Keysym k{};
    k.scancode = sc;
    k.sym = sym;
    return k;
}

TEST(SdlKeys, keys_map_to_virtual_key_codes)
{
    // The symbol decides, not the key's position: scancode Q with SDLK_a must give 'A'. Left and
    // right modifiers share one code, both enter keys give VK_RETURN, and a key with no
    // counterpart gives 0.
    struct Case {
        const char* what;
        SDL_Keysym key;
        int vk;
    } cases[] = {
        {"letter", Sym(SDL_SCANCODE_A, SDLK_a), 'A'},
        {"letter by layout", Sym(SDL_SCANCODE_Q, SDLK_a), 'A'},
        {"digit", Sym(SDL_SCANCODE_0, SDLK_0), '0'},
        {"enter", Sym(SDL_SCANCODE_RETURN, SDLK_RETURN), VK_RETURN},
        {"keypad enter", Sym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), VK_RETURN},
        {"backspace", Sym(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), VK_BACK},
        {"tab", Sym(SDL_SCANCODE_TAB, SDLK_TAB), VK_TAB},
        {"escape", Sym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), VK_ESCAPE},
        {"left ctrl", Sym(SDL_SCANCODE_LCTRL, SDLK_LCTRL), VK_CONTROL},
        {"right shift", Sym(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT), VK_SHIFT},
        {"alt", Sym(SDL_SCANCODE_LALT, SDLK_LALT), VK_MENU},
        {"insert", Sym(SDL_SCANCODE_INSERT, SDLK_INSERT), VK_INSERT},
        {"delete", Sym(SDL_SCANCODE_DELETE, SDLK_DELETE), VK_DELETE},
        {"home", Sym(SDL_SCANCODE_HOME, SDLK_HOME), VK_HOME},
        {"end", Sym(SDL_SCANCODE_END, SDLK_END), VK_END},
        {"left", Sym(SDL_SCANCODE_LEFT, SDLK_LEFT), VK_LEFT},
        {"right", Sym(SDL_SCANCODE_RIGHT, SDLK_RIGHT), VK_RIGHT},
        {"f4", Sym(SDL_SCANCODE_F4, SDLK_F4), VK_F4},
        {"f12", Sym(SDL_SCANCODE_F12, SDLK_F12), VK_F12},
        {"keypad 7", Sym(SDL_SCANCODE_KP_7, SDLK_KP_7), VK_NUMPAD0 + 7},
        {"comma", Sym(SDL_SCANCODE_COMMA, SDLK_COMMA), 0xBC},
        {"no platform key", Sym(SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VirtualKeyOf(c.key), c.vk);
    }
}

TEST(SdlKeys, typed_text_becomes_code_page_characters)
{
    using Codes = std::vector<unsigned>;
    // One entry is wanted per character, not per byte: the six bytes of the "chinese" row give two
    // codes. What cannot be converted is dropped and the text after it kept. Literals such as
    // "\x80" "b" are split because a hex escape takes in every hex digit that follows, so "\x80b"
    // would be a single escape.
    struct Case {
        const char* what;
        const char* utf8;
        Codes want;
    } cases[] = {
        {"ascii", "ab", {'a', 'b'}},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", {0xD6D0, 0xCEC4}},
        {"mixed", "x\xE7\x89\x8C", {'x', 0xC5C6}},
        {"full-width comma", "\xEF\xBC\x8C", {0xA3AC}},
        {"euro is one byte", "\xE2\x82\xAC", {0x80}},
        {"no gbk form", "\xF0\x9F\x98\x80" "a", {'a'}},
        {"broken utf-8", "\xE4\xB8" "a", {'a'}},
        {"stray continuation", "\x80" "b", {'b'}},
        {"control bytes", "\x01\x7F", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextCodes(c.utf8), c.want);
    }
    // Null is checked apart from the table and must give the same empty list as empty text.
    EXPECT_TRUE(TextCodes(nullptr).empty());
}

} // namespace
} // namespace plat::sdl
