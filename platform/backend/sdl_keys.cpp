// Win16 virtual keys of SDL's keys. Letters follow the keyboard layout (the
// key that types "a" is 'A', as on Windows); keys without a Latin letter,
// and everything else, go by position on a US keyboard.
#include "platform/backend/sdl_keys.h"

namespace platform::backend {
namespace {

// Several scancodes may share one virtual key: both Shift keys give VK_SHIFT, and Return and
// keypad Enter both give VK_RETURN, so callers cannot tell them apart by the result.
struct Pair {
    SDL_Scancode scancode;
    WORD vk;
};

// Searched from the top after the range tests in VirtualKeyOf, so an entry for a letter, digit,
// function key or keypad digit here would never be reached.
constexpr Pair kKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},      {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},     {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},        {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6}, {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_5}, {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},   {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},        {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT}, {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},        {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},          {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE},      {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},      {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},          {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},              {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},   {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},  {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},    {SDL_SCANCODE_HELP, VK_HELP},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},      {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},       {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LALT, VK_MENU},          {SDL_SCANCODE_RALT, VK_MENU},
};

// The keypad's digits and point, without Num Lock the keys printed below them.
constexpr WORD kPadNavigation[11] = {VK_END, VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR, VK_RIGHT,
                                     VK_HOME, VK_UP, VK_PRIOR, VK_INSERT, VK_DELETE};

}  // namespace

// The first test that matches decides, so the layout's letter has to be tried before any position.
WORD VirtualKeyOf(const SDL_Keysym &key) {
    // SDLK_a to SDLK_z are consecutive, so SDLK_c gives 'A' + 2, which is 'C', wherever the key
    // sits.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return WORD('A' + (key.sym - SDLK_a));
    SDL_Scancode s = key.scancode;
    // Reached when the layout gives no Latin letter, as with a Cyrillic one: the key in the US A
    // position still gives 'A'.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return WORD('A' + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return WORD('1' + (s - SDL_SCANCODE_1));
    // SDL numbers the 0 key after 9, so it cannot share the arithmetic above.
    if (s == SDL_SCANCODE_0) return '0';
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return WORD(VK_F1 + (s - SDL_SCANCODE_F1));
    // SDL's scancodes for F13 to F24 do not follow on from F12, while the virtual keys do: F13
    // gives VK_F1 + 12.
    if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24) return WORD(VK_F1 + 12 + (s - SDL_SCANCODE_F13));
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_PERIOD) {
        // The range test keeps i within 0 to 10, the bounds of kPadNavigation, whose order must
        // match these scancodes.
        int i = s - SDL_SCANCODE_KP_1;  // 1..9, then 0, then the point
        bool numLock = (key.mod & KMOD_NUM) != 0;
        // Keypad 7 has i = 6 and gives VK_HOME here; with Num Lock on it gives VK_NUMPAD0 + 7
        // below.
        if (!numLock) return kPadNavigation[i];
        if (i < 9) return WORD(VK_NUMPAD0 + 1 + i);
        return i == 9 ? WORD(VK_NUMPAD0) : WORD(VK_DECIMAL);
    }
    for (const Pair &p : kKeys)
        if (p.scancode == s) return p.vk;
    return 0;
}

}  // namespace platform::backend
