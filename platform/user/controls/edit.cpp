// The single-line edit control.
//
// The text is Windows-1252, at most `limit` characters typed or pasted
// (the limit does not cut what WM_SETTEXT brings). The selection runs from
// the anchor to the caret; the caret is its moving end. Text longer than
// the field scrolls sideways so that the caret stays in view. A password
// field shows one mask character per character and never gives its text
// to the clipboard.
//
// Every change of the text tells the parent EN_UPDATE, then EN_CHANGE (also
// after WM_SETTEXT); input that the limit refuses tells it EN_MAXTEXT.
#include <algorithm>
#include <cstring>

#include "platform/kernel/kernel.h"
#include "platform/user/controls/control.h"

namespace platform::user::controls {
namespace {

constexpr int kDefaultLimit = 30000;
constexpr int kMargin = 2;  // between the client edge and the text

struct Edit : ControlState {
    std::string text;
    int anchor = 0, caret = 0;
    int limit = kDefaultLimit;
    int first = 0;          // the first character shown
    bool modified = false;
    bool focus = false;
    bool tracking = false;  // selecting with the left button held
    char mask = 0;          // shown for every character, 0: the text itself
};

Edit *E(HWND h) { return StateOf<Edit>(h); }
int SelMin(const Edit &e) { return std::min(e.anchor, e.caret); }
int SelMax(const Edit &e) { return std::max(e.anchor, e.caret); }
bool IsPassword(const Edit &e) { return e.mask != 0; }
bool IsReadOnly(HWND h) { return (StyleOf(h) & ES_READONLY) != 0; }

std::string Shown(const Edit &e) { return e.mask ? std::string(e.text.size(), e.mask) : e.text; }

// Measuring in the control's font on a DC of its own.
class Measure {
public:
    explicit Measure(HWND h) : h_(h), dc_(GetDC(h)), font_(h, dc_) {}
    ~Measure() { ReleaseDC(h_, dc_); }
    Measure(const Measure &) = delete;
    Measure &operator=(const Measure &) = delete;
    int Width(const std::string &s, int from, int to) const {
        return to > from ? TextWidth(dc_, s.data() + from, to - from) : -TextWidth(dc_, s.data() + to, from - to);
    }
    int LineHeight() const { return controls::LineHeight(dc_); }

private:
    HWND h_;
    HDC dc_;
    UseFont font_;
};

int TextTop(HWND h, int lineHeight) {
    RECT r = ClientOf(h);
    return std::max(0, (r.bottom - lineHeight) / 2);
}

int VisibleWidth(HWND h) { return std::max(1, ClientOf(h).right - 2 * kMargin); }

// Scrolls so that the caret is in view, and back as far as the text allows.
// Walks character by character from the caret, so a long text costs one
// pass, not one measurement per character.
void EnsureVisible(HWND h) {
    Edit *e = E(h);
    if (!e) return;
    Measure m(h);
    std::string s = Shown(*e);
    int room = VisibleWidth(h) - 1, len = int(s.size());
    e->first = std::clamp(e->first, 0, len);
    if (e->caret < e->first) e->first = std::max(0, e->caret - 4);  // a few characters of context
    if (m.Width(s, e->first, e->caret) > room) {
        int f = e->caret, used = 0;
        for (; f > 0; --f) {
            int w = m.Width(s, f - 1, f);
            if (used + w > room) break;
            used += w;
        }
        e->first = f;
    }
    int tail = m.Width(s, e->first, len);
    for (; e->first > 0; --e->first) {
        int w = m.Width(s, e->first - 1, e->first);
        if (tail + w > room) break;
        tail += w;
    }
}

void PlaceCaret(HWND h) {
    const Edit *e = E(h);
    if (!e || !e->focus) return;
    Measure m(h);
    std::string s = Shown(*e);
    SetCaretPos(int16_t(kMargin + m.Width(s, e->first, e->caret)), int16_t(TextTop(h, m.LineHeight())));
}

void Redraw(HWND h) {
    InvalidateRect(h, nullptr, FALSE);
    PlaceCaret(h);
}

void Select(HWND h, int anchor, int caret) {
    Edit *e = E(h);
    if (!e) return;
    int len = int(e->text.size());
    anchor = std::clamp(anchor, 0, len);
    caret = std::clamp(caret, 0, len);
    if (anchor == e->anchor && caret == e->caret) return;
    e->anchor = anchor;
    e->caret = caret;
    EnsureVisible(h);
    Redraw(h);
}

void MoveCaret(HWND h, int to, bool extend) {
    const Edit *e = E(h);
    if (e) Select(h, extend ? e->anchor : to, to);
}

// EN_UPDATE, then EN_CHANGE; false when the control did not survive them.
bool TellChanged(HWND h) { return Notify(h, EN_UPDATE) && Notify(h, EN_CHANGE); }

// Puts text in place of the selection, as much as the limit leaves room
// for; EN_MAXTEXT when some or all of it did not fit.
void ReplaceSelection(HWND h, std::string insert) {
    Edit *e = E(h);
    if (!e) return;
    int lo = SelMin(*e), hi = SelMax(*e);
    int room = std::max(0, e->limit - (int(e->text.size()) - (hi - lo)));
    bool cut = int(insert.size()) > room;
    if (cut) insert.resize(size_t(room));
    if (insert.empty() && lo == hi) {
        if (cut) {
            MessageBeep(0);
            Notify(h, EN_MAXTEXT);
        }
        return;
    }
    e->text.replace(size_t(lo), size_t(hi - lo), insert);
    e->anchor = e->caret = lo + int(insert.size());
    e->modified = true;
    EnsureVisible(h);
    Redraw(h);
    if (!TellChanged(h)) return;
    if (cut) {
        MessageBeep(0);
        Notify(h, EN_MAXTEXT);
    }
}

void DeleteRange(HWND h, int from, int to) {
    Edit *e = E(h);
    if (!e) return;
    from = std::max(from, 0);
    to = std::min(to, int(e->text.size()));
    if (from >= to) return;
    e->anchor = from;
    e->caret = to;
    ReplaceSelection(h, "");
}

// A single line: pasted or replacing text stops at its first line break,
// and other control characters are left out.
std::string OneLine(const char *text, size_t max) {
    std::string out;
    for (size_t i = 0; i < max && text[i]; ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') break;
        if (BYTE(c) >= 0x20) out += c;
    }
    return out;
}

void SetText(HWND h, const char *text) {
    Edit *e = E(h);
    if (!e) return;
    e->text = text ? text : "";
    e->anchor = e->caret = e->first = 0;
    e->modified = false;
    Redraw(h);
    TellChanged(h);
}

// ---------------------------------------------------------------------------
// The clipboard.

void Copy(HWND h) {
    const Edit *e = E(h);
    if (!e || IsPassword(*e) || SelMin(*e) == SelMax(*e)) return;
    std::string part = e->text.substr(size_t(SelMin(*e)), size_t(SelMax(*e) - SelMin(*e)));
    if (!OpenClipboard(h)) return;
    EmptyClipboard();
    if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, DWORD(part.size() + 1))) {
        if (char *p = static_cast<char *>(GlobalLock(mem))) {
            std::memcpy(p, part.c_str(), part.size() + 1);
            GlobalUnlock(mem);
            if (!SetClipboardData(CF_TEXT, mem)) GlobalFree(mem);
        } else {
            GlobalFree(mem);
        }
    }
    CloseClipboard();
}

