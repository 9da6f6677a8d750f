// Font faces at one pixel size, bitmap strikes or scalable faces found
// with fontconfig, rendered by FreeType in one bit a pixel, and the glyphs
// of the 256 Windows-1252 codes rendered from them.
// Nothing here runs before the first call that needs text: the library and
// the faces open then, and a glyph is rendered the first time it is drawn
// or measured, then kept for the life of the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gdi {

struct Glyph {
    int left = 0;     // from the pen position to the first column of the coverage
    int top = 0;      // from the baseline up to its first row
    int width = 0, rows = 0;
    int advance = 0;  // whole pixels, so that measuring and drawing agree
    std::vector<uint8_t> coverage;  // rows x width, 0 (none) to 255 (full)
};

// Which typeface: a font's face name and attributes come down to one of
// these families of the installed fonts.
enum class Family { Sans, Serif, Mono };

struct FaceRequest {
    Family family = Family::Sans;
    bool bold = false;
    bool italic = false;
    // Exactly one is positive: the em in pixels (a LOGFONT height below 0),
    // or the cell height, ascent plus descent (a height above 0).
    int emPixels = 0;
    int cellPixels = 0;
};

class FaceSize {
public:
    virtual ~FaceSize() = default;
    virtual const Glyph &GlyphOf(uint8_t code) = 0;
    int Advance(uint8_t code) { return GlyphOf(code).advance; }

    int em = 0;  // pixels
    int ascent = 0, descent = 0;
    int aveWidth = 0, maxWidth = 0;
    bool bold = false, italic = false, fixed = false;
    int Height() const { return ascent + descent; }
};

// The face and size that a request comes to, opened on the first request
// and shared by every font that asks for the same; null when no font file
// could be found or opened.
FaceSize *FaceFor(const FaceRequest &request);

}  // namespace platform::gdi
