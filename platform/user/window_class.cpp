// Window classes. Names are compared without regard to case; one program
// runs on this platform, so a name is registered at most once by it. The
// system's control classes sit below the program's: as in Win16, a class
// the program registers under the same name is the one its windows get.
#include <algorithm>

#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user {

namespace {

WindowClass *Find(LPCSTR name, bool system) {
    for (auto &c : UserState().classes)
        if (c->system == system && lstrcmpi(c->name.c_str(), name) == 0) return c.get();
    return nullptr;
}

bool Acceptable(const WNDCLASS *wc) {
    return wc && wc->lpfnWndProc && wc->lpszClassName && !IS_INTRESOURCE(wc->lpszClassName) &&
           *wc->lpszClassName && wc->cbWndExtra >= 0 && wc->cbClsExtra >= 0;
}

BOOL Add(const WNDCLASS *wc, bool system) {
    if (!Acceptable(wc) || Find(wc->lpszClassName, system)) return FALSE;
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    c->wc.lpszClassName = c->name.c_str();
    c->wc.lpszMenuName = nullptr;
    c->system = system;
    UserState().classes.push_back(std::move(c));
    return TRUE;
}

}  // namespace

WindowClass *FindClass(LPCSTR name) {
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    if (WindowClass *own = Find(name, false)) return own;
    return Find(name, true);
}

BOOL RegisterSystemClass(const WNDCLASS *wc) { return Add(wc, true); }

}  // namespace platform::user

using namespace platform::user;

BOOL RegisterClass(const WNDCLASS *wc) { return Add(wc, false); }

// Fails while windows of the class exist, as Win16 does. The system's
// classes stay.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    if (!className || IS_INTRESOURCE(className)) return FALSE;
    WindowClass *c = Find(className, false);
    if (!c || c->windows > 0) return FALSE;
    auto &cs = UserState().classes;
    cs.erase(std::find_if(cs.begin(), cs.end(), [&](const auto &p) { return p.get() == c; }));
    return TRUE;
}