void Cut(HWND h) {
    const Edit *e = E(h);
    if (!e || IsPassword(*e) || IsReadOnly(h) || SelMin(*e) == SelMax(*e)) return;
    Copy(h);
    ReplaceSelection(h, "");
}

void Paste(HWND h) {
    if (IsReadOnly(h) || !OpenClipboard(h)) return;
    std::string text;
    if (HANDLE mem = GetClipboardData(CF_TEXT))
        if (const char *p = static_cast<const char *>(GlobalLock(mem))) {
            text = OneLine(p, GlobalSize(mem));
            GlobalUnlock(mem);
        }
    CloseClipboard();
    if (!text.empty()) ReplaceSelection(h, text);
}

// ---------------------------------------------------------------------------
// Keys and the mouse.

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

int WordLeft(const std::string &s, int i) {
    while (i > 0 && IsSpace(s[size_t(i - 1)])) --i;
    while (i > 0 && !IsSpace(s[size_t(i - 1)])) --i;
    return i;
}

int WordRight(const std::string &s, int i) {
    int n = int(s.size());
    while (i < n && !IsSpace(s[size_t(i)])) ++i;
    while (i < n && IsSpace(s[size_t(i)])) ++i;
    return i;
}

void KeyDown(HWND h, WPARAM vk) {
    const Edit *e = E(h);
    if (!e) return;
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    int len = int(e->text.size());
    bool hasSel = e->anchor != e->caret;
    // A password's words are not shown, so Ctrl jumps to its ends.
    switch (vk) {
    case VK_LEFT:
        if (ctrl) MoveCaret(h, IsPassword(*e) ? 0 : WordLeft(e->text, e->caret), shift);
        else if (hasSel && !shift) MoveCaret(h, SelMin(*e), false);
        else MoveCaret(h, e->caret - 1, shift);
        break;
    case VK_RIGHT:
        if (ctrl) MoveCaret(h, IsPassword(*e) ? len : WordRight(e->text, e->caret), shift);
        else if (hasSel && !shift) MoveCaret(h, SelMax(*e), false);
        else MoveCaret(h, e->caret + 1, shift);
        break;
    case VK_HOME: MoveCaret(h, 0, shift); break;
    case VK_END: MoveCaret(h, len, shift); break;
    case VK_DELETE:
        if (IsReadOnly(h)) break;
        if (shift) SendMessage(h, WM_CUT, 0, 0);
        else if (hasSel) ReplaceSelection(h, "");
        else DeleteRange(h, e->caret, e->caret + 1);
        break;
    case VK_INSERT:
        if (shift) SendMessage(h, WM_PASTE, 0, 0);
        else if (ctrl) SendMessage(h, WM_COPY, 0, 0);
        break;
    default: break;
    }
}

