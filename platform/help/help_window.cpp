// The help window. It lays the topic out itself, word by word, so that
// links can stand inside a paragraph; the Contents and Back buttons are
// drawn in a strip at its top. The window keeps the keyboard focus itself:
// Esc closes it, Tab walks the links (a link of several words is one
// stop), Enter follows one, the arrows and page keys scroll. A click
// anywhere on a link, the gaps between its words included, follows it.
#include "platform/help/help_window.h"

#include <algorithm>
#include <vector>

#include "platform/win16.h"

namespace platform::help {
namespace {

constexpr char kClassName[] = "SolvaneHelpWindow";
constexpr int16_t kClientWidth = 420, kClientHeight = 320;
constexpr int16_t kStrip = 30;           // the button strip
constexpr int16_t kMargin = 10;
constexpr int16_t kButtonWidth = 76, kButtonHeight = 22;
constexpr COLORREF kLinkColor = RGB(0, 128, 0);

enum Button { kContents, kBack, kButtons };
constexpr const char *kButtonText[kButtons] = {"&Contents", "&Back"};

struct Word {
    RECT rect;          // content coordinates (before scrolling)
    std::string text;
    int link;           // index into Help::links, -1 when not in one
    bool title;
};

// One link of the text: the words of one run that names a topic.
struct Link {
    int32_t topic;
    size_t first, last;  // its words, indices into Help::words, inclusive
};

struct Help {
    HWND hwnd = 0;
    std::string path;
    HelpFile file;
    int32_t topic = 0;
    std::vector<int32_t> history;   // topics shown before, for Back
    std::vector<Word> words;        // the current topic laid out
    std::vector<Link> links;        // ... and its links, in reading order
    int16_t contentHeight = 0;
    int16_t scroll = 0;
    int focusLink = -1;             // index into links of the focused link, -1 none
    HFONT body = 0, title = 0;
};

Help help;

// A number the file does not have falls back to the first topic, so a broken link or an unknown
// context number still shows something. The result is null only when the file has no topics.
const Topic *Current() {
    const Topic *t = help.file.Find(help.topic);
    if (!t && !help.file.topics.empty()) t = &help.file.topics.front();
    return t;
}

// Buttons stand side by side with 6 pixels between them: button 0 spans 10 to 86, button 1 spans
// 92 to 168. Both run from 4 to 26 vertically, inside the strip of 30. DrawButton and Click share
// this, so what is drawn is what reacts.
RECT ButtonRect(int b) {
    RECT r;
    SetRect(&r, int16_t(kMargin + b * (kButtonWidth + 6)), 4, int16_t(kMargin + b * (kButtonWidth + 6) + kButtonWidth),
            int16_t(4 + kButtonHeight));
    return r;
}

RECT TextArea(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    r.top = kStrip;
    return r;
}

void MakeFonts() {
    if (!help.body)
        help.body = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    if (!help.title)
        help.title = CreateFont(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
}

// Splits the runs into words and places them in lines of the given width.
void Layout(HWND hwnd) {
    help.words.clear();
    help.links.clear();
    help.focusLink = -1;
    const Topic *t = Current();
    RECT area = TextArea(hwnd);
    int16_t width = int16_t(area.right - area.left - 2 * kMargin);
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    MakeFonts();
    int16_t y = kMargin;
    // Height and space width of each font, asked once per layout.
    struct Metrics {
        int16_t height, space;
    };
    auto metricsOf = [&](HFONT f) {
        HFONT old = (HFONT)SelectObject(dc, f);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        Metrics m{int16_t(tm.tmHeight + tm.tmExternalLeading), int16_t(LOWORD(GetTextExtent(dc, " ", 1)))};
        SelectObject(dc, old);
        return m;
    };
    // Places the words of text, the ones of a link marked with it, wrapping
    // at the width.
    auto placeWords = [&](const std::string &text, int link, bool title, const Metrics &m, int16_t &x) {
        HFONT old = (HFONT)SelectObject(dc, title ? help.title : help.body);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            if (end > start) {
                std::string word = text.substr(start, end - start);
                int16_t w = int16_t(LOWORD(GetTextExtent(dc, word.c_str(), int16_t(word.size()))));
                if (x > kMargin && x + w > kMargin + width) {
                    x = kMargin;
                    y = int16_t(y + m.height);
                }
                help.words.push_back(Word{RECT{x, y, int16_t(x + w), int16_t(y + m.height)}, word, link, title});
                x = int16_t(x + w + m.space);
            }
            start = end + 1;
        }
        SelectObject(dc, old);
    };
    if (t) {
        Metrics titleFont = metricsOf(help.title), bodyFont = metricsOf(help.body);
        int16_t x = kMargin;
        placeWords(t->title, -1, true, titleFont, x);
        y = int16_t(y + titleFont.height + bodyFont.height / 2);
        for (const auto &paragraph : t->paragraphs) {
            x = kMargin;
            for (const Run &run : paragraph) {
                if (run.link < 0) {
                    placeWords(run.text, -1, false, bodyFont, x);
                    continue;
                }
                size_t first = help.words.size();
                placeWords(run.text, int(help.links.size()), false, bodyFont, x);
                if (help.words.size() > first) help.links.push_back(Link{run.link, first, help.words.size() - 1});
            }
            y = int16_t(y + bodyFont.height + bodyFont.height / 2);
            if (y > 30000) break;   // a topic too long for 16-bit coordinates is cut
        }
    }
    ReleaseDC(hwnd, dc);
    help.contentHeight = int16_t(y + kMargin);
}

// Zero when the content fits. With a text area 290 high, content of 500 can scroll by 210.
int16_t MaxScroll(HWND hwnd) {
    RECT area = TextArea(hwnd);
    return int16_t(std::max(0, help.contentHeight - (area.bottom - area.top)));
}

// Callers pass positions beyond either end and rely on the clamp here. Nothing is repainted when
// the position stays the same, so a caller that changed something else must invalidate the window
// itself.
void ScrollTo(HWND hwnd, int pos) {
    int16_t clamped = int16_t(std::clamp(pos, 0, int(MaxScroll(hwnd))));
    if (clamped == help.scroll) return;
    help.scroll = clamped;
    InvalidateRect(hwnd, NULL, TRUE);
}

void Show(HWND hwnd, int32_t topic, bool remember) {
    // Must run before help.topic changes. It stores the number of the topic really shown, which
    // differs from help.topic when Current fell back to the first one.
    if (remember && Current()) help.history.push_back(Current()->number);
    help.topic = topic;
    help.scroll = 0;
    const Topic *t = Current();
    SetWindowText(hwnd, t && !t->title.empty() ? t->title.c_str() : "Help");
    Layout(hwnd);
    InvalidateRect(hwnd, NULL, TRUE);
}

void Back(HWND hwnd) {
    if (help.history.empty()) return;
    int32_t t = help.history.back();
    help.history.pop_back();
    // Passes false for remember. Otherwise the topic being left would go onto the history, and
    // pressing Back repeatedly would swap between two topics.
    Show(hwnd, t, false);
}

void Contents(HWND hwnd) {
    if (!help.file.topics.empty()) Show(hwnd, help.file.topics.front().number, true);
}

void DrawButton(HDC dc, int b) {
    RECT r = ButtonRect(b);
    bool enabled = b != kBack || !help.history.empty();
    // The black rectangle becomes the frame, as the face painted over it is one pixel smaller on
    // each side. The light edges go on before the dark ones, so the corners they share end up
    // dark.
    FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    RECT face = r;
    face.left++; face.top++; face.right--; face.bottom--;
    HBRUSH faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &face, faceBrush);
    DeleteObject(faceBrush);
    HBRUSH light = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
    HBRUSH dark = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    RECT edge{face.left, face.top, face.right, int16_t(face.top + 1)};
    FillRect(dc, &edge, light);
    edge = RECT{face.left, face.top, int16_t(face.left + 1), face.bottom};
    FillRect(dc, &edge, light);
    edge = RECT{face.left, int16_t(face.bottom - 1), face.right, face.bottom};
    FillRect(dc, &edge, dark);
    edge = RECT{int16_t(face.right - 1), face.top, face.right, face.bottom};
    FillRect(dc, &edge, dark);
    DeleteObject(light);
    DeleteObject(dark);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // help.body must exist by now; Paint calls MakeFonts before it draws the buttons.
    HFONT old = (HFONT)SelectObject(dc, help.body);
    DrawText(dc, kButtonText[b], -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
}

// The rectangles a link covers, one a line, in content coordinates: its
// words and the spaces between them.
std::vector<RECT> LinkPieces(const Link &link) {
    std::vector<RECT> pieces;
    for (size_t i = link.first; i <= link.last && i < help.words.size(); ++i) {
        const RECT &r = help.words[i].rect;
        if (!pieces.empty() && pieces.back().top == r.top) pieces.back().right = r.right;
        else pieces.push_back(r);
    }
    return pieces;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    MakeFonts();
    RECT client;
    GetClientRect(hwnd, &client);
    RECT strip{client.left, client.top, client.right, kStrip};
    HBRUSH stripBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &strip, stripBrush);
    DeleteObject(stripBrush);
    RECT line{client.left, int16_t(kStrip - 1), client.right, kStrip};
    FillRect(dc, &line, (HBRUSH)GetStockObject(BLACK_BRUSH));
    for (int b = 0; b < kButtons; b++) DrawButton(dc, b);

