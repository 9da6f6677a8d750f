// The GDI object table: stock objects, brushes, selection and deletion.
#include <cstring>

#include "platform/gdi/fault_injection.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {

// Keeps every GDI object in one table, built on first use, and hands out handles to them.
// AddObject gives each object a serial, and Resolve uses it to tell whether a saved handle still
// means the same object. Reselect keeps the selection counts that DeleteObject checks before it
// removes anything. The stock objects are made together the first time one is wanted, and are
// marked so that they are neither deleted nor counted as live.
Tables &State() {
    static Tables tables;
    return tables;
}

// Takes ownership: when a failure is injected the object is destroyed on return and the caller
// gets 0. Stock objects skip CreationFails altogether, so they neither use up the countdown nor
// add to its count.
HGDIOBJ AddObject(std::unique_ptr<Object> object) {
    if (!object->stock && CreationFails()) return 0;
    Tables &t = State();
    object->serial = t.nextSerial++;
    return t.objects.Add(std::move(object));
}

// A handle alone is not enough, as it may have passed to a newer object since ref was saved. The
// serials then differ and the answer is null.
Object *Resolve(const SavedObject &ref) {
    Object *o = State().objects.Get(ref.handle);
    return (o && o->serial == ref.serial) ? o : nullptr;
}

namespace {

// The 20 colours that a palette device reserves for itself; DEFAULT_PALETTE
// holds them in this order.
const PALETTEENTRY kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

constexpr int kStockSlots = DEFAULT_PALETTE + 1;

// Slots that Stocks does not fill stay 0, which GetStockObject passes on as failure.
struct Stock {
    HGDIOBJ byIndex[kStockSlots] = {};
    HBITMAP defaultBitmap = 0;
};

// The stock mark has to be set before AddObject, which reads it to leave out failure injection.
HGDIOBJ AddStock(std::unique_ptr<Object> o) {
    o->stock = true;
    HGDIOBJ h = AddObject(std::move(o));
    if (h) ++State().stockCount;
    return h;
}

HGDIOBJ StockBrush(COLORREF c, bool hollow) {
    auto b = std::make_unique<Brush>();
    b->color = c;
    b->hollow = hollow;
    return AddStock(std::move(b));
}

HGDIOBJ StockPen(COLORREF c, bool hollow) {
    auto p = std::make_unique<Pen>();
    p->color = c;
    p->hollow = hollow;
    return AddStock(std::move(p));
}

// The lambda runs once, on the first call, so every later request gets the same handles.
const Stock &Stocks() {
    static const Stock stock = [] {
        Stock s;
        s.byIndex[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255), false);
        s.byIndex[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192), false);
        s.byIndex[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128), false);
        s.byIndex[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64), false);
        s.byIndex[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0), false);
        s.byIndex[NULL_BRUSH] = StockBrush(0, true);
        s.byIndex[WHITE_PEN] = StockPen(RGB(255, 255, 255), false);
        s.byIndex[BLACK_PEN] = StockPen(RGB(0, 0, 0), false);
        s.byIndex[NULL_PEN] = StockPen(0, true);
        for (int16_t index : {int16_t(ANSI_VAR_FONT), int16_t(SYSTEM_FONT)}) {
            auto font = std::make_unique<Font>();
            font->lf = StockLogFont(index);
            s.byIndex[index] = AddStock(std::move(font));
        }
        auto pal = std::make_unique<Palette>();
        pal->entries.assign(kStaticColors, kStaticColors + 20);
        s.byIndex[DEFAULT_PALETTE] = AddStock(std::move(pal));
        // This bitmap, a single white monochrome pixel, has no index, so GetStockObject cannot
        // return it; only DefaultBitmap does.
        auto bmp = std::make_unique<Bitmap>();
        bmp->width = bmp->height = 1;
        bmp->mono = true;
        bmp->pixels = AllocatePixels(1);
        bmp->pixels[0] = 0xFFFFFF;
        s.defaultBitmap = AddStock(std::move(bmp));
        return s;
    }();
    return stock;
}

}  // namespace

HGDIOBJ StockHandle(int16_t index) {
    if (index < 0 || index >= kStockSlots) return 0;
    return Stocks().byIndex[index];
}

HBITMAP DefaultBitmap() { return Stocks().defaultBitmap; }

