// TranslateMessage: the characters of a key press, by the keyboard layout
// in force. The key comes back from the scan code in the message's lParam
// and is looked up in the keymap and the modifier state it was pressed in; a dead key
// gives WM_DEADCHAR and the next key the composed character. Characters
// that Windows-1252 lacks are not typed. A system key (Alt held) gives
// WM_SYSCHAR and WM_SYSDEADCHAR instead, for menu and dialog mnemonics.
#include "platform/keyboard/keyboard.h"
#include "platform/user/user_internal.h"

using namespace platform::user;
namespace keyboard = platform::keyboard;

BOOL TranslateMessage(const MSG *msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    uint32_t keycode = keyboard::KeycodeOfMessage(uint32_t(msg->lParam >> 16) & 0x1FF);
    if (!keycode) return FALSE;
    keyboard::Typed t = keyboard::TypeKey(keycode);
    if (t.count == 0) return FALSE;
    bool sys = msg->message == WM_SYSKEYDOWN;
    for (int i = 0; i < t.count; ++i) {
        bool dead = t.dead && i == 0;
        UINT message = dead ? (sys ? WM_SYSDEADCHAR : WM_DEADCHAR) : (sys ? WM_SYSCHAR : WM_CHAR);
        PostMessage(msg->hwnd, message, t.chars[i], msg->lParam);
    }
    return TRUE;
}