    RECT area = TextArea(hwnd);
    FillRect(dc, &area, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < help.words.size(); i++) {
        const Word &w = help.words[i];
        RECT r = w.rect;
        OffsetRect(&r, 0, int16_t(area.top - help.scroll));
        if (r.bottom <= area.top || r.top >= area.bottom) continue;
        HFONT old = (HFONT)SelectObject(dc, w.title ? help.title : help.body);
        SetTextColor(dc, w.link >= 0 ? kLinkColor : GetSysColor(COLOR_WINDOWTEXT));
        TextOut(dc, r.left, r.top, w.text.c_str(), int16_t(w.text.size()));
        SelectObject(dc, old);
    }
    // Links are underlined, as help files show them: one line under the
    // whole link on each of its lines, the spaces between its words too.
    // The focused one is framed there, a pixel clear of its text and its
    // line.
    HBRUSH brush = CreateSolidBrush(kLinkColor);
    for (size_t l = 0; l < help.links.size(); ++l)
        for (RECT r : LinkPieces(help.links[l])) {
            OffsetRect(&r, 0, int16_t(area.top - help.scroll));
            if (r.bottom <= area.top || r.top >= area.bottom) continue;
            RECT under{r.left, int16_t(r.bottom - 2), r.right, int16_t(r.bottom - 1)};
            FillRect(dc, &under, brush);
            if (int(l) != help.focusLink) continue;
            RECT frame{int16_t(r.left - 2), r.top, int16_t(r.right + 2), int16_t(r.bottom + 1)};
            DrawFocusRect(dc, &frame);
        }
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
}

// The next or previous link after the focused one, wrapping around; the
// window scrolls to show all of it that it can.
void MoveLinkFocus(HWND hwnd, bool forward) {
    int n = int(help.links.size());
    if (n == 0) return;
    int i = help.focusLink;
    i = forward ? (i + 1) % n : (i <= 0 ? n - 1 : i - 1);
    help.focusLink = i;
    RECT area = TextArea(hwnd);
    const Link &link = help.links[size_t(i)];
    int16_t top = help.words[link.first].rect.top, bottom = help.words[link.last].rect.bottom;
    if (top < help.scroll) ScrollTo(hwnd, top - kMargin);
    else if (bottom > help.scroll + (area.bottom - area.top)) ScrollTo(hwnd, bottom - (area.bottom - area.top) + kMargin);
    InvalidateRect(hwnd, NULL, TRUE);
}

void Click(HWND hwnd, int16_t x, int16_t y) {
    POINT p{x, y};
    for (int b = 0; b < kButtons; b++) {
        RECT r = ButtonRect(b);
        if (PtInRect(&r, p)) {
            if (b == kContents) Contents(hwnd);
            else Back(hwnd);
            return;
        }
    }
    RECT area = TextArea(hwnd);
    if (!PtInRect(&area, p)) return;
    POINT content{x, int16_t(y - area.top + help.scroll)};
    for (const Link &link : help.links)
        for (const RECT &r : LinkPieces(link))
            if (PtInRect(&r, content)) {
                Show(hwnd, link.topic, true);
                return;
            }
}

void Key(HWND hwnd, WPARAM vk) {
    RECT area = TextArea(hwnd);
    int16_t page = int16_t(area.bottom - area.top - 20);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (vk) {
    case VK_ESCAPE: DestroyWindow(hwnd); return;
    case VK_UP: ScrollTo(hwnd, help.scroll - 16); return;
    case VK_DOWN: ScrollTo(hwnd, help.scroll + 16); return;
    case VK_PRIOR: ScrollTo(hwnd, help.scroll - page); return;
    case VK_NEXT: ScrollTo(hwnd, help.scroll + page); return;
    case VK_HOME: ScrollTo(hwnd, 0); return;
    case VK_END: ScrollTo(hwnd, MaxScroll(hwnd)); return;
    case VK_TAB: MoveLinkFocus(hwnd, !shift); return;
    case VK_BACK: Back(hwnd); return;
    case VK_RETURN:
        if (help.focusLink >= 0 && help.focusLink < int(help.links.size()))
            Show(hwnd, help.links[size_t(help.focusLink)].topic, true);
        return;
    }
}

LRESULT HelpProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Layout(hwnd); help.scroll = std::min(help.scroll, MaxScroll(hwnd)); return 0;
    case WM_LBUTTONDOWN: Click(hwnd, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))); return 0;
    case WM_KEYDOWN: Key(hwnd, wParam); return 0;
    case WM_SYSCHAR:
        // Alt+C and Alt+B are the buttons' mnemonics.
        if (wParam == 'c' || wParam == 'C') { Contents(hwnd); return 0; }
        if (wParam == 'b' || wParam == 'B') { Back(hwnd); return 0; }
        break;
    case WM_DESTROY:
        help.hwnd = 0;
        help.words.clear();
        help.links.clear();
        help.history.clear();
        if (help.body) DeleteObject(help.body);
        if (help.title) DeleteObject(help.title);
        help.body = help.title = 0;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterHelpClass() {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = HelpProc;
    wc.hInstance = 0;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kClassName;
    // Refused when an earlier window of this run registered it already;
    // CreateWindow then finds that one.
    RegisterClass(&wc);
}

}  // namespace

