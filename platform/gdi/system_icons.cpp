// The system's icons, drawn here in the manner of Windows 3.1: a red stop
// sign for IDI_HAND, black-outlined discs with a letter for the question,
// the exclamation and the information (asterisk) icons, and a small
// window for IDI_APPLICATION. Made once, at the first use of each.
#include <cmath>
#include <cstring>

#include "platform/gdi/face.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {
namespace {

constexpr int kSize = 32;
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kNavy = 0x000080,
                   kYellow = 0xFFFF00, kGreen = 0x008000, kGrey = 0x808080;

// Paints an icon as a picture on a transparent ground.
class Painter {
public:
    Painter() {
        icon_.width = icon_.height = kSize;
        icon_.mask.assign(kSize * kSize, kWhite);
        icon_.image.assign(kSize * kSize, 0);
    }

    void Put(int x, int y, uint32_t c) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        icon_.mask[size_t(y * kSize + x)] = 0;
        icon_.image[size_t(y * kSize + x)] = c;
    }
    uint32_t At(int x, int y) const { return icon_.image[size_t(y * kSize + x)]; }

    template <typename Inside>
    void Shape(Inside inside, uint32_t c) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (inside(x, y)) Put(x, y, c);
    }
    void Disc(double cx, double cy, double r, uint32_t c) {
        Shape([&](int x, int y) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r; }, c);
    }
    void Box(int l, int t, int r, int b, uint32_t c) {
        Shape([&](int x, int y) { return x >= l && x < r && y >= t && y < b; }, c);
    }

    // Text in the bold sans serif, centred on (cx, baseline), each pixel
    // blended with what the icon has there.
    void Text(const char *s, int em, int cx, int baseline, uint32_t c) {
        FaceRequest req;
        req.bold = true;
        req.emPixels = em;
        FaceSize *face = FaceFor(req);
        if (!face) return;
        int width = 0;
        for (const char *p = s; *p; ++p) width += face->Advance(uint8_t(*p));
        int pen = cx - width / 2;
        for (const char *p = s; *p; ++p) {
            const Glyph &g = face->GlyphOf(uint8_t(*p));
            for (int y = 0; y < g.rows; ++y)
                for (int x = 0; x < g.width; ++x) {
                    unsigned a = g.coverage[size_t(y * g.width + x)];
                    int px = pen + g.left + x, py = baseline - g.top + y;
                    if (a == 0 || px < 0 || py < 0 || px >= kSize || py >= kSize) continue;
                    Put(px, py, Mix(At(px, py), c, a));
                }
            pen += g.advance;
        }
    }

    IconImage Take() { return std::move(icon_); }

private:
    static uint32_t Mix(uint32_t under, uint32_t over, unsigned a) {
        auto ch = [&](int s) { return ((((over >> s) & 0xFF) * a + ((under >> s) & 0xFF) * (255 - a) + 127) / 255) << s; };
        return ch(16) | ch(8) | ch(0);
    }
    IconImage icon_;
};

IconImage Hand() {
    Painter p;
    // An octagon: a square with its corners cut.
    auto octagon = [](double half, double cut) {
        return [=](int x, int y) {
            double dx = std::fabs(x + 0.5 - 16), dy = std::fabs(y + 0.5 - 16);
            return dx <= half && dy <= half && dx + dy <= cut;
        };
    };
    p.Shape(octagon(15, 21.5), kBlack);
    p.Shape(octagon(14, 20.1), kWhite);
    p.Shape(octagon(13, 18.7), kRed);
    p.Text("STOP", 9, 16, 20, kWhite);
    return p.Take();
}

IconImage LetterDisc(const char *letter, uint32_t fill, uint32_t ink) {
    Painter p;
    p.Disc(17, 17, 14.5, kGrey);  // shadow
    p.Disc(15.5, 15.5, 14.5, kBlack);
    p.Disc(15.5, 15.5, 13.2, fill);
    p.Text(letter, 22, 16, 24, ink);
    return p.Take();
}

IconImage Application() {
    Painter p;
    p.Box(2, 4, 30, 28, kBlack);
    p.Box(3, 5, 29, 27, kWhite);
    p.Box(3, 5, 29, 9, kNavy);
    p.Box(3, 9, 29, 10, kBlack);
    p.Box(4, 6, 7, 8, kWhite);  // the system menu box
    return p.Take();
}

}  // namespace

const IconImage *SystemIconImage(WORD id) {
    constexpr WORD kFirst = 32512;  // IDI_APPLICATION
    if (id < kFirst || id > kFirst + 4) return nullptr;
    static IconImage icons[5];
    static bool made[5] = {};
    int i = id - kFirst;
    if (!made[i]) {
        switch (i) {
        case 0: icons[i] = Application(); break;
        case 1: icons[i] = Hand(); break;
        case 2: icons[i] = LetterDisc("?", kGreen, kWhite); break;
        case 3: icons[i] = LetterDisc("!", kYellow, kBlack); break;
        case 4: icons[i] = LetterDisc("i", kBlue, kWhite); break;
        }
        made[i] = true;
    }
    return &icons[i];
}

}  // namespace platform::gdi
