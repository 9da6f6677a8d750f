// Window classes. Names are compared without regard to case; one program
// runs on this platform, so a name is registered at most once.
#include <algorithm>

#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user {

WindowClass *FindClass(LPCSTR name) {
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    for (auto &c : S().classes)
        if (lstrcmpi(c->name.c_str(), name) == 0) return c.get();
    return nullptr;
}

}  // namespace platform::user

using namespace platform::user;

BOOL RegisterClass(const WNDCLASS *wc) {
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
        !*wc->lpszClassName || wc->cbWndExtra < 0 || wc->cbClsExtra < 0)
        return FALSE;
    if (FindClass(wc->lpszClassName)) return FALSE;
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    c->wc.lpszClassName = c->name.c_str();
    c->wc.lpszMenuName = nullptr;
    S().classes.push_back(std::move(c));
    return TRUE;
}

// Fails while windows of the class exist, as Win16 does.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    WindowClass *c = FindClass(className);
    if (!c || c->windows > 0) return FALSE;
    auto &cs = S().classes;
    cs.erase(std::find_if(cs.begin(), cs.end(), [&](const auto &p) { return p.get() == c; }));
    return TRUE;
}
