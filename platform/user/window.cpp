// Windows: creation, destruction and the data a window carries.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

// GWL_WNDPROC values. A native procedure address does not fit in a LONG,
// so each procedure gets a number that stays the same for the whole run,
// which a program may keep as long as it likes (a far-pointer selector
// would be reused after a while).
constexpr WORD kProcTokenHigh = 0xFFF0;

LONG ProcToken(WNDPROC proc) {
    if (!proc) return 0;
    auto &t = UserState().procTokens;
    auto it = std::find(t.begin(), t.end(), proc);
    if (it == t.end()) it = t.insert(t.end(), proc);
    return MAKELONG(WORD(it - t.begin() + 1), kProcTokenHigh);
}

int16_t Clamp16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

void Unlink(Window &w) {
    State &s = UserState();
    HWND h = w.hwnd;
    if (IsChild(w)) {
        if (Window *p = Get(w.parent)) p->children.erase(std::remove(p->children.begin(), p->children.end(), h), p->children.end());
    } else {
        s.topLevel.erase(std::remove(s.topLevel.begin(), s.topLevel.end(), h), s.topLevel.end());
    }
    if (w.native && s.host) s.host->DestroyWindow(w.native);
    if (w.surface) platform::gdi::DestroyWindowSurface(w.surface);
    KillWindowTimers(h);
    ReleaseWindowDCs(h);
    RemoveWindowMessages(h);
    ForgetWindowInput(h);
    if (s.focus == h) s.focus = 0;
    if (s.active == h) s.active = 0;
    if (s.lastActive == h) s.lastActive = 0;
    // A running modal loop sees its dialog gone and cleans up itself.
    s.modal.erase(std::remove_if(s.modal.begin(), s.modal.end(), [&](const ModalDialog &m) { return m.dlg == h && !m.running; }),
                  s.modal.end());
    --w.cls->windows;
}

// WM_DESTROY goes to a window before its children, so that a window can
// still look at its children while it is told it goes away.
void SendDestroy(HWND h) {
    SendMessage(h, WM_DESTROY, 0, 0);
    Window *w = Get(h);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        Window *cw = Get(c);
        if (!cw || cw->destroying) continue;
        cw->destroying = true;
        SendDestroy(c);
    }
}

// WM_NCDESTROY is the last message; children are freed before their parent.
void FreeTree(HWND h) {
    Window *w = Get(h);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) FreeTree(c);
    if (!Get(h)) return;
    SendMessage(h, WM_NCDESTROY, 0, 0);
    if ((w = Get(h))) {
        Unlink(*w);
        Windows().Remove(h);
    }
}

}  // namespace

}  // namespace platform::user

using namespace platform::user;

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                    int16_t x, int16_t y, int16_t width, int16_t height,
                    HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    State &s = UserState();
    WindowClass *cls = FindClass(className);
    if (!s.host || !cls) return 0;
    bool child = (style & WS_CHILD) != 0;
    if ((child || parent) && !Get(parent)) return 0;
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = int16_t(s.screenWidth / 2);
        height = int16_t(s.screenHeight / 2);
    }
    width = std::max<int16_t>(width, 0);
    height = std::max<int16_t>(height, 0);

    auto owned = std::make_unique<Window>();
    Window *w = owned.get();
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    w->style = style & ~DWORD(WS_VISIBLE);  // ShowWindow sets it below
    w->exStyle = exStyle;
    if (child) {
        w->parent = parent;
        w->id = menu;
    } else {
        // Win16 owners are top-level: a child given as owner stands for its top-level window.
        w->owner = TopLevelOf(parent);
    }
    w->instance = instance;
    w->rect = RECT{x, y, Clamp16(x + width), Clamp16(y + height)};
    w->client = RECT{0, 0, int16_t(w->rect.right - x), int16_t(w->rect.bottom - y)};
    w->text = title ? title : "";
    w->extra.assign(size_t(cls->wc.cbWndExtra), 0);
    HWND h = Windows().Add(std::move(owned));
    if (!h) return 0;
    w->hwnd = h;
    ++cls->windows;
    if (child) {
        Get(parent)->children.push_back(h);  // new children go below their siblings: template order is tab order
    } else {
        InsertTopLevel(h);
        RECT r = w->rect;
        const Window *owner = Get(w->owner);
        platform::backend::WindowSpec desc{r.left, r.top, r.right - r.left, r.bottom - r.top, IsTopmostBand(*w), w->text.c_str(),
                                           owner ? owner->native : 0,
                                           owner && (w->style & WS_CAPTION) != WS_CAPTION};
        if (!FullScreenHostFor(w->owner)) w->native = s.host->CreateWindow(desc);
        if (w->native && s.placed) w->surface = platform::gdi::CreateWindowSurface(r.right - r.left, r.bottom - r.top);
    }
    RefreshScreenDCs();

    // The CREATESTRUCT's far pointer ends when CreateWindowEx returns.
    platform::farptr::CallScope call;
    CREATESTRUCT cs{param, instance, menu, parent, height, width, y, x, LONG(style), title, className, exStyle};
    LPARAM lp = PtrToLParam(&cs);
    if (!SendMessage(h, WM_NCCREATE, 0, lp)) {
        DestroyWindow(h);
        return 0;
    }
    if (!IsWindow(h)) return 0;
    UpdateClientRect(h);
    if (!IsWindow(h)) return 0;
    RefreshScreenDCs();
    if (SendMessage(h, WM_CREATE, 0, lp) == -1) {
        DestroyWindow(h);
        return 0;
    }
    if (!(w = Get(h))) return 0;
    RECT c = w->client;
    SendMessage(h, WM_SIZE, 0, MAKELONG(c.right - c.left, c.bottom - c.top));
    if (IsWindow(h)) SendMessage(h, WM_MOVE, 0, MAKELONG(x + c.left, y + c.top));
    if ((style & WS_VISIBLE) && IsWindow(h)) ShowWindow(h, SW_SHOW);
    return IsWindow(h) ? h : 0;
}

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style,
                  int16_t x, int16_t y, int16_t width, int16_t height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu, instance, param);
}

