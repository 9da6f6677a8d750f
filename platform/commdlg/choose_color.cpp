// ChooseColor: the basic and custom colours on the left; on the right the
// hue and saturation spectrum, the luminosity bar, the sample and the six
// number fields, which all follow one another. The right part is open from
// the start with CC_FULLOPEN, else once "Define Custom Colors >>" is
// pressed. The template is choose_color.rc.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/commdlg/choose_color.h"
#include "platform/commdlg/choose_color_rc.h"  // generated from choose_color.rc by solvane-rescomp
#include "platform/commdlg/color_math.h"
#include "platform/commdlg/commdlg.h"
#include "platform/win16.h"

namespace platform::commdlg {
namespace {

// Template entries name their control class by these strings, so RegisterClasses has to run before
// the dialog is created.
constexpr char kGridClass[] = "SolvaneColorGrid";
constexpr char kSpectrumClass[] = "SolvaneColorSpectrum";
constexpr char kLumClass[] = "SolvaneColorLum";
constexpr char kSampleClass[] = "SolvaneColorSample";

// CellRect divides each count by kColumns to get the rows, so both counts must stay multiples of
// eight.
constexpr int kBasicCount = 48, kCustomCount = 16, kColumns = 8;
constexpr int kMarker = 8;   // the luminosity marker's strip, right of the bar

// Cells run left to right and then down, eight to a row, so two lines here make one row on screen.
// Black, for example, is index 40: row 40 / 8 = 5, column 0.
const COLORREF kBasic[kBasicCount] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255), RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0), RGB(255, 255, 0), RGB(128, 255, 0), RGB(0, 255, 64),
    RGB(0, 255, 255), RGB(0, 128, 192), RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64), RGB(255, 128, 64), RGB(0, 255, 0), RGB(0, 128, 128),
    RGB(0, 64, 128), RGB(128, 128, 255), RGB(128, 0, 64), RGB(255, 0, 128),
    RGB(128, 0, 0), RGB(255, 128, 0), RGB(0, 128, 0), RGB(0, 128, 64),
    RGB(0, 0, 255), RGB(0, 0, 160), RGB(128, 0, 128), RGB(128, 0, 255),
    RGB(64, 0, 0), RGB(128, 64, 0), RGB(0, 64, 0), RGB(0, 64, 64),
    RGB(0, 0, 128), RGB(0, 0, 64), RGB(64, 0, 64), RGB(64, 0, 128),
    RGB(0, 0, 0), RGB(128, 128, 0), RGB(128, 128, 64), RGB(128, 128, 128),
    RGB(64, 128, 128), RGB(192, 192, 192), RGB(64, 64, 64), RGB(255, 255, 255),
};

// One chooser is open at a time; its controls read and change this.
struct Chooser {
    // Still the caller's structure: OK writes rgbResult into it, and AddCustom writes through its
    // lpCustColors while the dialog is still open.
    CHOOSECOLOR *cc = nullptr;
    HWND dlg = 0;
    // The working copy that the custom grid draws from; AddCustom changes it together with the
    // caller's array.
    COLORREF custom[kCustomCount]{};
    COLORREF original[kCustomCount]{};   // the caller's colours, put back on Cancel
    int selected[2] = {-1, -1};          // the selected cell of each grid, -1 none
    int focus[2] = {0, 0};               // the cell that has the focus frame
    int nextCustom = 0;                  // the slot "Add to Custom Colors" fills next
    // Kept beside rgb instead of being derived from it when needed: a grey has the same RGB for
    // every hue, so a round trip through rgb would lose the hue the user chose.
    Hls hls{};
    COLORREF rgb = 0;
    bool updating = false;               // the fields are being written: their changes are ours
    std::vector<BYTE> spectrum;          // the spectrum's pixels, 24-bit rows bottom up
    int spectrumW = 0, spectrumH = 0;
    int16_t fullWidth = 0;               // the window's width fully open
};

