// The system menu, as far as the platform has one: a handle per window
// whose Move and Close commands can be greyed and disabled. The pop-up
// menu (menu.cpp) shows it; USER asks it whether Close may be chosen
// (Alt+F4, a double click on the system-menu box, the host's close
// request) and Move.
#include "platform/kernel/handle_table.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

using handle_range::kSystemMenuFirst;
using handle_range::kWindowFirst;
using handle_range::kWindowLast;

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED;

Window *WindowOfMenu(HMENU menu) {
    if (menu < kSystemMenuFirst || menu > kSystemMenuFirst + (kWindowLast - kWindowFirst)) return nullptr;
    Window *w = Get(HWND(kWindowFirst + (menu - kSystemMenuFirst)));
    return w && (w->style & WS_SYSMENU) ? w : nullptr;
}

}  // namespace

bool IsCloseGrayed(HWND h) {
    const Window *w = Get(h);
    return w && (w->closeState & kStateBits) != 0;
}

UINT SystemMenuState(HWND h, UINT command) {
    const Window *w = Get(h);
    if (!w) return MF_GRAYED;
    switch (command) {
    case SC_CLOSE: return w->closeState & kStateBits;
    case SC_MOVE: return w->moveState & kStateBits;
    }
    return MF_GRAYED;
}

}  // namespace platform::user

using namespace platform::user;

// Windows without WS_SYSMENU have no system menu. Reverting puts every
// command back as it was and returns 0.
HMENU GetSystemMenu(HWND h, BOOL revert) {
    Window *w = Get(h);
    if (!w || !(w->style & WS_SYSMENU)) return 0;
    if (revert) {
        w->closeState = w->moveState = 0;
        return 0;
    }
    return HMENU(kSystemMenuFirst + (h - kWindowFirst));
}

// The previous state of the item (MF_ENABLED, MF_GRAYED, MF_DISABLED), or -1
// when the menu has no such command. The commands kept are SC_MOVE and
// SC_CLOSE, by command (MF_BYCOMMAND).
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    Window *w = WindowOfMenu(menu);
    if (!w || (flags & ~(MF_BYCOMMAND | kStateBits)) != 0) return -1;
    UINT *state = id == SC_CLOSE ? &w->closeState : id == SC_MOVE ? &w->moveState : nullptr;
    if (!state) return -1;
    UINT old = *state;
    *state = flags & kStateBits;
    return BOOL(old);
}
