// Faces through fontconfig and FreeType, and the glyph cache.
#include "platform/gdi/face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/kernel/cp1252.h"

namespace platform::gdi {
namespace {

// The condensed cuts: the dialogs are laid out for a font about 6 pixels
// wide on average at a 13-pixel cell, which the regular width exceeds.
const char *FamilyName(Family f) {
    switch (f) {
    case Family::Sans: return "DejaVu Sans Condensed";
    case Family::Serif: return "DejaVu Serif Condensed";
    case Family::Mono: return "DejaVu Sans Mono";
    }
    return "DejaVu Sans Condensed";
}

// Hinted for one bit a pixel and rendered so: every pixel of a glyph is
// ink or paper, as on a display of 1992, with no grey fringe to run
// neighbouring glyphs together. The TrueType hints of these faces put
// stems and bowls on whole pixels at these sizes.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO;
constexpr FT_Render_Mode kRenderMode = FT_RENDER_MODE_MONO;

FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            std::fprintf(stderr, "solvane: FreeType did not start: no text\n");
            l = nullptr;
        }
        return l;
    }();
    return lib;
}

struct FileRef {
    std::string path;
    int index = 0;
    bool operator<(const FileRef &o) const { return std::tie(path, index) < std::tie(o.path, o.index); }
};

// The font file fontconfig chooses for a family and style; empty when none.
FileRef FindFile(Family family, bool bold, bool italic) {
    FileRef ref;
    if (!FcInit()) return ref;
    // fontconfig keeps its configuration until FcFini; handing it back when
    // the program ends leaves nothing for a leak checker to report.
    static const bool finiAtExit = std::atexit(FcFini) == 0;
    (void)finiAtExit;
    FcPattern *p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(FamilyName(family)));
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
    FcPatternAddBool(p, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern *m = FcFontMatch(nullptr, p, &result);
    FcChar8 *file = nullptr;
    int index = 0;
    if (m && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
        ref.path = reinterpret_cast<const char *>(file);
        if (FcPatternGetInteger(m, FC_INDEX, 0, &index) == FcResultMatch) ref.index = index;
    }
    if (m) FcPatternDestroy(m);
    FcPatternDestroy(p);
    return ref;
}

class FtFaceSize : public FaceSize {
public:
    explicit FtFaceSize(FT_Face face) : face_(face) {}
    ~FtFaceSize() override {
        if (face_) FT_Done_Face(face_);
    }

    // Once all glyphs but one are here (a text of every code but NUL, as
    // the dialogs' start-up measures), that one is rendered too, and the
    // face, which has nothing more to give, is closed: what FreeType kept
    // for it is freed.
    const Glyph &GlyphOf(uint8_t code) override {
        if (!loaded_[code]) {
            Render(code, &glyphs_[code]);
            loaded_[code] = true;
            if (++loadedCount_ == 255) {
                for (int c = 0; c < 256; ++c)
                    if (!loaded_[c]) Render(uint8_t(c), &glyphs_[c]), loaded_[c] = true;
                FT_Done_Face(face_);
                face_ = nullptr;
            }
        }
        return glyphs_[code];
    }

private:
    // Codes without a character (controls and the holes of the code page)
    // draw the face's missing-glyph box, as a Windows font draws its
    // default character.
    void Render(uint8_t code, Glyph *g) {
        char32_t u = UnicodeOf1252(code);
        FT_UInt index = (u >= 0x20 && u != 0x7F) ? FT_Get_Char_Index(face_, FT_ULong(u)) : 0;
        if (FT_Load_Glyph(face_, index, kLoadFlags) != 0) return;
        FT_GlyphSlot slot = face_->glyph;
        g->advance = int((slot->advance.x + 32) >> 6);
        if (code == ' ' || FT_Render_Glyph(slot, kRenderMode) != 0) return;
        const FT_Bitmap &bm = slot->bitmap;
        g->left = slot->bitmap_left;
        g->top = slot->bitmap_top;
        g->width = int(bm.width);
        g->rows = int(bm.rows);
        g->coverage.resize(size_t(g->width) * size_t(g->rows));
        for (int y = 0; y < g->rows; ++y) {
            const uint8_t *row = bm.buffer + ptrdiff_t(y) * bm.pitch;
            for (int x = 0; x < g->width; ++x) {
                uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
                g->coverage[size_t(y) * size_t(g->width) + size_t(x)] = v;
            }
        }
    }

    FT_Face face_;
    Glyph glyphs_[256];
    bool loaded_[256] = {};
    int loadedCount_ = 0;
};

// The widths, from the advances of the face's glyphs.
void SetWidths(FtFaceSize &f) {
    int letters = 0, sum = 0, widest = 0;
    for (int c = 0x20; c <= 0xFF; ++c) {
        int a = f.Advance(uint8_t(c));
        widest = std::max(widest, a);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            sum += a;
            ++letters;
        }
    }
    f.aveWidth = (sum + letters / 2) / letters;
    f.maxWidth = widest;
}

// Ascent and descent from the face's design, rounded once for the whole
// cell, so that a 11-pixel em gives the 13-pixel cell of a dialog font.
void SetMetrics(FtFaceSize &f, FT_Face face, int em) {
    double units = face->units_per_EM;
    f.em = em;
    f.ascent = int(std::lround(face->ascender * em / units));
    f.descent = int(std::lround(-face->descender * em / units));
    SetWidths(f);
}