// Ctrl+A selects everything; Ctrl+C, Ctrl+X and Ctrl+V go through
// WM_COPY, WM_CUT and WM_PASTE, so that a program can take them over.
void Char(HWND h, BYTE c) {
    const Edit *e = E(h);
    if (!e) return;
    switch (c) {
    case 0x01: Select(h, 0, int(e->text.size())); return;
    case 0x03: SendMessage(h, WM_COPY, 0, 0); return;
    case 0x18: SendMessage(h, WM_CUT, 0, 0); return;
    case 0x16: SendMessage(h, WM_PASTE, 0, 0); return;
    case 0x08:
        if (IsReadOnly(h)) return;
        if (e->anchor != e->caret) ReplaceSelection(h, "");
        else DeleteRange(h, e->caret - 1, e->caret);
        return;
    default: break;
    }
    if (c < 0x20 || c == 0x7F || IsReadOnly(h)) return;
    char typed[2] = {char(c), 0};
    DWORD style = StyleOf(h);
    if (style & ES_UPPERCASE) AnsiUpper(typed);
    else if ((style & ES_LOWERCASE) && typed[0] >= 'A' && typed[0] <= 'Z') typed[0] = char(typed[0] - 'A' + 'a');
    ReplaceSelection(h, typed);
}

// The character boundary nearest to x; beyond the edges, the one just
// outside, so that dragging there scrolls.
int IndexAt(HWND h, int x) {
    const Edit *e = E(h);
    if (!e) return 0;
    Measure m(h);
    std::string s = Shown(*e);
    int len = int(s.size());
    if (x < kMargin) return std::max(0, e->first - (e->first > 0 ? 1 : 0));
    int best = e->first, bestDistance = 1 << 30;
    for (int i = e->first; i <= len; ++i) {
        int xi = kMargin + m.Width(s, e->first, i);
        int d = std::abs(xi - x);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
        if (xi > x) break;
    }
    return best;
}

void ButtonDown(HWND h, WPARAM keys, LPARAM lParam) {
    if (!TakeFocus(h)) return;
    Edit *e = E(h);
    if (!e) return;
    int at = IndexAt(h, int16_t(LOWORD(lParam)));
    e->tracking = true;
    SetCapture(h);
    if (keys & MK_SHIFT) MoveCaret(h, at, true);
    else Select(h, at, at);
}