// Points to ChooseColor's local state while its dialog runs and is null otherwise. The control
// procedures test it before touching any state, and ChooseColor takes a non-null value as "already
// open".
Chooser *chooser = nullptr;

// ---------------------------------------------------------------------------
// Keeping the parts in step.

void SetField(WORD id, int value) { SetDlgItemInt(chooser->dlg, id, UINT(value), FALSE); }

// Asks for no erase, since the controls cover their whole area themselves when they paint.
void Repaint(WORD id) {
    if (HWND h = GetDlgItem(chooser->dlg, id)) InvalidateRect(h, NULL, FALSE);
}

// Shows the current colour everywhere but in the field it came from.
void ColorChanged(WORD source) {
    Chooser &c = *chooser;
    c.updating = true;
    const struct { WORD id; int value; } fields[] = {
        {IDC_COLOR_HUE_EDIT, c.hls.hue},
        {IDC_COLOR_SAT_EDIT, c.hls.sat},
        {IDC_COLOR_LUM_EDIT, c.hls.lum},
        {IDC_COLOR_RED_EDIT, GetRValue(c.rgb)},
        {IDC_COLOR_GREEN_EDIT, GetGValue(c.rgb)},
        {IDC_COLOR_BLUE_EDIT, GetBValue(c.rgb)},
    };
    for (const auto &f : fields)
        if (f.id != source) SetField(f.id, f.value);
    c.updating = false;
    Repaint(IDC_COLOR_SPECTRUM);
    Repaint(IDC_COLOR_LUM_BAR);
    Repaint(IDC_COLOR_SAMPLE);
}

void Deselect(int grid) {
    if (chooser->selected[grid] < 0) return;
    chooser->selected[grid] = -1;
    Repaint(WORD(IDC_COLOR_BASIC_GRID + grid));
}

// Does not touch the grids' selection, because SelectCell and WM_INITDIALOG call it for a cell
// they have just selected. A caller whose colour comes from elsewhere deselects first, as
// FieldChanged does.
void SetRgb(COLORREF rgb, WORD source) {
    // Drops the high byte, which in a COLORREF is a type flag and not part of the colour;
    // caller-supplied custom colours arrive here with whatever they hold.
    chooser->rgb = rgb & 0xFFFFFF;
    chooser->hls = RgbToHls(chooser->rgb);
    ColorChanged(source);
}

// Takes the HLS values as given and derives only the RGB from them. Dragging the luminosity down
// to black and up again therefore keeps hue and saturation.
void SetHls(Hls hls, WORD source) {
    chooser->hls = hls;
    chooser->rgb = HlsToRgb(hls);
    Deselect(0);
    Deselect(1);
    ColorChanged(source);
}

// A number field changed: out-of-range values are brought back into range
// and shown so; text that is not a number changes nothing.
void FieldChanged(WORD id) {
    Chooser &c = *chooser;
    if (c.updating) return;
    BOOL ok = FALSE;
    UINT raw = GetDlgItemInt(c.dlg, id, &ok, FALSE);
    if (!ok) return;
    int most = id == IDC_COLOR_HUE_EDIT ? kHlsMax - 1 : id <= IDC_COLOR_LUM_EDIT ? kHlsMax : kRgbMax;
    int v = std::min(int(raw), most);
    if (v != int(raw)) {
        c.updating = true;
        SetField(id, v);
        c.updating = false;
    }
    Hls hls = c.hls;
    COLORREF rgb = c.rgb;
    switch (id) {
    case IDC_COLOR_HUE_EDIT: hls.hue = v; SetHls(hls, id); return;
    case IDC_COLOR_SAT_EDIT: hls.sat = v; SetHls(hls, id); return;
    case IDC_COLOR_LUM_EDIT: hls.lum = v; SetHls(hls, id); return;
    case IDC_COLOR_RED_EDIT: rgb = RGB(v, GetGValue(rgb), GetBValue(rgb)); break;
    case IDC_COLOR_GREEN_EDIT: rgb = RGB(GetRValue(rgb), v, GetBValue(rgb)); break;
    case IDC_COLOR_BLUE_EDIT: rgb = RGB(GetRValue(rgb), GetGValue(rgb), v); break;
    }
    Deselect(0);
    Deselect(1);
    SetRgb(rgb, id);
}

