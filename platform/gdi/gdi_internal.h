// What the rest of the platform (USER, the backends, tools and tests) needs
// of GDI beyond the Win16 calls: the screen surface that every window draws
// into, DCs on it, and what was drawn there since the last presentation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win16_types.h"

namespace platform::gdi {

// A 32-bit colour surface, pixels 0x00RRGGBB, rows top-down.
struct Surface {
    uint32_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // pixels per row
};

// The screen: one surface the size of the bounding box of all displays.
// USER creates it when the display opens; it lives until ShutdownScreen.
void InitScreen(int width, int height);
void ShutdownScreen();
const Surface &Screen();

// The screen surface may live in pixels that the host lends: the buffer of
// a native window that shows exactly the whole screen, so that showing what
// was drawn copies nothing. Adopting copies the current contents into them
// (stride in pixels, at least the width) and frees GDI's own buffer;
// releasing copies them back into a new buffer of GDI's own, so the lender
// may free its pixels after the call. Screen() follows at once: its width
// and height stay, its pixels and stride change. Both keep the damage.
// ShutdownScreen and InitScreen forget lent pixels without touching them.
void AdoptScreenBuffer(uint32_t *pixels, int stride);
void ReleaseScreenBuffer();
bool ScreenBufferAdopted();

// A display that reads a bitmap's pixels itself: a bitmap the size of the
// screen is then made in an image the display shares (MIT-SHM on X), and
// a copy of it to the screen is the display's own put of that rectangle,
// with no copy through the screen surface. GDI's own pixels of the screen
// there are then out of date ("held" by the display) until something
// reads or draws on them, when they are read back first. USER sets this
// when the host has such images; null: none.
struct DisplayImages {
    // An image of width x height pixels, rows of width, zero-filled, and
    // its pixels; null when none can be had.
    void *(*create)(int width, int height, uint32_t **pixels);
    void (*destroy)(void *image);  // also after the host has closed
    // Shows box of the screen (screen coordinates) from the image, whose
    // pixel for screen pixel (x, y) is (x - dx, y - dy). False: not shown.
    bool (*show)(void *image, const RECT &box, int dx, int dy);
    // Returns once the display has read what was shown of the image:
    // before its pixels are next written.
    void (*await)(void *image);
    // What the display shows of box, into pixels (stride in pixels).
    bool (*read)(const RECT &box, uint32_t *pixels, int stride);
    // Presents the screen damage taken so far, now.
    void (*presentNow)();
};
void SetDisplayImages(const DisplayImages *images);

// The display lost what it showed of r (screen coordinates): it is shown
// again, from GDI's own pixels and from the bitmap last put where the
// display held them.
void ExposeScreen(const RECT &r);

// Surfaces of a window's own. Where the host places its native windows
// itself (a compositor does), no one screen picture can hold them all: a
// window shown over another would leave its pixels in the other's. Each
// top-level window with a native window then draws into a surface of its
// own, the size of its window rectangle, with damage of its own, and the
// host shows each native window from that surface alone. Ids are > 0; 0
// stands for the screen. A surface is made zero-filled; resized, it keeps
// what fits and the rest is zero; its damage is then forgotten, as the
// window is painted again whole. InitScreen and ShutdownScreen free them all.
int CreateWindowSurface(int width, int height);  // 0 when the memory cannot be had
void ResizeWindowSurface(int id, int width, int height);
void DestroyWindowSurface(int id);
const Surface *WindowSurface(int id);  // null for an id that is not live
// As TakeScreenDamage, in the surface's coordinates.
std::vector<RECT> TakeWindowSurfaceDamage(int id, bool *solid = nullptr, uint32_t *solidPixel = nullptr);
// The host lost what it showed of it: all of it is shown again.
void ExposeWindowSurface(int id);

// A DC that draws into the screen surface with its origin at (x, y) in
// screen coordinates, clipped to the given rectangles (screen coordinates,
// the window's visible part). USER makes one per GetDC and keeps the clip
// current when windows move, show, hide or change order. Given a window
// surface, the DC draws there instead, the origin and the rectangles in
// the surface's coordinates.
HDC CreateScreenDC(int16_t originX, int16_t originY, const RECT *visible, size_t count);
void SetScreenDCGeometry(HDC dc, int16_t originX, int16_t originY, const RECT *visible, size_t count,
                         int surface = 0);

// Rectangles of the screen drawn since the last TakeScreenDamage, in screen
// coordinates, clipped to the screen, in drawing order, without those that
// an earlier one holds. The backend shows exactly these. *solid, when
// given, says whether every one of them was filled with the one colour
// *solidPixel since (a host may then fill instead of copying).
std::vector<RECT> TakeScreenDamage(bool *solid = nullptr, uint32_t *solidPixel = nullptr);
// solidPixel: r was filled with that colour, nothing else drawn there.
void AddScreenDamage(const RECT &r, const uint32_t *solidPixel = nullptr);

// Converts a COLORREF (0x00bbggrr) to a surface pixel and back.
inline uint32_t PixelFromColorref(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ColorrefFromPixel(uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// Live GDI objects and DCs, stock objects excluded, for leak checks.
size_t LiveObjects();
size_t LiveDCs();

// Testing: make a palette's RealizePalette report this many mapped entries
// (a true-colour display maps none), to exercise a palette display's path.
void SetRealizeResult(HPALETTE pal, UINT mapped);

// Testing: copies between memory bitmaps are normally deferred and folded
// into the operations that follow (see platform/gdi/deferred.h); off, every
// call draws at once. The pixels are the same either way, which tests check.
void SetDeferredDrawing(bool on);

// Icons, as USER's DrawIcon draws them: each pixel becomes
// (destination AND mask) XOR image, so a mask of white lets the
// background show and black puts the image's colour there.
struct IconImage {
    int width = 0, height = 0;
    std::vector<uint32_t> mask;   // 0xFFFFFF or 0, rows top-down
    std::vector<uint32_t> image;  // surface pixels, rows top-down
};
// The image of an icon resource: a DIB whose height counts the pixel rows
// and the 1-bit AND mask rows after them. False if the bytes are not one.
bool DecodeIcon(const uint8_t *bytes, size_t size, IconImage *out);
// The system's icons, 32 x 32, drawn by this layer: IDI_APPLICATION,
// IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK by their number
// (32512 to 32516); null for another number.
const IconImage *SystemIconImage(WORD id);
BOOL DrawIconImage(HDC dc, int16_t x, int16_t y, const IconImage &icon);

// Text in the fonts that dialog templates name. A template's font of this
// many points becomes a LOGFONT of this height (-MulDiv(points, 96, 72):
// 8 points are 11 pixels, a 13-pixel cell).
int16_t PointsToHeight(int16_t points);
// The rectangle that DrawText(format | DT_CALCRECT) gives text in a box
// `width` pixels wide at (0, 0), in the font face at points, normal weight:
// what a control of a dialog in that font needs to show it whole.
RECT MeasureText(LPCSTR face, int16_t points, LPCSTR text, int16_t width, UINT format);
// Faces opened so far, each at one size. Fonts open their face at the
// first call that measures or draws text, not when they are made or selected.
size_t OpenFaces();

}  // namespace platform::gdi
