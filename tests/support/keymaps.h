// Keymaps in xkbcommon's text form, for headless::KeyboardKeymap.
#pragma once

namespace testsupport {

// Two keymaps of the kind a program that types through the server or a
// user's own map makes: Return and Escape swapped on a standard keyboard,
// and one with a few keys from keycode 9 up, where a PC keyboard has Escape
// and the digits, and one key left empty elsewhere.
inline constexpr const char *kSwappedKeymap = R"xkb(xkb_keymap {
    xkb_keycodes { include "evdev+aliases(qwerty)" };
    xkb_types { include "complete" };
    xkb_compat { include "complete" };
    xkb_symbols {
        include "pc+us+inet(evdev)"
        key <ESC> { [ Return ] };
        key <RTRN> { [ Escape ] };
    };
};)xkb";

inline constexpr const char *kTypedKeymap = R"xkb(xkb_keymap {
    xkb_keycodes { minimum = 8; maximum = 100; <K1> = 9; <K2> = 10; <K3> = 11; <K4> = 100; };
    xkb_types { include "complete" };
    xkb_compat { include "complete" };
    xkb_symbols {
        key <K1> { [ exclam ] };
        key <K2> { [ a ] };
        key <K3> { [ Return ] };
    };
};)xkb";

}  // namespace testsupport