HWND HelpWindow() { return IsWindow(help.hwnd) ? help.hwnd : 0; }

bool ShowTopic(const std::string &path, HelpFile file, int32_t number) {
    HWND hwnd = HelpWindow();
    if (!hwnd) {
        RegisterHelpClass();
        RECT r{0, 0, kClientWidth, kClientHeight};
        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER;
        AdjustWindowRect(&r, style, FALSE);
        int16_t w = int16_t(r.right - r.left), h = int16_t(r.bottom - r.top);
        // Centred, but never above or left of the screen: on a screen
        // smaller than the window its caption and buttons stay reachable.
        int16_t x = int16_t(std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2));
        int16_t y = int16_t(std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2));
        hwnd = CreateWindow(kClassName, "Help", style, x, y, w, h, 0, 0, 0, NULL);
        if (!hwnd) return false;
        help.hwnd = hwnd;
        help.history.clear();
    } else if (help.path != path) {
        help.history.clear();
    } else if (Current()) {
        help.history.push_back(Current()->number);
    }
    help.path = path;
    help.file = std::move(file);
    Show(hwnd, number, false);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetActiveWindow(hwnd);
    SetFocus(hwnd);
    return true;
}

void CloseHelpWindow() {
    // DestroyWindow sends WM_DESTROY, where HelpProc frees the fonts and clears the state, so
    // nothing is left to do here.
    if (HWND hwnd = HelpWindow()) DestroyWindow(hwnd);
}

}  // namespace platform::help