// The sans serif is drawn from the bitmap strikes of Helvetica made for
// 100 dots per inch (Debian's xfonts-100dpi), the nearest to the 96 of the
// displays the dialogs were laid out for: glyphs drawn pixel by pixel, as
// the raster faces of Windows 3.1 were. Their 8-point strike has the
// 11-pixel em and the 6-pixel average width of the 8-point dialog font.
// Sizes that no strike has, and the other families, come from the
// scalable faces.
constexpr const char *kStrikeFolder = "/usr/share/fonts/X11/100dpi/";
constexpr int kStrikePoints[] = {8, 10, 12, 14, 18, 24};
// A strike serves a request this many pixels away from its size.
constexpr int kStrikeSlack = 1;

struct Strike {
    std::string path;
    int em = 0, cell = 0;
};

// The strikes of one style, looked at once: their files are opened to
// read the size and closed again.
const std::vector<Strike> &StrikesOf(bool bold, bool italic) {
    static std::map<std::pair<bool, bool>, std::vector<Strike>> styles;
    auto key = std::make_pair(bold, italic);
    auto found = styles.find(key);
    if (found != styles.end()) return found->second;
    std::vector<Strike> &list = styles[key];
    const char *style = bold ? (italic ? "BO" : "B") : (italic ? "O" : "R");
    for (int points : kStrikePoints) {
        char name[64];
        std::snprintf(name, sizeof name, "%shelv%s%02d.pcf.gz", kStrikeFolder, style, points);
        FT_Face face = nullptr;
        if (FT_New_Face(Library(), name, 0, &face) != 0) continue;
        if (face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0)
            list.push_back(Strike{name, int(face->available_sizes[0].y_ppem >> 6), face->available_sizes[0].height});
        FT_Done_Face(face);
    }
    return list;
}

// The strike nearest to an em or a cell height, within the slack; null
// when there is none so near.
const Strike *StrikeFor(const FaceRequest &r) {
    const Strike *best = nullptr;
    int bestOff = kStrikeSlack + 1;
    for (const Strike &s : StrikesOf(r.bold, r.italic)) {
        int off = r.emPixels > 0 ? std::abs(s.em - r.emPixels) : std::abs(s.cell - r.cellPixels);
        if (off < bestOff) bestOff = off, best = &s;
    }
    return best;
}

// A strike's ascent and descent are as it draws them, but its cell keeps
// two rows of leading above the em, as the Windows raster faces do: the
// 8-point strike's 12 rows become the 13-pixel cell of a dialog font.
std::unique_ptr<FtFaceSize> OpenStrike(const Strike &s) {
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), s.path.c_str(), 0, &face) != 0) return nullptr;
    if (face->num_fixed_sizes <= 0 || FT_Select_Size(face, 0) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto f = std::make_unique<FtFaceSize>(face);
    f->em = s.em;
    f->descent = int(-face->size->metrics.descender >> 6);
    f->ascent = std::max(int(face->size->metrics.ascender >> 6), s.em + 2 - f->descent);
    SetWidths(*f);
    return f;
}

}  // namespace


namespace {
size_t openFaces = 0;
}

size_t OpenFaces() { return openFaces; }

FaceSize *FaceFor(const FaceRequest &request) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    // A strike is found by its file name: fontconfig is not asked for it.
    if (request.family == Family::Sans) {
        if (const Strike *strike = StrikeFor(request)) {
            static std::map<std::string, std::unique_ptr<FtFaceSize>> strikes;
            auto s = strikes.find(strike->path);
            if (s != strikes.end()) return s->second.get();
            if (auto made = OpenStrike(*strike)) {
                ++openFaces;
                made->bold = request.bold;
                made->italic = request.italic;
                return strikes.emplace(strike->path, std::move(made)).first->second.get();
            }
        }
    }

    static std::map<std::tuple<Family, bool, bool>, FileRef> files;
    auto style = std::make_tuple(request.family, request.bold, request.italic);
    auto f = files.find(style);
    if (f == files.end()) f = files.emplace(style, FindFile(request.family, request.bold, request.italic)).first;
    const FileRef &file = f->second;
    if (file.path.empty()) return nullptr;

    FT_Face face = nullptr;
    int em = request.emPixels;
    if (em <= 0) {
        // A cell height: the em whose ascent and descent come nearest.
        if (FT_New_Face(lib, file.path.c_str(), file.index, &face) != 0) return nullptr;
        double cell = double(face->ascender - face->descender) / face->units_per_EM;
        em = std::max(1, int(std::lround(request.cellPixels / cell)));
        FT_Done_Face(face);
        face = nullptr;
    }
    em = std::clamp(em, 1, 400);

    static std::map<std::pair<FileRef, int>, std::unique_ptr<FtFaceSize>> sizes;
    auto key = std::make_pair(file, em);
    auto s = sizes.find(key);
    if (s != sizes.end()) return s->second.get();
    if (FT_New_Face(lib, file.path.c_str(), file.index, &face) != 0) return nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    ++openFaces;
    auto made = std::make_unique<FtFaceSize>(face);
    made->bold = request.bold;
    made->italic = request.italic;
    made->fixed = request.family == Family::Mono;
    SetMetrics(*made, face, em);
    return sizes.emplace(key, std::move(made)).first->second.get();
}

}  // namespace platform::gdi