// Windows this one owns go first, entirely; then the window is hidden
// (activation and focus move on), told WM_DESTROY (before its children)
// and WM_NCDESTROY (after them), and freed.
BOOL DestroyWindow(HWND h) {
    Window *w = Get(h);
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    if (!IsChild(*w)) {
        std::vector<HWND> owned;
        for (HWND t : UserState().topLevel)
            if (const Window *tw = Get(t); tw && tw->owner == h) owned.push_back(t);
        for (HWND o : owned) DestroyWindow(o);
    }
    HideWindow(h);
    if (UserState().active == h) ActivateOtherThan(h);
    FocusLeaving(h);
    SendDestroy(h);
    FreeTree(h);
    return TRUE;
}

BOOL IsWindow(HWND h) { return Get(h) != nullptr; }

BOOL IsWindowVisible(HWND h) {
    const Window *w = Get(h);
    if (!w) return FALSE;
    for (;;) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!IsChild(*w)) return TRUE;
        w = Get(w->parent);
        if (!w) return FALSE;
    }
}

HWND GetParent(HWND h) {
    const Window *w = Get(h);
    if (!w) return 0;
    return IsChild(*w) ? w->parent : w->owner;
}

WORD GetWindowWord(HWND h, int16_t index) {
    const Window *w = Get(h);
    if (!w) return 0;
    switch (index) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(h);
    case GWW_ID: return w->id;
    default: break;
    }
    if (index < 0 || size_t(index) + 2 > w->extra.size()) return 0;
    return WORD(w->extra[size_t(index)] | (w->extra[size_t(index) + 1] << 8));
}

WORD SetWindowWord(HWND h, int16_t index, WORD value) {
    Window *w = Get(h);
    if (!w) return 0;
    WORD old = GetWindowWord(h, index);
    switch (index) {
    case GWW_HINSTANCE: w->instance = value; return old;
    case GWW_ID: w->id = value; return old;
    default: break;
    }
    if (index < 0 || size_t(index) + 2 > w->extra.size()) return 0;
    w->extra[size_t(index)] = LOBYTE(value);
    w->extra[size_t(index) + 1] = HIBYTE(value);
    return old;
}

LONG GetWindowLong(HWND h, int16_t index) {
    const Window *w = Get(h);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE: return LONG(w->style);
    case GWL_EXSTYLE: return LONG(w->exStyle);
    case GWL_WNDPROC: return ProcToken(w->proc);
    default: break;
    }
    if (index < 0 || size_t(index) + 4 > w->extra.size()) return 0;
    return MAKELONG(GetWindowWord(h, index), GetWindowWord(h, int16_t(index + 2)));
}

// The visibility and child bits of GWL_STYLE stay as they are: ShowWindow
// and CreateWindow own them, and the window tree depends on them. The
// frame keeps its size until the window is next sized (MoveWindow).
LONG SetWindowLong(HWND h, int16_t index, LONG value) {
    Window *w = Get(h);
    if (!w) return 0;
    LONG old = GetWindowLong(h, index);
    switch (index) {
    case GWL_STYLE: {
        constexpr DWORD kFixed = WS_VISIBLE | WS_CHILD;
        w->style = (DWORD(value) & ~kFixed) | (w->style & kFixed);
        return old;
    }
    case GWL_EXSTYLE: w->exStyle = DWORD(value); return old;
    case GWL_WNDPROC:
        if (WNDPROC p = WndProcFromLong(value)) w->proc = p;
        else return 0;
        return old;
    default: break;
    }
    if (index < 0 || size_t(index) + 4 > w->extra.size()) return 0;
    SetWindowWord(h, index, LOWORD(value));
    SetWindowWord(h, int16_t(index + 2), HIWORD(value));
    return old;
}

WNDPROC WndProcFromLong(LONG value) {
    const auto &t = UserState().procTokens;
    WORD i = LOWORD(value);
    if (HIWORD(value) != kProcTokenHigh || i == 0 || i > t.size()) return nullptr;
    return t[i - 1];
}

// A top-level window's title is its native window's too.
void SetWindowText(HWND h, LPCSTR text) {
    if (!IsWindow(h)) return;
    {
        platform::farptr::CallScope call;
        SendMessage(h, WM_SETTEXT, 0, PtrToLParam(text ? text : ""));
    }
    const Window *w = Get(h);
    if (w && w->native && UserState().host) UserState().host->SetTitle(w->native, w->text.c_str());
}

int16_t GetWindowText(HWND h, LPSTR buffer, int16_t max) {
    if (!buffer || max <= 0) return 0;
    buffer[0] = 0;
    if (!IsWindow(h)) return 0;
    platform::farptr::CallScope call;
    return int16_t(SendMessage(h, WM_GETTEXT, WPARAM(max), PtrToLParam(buffer)));
}

// Returns whether the window was disabled before. A window that is
// disabled loses the focus.
BOOL EnableWindow(HWND h, BOOL enable) {
    Window *w = Get(h);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (bool(enable) == !wasDisabled) return wasDisabled;
    if (enable) w->style &= ~DWORD(WS_DISABLED);
    else w->style |= WS_DISABLED;
    if (!enable && FocusWithin(h)) SetFocus(0);
    if (IsWindow(h)) SendMessage(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND h) {
    const Window *w = Get(h);
    return w && !(w->style & WS_DISABLED);
}

LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(h, message, wParam, lParam) : 0;
}