// Selecting with the pointer beyond an edge goes on a character at a time
// on this timer, for as long as the pointer stays out there.
constexpr UINT kDragScrollTimer = 1;
constexpr UINT kDragScrollMs = 100;

void DragTo(HWND h, int x) {
    const Edit *e = E(h);
    if (!e || !e->tracking) return;
    int at = IndexAt(h, x);
    bool beyond = x < kMargin || x >= ClientOf(h).right - kMargin;
    if (x >= ClientOf(h).right - kMargin) at = std::min(int(e->text.size()), std::max(at, e->caret + 1));
    MoveCaret(h, at, true);
    if (beyond) SetTimer(h, kDragScrollTimer, kDragScrollMs, nullptr);
    else KillTimer(h, kDragScrollTimer);
}

void MouseMove(HWND h, LPARAM lParam) { DragTo(h, int16_t(LOWORD(lParam))); }

void DragScroll(HWND h) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(h, &p);
    const Edit *e = E(h);
    if (e && e->tracking) DragTo(h, p.x);
    else KillTimer(h, kDragScrollTimer);
}

void StopTracking(HWND h) {
    Edit *e = E(h);
    if (!e || !e->tracking) return;
    e->tracking = false;
    KillTimer(h, kDragScrollTimer);
    if (GetCapture() == h) ReleaseCapture();
}

// ---------------------------------------------------------------------------
// Focus and painting.

// A caret one pixel wide and a line high.
void MakeCaret(HWND h) {
    {
        Measure m(h);
        CreateCaret(h, 0, 1, int16_t(m.LineHeight()));
    }
    PlaceCaret(h);
    ShowCaret(h);
}

void GotFocus(HWND h) {
    Edit *e = E(h);
    if (!e) return;
    e->focus = true;
    MakeCaret(h);
    Redraw(h);
    Notify(h, EN_SETFOCUS);
}

void LostFocus(HWND h) {
    StopTracking(h);
    Edit *e = E(h);
    if (!e) return;
    e->focus = false;
    DestroyCaret();
    Redraw(h);
    Notify(h, EN_KILLFOCUS);
}

// One run of the shown text from character `from` to `to`, starting at x.
int DrawRun(HDC dc, const std::string &s, int from, int to, int x, int y, int lineHeight, bool selected) {
    if (to <= from) return x;
    int w = TextWidth(dc, s.data() + from, to - from);
    if (selected) {
        FillSolid(dc, RECT{int16_t(x), int16_t(y), int16_t(x + w), int16_t(y + lineHeight)}, Sys(COLOR_HIGHLIGHT));
        COLORREF old = SetTextColor(dc, Sys(COLOR_HIGHLIGHTTEXT));
        DrawTextRun(dc, x, y, s.data() + from, to - from);
        SetTextColor(dc, old);
    } else {
        DrawTextRun(dc, x, y, s.data() + from, to - from);
    }
    return x + w;
}

// The selection shows only while the field has the focus, unless
// ES_NOHIDESEL; a disabled field greys its text. BeginPaint hides the
// caret meanwhile.
void Paint(HWND h) {
    Painting paint(h);
    HDC dc = paint.dc();
    if (!dc || !FillBackground(h, dc, CTLCOLOR_EDIT)) return;
    const Edit *st = E(h);
    if (!st) return;
    Edit e = *st;
    UseFont font(h, dc);
    if (!IsWindowEnabled(h)) SetTextColor(dc, Sys(COLOR_GRAYTEXT));
    TransparentText(dc);
    std::string s = Shown(e);
    int lineHeight = LineHeight(dc), y = TextTop(h, lineHeight);
    bool showSel = e.focus || (StyleOf(h) & ES_NOHIDESEL);
    int lo = std::max(e.first, showSel ? SelMin(e) : e.first), hi = std::max(lo, showSel ? SelMax(e) : e.first);
    int x = kMargin;
    x = DrawRun(dc, s, e.first, lo, x, y, lineHeight, false);
    x = DrawRun(dc, s, lo, hi, x, y, lineHeight, true);
    DrawRun(dc, s, hi, int(s.size()), x, y, lineHeight, false);
}

