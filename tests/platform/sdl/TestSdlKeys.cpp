// SDL keys and text as the platform's key messages; no display needed.
#include "platform/sdl/SdlKeys.h"

#include <gtest/gtest.h>

namespace plat::sdl {
namespace {

SDL_KeyboardEvent Key(SDL_Scancode sc, bool down, Uint16 mods = KMOD_NONE, bool repeat = false)
{
    SDL_KeyboardEvent ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.repeat = repeat ? 1 : 0;
    ev.keysym.scancode = sc;
    ev.keysym.sym = SDL_GetKeyFromScancode(sc);
    ev.keysym.mod = mods;
    return ev;
}

using Msgs = std::vector<std::pair<UINT, WPARAM>>;

Msgs Plain(const std::vector<KeyMessage>& in)
{
    Msgs out;
    for (const KeyMessage& m : in) out.emplace_back(m.msg, m.wparam);
    return out;
}

TEST(SdlKeys, key_events_become_key_messages_and_control_characters)
{
    struct Case {
        const char* what;
        SDL_KeyboardEvent ev;
        Msgs want;
    } cases[] = {
        {"letter down", Key(SDL_SCANCODE_A, true), {{WM_KEYDOWN, 'A'}}},
        {"letter up", Key(SDL_SCANCODE_A, false), {{WM_KEYUP, 'A'}}},
        {"digit", Key(SDL_SCANCODE_0, true), {{WM_KEYDOWN, '0'}}},
        {"enter", Key(SDL_SCANCODE_RETURN, true), {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}},
        {"keypad enter", Key(SDL_SCANCODE_KP_ENTER, true), {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}},
        {"backspace", Key(SDL_SCANCODE_BACKSPACE, true), {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}}},
        {"tab", Key(SDL_SCANCODE_TAB, true), {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, 9}}},
        {"escape", Key(SDL_SCANCODE_ESCAPE, true), {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}}},
        {"ctrl+a", Key(SDL_SCANCODE_A, true, KMOD_LCTRL), {{WM_KEYDOWN, 'A'}, {WM_CHAR, 1}}},
        {"ctrl+v", Key(SDL_SCANCODE_V, true, KMOD_RCTRL), {{WM_KEYDOWN, 'V'}, {WM_CHAR, 22}}},
        {"ctrl+x up", Key(SDL_SCANCODE_X, false, KMOD_LCTRL), {{WM_KEYUP, 'X'}}},
        {"ctrl key", Key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL), {{WM_KEYDOWN, VK_CONTROL}}},
        {"shift key", Key(SDL_SCANCODE_RSHIFT, true), {{WM_KEYDOWN, VK_SHIFT}}},
        {"insert", Key(SDL_SCANCODE_INSERT, true, KMOD_LSHIFT), {{WM_KEYDOWN, VK_INSERT}}},
        {"arrows", Key(SDL_SCANCODE_LEFT, true), {{WM_KEYDOWN, VK_LEFT}}},
        {"alt+f4", Key(SDL_SCANCODE_F4, true, KMOD_LALT), {{WM_SYSKEYDOWN, VK_F4}}},
        {"alt+enter", Key(SDL_SCANCODE_RETURN, true, KMOD_LALT), {{WM_SYSKEYDOWN, VK_RETURN}}},
        {"alt key up", Key(SDL_SCANCODE_LALT, false), {{WM_SYSKEYUP, VK_MENU}}},
        {"f10", Key(SDL_SCANCODE_F10, true), {{WM_SYSKEYDOWN, VK_F10}}},
        {"f12", Key(SDL_SCANCODE_F12, true), {{WM_KEYDOWN, VK_F12}}},
        {"alt-gr letter", Key(SDL_SCANCODE_Q, true, KMOD_LCTRL | KMOD_RALT), {{WM_KEYDOWN, 'Q'}}},
        {"no platform key", Key(SDL_SCANCODE_AUDIOPLAY, true), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Plain(KeyMessages(c.ev)), c.want);
    }
}

TEST(SdlKeys, lparam_carries_repeat_scan_code_and_transition)
{
    const auto down = KeyMessages(Key(SDL_SCANCODE_A, true));
    ASSERT_EQ(down.size(), 1u);
    const auto bits = static_cast<std::uint32_t>(down[0].lparam);
    EXPECT_EQ(bits & 0xFFFF, 1u);
    EXPECT_EQ(bits >> 16 & 0xFF, 0x1Eu);
    EXPECT_EQ(bits >> 30, 0u);

    const auto held = KeyMessages(Key(SDL_SCANCODE_A, true, KMOD_NONE, true));
    EXPECT_EQ(static_cast<std::uint32_t>(held[0].lparam) >> 30, 1u) << "a repeat was down before";

    const auto up = KeyMessages(Key(SDL_SCANCODE_A, false));
    EXPECT_EQ(static_cast<std::uint32_t>(up[0].lparam) >> 30, 3u);

    const auto del = KeyMessages(Key(SDL_SCANCODE_DELETE, true));
    EXPECT_EQ(static_cast<std::uint32_t>(del[0].lparam) >> 24 & 1, 1u) << "extended key";

    const auto alt = KeyMessages(Key(SDL_SCANCODE_F4, true, KMOD_LALT));
    EXPECT_EQ(static_cast<std::uint32_t>(alt[0].lparam) >> 29 & 1, 1u) << "context code with Alt";
}

TEST(SdlKeys, typed_text_is_ascii_characters_and_gbk_input_method_characters)
{
    struct Case {
        const char* what;
        const char* utf8;
        Uint16 mods;
        Msgs want;
    } cases[] = {
        {"ascii", "ab", KMOD_NONE, {{WM_CHAR, 'a'}, {WM_CHAR, 'b'}}},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", KMOD_NONE, {{WM_IME_CHAR, 0xD6D0}, {WM_IME_CHAR, 0xCEC4}}},
        {"mixed", "x\xE7\x89\x8C", KMOD_NONE, {{WM_CHAR, 'x'}, {WM_IME_CHAR, 0xC5C6}}},
        {"full-width comma", "\xEF\xBC\x8C", KMOD_NONE, {{WM_IME_CHAR, 0xA3AC}}},
        {"euro is one byte", "\xE2\x82\xAC", KMOD_NONE, {{WM_IME_CHAR, 0x80}}},
        {"no gbk form", "\xF0\x9F\x98\x80" "a", KMOD_NONE, {{WM_CHAR, 'a'}}},
        {"broken utf-8", "\xE4\xB8" "a", KMOD_NONE, {{WM_CHAR, 'a'}}},
        {"control bytes", "\x01\x7F", KMOD_NONE, {}},
        {"alt", "f", KMOD_LALT, {{WM_SYSCHAR, 'f'}}},
        {"alt-gr", "@", KMOD_LCTRL | KMOD_RALT, {{WM_CHAR, '@'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Plain(TextMessages(c.utf8, static_cast<SDL_Keymod>(c.mods))), c.want);
    }
    EXPECT_TRUE(TextMessages(nullptr, KMOD_NONE).empty());
}

} // namespace
} // namespace plat::sdl
