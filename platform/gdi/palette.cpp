// Logical palettes. The display is true colour: a palette only says which
// colour a palette index of a DIB stands for, and realizing it maps nothing.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {

void SetRealizeResult(HPALETTE pal, UINT mapped) {
    if (Palette *p = Get<Palette>(pal)) p->realizeResult = mapped;
}

}  // namespace platform::gdi

using namespace platform::gdi;

HPALETTE CreatePalette(const LOGPALETTE *lp) {
    if (!lp || lp->palNumEntries == 0) return 0;
    auto p = std::make_unique<Palette>();
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return AddObject(std::move(p));
}

UINT GetPaletteEntries(HPALETTE pal, UINT first, UINT count, PALETTEENTRY *out) {
    const Palette *p = Get<Palette>(pal);
    if (!p) return 0;
    size_t n = p->entries.size();
    if (!out) return UINT(n);
    if (first >= n) return 0;
    size_t copied = std::min<size_t>(count, n - first);
    std::memcpy(out, p->entries.data() + first, copied * sizeof(PALETTEENTRY));
    return UINT(copied);
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL background) {
    Dc *d = GetDc(dc);
    if (!d || !Get<Palette>(pal)) return 0;
    HPALETTE previous = d->state.palette.handle;
    if (previous != pal) Reselect(dc, d->state.palette, pal);
    return previous;
}

UINT RealizePalette(HDC dc) {
    Dc *d = GetDc(dc);
    if (!d) return 0;
    const Object *o = Resolve(d->state.palette);
    return o ? static_cast<const Palette *>(o)->realizeResult : 0;
}
