// Logical fonts: CreateFont, the stock fonts, and the face each comes to.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/gdi/face.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/kernel.h"

namespace platform::gdi {
namespace {

// The em of a font that names no height: the 8-point dialog font.
constexpr int kDefaultEm = 11;
// The system font of a 640 x 480 display is bold with a 16-pixel cell.
constexpr int kSystemCell = 16;

// Face names compare as Windows compares them, without regard to case.
bool SameName(const char *a, const char *b) { return lstrcmpi(a, b) == 0; }

bool NameIsOneOf(const char *name, std::initializer_list<const char *> names) {
    for (const char *n : names)
        if (SameName(name, n)) return true;
    return false;
}

// The faces of Windows 3.1 come to the installed family nearest in kind:
// "Helv", "MS Sans Serif", "Arial" and any other name to the sans serif.
FaceRequest RequestFor(const LOGFONT &lf) {
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
    FaceRequest r;
    bool system = SameName(name, "System");
    if (NameIsOneOf(name, {"Courier", "Courier New", "Fixedsys", "Terminal"}) ||
        (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || (!name[0] && (lf.lfPitchAndFamily & 0xF0) == FF_MODERN))
        r.family = Family::Mono;
    else if (NameIsOneOf(name, {"Tms Rmn", "Times New Roman", "Roman"}) ||
             (!name[0] && (lf.lfPitchAndFamily & 0xF0) == FF_ROMAN))
        r.family = Family::Serif;
    r.bold = system || lf.lfWeight >= FW_SEMIBOLD;
    r.italic = lf.lfItalic != 0;
    if (lf.lfHeight < 0)
        r.emPixels = -lf.lfHeight;
    else if (lf.lfHeight > 0)
        r.cellPixels = lf.lfHeight;
    else if (system)
        r.cellPixels = kSystemCell;
    else
        r.emPixels = kDefaultEm;
    return r;
}

void SetName(LOGFONT &lf, const char *name) {
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
}

}  // namespace

LOGFONT StockLogFont(int16_t index) {
    LOGFONT lf{};
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    if (index == SYSTEM_FONT) {
        lf.lfHeight = kSystemCell;
        lf.lfWeight = FW_BOLD;
        SetName(lf, "System");
    } else {
        lf.lfHeight = int16_t(-kDefaultEm);
        lf.lfWeight = FW_NORMAL;
        SetName(lf, "MS Sans Serif");
    }
    return lf;
}

FaceSize *FaceOf(Font &font) {
    if (!font.face) {
        font.face = FaceFor(RequestFor(font.lf));
        static bool told = false;
        if (!font.face && !told) {
            told = true;
            std::fprintf(stderr, "solvane: no font file found for text (fontconfig, DejaVu)\n");
        }
    }
    return font.face;
}

int16_t PointsToHeight(int16_t points) {
    // -MulDiv(points, 96, 72), rounded half away from zero.
    int v = (int(points) * 96 * 2 + (points >= 0 ? 72 : -72)) / (72 * 2);
    return int16_t(-v);
}

}  // namespace platform::gdi

using namespace platform::gdi;

HFONT CreateFontIndirect(const LOGFONT *lf) {
    if (!lf) return 0;
    auto f = std::make_unique<Font>();
    f->lf = *lf;
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return AddObject(std::move(f));
}

HFONT CreateFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation, int16_t weight,
                 BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    SetName(lf, face ? face : "");
    return CreateFontIndirect(&lf);
}