// ---------------------------------------------------------------------------
// Drawing helpers.

void Fill(HDC dc, int l, int t, int r, int b, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT rc{int16_t(l), int16_t(t), int16_t(r), int16_t(b)};
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// Draws a one-pixel edge inside r, dark at the top and left and light at the bottom and right. The
// light sides come last and so own the corners they share with the dark ones.
void Sunken(HDC dc, const RECT &r) {
    Fill(dc, r.left, r.top, r.right, r.top + 1, GetSysColor(COLOR_BTNSHADOW));
    Fill(dc, r.left, r.top, r.left + 1, r.bottom, GetSysColor(COLOR_BTNSHADOW));
    Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
    Fill(dc, r.right - 1, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
}

// The frame lies wholly inside r, so it does not spill into a neighbouring cell.
void Frame(HDC dc, const RECT &r, COLORREF color, int width) {
    Fill(dc, r.left, r.top, r.right, r.top + width, color);
    Fill(dc, r.left, r.bottom - width, r.right, r.bottom, color);
    Fill(dc, r.left, r.top, r.left + width, r.bottom, color);
    Fill(dc, r.right - width, r.top, r.right, r.bottom, color);
}

void EraseBackground(HWND h, HDC dc) {
    RECT r;
    GetClientRect(h, &r);
    Fill(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
}

// ---------------------------------------------------------------------------
// The colour grids: 48 basic colours in six rows, 16 custom ones in two.

int GridOf(HWND h) { return GetDlgCtrlID(h) == IDC_COLOR_CUSTOM_GRID ? 1 : 0; }
int CellCount(int grid) { return grid ? kCustomCount : kBasicCount; }
COLORREF CellColor(int grid, int i) { return grid ? chooser->custom[i] : kBasic[i]; }

RECT CellRect(HWND h, int grid, int i) {
    RECT client;
    GetClientRect(h, &client);
    int rows = CellCount(grid) / kColumns;
    // Whole-pixel cells: what is left after the division stays as background at the right and
    // bottom. A client 285 wide gives cells of 35 and 5 unused pixels.
    int w = (client.right - client.left) / kColumns, ht = (client.bottom - client.top) / rows;
    int col = i % kColumns, row = i / kColumns;
    return RECT{int16_t(col * w), int16_t(row * ht), int16_t(col * w + w), int16_t(row * ht + ht)};
}

void PaintGrid(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (!dc) return;
    int grid = GridOf(h);
    // The background goes first because it also wipes the old selection frame and focus rectangle,
    // which lie outside the swatches; WM_ERASEBKGND erases nothing.
    EraseBackground(h, dc);
    bool focused = GetFocus() == h;
    for (int i = 0; i < CellCount(grid); i++) {
        RECT cell = CellRect(h, grid, i);
        RECT swatch{int16_t(cell.left + 3), int16_t(cell.top + 3), int16_t(cell.right - 3), int16_t(cell.bottom - 3)};
        // Inset by 1 and 2 wide, the frame fills pixels 1 and 2 of the cell's edge, and the swatch
        // starts at pixel 3, so the two do not overlap.
        if (i == chooser->selected[grid]) Frame(dc, RECT{int16_t(cell.left + 1), int16_t(cell.top + 1),
                                                          int16_t(cell.right - 1), int16_t(cell.bottom - 1)},
                                                 RGB(0, 0, 0), 2);
        Sunken(dc, swatch);
        Fill(dc, swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1, CellColor(grid, i));
        if (focused && i == chooser->focus[grid]) DrawFocusRect(dc, &cell);
    }
    EndPaint(h, &ps);
}

// Mouse and keyboard both come through here. At most one grid has a selected cell afterwards, and
// the chosen colour goes to all the fields.
void SelectCell(HWND h, int grid, int i) {
    Chooser &c = *chooser;
    c.selected[grid] = c.focus[grid] = i;
    Deselect(1 - grid);
    InvalidateRect(h, NULL, FALSE);
    SetRgb(CellColor(grid, i), 0);
    // Picking a custom cell also makes it the one that "Add to Custom Colors" overwrites next.
    if (grid == 1) c.nextCustom = i;
}

LRESULT GridProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    // The classes stay registered after the dialog has ended, so a window of this class may get
    // messages when there is no chooser.
    if (!chooser) return DefWindowProc(h, message, wParam, lParam);
    int grid = GridOf(h);
    switch (message) {
    case WM_PAINT: PaintGrid(h); return 0;
    case WM_ERASEBKGND: return 1;
    // Without this the dialog manager would use the arrow keys to move between controls; Tab still
    // leaves the grid.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(h, NULL, FALSE); return 0;
    case WM_LBUTTONDOWN: {
        // The mouse position is two signed 16-bit halves of lParam.
        POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
        SetFocus(h);
        for (int i = 0; i < CellCount(grid); i++) {
            RECT cell = CellRect(h, grid, i);
            if (PtInRect(&cell, p)) {
                SelectCell(h, grid, i);
                break;
            }
        }
        return 0;
    }
    // Arrows select the cell they reach at once and wrap within the row order or the column. Up
    // from cell 3 of the basic grid gives 3 + 48 - 8 = 43, and Down from 43 gives 43 % 8 = 3.
    // Space leaves i alone and so selects the cell that has the focus.
    case WM_KEYDOWN: {
        int i = chooser->focus[grid], n = CellCount(grid);
        switch (wParam) {
        case VK_LEFT: i = i > 0 ? i - 1 : n - 1; break;
        case VK_RIGHT: i = (i + 1) % n; break;
        case VK_UP: i = i >= kColumns ? i - kColumns : i + n - kColumns; break;
        case VK_DOWN: i = i + kColumns < n ? i + kColumns : i % kColumns; break;
        case VK_SPACE: break;
        default: return DefWindowProc(h, message, wParam, lParam);
        }
        SelectCell(h, grid, i);
        return 0;
    }
    }
    return DefWindowProc(h, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The spectrum: hue from left to right, saturation from bottom to top, at
// middle luminosity. Its pixels are made once per size.

void BuildSpectrum(int w, int h) {
    Chooser &c = *chooser;
    if (c.spectrumW == w && c.spectrumH == h) return;
    // DIB rows are padded to a multiple of four bytes: 5 pixels need 15 bytes and take (15 + 3) /
    // 4 * 4 = 16.
    size_t rowBytes = (size_t(w) * 3 + 3) / 4 * 4;
    // Header and pixels share one buffer. A 24-bit DIB has no colour table, so the pixels follow
    // the header directly, and PaintSpectrum passes pointers to both parts.
    c.spectrum.assign(sizeof(BITMAPINFOHEADER) + rowBytes * size_t(h), 0);
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = w;
    bih.biHeight = h;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    std::memcpy(c.spectrum.data(), &bih, sizeof bih);
    BYTE *bits = c.spectrum.data() + sizeof bih;
    for (int y = 0; y < h; y++) {
        // Spread so that the first and last rows get exactly 0 and kHlsMax; a single row would
        // divide by zero and takes 0.
        int sat = h > 1 ? y * kHlsMax / (h - 1) : 0;   // row 0 is the bottom row
        BYTE *row = bits + size_t(y) * rowBytes;
        for (int x = 0; x < w; x++) {
            int hue = w > 1 ? x * (kHlsMax - 1) / (w - 1) : 0;
            COLORREF rgb = HlsToRgb(Hls{hue, kHlsMax / 2, sat});
            // A 24-bit DIB stores blue first, the reverse of COLORREF's byte order.
            row[x * 3] = GetBValue(rgb);
            row[x * 3 + 1] = GetGValue(rgb);
            row[x * 3 + 2] = GetRValue(rgb);
        }
    }
    c.spectrumW = w;
    c.spectrumH = h;
}

// The inverse of SpectrumAt, up to rounding. Saturation is turned over, because window coordinates
// grow downwards: kHlsMax lands on y = 0 and 0 on the bottom row.
POINT SpectrumPoint(const RECT &r) {
    int w = r.right - r.left, h = r.bottom - r.top;
    return POINT{int16_t(chooser->hls.hue * (w - 1) / (kHlsMax - 1)),
                 int16_t((kHlsMax - chooser->hls.sat) * (h - 1) / kHlsMax)};
}

void PaintSpectrum(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT r;
    GetClientRect(hwnd, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    // An empty client area skips the drawing, but EndPaint below must still run to match
    // BeginPaint.
    if (w > 0 && h > 0) {
        BuildSpectrum(w, h);
        const Chooser &c = *chooser;
        StretchDIBits(dc, 0, 0, int16_t(w), int16_t(h), 0, 0, int16_t(w), int16_t(h),
                      c.spectrum.data() + sizeof(BITMAPINFOHEADER), (const BITMAPINFO *)c.spectrum.data(),
                      DIB_RGB_COLORS, SRCCOPY);
        // The cross-hair, open in the middle so the colour under it shows.
        POINT p = SpectrumPoint(r);
        COLORREF black = RGB(0, 0, 0);
        Fill(dc, p.x - 10, p.y - 1, p.x - 3, p.y + 2, black);
        Fill(dc, p.x + 3, p.y - 1, p.x + 11, p.y + 2, black);
        Fill(dc, p.x - 1, p.y - 10, p.x + 2, p.y - 3, black);
        Fill(dc, p.x - 1, p.y + 3, p.x + 2, p.y + 11, black);
        if (GetFocus() == hwnd) DrawFocusRect(dc, &r);
    }
    EndPaint(hwnd, &ps);
}

void SpectrumAt(HWND hwnd, int x, int y) {
    RECT r;
    GetClientRect(hwnd, &r);
    // At least 2, so that the divisions by w - 1 and h - 1 stay valid in a tiny window.
    int w = std::max(2, int(r.right - r.left)), h = std::max(2, int(r.bottom - r.top));
    Hls hls = chooser->hls;
    // Clamping keeps a drag that has left the window, possibly at negative coordinates, on the
    // nearest edge. Luminosity is not touched here.
    hls.hue = std::clamp(x, 0, w - 1) * (kHlsMax - 1) / (w - 1);
    hls.sat = kHlsMax - std::clamp(y, 0, h - 1) * kHlsMax / (h - 1);
    SetHls(hls, 0);
}

// The spectrum's arrows move hue and saturation.
bool SpectrumKey(WPARAM vk, Hls &hls) {
    switch (vk) {
    case VK_LEFT: hls.hue = std::max(0, hls.hue - 1); return true;
    case VK_RIGHT: hls.hue = std::min(kHlsMax - 1, hls.hue + 1); return true;
    case VK_UP: hls.sat = std::min(kHlsMax, hls.sat + 1); return true;
    case VK_DOWN: hls.sat = std::max(0, hls.sat - 1); return true;
    }
    return false;
}

// The rows of the luminosity bar, in its control's coordinates: those of
// the spectrum beside it, so that a luminosity is in line with the
// saturation at the same height. The control's rows above and below hold
// the marker's point at the ends.
void BarRows(HWND lum, int *top, int *bottom) {
    RECT c;
    GetClientRect(lum, &c);
    *top = 0;
    *bottom = c.bottom;
    HWND spectrum = GetDlgItem(GetParent(lum), IDC_COLOR_SPECTRUM);
    if (!spectrum) return;
    RECT s;
    GetClientRect(spectrum, &s);
    POINT p{0, 0};
    ClientToScreen(spectrum, &p);
    ScreenToClient(lum, &p);
    if (p.y < 0 || p.y + s.bottom > c.bottom || s.bottom < 2) return;
    *top = p.y;
    *bottom = p.y + s.bottom;
}

int MarkerRow(int top, int bottom, int lum) { return top + (kHlsMax - lum) * (bottom - top - 1) / kHlsMax; }

void PaintLum(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT r;
    GetClientRect(hwnd, &r);
    // The marker's track and the rows beyond the bar are the dialog's
    // own background, painted whole, so that the marker leaves nothing
    // behind where it was.
    HBRUSH back = HBRUSH(SendMessage(GetParent(hwnd), WM_CTLCOLOR, dc, MAKELONG(GetParent(hwnd), CTLCOLOR_DLG)));
    if (!IsWindow(hwnd)) return;
    if (back) FillRect(dc, &r, back);
    else EraseBackground(hwnd, dc);
    int barRight = r.right - kMarker - 2, top, bottom;
    BarRows(hwnd, &top, &bottom);
    const Hls &cur = chooser->hls;
    // Row by row, each the luminosity that a click on it chooses: white at
    // the top row, black at the bottom one.
    for (int y = top; y < bottom; ++y) {
        int lum = kHlsMax - (y - top) * kHlsMax / std::max(1, bottom - top - 1);
        Fill(dc, 0, y, barRight, y + 1, HlsToRgb(Hls{cur.hue, lum, cur.sat}));
    }
    int my = MarkerRow(top, bottom, cur.lum);
    for (int i = 0; i < kMarker / 2 + 1; i++)
        Fill(dc, barRight + 2 + i, my - i, barRight + 3 + i, my + i + 1, RGB(0, 0, 0));
    if (GetFocus() == hwnd) {
        RECT bar{0, int16_t(top), int16_t(barRight), int16_t(bottom)};
        DrawFocusRect(dc, &bar);
    }
    EndPaint(hwnd, &ps);
}

void LumAt(HWND hwnd, int y) {
    int top, bottom;
    BarRows(hwnd, &top, &bottom);
    int h = std::max(2, bottom - top);
    Hls hls = chooser->hls;
    hls.lum = kHlsMax - std::clamp(y - top, 0, h - 1) * kHlsMax / (h - 1);
    SetHls(hls, 0);
}

// The bar's up and down keys move the luminosity, its page keys by ten.
bool LumKey(WPARAM vk, Hls &hls) {
    switch (vk) {
    case VK_UP: hls.lum = std::min(kHlsMax, hls.lum + 1); return true;
    case VK_DOWN: hls.lum = std::max(0, hls.lum - 1); return true;
    case VK_PRIOR: hls.lum = std::min(kHlsMax, hls.lum + 10); return true;
    case VK_NEXT: hls.lum = std::max(0, hls.lum - 10); return true;
    }
    return false;
}

// What the spectrum and the luminosity bar do differently; the rest of
// their procedure is one.
struct Tracker {
    void (*paint)(HWND);
    void (*at)(HWND, int x, int y);   // the mouse is there with the button held
    bool (*key)(WPARAM vk, Hls &hls);
};

// Both follow the mouse while the button is held and take the focus on a
// click, so the arrows work on them.
LRESULT TrackingProc(const Tracker &t, HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!chooser) return DefWindowProc(h, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: t.paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(h, NULL, FALSE); return 0;
    case WM_LBUTTONDOWN:
        SetFocus(h);
        // Capture keeps the moves coming after the mouse leaves the control. It also serves as the
        // "button held" state: WM_MOUSEMOVE acts only while this window has it.
        SetCapture(h);
        // The casts to int16_t keep the sign; a position left of or above the window would
        // otherwise become a large positive one and clamp to the wrong edge.
        t.at(h, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == h) t.at(h, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == h) ReleaseCapture();
        return 0;
    case WM_KEYDOWN: {
        Hls hls = chooser->hls;
        // An unused key breaks out to DefWindowProc, and the colour and the grids' selection stay
        // as they were.
        if (!t.key(wParam, hls)) break;
        SetHls(hls, 0);
        return 0;
    }
    }
    return DefWindowProc(h, message, wParam, lParam);
}

// Fits LumAt to Tracker's signature; the bar has no use for x.
void LumAtPoint(HWND h, int, int y) { LumAt(h, y); }

LRESULT SpectrumProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    static const Tracker kTracker{PaintSpectrum, SpectrumAt, SpectrumKey};
    return TrackingProc(kTracker, h, message, wParam, lParam);
}

LRESULT LumProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    static const Tracker kTracker{PaintLum, LumAtPoint, LumKey};
    return TrackingProc(kTracker, h, message, wParam, lParam);
}

// The sample: on a 32-bit screen every colour is solid, so both halves of
// "Color|Solid" show the same.
LRESULT SampleProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (chooser && message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) {
            RECT r;
            GetClientRect(h, &r);
            Frame(dc, r, RGB(0, 0, 0), 1);
            Fill(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, chooser->rgb);
            EndPaint(h, &ps);
        }
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProc(h, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The dialog.

// The template compiled from choose_color.rc, in a movable global block
// as DialogBoxIndirect takes it; 0 when out of memory.
HGLOBAL LoadTemplate() {
    for (size_t i = 0; i < kChooserResources.entryCount; ++i) {
        const platform::ResourceEntry &e = kChooserResources.entries[i];
        if (e.type != WORD(uintptr_t(RT_DIALOG)) || e.name || e.id != IDD_CHOOSE_COLOR) continue;
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, e.size);
        void *p = mem ? GlobalLock(mem) : nullptr;
        if (!p) {
            if (mem) GlobalFree(mem);
            return 0;
        }
        std::memcpy(p, e.data, e.size);
        GlobalUnlock(mem);
        return mem;
    }
    return 0;
}

void CentreOverOwner(HWND dlg) {
    RECT r, over;
    GetWindowRect(dlg, &r);
    HWND owner = GetParent(dlg);
    if (owner) GetWindowRect(owner, &over);
    else SetRect(&over, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = (over.left + over.right - w) / 2, y = (over.top + over.bottom - h) / 2;
    // The inner max keeps clamp's upper bound from falling below 0 when the dialog is larger than
    // the screen; it then sits at the left edge.
    x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - w));
    y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - h));
    MoveWindow(dlg, int16_t(x), int16_t(y), int16_t(w), int16_t(h), FALSE);
}

