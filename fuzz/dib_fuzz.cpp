// Fuzz target: device-independent bitmaps as GDI reads them. The input's
// first bytes are a BITMAPINFO (header and colour table), the rest the
// pixel rows; a few bytes at the very end place the drawing. The bitmap is
// read as a packed DIB and decoded, and drawn with StretchDIBits, unscaled
// and scaled, with both colour-table kinds, into a memory bitmap and onto the
// screen with a clip. Nothing may read or write outside what it was given,
// and nothing may be left behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/dib_decode.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace {

constexpr int kW = 48, kH = 40;
constexpr size_t kMaxBits = 1u << 16;  // a caller has the bits in memory; keep runs fast

void Fail(const char *what) {
    fprintf(stderr, "dib fuzz: %s\n", what);
    abort();
}

HDC screen = 0, canvas = 0;
HBITMAP canvasBitmap = 0;
HPALETTE palette = 0;

int16_t At(const uint8_t *data, size_t size, size_t fromEnd) {
    if (size < 2 * fromEnd + 2) return int16_t(fromEnd * 7);
    int v = data[size - 2 * fromEnd - 1] | data[size - 2 * fromEnd - 2] << 8;
    return int16_t(v % 160 - 40);  // around the targets, edges included
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    platform::gdi::InitScreen(kW, kH);
    RECT visible[2] = {{0, 0, kW / 2, kH}, {kW / 2 + 4, 8, kW, kH - 8}};
    screen = platform::gdi::CreateScreenDC(3, 2, visible, 2);
    canvas = CreateCompatibleDC(screen);
    canvasBitmap = CreateCompatibleBitmap(screen, kW, kH);
    SelectObject(canvas, canvasBitmap);
    std::vector<uint8_t> lp(sizeof(LOGPALETTE) + 40 * sizeof(PALETTEENTRY));
    auto *log = reinterpret_cast<LOGPALETTE *>(lp.data());
    log->palVersion = 0x300;
    log->palNumEntries = 40;
    for (int i = 0; i < 40; ++i) log->palPalEntry[i] = PALETTEENTRY{BYTE(i * 6), BYTE(255 - i), BYTE(i), 0};
    palette = CreatePalette(log);
    SelectPalette(canvas, palette, FALSE);
    SelectPalette(screen, palette, FALSE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    size_t objects = platform::gdi::LiveObjects(), dcs = platform::gdi::LiveDCs();

    // As a packed DIB of exactly these bytes.
    platform::gdi::DibLayout packed;
    if (platform::gdi::ReadPackedDib(data, size, &packed)) {
        if (size_t(packed.width) * size_t(packed.height) <= kMaxBits) {
            uint32_t colors[256];
            platform::gdi::RgbColorTable(packed, colors);
            std::vector<uint32_t> out(size_t(packed.width) * size_t(packed.height));
            platform::gdi::DecodeDib(packed, colors, out.data(), size_t(packed.width));
        }
    }

    // As a BITMAPINFO and bits apart. The header promises a colour table
    // and rows; the caller of StretchDIBits must have them, so they are
    // given in full (the input's bytes, then zeros).
    if (size < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    memcpy(&h, data, sizeof h);
    std::vector<uint8_t> info(2048 + 1024 * 4, 0);
    size_t headerBytes = std::min(size, info.size());
    memcpy(info.data(), data, headerBytes);
    platform::gdi::DibLayout layout;
    if (!platform::gdi::ReadDibHeader(reinterpret_cast<const BITMAPINFO *>(info.data()), &layout)) return 0;
    size_t tableEnd = size_t(h.biSize) + size_t(layout.colorCount) * 4;
    size_t bitsBytes = layout.rowBytes * size_t(layout.height);
    if (bitsBytes > kMaxBits || size_t(layout.width) * size_t(layout.height) > kMaxBits) return 0;
    std::vector<uint8_t> bits(bitsBytes ? bitsBytes : 1, 0);
    if (size > tableEnd) memcpy(bits.data(), data + tableEnd, std::min(size - tableEnd, bitsBytes));

    const auto *bi = reinterpret_cast<const BITMAPINFO *>(info.data());
    int16_t x = At(data, size, 0), y = At(data, size, 1), w = int16_t(At(data, size, 2) + 41);
    int16_t hgt = int16_t(At(data, size, 3) + 41), sx = At(data, size, 4), sy = At(data, size, 5);
    int16_t sw = int16_t(At(data, size, 6) + 41), sh = int16_t(At(data, size, 7) + 41);
    for (UINT usage : {UINT(DIB_RGB_COLORS), UINT(DIB_PAL_COLORS)}) {
        for (HDC dc : {canvas, screen}) {
            StretchDIBits(dc, x, y, sw, sh, sx, sy, sw, sh, bits.data(), bi, usage, SRCCOPY);   // unscaled
            StretchDIBits(dc, x, y, w, hgt, sx, sy, sw, sh, bits.data(), bi, usage, SRCAND);   // scaled
            StretchDIBits(dc, 0, 0, kW, kH, 0, 0, int16_t(layout.width), int16_t(layout.height), bits.data(), bi,
                          usage, SRCPAINT);
        }
    }
    (void)GetPixel(canvas, kW / 2, kH / 2);  // brings deferred drawing out
    BitBlt(screen, 0, 0, kW, kH, canvas, 0, 0, SRCCOPY);
    platform::gdi::TakeScreenDamage();

    if (platform::gdi::LiveObjects() != objects || platform::gdi::LiveDCs() != dcs) Fail("GDI objects left behind");
    return 0;
}
