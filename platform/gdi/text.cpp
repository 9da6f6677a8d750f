// Text: TextOut, DrawText, GetTextExtent, GetTextMetrics, the background
// mode, and measuring text for the dialog layouts.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/gdi/draw.h"
#include "platform/gdi/face.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {
namespace {

// A DC with the face of its selected font; false for a bad DC or when the
// font has no face.
struct TextDc {
    Dc *dc = nullptr;
    Font *font = nullptr;
    FaceSize *face = nullptr;
};

bool TextDcOf(HDC h, TextDc *out) {
    Dc *d = GetDc(h);
    if (!d) return false;
    Object *o = Resolve(d->state.font);
    if (!o || o->kind != Kind::Font) return false;
    auto *f = static_cast<Font *>(o);
    FaceSize *face = FaceOf(*f);
    if (!face) return false;
    *out = TextDc{d, f, face};
    return true;
}

// Calls f(code, underlined) for each character as shown. With prefixes,
// "&x" shows x underlined, "&&" one '&', and a '&' that ends the text
// nothing.
template <typename F>
void ForEachShown(const char *s, int n, bool prefix, F f) {
    for (int i = 0; i < n; ++i) {
        auto c = uint8_t(s[i]);
        bool under = false;
        if (prefix && c == '&') {
            if (++i >= n) break;
            c = uint8_t(s[i]);
            under = c != '&';
        }
        f(c, under);
    }
}

int RunWidth(FaceSize &face, const char *s, int n, bool prefix) {
    int w = 0;
    ForEachShown(s, n, prefix, [&](uint8_t c, bool) { w += face.Advance(c); });
    return w;
}

// The width of a line of DrawText: the advances, and the part of the last
// glyph that reaches past its advance (the tail of an "r"), so that a box
// of the measured width holds every pixel drawn.
int LineWidth(FaceSize &face, const char *s, int n, bool prefix) {
    int w = 0, over = 0;
    ForEachShown(s, n, prefix, [&](uint8_t c, bool) {
        const Glyph &g = face.GlyphOf(c);
        over = g.width > 0 ? std::max(0, g.left + g.width - g.advance) : 0;
        w += g.advance;
    });
    return w + over;
}

// Characters are kept whole when a line is cut: "&x" is one.
int UnitLength(const char *s, int i, int end, bool prefix) {
    return prefix && s[i] == '&' && i + 1 < end ? 2 : 1;
}

inline uint32_t Blend(uint32_t dst, uint32_t fg, unsigned a) {
    if (a == 255) return fg;
    if (a == 0) return dst;
    unsigned na = 255 - a;
    auto mix = [&](int shift) {
        unsigned f = (fg >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return ((f * a + d * na + 127) / 255) << shift;
    };
    return mix(16) | mix(8) | mix(0);
}

struct Ink {
    uint32_t fg = 0, bg = 0;
    bool opaque = true;
    bool mono = false;
};

Ink InkOf(const Dc &d, const Target &t) {
    Ink ink;
    ink.fg = PixelFromColorref(d.state.textColor);
    ink.bg = PixelFromColorref(d.state.bkColor);
    if (t.mono) {
        ink.fg = MonoPixel(ink.fg);
        ink.bg = MonoPixel(ink.bg);
    }
    ink.opaque = d.state.bkMode == OPAQUE;
    ink.mono = t.mono;
    return ink;
}

void FillBox(const Rows &rows, const Box &b, uint32_t pixel) {
    for (int y = b.top; y < b.bottom; ++y) std::fill(rows.Row(y) + b.left, rows.Row(y) + b.right, pixel);
}

// Draws one line with the top-left of its cell at (x, y), surface
// coordinates, inside clip. Grey coverage is blended with what lies below:
// the background colour in opaque mode, the destination in transparent.
void DrawRun(const Target &t, FaceSize &face, const Font &font, const Ink &ink, int x, int y, const char *s, int n,
             bool prefix, const Box &clip) {
    int width = RunWidth(face, s, n, prefix);
    int base = y + face.ascent;
    Box cell{x, y, x + width, y + face.Height()};
    Box all = cell;
    int pen = x;
    ForEachShown(s, n, prefix, [&](uint8_t c, bool) {
        const Glyph &g = face.GlyphOf(c);
        if (g.width > 0) {
            all.left = std::min(all.left, pen + g.left);
            all.top = std::min(all.top, base - g.top);
            all.right = std::max(all.right, pen + g.left + g.width);
            all.bottom = std::max(all.bottom, base - g.top + g.rows);
        }
        pen += g.advance;
    });
    int underY = std::min(base + 1, cell.bottom - 1);
    int strikeY = base - (face.ascent * 3 + 5) / 10;
    bool underlineAll = font.lf.lfUnderline != 0;

    Write(t, Intersect(all, clip), [&](const Box &piece, const Rows &rows) {
        auto hline = [&](int left, int right, int row) {
            Box line = Intersect(Box{left, row, right, row + 1}, piece);
            if (!line.Empty()) FillBox(rows, line, ink.fg);
        };
        if (ink.opaque) {
            Box back = Intersect(cell, piece);
            if (!back.Empty()) FillBox(rows, back, ink.bg);
        }
        int at = x;
        ForEachShown(s, n, prefix, [&](uint8_t c, bool under) {
            const Glyph &g = face.GlyphOf(c);
            Box gb{at + g.left, base - g.top, at + g.left + g.width, base - g.top + g.rows};
            Box p = Intersect(gb, piece);
            for (int py = p.top; py < p.bottom; ++py) {
                const uint8_t *cov = g.coverage.data() + size_t(py - gb.top) * size_t(g.width);
                uint32_t *row = rows.Row(py);
                for (int px = p.left; px < p.right; ++px) {
                    unsigned a = cov[px - gb.left];
                    if (ink.mono) {
                        if (a >= 128) row[px] = ink.fg;
                    } else {
                        row[px] = Blend(row[px], ink.fg, a);
                    }
                }
            }
            if (under && !underlineAll) hline(at, at + g.advance, underY);
            at += g.advance;
        });
        if (underlineAll) hline(x, x + width, underY);
        if (font.lf.lfStrikeOut) hline(x, x + width, strikeY);
    });
}

struct Line {
    int start = 0, length = 0, width = 0;
};

// Breaks one paragraph (no line breaks in it) into lines no wider than
// maxWidth at the spaces; the spaces at a break are not shown. A word
// wider than a whole line is cut between characters.
void WrapParagraph(FaceSize &face, const char *s, int from, int to, int maxWidth, bool prefix,
                   std::vector<Line> &lines) {
    auto width = [&](int a, int b) { return LineWidth(face, s + a, b - a, prefix); };
    int start = from;
    if (start == to) lines.push_back(Line{start, 0, 0});
    while (start < to) {
        int end = start;
        for (int pos = start; pos < to;) {
            int wordEnd = pos;
            while (wordEnd < to && s[wordEnd] == ' ') ++wordEnd;
            while (wordEnd < to && s[wordEnd] != ' ') ++wordEnd;
            if (width(start, wordEnd) <= maxWidth) {
                end = pos = wordEnd;
                continue;
            }
            if (end == start) {
                // Not even the first word fits: as many characters as do,
                // at least one.
                end = start + UnitLength(s, start, to, prefix);
                for (int next; end < to && width(start, next = end + UnitLength(s, end, to, prefix)) <= maxWidth;)
                    end = next;
            }
            break;
        }
        lines.push_back(Line{start, end - start, width(start, end)});
        start = end;
        while (start < to && s[start] == ' ') ++start;
    }
}

// The lines of a DrawText: broken at CR, LF and CR LF unless single-line,
// and at spaces with DT_WORDBREAK.
std::vector<Line> LayOut(FaceSize &face, const char *s, int n, int maxWidth, UINT format, bool prefix) {
    std::vector<Line> lines;
    if (format & DT_SINGLELINE) {
        lines.push_back(Line{0, n, LineWidth(face, s, n, prefix)});
        return lines;
    }
    for (int i = 0; i < n;) {
        int end = i;
        while (end < n && s[end] != '\r' && s[end] != '\n') ++end;
        if (format & DT_WORDBREAK)
            WrapParagraph(face, s, i, end, maxWidth, prefix, lines);
        else
            lines.push_back(Line{i, end - i, LineWidth(face, s + i, end - i, prefix)});
        if (end >= n) break;
        i = end + (s[end] == '\r' && end + 1 < n && s[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

}  // namespace

RECT MeasureText(LPCSTR face, int16_t points, LPCSTR text, int16_t width, UINT format) {
    RECT r{0, 0, width, 0};
    HFONT font = CreateFont(PointsToHeight(points), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                            VARIABLE_PITCH | FF_SWISS, face);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, font);
    DrawText(dc, text, -1, &r, format | DT_CALCRECT);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return r;
}

}  // namespace platform::gdi

using namespace platform::gdi;

int16_t SetBkMode(HDC dc, int16_t mode) {
    Dc *d = GetDc(dc);
    if (!d || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    int16_t previous = d->state.bkMode;
    d->state.bkMode = mode;
    return previous;
}

int16_t GetBkMode(HDC dc) {
    const Dc *d = GetDc(dc);
    return d ? d->state.bkMode : 0;
}

BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC tm) {
    TextDc td;
    if (!tm || !TextDcOf(dc, &td)) return FALSE;
    const FaceSize &f = *td.face;
    *tm = TEXTMETRIC{};
    tm->tmHeight = int16_t(f.Height());
    tm->tmAscent = int16_t(f.ascent);
    tm->tmDescent = int16_t(f.descent);
    tm->tmInternalLeading = int16_t(std::max(0, f.Height() - f.em));
    tm->tmExternalLeading = 0;
    tm->tmAveCharWidth = int16_t(f.aveWidth);
    tm->tmMaxCharWidth = int16_t(f.maxWidth);
    tm->tmWeight = int16_t(f.bold ? FW_BOLD : FW_NORMAL);
    tm->tmItalic = f.italic;
    tm->tmUnderlined = td.font->lf.lfUnderline ? 1 : 0;
    tm->tmStruckOut = td.font->lf.lfStrikeOut ? 1 : 0;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x80;
    tm->tmBreakChar = ' ';
    // The low bit set means a variable pitch, as Windows has it.
    tm->tmPitchAndFamily = BYTE(f.fixed ? FF_MODERN : (FF_SWISS | 0x01));
    tm->tmCharSet = ANSI_CHARSET;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    return TRUE;
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int16_t count) {
    TextDc td;
    if (!text || count < 0 || !TextDcOf(dc, &td)) return 0;
    int w = RunWidth(*td.face, text, count, false);
    return DWORD(MAKELONG(std::min(w, 32767), td.face->Height()));
}

BOOL TextOut(HDC dc, int16_t x, int16_t y, LPCSTR text, int16_t count) {
    TextDc td;
    Target t;
    if (!text || count < 0 || !TextDcOf(dc, &td) || !TargetOf(dc, &t)) return FALSE;
    Box everywhere{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    DrawRun(t, *td.face, *td.font, InkOf(*td.dc, t), x + t.originX, y + t.originY, text, count, false,
            everywhere);
    return TRUE;
}

// The options without character spacing (lpDx must be null): ETO_OPAQUE
// fills the rectangle with the background colour first, ETO_CLIPPED keeps
// the text inside it.
BOOL ExtTextOut(HDC dc, int16_t x, int16_t y, UINT options, LPCRECT r, LPCSTR text, UINT count, const int16_t *dx) {
    TextDc td;
    Target t;
    if ((options & ~UINT(ETO_OPAQUE | ETO_CLIPPED)) || dx || count > 32767 || (count && !text) ||
        ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !r) || !TextDcOf(dc, &td) || !TargetOf(dc, &t))
        return FALSE;
    Ink ink = InkOf(*td.dc, t);
    Box box = r ? Offset(BoxOf(*r), t.originX, t.originY) : Box{};
    if (options & ETO_OPAQUE)
        Write(t, box, [&](const Box &p, const Rows &rows) { FillBox(rows, p, ink.bg); });
    Box clip = (options & ETO_CLIPPED) ? box : Box{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    if (count)
        DrawRun(t, *td.face, *td.font, ink, x + t.originX, y + t.originY, text, int(count), false, clip);
    return TRUE;
}

int16_t DrawText(HDC dc, LPCSTR text, int16_t count, LPRECT r, UINT format) {
    TextDc td;
    if (!text || !r || !TextDcOf(dc, &td)) return 0;
    int n = count < 0 ? int(std::strlen(text)) : count;
    if (n == 0) return 0;
    FaceSize &face = *td.face;
    bool prefix = !(format & DT_NOPREFIX);
    std::vector<Line> lines = LayOut(face, text, n, r->right - r->left, format, prefix);
    int h = face.Height();
    int total = int(lines.size()) * h;
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line &l : lines) widest = std::max(widest, l.width);
        r->right = int16_t(std::min(r->left + widest, 32767));
        r->bottom = int16_t(std::min(r->top + total, 32767));
        return int16_t(std::min(total, 32767));
    }
    int y = r->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = r->top + (r->bottom - r->top - h) / 2;
        else if (format & DT_BOTTOM)
            y = r->bottom - h;
    }
    Target t;
    if (!TargetOf(dc, &t)) return 0;
    Ink ink = InkOf(*td.dc, t);
    Box clip = (format & DT_NOCLIP) ? Box{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2}
                                    : Offset(BoxOf(*r), t.originX, t.originY);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        int x = r->left;
        if (format & DT_CENTER)
            x = r->left + (r->right - r->left - l.width) / 2;
        else if (format & DT_RIGHT)
            x = r->right - l.width;
        DrawRun(t, face, *td.font, ink, x + t.originX, y + int(i) * h + t.originY, text + l.start, l.length, prefix,
                clip);
    }
    // With DT_VCENTER or DT_BOTTOM, the distance from the top of the box to
    // the bottom of the text.
    return int16_t(std::clamp(y - r->top + total, -32768, 32767));
}
