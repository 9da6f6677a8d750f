// Icons as DrawIcon draws them: the images of icon resources, and drawing
// one through its mask.
#include <cstring>
#include <vector>

#include "platform/gdi/dib_decode.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {

// Turns the bytes of an icon resource into a colour image and a mask, and draws such a pair onto a
// DC. DecodeIcon checks the header and both sizes before it builds anything, so *out is written
// only on success. DrawIconImage combines each pixel already there with the icon's mask and image.
bool DecodeIcon(const uint8_t *bytes, size_t size, IconImage *out) {
    if (!bytes || !out || size < sizeof(BITMAPINFOHEADER)) return false;
    // The header's height counts the pixel rows and the mask rows; read the
    // pixels as a DIB of half that height, then the mask after them.
    std::vector<uint8_t> copy(bytes, bytes + size);
    BITMAPINFOHEADER h;
    std::memcpy(&h, copy.data(), sizeof h);
    if (h.biHeight <= 0 || h.biHeight % 2 != 0) return false;
    h.biHeight /= 2;
    std::memcpy(copy.data(), &h, sizeof h);
    DibLayout dib;
    if (!ReadPackedDib(copy.data(), copy.size(), &dib) || dib.width > 256) return false;
    // Mask rows are one bit per pixel, padded to 32 bits: a width of 32 takes 4 bytes, 33 takes 8.
    size_t maskRow = size_t((dib.width + 31) / 32 * 4);
    const uint8_t *mask = dib.bits + dib.rowBytes * size_t(dib.height);
    // The mask must fit whole in the bytes, since the loop below reads it without further checks.
    if (size_t(mask - copy.data()) + maskRow * size_t(dib.height) > copy.size()) return false;

    IconImage icon;
    icon.width = dib.width;
    icon.height = dib.height;
    size_t n = size_t(icon.width) * size_t(icon.height);
    icon.image.resize(n);
    icon.mask.resize(n);
    uint32_t colors[256];
    RgbColorTable(dib, colors);
    DecodeDib(dib, colors, icon.image.data(), size_t(icon.width));
    for (int y = 0; y < icon.height; ++y) {
        const uint8_t *row = mask + size_t(icon.height - 1 - y) * maskRow;  // bottom-up
        for (int x = 0; x < icon.width; ++x)
            icon.mask[size_t(y) * size_t(icon.width) + size_t(x)] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
    }
    *out = std::move(icon);
    return true;
}

}  // namespace platform::gdi

using namespace platform::gdi;

BOOL platform::gdi::DrawIconImage(HDC dc, int16_t x, int16_t y, const IconImage &icon) {
    Target t;
    if (!TargetOf(dc, &t)) return FALSE;
    int left = x + t.originX, top = y + t.originY;
    // Write may hand over any part of the box, so the icon index is worked out from the unclipped
    // left and top for each row.
    Write(t, Box{left, top, left + icon.width, top + icon.height}, [&](const Box &p, const Rows &rows) {
        for (int py = p.top; py < p.bottom; ++py) {
            size_t at = size_t(py - top) * size_t(icon.width) + size_t(p.left - left);
            uint32_t *row = rows.Row(py);
            for (int px = p.left; px < p.right; ++px, ++at) {
                // White mask over a black image keeps the pixel, a black mask replaces it, and a
                // white mask over a white image inverts it.
                uint32_t v = (row[px] & icon.mask[at]) ^ icon.image[at];
                row[px] = t.mono ? MonoPixel(v) : v;
            }
        }
    });
    return TRUE;
}
