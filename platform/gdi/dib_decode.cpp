// Reading device-independent bitmaps.
#include "platform/gdi/dib_decode.h"

#include <cstring>

#include "platform/gdi/objects.h"

namespace platform::gdi {
namespace {

// Turns a DIB header into a DibLayout and its stored rows into 32-bit pixels. Both header readers
// share one set of checks, and the layout they fill drives the colour-table builders and the row
// decoder, which check nothing again. So a layout must pass a reader, and have its bits set,
// before it is decoded.
constexpr DWORD kMaxHeaderSize = 1024;  // later header forms are 108 and 124 bytes

bool ReadHeader(const BITMAPINFOHEADER &h, DibLayout *out) {
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > kMaxHeaderSize) return false;
    if (h.biPlanes != 1 || h.biCompression != BI_RGB) return false;
    // A negative height, which marks a top-down DIB, is refused here, so the decoder can assume
    // bottom-up rows.
    if (h.biWidth < 1 || h.biWidth > 32767 || h.biHeight < 1 || h.biHeight > 32767) return false;
    int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
    DibLayout d;
    d.width = int(h.biWidth);
    d.height = int(h.biHeight);
    d.bitCount = bits;
    if (bits <= 8) {
        DWORD most = DWORD(1) << bits;
        // Zero or an oversized count means a full table: at 4 bits, 0 and 20 both give 16, while
        // 10 stays 10.
        d.colorCount = int(h.biClrUsed && h.biClrUsed < most ? h.biClrUsed : most);
    }
    // Rounds the bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 16 bytes.
    d.rowBytes = (size_t(d.width) * size_t(bits) + 31) / 32 * 4;
    *out = d;
    return true;
}

inline uint32_t PixelOf(BYTE r, BYTE g, BYTE b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }

}  // namespace

bool ReadDibHeader(const BITMAPINFO *info, DibLayout *out) {
    if (!info) return false;
    BITMAPINFOHEADER h;
    // Copied out because info may not be aligned for the struct.
    std::memcpy(&h, info, sizeof h);
    if (!ReadHeader(h, out)) return false;
    // Stepping by biSize, not the struct's size, skips the extra fields of longer headers. bits
    // stays null for the caller to set.
    out->colorTable = reinterpret_cast<const uint8_t *>(info) + h.biSize;
    return true;
}

bool ReadPackedDib(const uint8_t *bytes, size_t size, DibLayout *out) {
    if (!bytes || size < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    DibLayout d;
    if (!ReadHeader(h, &d)) return false;
    size_t rowsAt = size_t(h.biSize) + size_t(d.colorCount) * sizeof(RGBQUAD);
    // The first test keeps size - rowsAt from wrapping below zero.
    if (rowsAt > size || d.rowBytes * size_t(d.height) > size - rowsAt) return false;
    d.colorTable = bytes + h.biSize;
    d.bits = bytes + rowsAt;
    *out = d;
    return true;
}

void RgbColorTable(const DibLayout &dib, uint32_t colors[256]) {
    std::memset(colors, 0, 256 * sizeof *colors);
    for (int i = 0; i < dib.colorCount; ++i) {
        RGBQUAD q;
        std::memcpy(&q, dib.colorTable + 4 * i, sizeof q);
        colors[i] = PixelOf(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
}

void PalColorTable(const DibLayout &dib, const Palette &palette, uint32_t colors[256]) {
    std::memset(colors, 0, 256 * sizeof *colors);
    size_t n = palette.entries.size();
    for (int i = 0; i < dib.colorCount; ++i) {
        WORD index;
        std::memcpy(&index, dib.colorTable + 2 * i, sizeof index);
        if (index < n) {
            const PALETTEENTRY &e = palette.entries[index];
            colors[i] = PixelOf(e.peRed, e.peGreen, e.peBlue);
        }
    }
}

void DecodeDibRows(const DibLayout &dib, const uint32_t colors[256], int top, int bottom,
                   uint32_t *out, size_t outStride) {
    int w = dib.width;
    for (int y = top; y < bottom; ++y, out += outStride) {
        // In a DIB 10 rows high, seen row 0 is stored row 9.
        const uint8_t *row = dib.bits + size_t(dib.height - 1 - y) * dib.rowBytes;
        switch (dib.bitCount) {
        case 8:
            for (int x = 0; x < w; ++x) out[x] = colors[row[x]];
            break;
        case 4:
            // The high nibble is the left pixel of each pair.
            for (int x = 0; x < w; ++x) out[x] = colors[(row[x / 2] >> (x & 1 ? 0 : 4)) & 0x0F];
            break;
        case 1:
            // The leftmost pixel is the top bit: x = 10 reads bit 5 of byte 1.
            for (int x = 0; x < w; ++x) out[x] = colors[(row[x / 8] >> (7 - (x & 7))) & 1];
            break;
        case 24:
            // Stored as blue, green, red; colors is not consulted.
            for (int x = 0; x < w; ++x) out[x] = PixelOf(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
        }
    }
}

}  // namespace platform::gdi
