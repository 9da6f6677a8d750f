// The cursor, icons, system metrics and colours.
//
// There is one cursor, the host's arrow; SetCursor(NULL) hides it over our
// windows. Icons are handles to the program's icon resources and the
// system's icons; whoever draws an icon looks the resource up again.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resource_table.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

using handle_range::kIconFirst;
using handle_range::kIconLast;

constexpr WORD kFirstSystemIcon = 32512;       // IDI_APPLICATION .. IDI_ASTERISK
constexpr HICON kSystemIcons = kIconFirst;     // 5 handles
constexpr HCURSOR kArrow = kIconFirst + 0x10;  // IDC_ARROW
constexpr HICON kModuleIcons = kIconFirst + 0x20;

// Windows 3.1's default colours, in the order of the COLOR_ indices.
constexpr COLORREF kSysColors[] = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255),
};

}  // namespace

// The window under the pointer chooses the cursor, as it would on the
// next mouse move: done when windows appear or go away under a still
// pointer.
void SetCursorForPointer() {
    POINT p;
    GetCursorPos(&p);
    HWND h = WindowFromScreenPoint(p, UserState().pointerNative);
    if (!h || !IsWindowEnabled(TopLevelOf(h)) || GetCapture()) return;
    LRESULT hit = SendMessage(h, WM_NCHITTEST, 0, MAKELONG(p.x, p.y));
    if (IsWindow(h)) SendMessage(h, WM_SETCURSOR, h, MAKELONG(hit, WM_MOUSEMOVE));
}

}  // namespace platform::user

using namespace platform::user;

void GetCursorPos(LPPOINT p) {
    if (!p) return;
    int x = 0, y = 0;
    if (UserState().host) UserState().host->GetPointer(&x, &y);
    *p = POINT{int16_t(std::clamp(x, -32768, 32767)), int16_t(std::clamp(y, -32768, 32767))};
}

// Moves the real pointer, held inside the screen.
void SetCursorPos(int16_t x, int16_t y) {
    State &s = UserState();
    if (!s.host || s.screenWidth <= 0 || s.screenHeight <= 0) return;
    s.pointer = POINT{int16_t(std::clamp<int>(x, 0, s.screenWidth - 1)), int16_t(std::clamp<int>(y, 0, s.screenHeight - 1))};
    s.host->WarpPointer(s.pointer.x, s.pointer.y);
}

HCURSOR SetCursor(HCURSOR cursor) {
    State &s = UserState();
    HCURSOR old = s.cursor;
    s.cursor = cursor;
    bool show = cursor != 0;
    if (show != s.cursorShown && s.host) s.host->ShowCursor(show);
    s.cursorShown = show;
    return old;
}

// Only the system's arrow: the program has no cursor resources.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    return !instance && name == IDC_ARROW ? kArrow : 0;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!name) return 0;
    if (!instance) {
        WORD id = WORD(uintptr_t(name));
        bool system = IS_INTRESOURCE(name) && id >= kFirstSystemIcon && id <= kFirstSystemIcon + 4;
        return system ? HICON(kSystemIcons + (id - kFirstSystemIcon)) : 0;
    }
    HRSRC res = FindResource(instance, name, RT_ICON);
    if (!res) return 0;
    // The same icon gives the same handle, as Win16's LoadIcon does.
    auto &icons = UserState().icons;
    auto it = std::find(icons.begin(), icons.end(), res);
    if (it == icons.end()) {
        if (icons.size() > size_t(kIconLast - kModuleIcons)) return 0;
        it = icons.insert(icons.end(), res);
    }
    return HICON(kModuleIcons + (it - icons.begin()));
}

int16_t GetSystemMetrics(int16_t index) {
    switch (index) {
    case SM_CXSCREEN: return int16_t(UserState().screenWidth);
    case SM_CYSCREEN: return int16_t(UserState().screenHeight);
    // Windows 3.1's on a VGA screen.
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_PENWINDOWS: return 0;  // no pen extensions
    default: return 0;
    }
}

DWORD GetSysColor(int16_t index) {
    if (index < 0 || size_t(index) >= sizeof kSysColors / sizeof kSysColors[0]) return 0;
    return kSysColors[index];
}

void MessageBeep(UINT) {
    if (UserState().host && UserState().host->Beep) UserState().host->Beep();
}

// The system's icons are drawn by GDI; the program's are read from their
// resource at each call (an icon is small, and resources do not change).
BOOL DrawIcon(HDC dc, int16_t x, int16_t y, HICON icon) {
    if (icon >= kSystemIcons && icon < kSystemIcons + 5) {
        const platform::gdi::IconImage *image = platform::gdi::SystemIconImage(WORD(kFirstSystemIcon + (icon - kSystemIcons)));
        return image ? platform::gdi::DrawIconImage(dc, x, y, *image) : FALSE;
    }
    const auto &icons = UserState().icons;
    if (icon < kModuleIcons || size_t(icon - kModuleIcons) >= icons.size()) return FALSE;
    HINSTANCE instance = platform::ProgramInstance();
    HRSRC res = icons[size_t(icon - kModuleIcons)];
    HGLOBAL mem = LoadResource(instance, res);
    if (!mem) return FALSE;
    platform::gdi::IconImage image;
    const auto *bytes = static_cast<const uint8_t *>(LockResource(mem));
    BOOL ok = bytes && platform::gdi::DecodeIcon(bytes, SizeofResource(instance, res), &image) &&
              platform::gdi::DrawIconImage(dc, x, y, image);
    FreeResource(mem);
    return ok;
}