// The right part: what a chooser opened without CC_FULLOPEN leaves out
// until "Define Custom Colors >>" is pressed.
constexpr WORD kRightPart[] = {
    IDC_COLOR_SPECTRUM,   IDC_COLOR_LUM_BAR,    IDC_COLOR_SAMPLE,      IDC_COLOR_SAMPLE_LABEL,
    IDC_COLOR_HUE_LABEL,  IDC_COLOR_HUE_EDIT,   IDC_COLOR_SAT_LABEL,   IDC_COLOR_SAT_EDIT,
    IDC_COLOR_LUM_LABEL,  IDC_COLOR_LUM_EDIT,   IDC_COLOR_RED_LABEL,   IDC_COLOR_RED_EDIT,
    IDC_COLOR_GREEN_LABEL, IDC_COLOR_GREEN_EDIT, IDC_COLOR_BLUE_LABEL, IDC_COLOR_BLUE_EDIT,
    IDC_COLOR_ADD,
};

// Fully open, or the left part only: as wide as the grids and the buttons
// under them with their margin again on the right. Hidden controls take
// neither the focus nor Tab.
void OpenRightPart(HWND dlg, bool open) {
    RECT win, define;
    GetWindowRect(dlg, &win);
    if (!chooser->fullWidth) chooser->fullWidth = int16_t(win.right - win.left);
    HWND button = GetDlgItem(dlg, IDC_COLOR_DEFINE);
    GetWindowRect(button, &define);
    POINT origin{0, 0};
    ClientToScreen(dlg, &origin);
    int16_t margin = int16_t(define.left - origin.x);
    int16_t width = open ? chooser->fullWidth : int16_t(define.right + margin - win.left);
    for (WORD id : kRightPart) ShowWindow(GetDlgItem(dlg, id), open ? SW_SHOWNORMAL : SW_HIDE);
    if (open) SendMessage(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, IDC_COLOR_SPECTRUM), 1L);
    EnableWindow(button, !open);
    MoveWindow(dlg, win.left, win.top, width, int16_t(win.bottom - win.top), TRUE);
}