// Moves one selection from the object in slot to h. The old object is released first, so that
// choosing the same bitmap again still ends with selectedIn set to dc. Stock bitmaps keep no
// selectedIn, because many DCs may hold them at once.
void Reselect(HDC dc, SavedObject &slot, HGDIOBJ h) {
    if (Object *old = Resolve(slot)) {
        --old->selections;
        if (old->kind == Kind::Bitmap && !old->stock) static_cast<Bitmap *>(old)->selectedIn = 0;
    }
    slot = RefTo(h);
    if (Object *now = Resolve(slot)) {
        ++now->selections;
        if (now->kind == Kind::Bitmap && !now->stock) static_cast<Bitmap *>(now)->selectedIn = dc;
    }
}

size_t LiveObjects() {
    const Tables &t = State();
    return t.objects.Live() - t.stockCount;
}

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int16_t index) { return StockHandle(index); }

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<Brush>();
    // Only the three colour bytes are kept; the top byte of the COLORREF is dropped.
    b->color = color & 0x00FFFFFF;
    return AddObject(std::move(b));
}

BOOL DeleteObject(HGDIOBJ object) {
    Object *o = State().objects.Get(object);
    // An object still selected somewhere is refused, so a DC's current selection does not lose its
    // object.
    if (!o || o->stock || o->selections > 0) return FALSE;
    // Both clean-up calls use the object, so they must come before Remove takes it out of the
    // table.
    if (o->kind == Kind::Palette) ForgetPaletteInDibCache(o->serial);
    if (o->kind == Kind::Bitmap) BeforeDelete(*static_cast<Bitmap *>(o));
    State().objects.Remove(object);
    return TRUE;
}

// Returns the handle that was selected before, or 0 with nothing changed. The object's kind picks
// the slot, so one call serves brushes, pens, fonts and bitmaps.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Dc *d = GetDc(dc);
    Object *o = State().objects.Get(object);
    if (!d || !o) return 0;
    SavedObject *slot = nullptr;
    switch (o->kind) {
    case Kind::Brush: slot = &d->state.brush; break;
    case Kind::Pen: slot = &d->state.pen; break;
    case Kind::Font: slot = &d->state.font; break;
    case Kind::Bitmap: {
        if (d->screen) return 0;
        auto *b = static_cast<Bitmap *>(o);
        // A bitmap other than a stock one can be in one DC at a time; selecting it again into the
        // same DC is allowed.
        if (!b->stock && b->selectedIn && b->selectedIn != dc) return 0;
        slot = &d->state.bitmap;
        break;
    }
    case Kind::Palette: return 0;  // palettes go through SelectPalette
    }
    HGDIOBJ previous = slot->handle;
    if (previous != object) Reselect(dc, *slot, object);
    return previous;
}

// With a null out it answers the size needed. Bitmaps and fonts are cut to a smaller buffer, and
// the result is the number of bytes copied.
int16_t GetObject(HGDIOBJ object, int16_t size, void *out) {
    Object *o = State().objects.Get(object);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::Bitmap: {
        auto *b = static_cast<Bitmap *>(o);
        if (!out) return int16_t(sizeof(BITMAP));
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = int16_t(b->width);
        bm.bmHeight = int16_t(b->height);
        // Rows of a monochrome bitmap are padded to 16 bits, as Win16 keeps them.
        bm.bmWidthBytes = int16_t(b->mono ? (b->width + 15) / 16 * 2 : b->width * 4);
        bm.bmPlanes = 1;
        // A monochrome row 17 pixels wide comes to (17 + 15) / 16 * 2 = 4 bytes; at 32 bits per
        // pixel it is 68.
        bm.bmBitsPixel = b->mono ? 1 : 32;
        bm.bmBits = nullptr;
        if (size <= 0) return 0;
        size_t n = std::min(size_t(size), sizeof bm);
        std::memcpy(out, &bm, n);
        return int16_t(n);
    }
    case Kind::Palette: {
        // A palette answers with its number of entries, as one WORD.
        if (!out) return int16_t(sizeof(WORD));
        // Unlike the other kinds, a palette's count is not cut short: a buffer under one WORD gets
        // nothing.
        if (size < int16_t(sizeof(WORD))) return 0;
        WORD count = WORD(static_cast<Palette *>(o)->entries.size());
        std::memcpy(out, &count, sizeof count);
        return int16_t(sizeof count);
    }
    case Kind::Font: {
        if (!out) return int16_t(sizeof(LOGFONT));
        if (size <= 0) return 0;
        size_t n = std::min(size_t(size), sizeof(LOGFONT));
        std::memcpy(out, &static_cast<Font *>(o)->lf, n);
        return int16_t(n);
    }
    default:
        return 0;  // no LOGBRUSH / LOGPEN in this layer
    }
}
