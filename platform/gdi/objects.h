// What GDI's own files share: the object and DC tables and the structures
// behind the handles. Nothing outside platform/gdi/ includes this.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gdi/deferred.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/prefault.h"
#include "platform/win16_types.h"

namespace platform::gdi {

enum class Kind { Brush, Pen, Font, Palette, Bitmap };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    const Kind kind;
    bool stock = false;
    // Every object gets a number of its own, never reused, so that a saved
    // DC state or a cache can tell a live object from a later one that
    // happens to get the same 16-bit handle.
    uint64_t serial = 0;
    // DCs that have this object selected now (saved states do not count).
    int selections = 0;
};

struct Brush : Object {
    static constexpr Kind kKind = Kind::Brush;
    Brush() : Object(kKind) {}
    COLORREF color = 0;
    bool hollow = false;  // NULL_BRUSH paints nothing
};

// A pen one pixel wide: solid, dotted (every other pixel) or null.
struct Pen : Object {
    static constexpr Kind kKind = Kind::Pen;
    Pen() : Object(kKind) {}
    COLORREF color = 0;
    bool hollow = false;  // PS_NULL draws nothing
    bool dotted = false;  // PS_DOT
};

class FaceSize;

// A logical font: what the program asked for. The face it comes to is
// found at its first use (FaceOf in fonts.cpp), not when it is made.
struct Font : Object {
    static constexpr Kind kKind = Kind::Font;
    Font() : Object(kKind) {}
    LOGFONT lf{};
    FaceSize *face = nullptr;  // once found; faces live as long as the process
};

struct Palette : Object {
    static constexpr Kind kKind = Kind::Palette;
    Palette() : Object(kKind) {}
    std::vector<PALETTEENTRY> entries;
    UINT realizeResult = 0;  // what RealizePalette reports; see SetRealizeResult
};

// The pixels of a bitmap or of the screen: from AllocatePixels, which maps
// large buffers of their own (mapped bytes), and gives smaller ones from
// the heap. A mapped buffer holds the work of making its pages present,
// waited for before the pages go.
struct FreePixels {
    size_t mapped = 0;
    kernel::PrefaultJob prefault{};
    void *image = nullptr;  // pixels of a display image (DisplayImages), freed by ...
    void (*destroy)(void *) = nullptr;  // ... this
    void operator()(uint32_t *p);
};
using PixelBuffer = std::unique_ptr<uint32_t[], FreePixels>;
// count pixels, zero-filled; null without memory. Pages are filled in on
// first touch; for a buffer about to be written whole (filledSoon), those
// of a large one's second half are found meanwhile on a helper thread.
PixelBuffer AllocatePixels(size_t count, bool filledSoon = false);
// Asks for a large buffer to be kept on huge pages (bitmap.cpp).
void AdviseHugePages(const PixelBuffer &pixels);

// A device bitmap: 32-bit colour, or monochrome (one bit per pixel as the
// program sees it; stored here as 0x000000 / 0xFFFFFF pixels so that the
// same row code serves both).
struct Bitmap : Object {
    static constexpr Kind kKind = Kind::Bitmap;
    Bitmap() : Object(kKind) {}
    int width = 0;
    int height = 0;
    bool mono = false;
    PixelBuffer pixels;                  // width * height, rows top-down
    HDC selectedIn = 0;                  // a bitmap lives in at most one DC
    std::unique_ptr<Deferred> deferred;  // pixels not written yet (deferred.h)
    std::vector<Bitmap *> readers;       // bitmaps with deferred pixels from this one
    bool uniform = false;                // every pixel is uniformPixel, not written yet (deferred.h)
    uint32_t uniformPixel = 0;
    bool shown = false;                  // in a display image that the display may still be reading
};

// The part of a DC that SaveDC keeps and RestoreDC brings back. Each object
// is remembered with its serial so that a restore never reselects a handle
// that has since been given to another object.
struct SavedObject {
    HGDIOBJ handle = 0;
    uint64_t serial = 0;
};

struct DcState {
    SavedObject bitmap;  // memory DCs only
    SavedObject brush, pen, font, palette;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    int16_t bkMode = OPAQUE;
    POINT position{0, 0};  // where LineTo starts: MoveTo, the end of the last line
};

struct Dc {
    bool screen = false;
    int surface = 0;               // screen DCs: a window surface (gdi_internal.h), 0 for the screen
    int originX = 0, originY = 0;  // screen DCs: where logical (0, 0) lands
    std::vector<RECT> visible;     // screen DCs: screen coordinates (the surface's)
    DcState state;
    std::vector<DcState> saved;
};

struct Tables {
    HandleTable<Object> objects{handle_range::kGdiObjectFirst, handle_range::kGdiObjectLast};
    HandleTable<Dc> dcs{handle_range::kDcFirst, handle_range::kDcLast};
    size_t stockCount = 0;
    uint64_t nextSerial = 1;
};
Tables &State();

// Adds an object to the table with a fresh serial; 0 when the table is full.
HGDIOBJ AddObject(std::unique_ptr<Object> object);

// The object of a handle if it is live and of kind T, else null.
template <typename T>
T *Get(HGDIOBJ h) {
    Object *o = State().objects.Get(h);
    return (o && o->kind == T::kKind) ? static_cast<T *>(o) : nullptr;
}

// The object that a saved reference names, if that very object is still live.
Object *Resolve(const SavedObject &ref);
inline SavedObject RefTo(HGDIOBJ h) {
    Object *o = State().objects.Get(h);
    return o ? SavedObject{h, o->serial} : SavedObject{};
}

inline Dc *GetDc(HDC h) { return State().dcs.Get(h); }

// The stock objects that a new DC starts with, created on first use.
HGDIOBJ StockHandle(int16_t index);
HBITMAP DefaultBitmap();  // the 1 x 1 monochrome bitmap of a fresh memory DC

// Puts an object (or 0) into a slot of a DC, keeping the selection counts
// and the bitmap's owner right. The caller has checked that it may go there.
void Reselect(HDC dc, SavedObject &slot, HGDIOBJ h);

// The stock fonts' LOGFONTs (SYSTEM_FONT, ANSI_VAR_FONT).
LOGFONT StockLogFont(int16_t index);
// The face a font comes to, found on first use; null when there is none.
FaceSize *FaceOf(Font &font);

// Throws away cached expansions that were made through this palette.
void ForgetPaletteInDibCache(uint64_t paletteSerial);

}  // namespace platform::gdi
