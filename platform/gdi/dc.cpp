// Device contexts: memory DCs over a selected bitmap, screen DCs over the
// screen surface, and the stack of state behind SaveDC and RestoreDC.
#include "platform/gdi/fault_injection.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

HDC NewDc(bool screen) {
    if (CreationFails()) return 0;
    auto dc = std::make_unique<Dc>();
    dc->screen = screen;
    Dc *d = dc.get();
    HDC h = State().dcs.Add(std::move(dc));
    if (!h) return 0;
    Reselect(h, d->state.brush, StockHandle(WHITE_BRUSH));
    Reselect(h, d->state.pen, StockHandle(BLACK_PEN));
    Reselect(h, d->state.font, StockHandle(SYSTEM_FONT));
    Reselect(h, d->state.palette, StockHandle(DEFAULT_PALETTE));
    if (!screen) Reselect(h, d->state.bitmap, DefaultBitmap());
    return h;
}

// Brings back one object of a saved state, if it is still the object that
// was saved and may go back into this DC.
void RestoreSlot(HDC h, SavedObject &current, const SavedObject &saved) {
    // A saved object that no longer resolves leaves the current selection in place.
    Object *o = Resolve(saved);
    if (!o || Resolve(current) == o) return;
    if (o->kind == Kind::Bitmap && !o->stock) {
        // A non-stock bitmap now selected into another DC stays there, so two DCs never end up
        // holding it through a restore.
        HDC owner = static_cast<Bitmap *>(o)->selectedIn;
        if (owner && owner != h) return;
    }
    Reselect(h, current, saved.handle);
}

}  // namespace

bool TargetOf(HDC dc, Target *out) {
    const Dc *d = GetDc(dc);
    if (!d) return false;
    Target t;
    if (d->screen) {
        // Surface 0 stands for the screen itself; other values are looked up and may give nothing
        // to draw on.
        const Surface *own = d->surface ? WindowSurface(d->surface) : &Screen();
        if (!own || !own->pixels) return false;
        const Surface &s = *own;
        t.pixels_ = s.pixels;
        t.width = s.width;
        t.height = s.height;
        t.stride_ = s.stride;
        t.originX = d->originX;
        t.originY = d->originY;
        t.screen = true;
        t.surface = d->surface;
        // Borrowed from the DC's own vector: the pointer goes stale once the geometry is set again
        // or the DC is deleted.
        t.visible = d->visible.data();
        t.visibleCount = d->visible.size();
    } else {
        Object *o = Resolve(d->state.bitmap);
        if (!o) return false;
        auto *b = static_cast<Bitmap *>(o);
        t.bitmap = b;
        t.pixels_ = b->pixels.get();
        t.width = b->width;
        t.height = b->height;
        // Bitmap rows are contiguous, so the stride is the width.
        t.stride_ = b->width;
        t.mono = b->mono;
    }
    *out = t;
    return true;
}

HDC CreateScreenDC(int16_t originX, int16_t originY, const RECT *visible, size_t count) {
    HDC h = NewDc(true);
    if (h) SetScreenDCGeometry(h, originX, originY, visible, count);
    return h;
}

// Replaces the whole geometry. Empty rectangles are dropped, and a null visible leaves the list
// empty whatever count says.
void SetScreenDCGeometry(HDC dc, int16_t originX, int16_t originY, const RECT *visible, size_t count, int surface) {
    Dc *d = GetDc(dc);
    if (!d || !d->screen) return;
    d->surface = surface;
    d->originX = originX;
    d->originY = originY;
    d->visible.clear();
    for (size_t i = 0; visible && i < count; ++i)
        if (!Box(BoxOf(visible[i])).Empty()) d->visible.push_back(visible[i]);
}

size_t LiveDCs() { return State().dcs.Live(); }

}  // namespace platform::gdi

using namespace platform::gdi;

HDC CreateCompatibleDC(HDC dc) {
    // Every DC here is compatible with the one true-colour display; 0 means
    // the display itself.
    if (dc && !GetDc(dc)) return 0;
    // The given DC is only checked; none of its state carries over.
    return NewDc(false);
}

BOOL DeleteDC(HDC dc) {
    Dc *d = GetDc(dc);
    if (!d) return FALSE;
    DcState &s = d->state;
    // Selections are released while the slots still exist, since Remove ends the DC.
    for (SavedObject *slot : {&s.bitmap, &s.brush, &s.pen, &s.font, &s.palette}) Reselect(dc, *slot, 0);
    State().dcs.Remove(dc);
    return TRUE;
}

int16_t SaveDC(HDC dc) {
    Dc *d = GetDc(dc);
    // The cap keeps the returned depth within int16_t: the last save accepted returns 32767.
    if (!d || d->saved.size() >= 32767) return 0;
    d->saved.push_back(d->state);
    return int16_t(d->saved.size());
}

BOOL RestoreDC(HDC dc, int16_t saved) {
    Dc *d = GetDc(dc);
    if (!d) return FALSE;
    int depth = int(d->saved.size());
    // Negative values count back from the newest save: at depth 3, -1 gives level 3, -3 gives
    // level 1, and -4 gives 0, which is refused.
    int level = saved < 0 ? depth + saved + 1 : saved;
    if (saved == 0 || level < 1 || level > depth) return FALSE;
    // Copied out because the resize below destroys this entry along with those above it; restoring
    // level 2 of 3 leaves depth 1.
    DcState back = d->saved[size_t(level - 1)];
    d->saved.resize(size_t(level - 1));
    DcState &s = d->state;
    if (!d->screen) RestoreSlot(dc, s.bitmap, back.bitmap);
    RestoreSlot(dc, s.brush, back.brush);
    RestoreSlot(dc, s.pen, back.pen);
    RestoreSlot(dc, s.font, back.font);
    RestoreSlot(dc, s.palette, back.palette);
    s.bkColor = back.bkColor;
    s.textColor = back.textColor;
    s.bkMode = back.bkMode;
    s.position = back.position;
    return TRUE;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    Dc *d = GetDc(dc);
    if (!d) return CLR_INVALID;
    COLORREF previous = d->state.bkColor;
    // Dropping the top byte keeps a stored colour distinct from CLR_INVALID, so 0x02123456 is kept
    // as 0x00123456.
    d->state.bkColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF GetBkColor(HDC dc) {
    const Dc *d = GetDc(dc);
    return d ? d->state.bkColor : CLR_INVALID;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    Dc *d = GetDc(dc);
    if (!d) return CLR_INVALID;
    COLORREF previous = d->state.textColor;
    d->state.textColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC dc) {
    const Dc *d = GetDc(dc);
    return d ? d->state.textColor : CLR_INVALID;
}