void AddCustom() {
    Chooser &c = *chooser;
    int slot = c.nextCustom;
    c.custom[slot] = c.rgb;
    c.cc->lpCustColors[slot] = c.rgb;
    c.nextCustom = (slot + 1) % kCustomCount;
    Repaint(IDC_COLOR_CUSTOM_GRID);
}

BOOL ChooserProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    Chooser &c = *chooser;
    switch (message) {
    case WM_INITDIALOG: {
        c.dlg = dlg;
        if (!(c.cc->Flags & CC_FULLOPEN)) OpenRightPart(dlg, false);
        CentreOverOwner(dlg);
        for (WORD id = IDC_COLOR_HUE_EDIT; id <= IDC_COLOR_BLUE_EDIT; id++)
            SendDlgItemMessage(dlg, id, EM_LIMITTEXT, 3, 0);
        COLORREF start = (c.cc->Flags & CC_RGBINIT) ? c.cc->rgbResult & 0xFFFFFF : RGB(0, 0, 0);
        for (int i = 0; i < kBasicCount; i++)
            if (kBasic[i] == start) {
                c.selected[0] = c.focus[0] = i;
                break;
            }
        SetRgb(start, 0);
        return TRUE;
    }
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            c.cc->rgbResult = c.rgb;
            EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        case IDC_COLOR_ADD:
            AddCustom();
            return TRUE;
        case IDC_COLOR_DEFINE:
            OpenRightPart(dlg, true);
            return TRUE;
        case IDC_COLOR_HUE_EDIT: case IDC_COLOR_SAT_EDIT: case IDC_COLOR_LUM_EDIT:
        case IDC_COLOR_RED_EDIT: case IDC_COLOR_GREEN_EDIT: case IDC_COLOR_BLUE_EDIT:
            if (HIWORD(lParam) == EN_CHANGE) FieldChanged(wParam);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void RegisterClasses() {
    const struct { const char *name; WNDPROC proc; } classes[] = {
        {kGridClass, GridProc}, {kSpectrumClass, SpectrumProc}, {kLumClass, LumProc}, {kSampleClass, SampleProc},
    };
    for (const auto &k : classes) {
        WNDCLASS wc{};
        wc.lpfnWndProc = k.proc;
        wc.lpszClassName = k.name;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        // Refused when an earlier chooser of this run registered it; the
        // class is the same.
        RegisterClass(&wc);
    }
}

}  // namespace
}  // namespace platform::commdlg

using namespace platform::commdlg;

BOOL ChooseColor(LPCHOOSECOLOR cc) {
    if (!cc || cc->lStructSize != CHOOSECOLOR_SIZE || !cc->lpCustColors) return FALSE;
    if (cc->hwndOwner && !IsWindow(cc->hwndOwner)) return FALSE;
    if (chooser) return FALSE;   // one at a time
    RegisterClasses();
    HGLOBAL tmpl = LoadTemplate();
    if (!tmpl) return FALSE;
    Chooser state;
    state.cc = cc;
    std::memcpy(state.custom, cc->lpCustColors, sizeof state.custom);
    std::memcpy(state.original, cc->lpCustColors, sizeof state.original);
    chooser = &state;
    int16_t result = DialogBoxIndirect(0, tmpl, cc->hwndOwner, (FARPROC)ChooserProc);
    chooser = nullptr;
    GlobalFree(tmpl);
    // Cancel changes nothing, the custom colours added meanwhile included.
    if (result != 1) std::memcpy(cc->lpCustColors, state.original, sizeof state.original);
    return result == 1;
}