LRESULT GetText(HWND h, WPARAM max, LPARAM lParam) {
    const Edit *e = E(h);
    return e ? AnswerGetText(e->text, max, lParam) : 0;
}

// EM_SETSEL: a start of -1 drops the selection and keeps the caret; an
// end of -1, or past the text, is the end of the text.
void SetSel(HWND h, LPARAM lParam) {
    const Edit *e = E(h);
    if (!e) return;
    WORD start = LOWORD(lParam), end = HIWORD(lParam);
    int len = int(e->text.size());
    if (start == 0xFFFF) {
        Select(h, e->caret, e->caret);
        return;
    }
    Select(h, std::min<int>(start, len), end == 0xFFFF ? len : std::min<int>(end, len));
}

void Create(HWND h, LPARAM lParam) {
    Edit *e = E(h);
    Window *w = Get(h);
    if (!e || !w) return;
    const auto *cs = static_cast<const CREATESTRUCT *>(LParamToPtr(lParam));
    e->text = cs && cs->lpszName ? cs->lpszName : "";
    w->text.clear();  // the control keeps its text itself
    if (w->style & ES_PASSWORD) e->mask = '*';
}

}  // namespace

LRESULT EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        Attach<Edit>(h);
        return DefWindowProc(h, message, wParam, lParam);
    case WM_CREATE:
        Create(h, lParam);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
        GotFocus(h);
        return 0;
    case WM_KILLFOCUS:
        LostFocus(h);
        return 0;
    case WM_ENABLE:
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_SIZE:
        EnsureVisible(h);
        Redraw(h);
        return 0;
    case WM_KEYDOWN:
        KeyDown(h, wParam);
        return 0;
    case WM_CHAR:
        Char(h, BYTE(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        ButtonDown(h, wParam, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        StopTracking(h);
        if (const Edit *e = E(h)) Select(h, 0, int(e->text.size()));
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(h, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == kDragScrollTimer) DragScroll(h);
        return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
        StopTracking(h);
        return 0;
    case WM_SETTEXT:
        SetText(h, static_cast<const char *>(LParamToPtr(lParam)));
        return TRUE;
    case WM_GETTEXT:
        return GetText(h, wParam, lParam);
    case WM_GETTEXTLENGTH:
        if (const Edit *e = E(h)) return LRESULT(e->text.size());
        return 0;
    case WM_COPY:
        Copy(h);
        return 0;
    case WM_CUT:
        Cut(h);
        return 0;
    case WM_PASTE:
        Paste(h);
        return 0;
    case WM_CLEAR:
        if (!IsReadOnly(h)) ReplaceSelection(h, "");
        return 0;
    case EM_GETSEL:
        if (const Edit *e = E(h)) return MAKELONG(SelMin(*e), SelMax(*e));
        return 0;
    case EM_SETSEL:
        SetSel(h, lParam);
        return TRUE;
    case EM_REPLACESEL:
        if (const char *text = static_cast<const char *>(LParamToPtr(lParam))) ReplaceSelection(h, OneLine(text, std::strlen(text)));
        return 0;
    case EM_LIMITTEXT:
        if (Edit *e = E(h)) e->limit = wParam ? wParam : kDefaultLimit;
        return 0;
    case EM_GETMODIFY:
        if (const Edit *e = E(h)) return e->modified;
        return 0;
    case EM_SETMODIFY:
        if (Edit *e = E(h)) e->modified = wParam != 0;
        return 0;
    case EM_SETPASSWORDCHAR:
        if (Edit *e = E(h)) {
            e->mask = char(wParam);
            EnsureVisible(h);
            Redraw(h);
        }
        return 0;
    case EM_GETPASSWORDCHAR:
        if (const Edit *e = E(h)) return BYTE(e->mask);
        return 0;
    case EM_SETREADONLY:
        if (Window *w = Get(h)) w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~DWORD(ES_READONLY));
        return TRUE;
    case WM_SETFONT: {
        LRESULT r = SetFont(h, wParam, lParam);
        EnsureVisible(h);
        if (const Edit *e = E(h); e && e->focus) MakeCaret(h);
        return r;
    }
    default:
        return ControlDefProc(h, message, wParam, lParam);
    }
}

}  // namespace platform::user::controls
