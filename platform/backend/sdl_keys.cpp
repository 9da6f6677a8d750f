// Win16 virtual keys of SDL's keys. Letters, digits and the named keys
// follow SDL's key code, which comes from the keyboard layout (the key that
// types "a" is 'A' and the key that says Return is VK_RETURN, wherever the
// keymap puts them, as on Windows); only the punctuation keys, and the
// letters and digits of layouts whose keys say other characters, go by
// position on a US keyboard. Every key has a code.
#include "platform/backend/sdl_keys.h"

namespace platform::backend {
namespace {

struct Named {
    SDL_Keycode sym;
    WORD vk;
};

constexpr Named kNamed[] = {
    {SDLK_RETURN, VK_RETURN},          {SDLK_KP_ENTER, VK_RETURN},      {SDLK_RETURN2, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},          {SDLK_BACKSPACE, VK_BACK},       {SDLK_TAB, VK_TAB},
    {SDLK_KP_TAB, VK_TAB},             {SDLK_SPACE, VK_SPACE},          {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},   {SDLK_SYSREQ, VK_SNAPSHOT},      {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_PAUSE, VK_PAUSE},            {SDLK_INSERT, VK_INSERT},        {SDLK_HOME, VK_HOME},
    {SDLK_PAGEUP, VK_PRIOR},           {SDLK_DELETE, VK_DELETE},        {SDLK_END, VK_END},
    {SDLK_PAGEDOWN, VK_NEXT},          {SDLK_RIGHT, VK_RIGHT},          {SDLK_LEFT, VK_LEFT},
    {SDLK_DOWN, VK_DOWN},              {SDLK_UP, VK_UP},                {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_KP_DIVIDE, VK_DIVIDE},       {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PLUS, VK_ADD},            {SDLK_HELP, VK_HELP},            {SDLK_CLEAR, VK_CLEAR},
    {SDLK_SELECT, VK_SELECT},          {SDLK_EXECUTE, VK_EXECUTE},      {SDLK_CANCEL, VK_CANCEL},
    {SDLK_LCTRL, VK_CONTROL},          {SDLK_RCTRL, VK_CONTROL},        {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},           {SDLK_LALT, VK_MENU},            {SDLK_RALT, VK_MENU},
    // Keys of later keyboards, by a later Windows's codes.
    {SDLK_LGUI, VK_LWIN},              {SDLK_RGUI, VK_RWIN},            {SDLK_APPLICATION, VK_APPS},
    {SDLK_MENU, VK_APPS},              {SDLK_SLEEP, VK_SLEEP},          {SDLK_AC_BACK, VK_BROWSER_BACK},
    {SDLK_AC_FORWARD, VK_BROWSER_FORWARD}, {SDLK_AC_REFRESH, VK_BROWSER_REFRESH},
    {SDLK_AC_STOP, VK_BROWSER_STOP},   {SDLK_AC_SEARCH, VK_BROWSER_SEARCH},
    {SDLK_AC_BOOKMARKS, VK_BROWSER_FAVORITES}, {SDLK_AC_HOME, VK_BROWSER_HOME},
    {SDLK_AUDIOMUTE, VK_VOLUME_MUTE},  {SDLK_MUTE, VK_VOLUME_MUTE},     {SDLK_VOLUMEDOWN, VK_VOLUME_DOWN},
    {SDLK_VOLUMEUP, VK_VOLUME_UP},     {SDLK_AUDIONEXT, VK_MEDIA_NEXT_TRACK},
    {SDLK_AUDIOPREV, VK_MEDIA_PREV_TRACK}, {SDLK_AUDIOSTOP, VK_MEDIA_STOP},
    {SDLK_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE}, {SDLK_MAIL, VK_LAUNCH_MAIL},
    {SDLK_MEDIASELECT, VK_LAUNCH_MEDIA_SELECT}, {SDLK_COMPUTER, VK_LAUNCH_APP1},
    {SDLK_CALCULATOR, VK_LAUNCH_APP2},
};

// The punctuation keys, by position.
struct Positional {
    SDL_Scancode scancode;
    WORD vk;
};

constexpr Positional kPositional[] = {
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},     {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},   {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},     {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},     {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},         {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},   {SDL_SCANCODE_SLASH, VK_OEM_2},
};

// The keypad's digits and point, without Num Lock the keys printed below them.
constexpr WORD kPadNavigation[11] = {VK_END, VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR, VK_RIGHT,
                                     VK_HOME, VK_UP, VK_PRIOR, VK_INSERT, VK_DELETE};

// The codes left to OEMs that the X keyboard uses too: a key of no PC
// keyboard that types a character, and any other key.
constexpr WORD kVkOtherCharacter = 0xDF, kVkOtherKey = 0xE9;

}  // namespace

WORD VirtualKeyOf(const SDL_Keysym &key) {
    SDL_Keycode sym = key.sym;
    SDL_Scancode s = key.scancode;
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_PERIOD) {
        int i = s - SDL_SCANCODE_KP_1;  // 1..9, then 0, then the point
        bool numLock = (key.mod & KMOD_NUM) != 0;
        if (!numLock) return kPadNavigation[i];
        if (i < 9) return WORD(VK_NUMPAD0 + 1 + i);
        return i == 9 ? WORD(VK_NUMPAD0) : WORD(VK_DECIMAL);
    }
    if (sym >= SDLK_a && sym <= SDLK_z) return WORD('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return WORD('0' + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return WORD(VK_F1 + (sym - SDLK_F1));
    if (sym >= SDLK_F13 && sym <= SDLK_F24) return WORD(VK_F1 + 12 + (sym - SDLK_F13));
    for (const Named &n : kNamed)
        if (n.sym == sym) return n.vk;
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return WORD('A' + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return WORD('1' + (s - SDL_SCANCODE_1));
    if (s == SDL_SCANCODE_0) return '0';
    if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24) return WORD(VK_F1 + 12 + (s - SDL_SCANCODE_F13));
    for (const Positional &p : kPositional)
        if (p.scancode == s) return p.vk;
    // A character key of no PC keyboard, or a key no Windows named.
    return (sym & SDLK_SCANCODE_MASK) == 0 && sym > 0 ? kVkOtherCharacter : kVkOtherKey;
}

}  // namespace platform::backend
