// The system menu, as far as the platform has one: a handle per window
// whose Close command can be greyed and disabled. Nothing shows
// it; USER asks it whether Close may be chosen (Alt+F4, a double click on
// the system-menu box, the host's close request).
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

}  // namespace platform::user

using namespace platform::user;

// Windows without WS_SYSMENU have no system menu. Reverting puts every
// command back as it was and returns 0.
HMENU GetSystemMenu(HWND h, BOOL revert) {
    Window *w = Get(h);
    if (!w || !(w->style & WS_SYSMENU)) return 0;
    if (revert) {
        w->closeState = 0;
        return 0;
    }
    return HMENU(kSystemMenuFirst + (h - kWindowFirst));
}

// The previous state of the item (MF_ENABLED, MF_GRAYED, MF_DISABLED), or -1
// when the menu has no such command. The one command kept is SC_CLOSE, by
// command (MF_BYCOMMAND).
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    Window *w = WindowOfMenu(menu);
    if (!w || (flags & ~(MF_BYCOMMAND | kStateBits)) != 0) return -1;
    if (id != SC_CLOSE) return -1;
    UINT old = w->closeState;
    w->closeState = flags & kStateBits;
    return BOOL(old);
}
