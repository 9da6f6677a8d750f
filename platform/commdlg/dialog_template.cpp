/*
 * Serialises a dialog description into one packed byte stream. The constructor writes the dialog's
 * own fields to one buffer, and each added control goes to a second buffer and raises a count.
 * Build joins the two and fills in the count, which is not known until then. It works on a copy,
 * so controls can still be added afterwards and the template built again.
 */
#include "platform/commdlg/dialog_template.h"

#include <cstring>

#include "platform/kernel/kernel.h"

namespace platform::commdlg {
namespace {

// Values go out in the host's byte order and without padding, so fields may land on odd offsets.
void Put(std::vector<BYTE> &v, const void *p, size_t n) {
    const BYTE *b = static_cast<const BYTE *>(p);
    v.insert(v.end(), b, b + n);
}
void PutWord(std::vector<BYTE> &v, WORD w) { Put(v, &w, 2); }
void PutDword(std::vector<BYTE> &v, DWORD d) { Put(v, &d, 4); }
// A null string is written like an empty one, as a lone terminator, so the fields after it keep
// their place.
void PutString(std::vector<BYTE> &v, const char *s) { Put(v, s ? s : "", std::strlen(s ? s : "") + 1); }

}  // namespace

DialogTemplate::DialogTemplate(DWORD style, int16_t x, int16_t y, int16_t cx, int16_t cy, const char *caption,
                               int16_t pointSize, const char *face) {
    // The bit announces the point size and face name after the caption. They are written every
    // time, so it is set whatever style was passed.
    PutDword(head_, style | 0x40L /* DS_SETFONT */);
    head_.push_back(0);  // the count, filled in by Build
    PutWord(head_, WORD(x));
    PutWord(head_, WORD(y));
    PutWord(head_, WORD(cx));
    PutWord(head_, WORD(cy));
    head_.push_back(0);  // no menu
    head_.push_back(0);  // the dialog class
    PutString(head_, caption);
    PutWord(head_, WORD(pointSize));
    PutString(head_, face);
}

void DialogTemplate::Header(int16_t x, int16_t y, int16_t cx, int16_t cy, WORD id, DWORD style) {
    PutWord(items_, WORD(x));
    PutWord(items_, WORD(y));
    PutWord(items_, WORD(cx));
    PutWord(items_, WORD(cy));
    PutWord(items_, id);
    PutDword(items_, style | WS_CHILD | WS_VISIBLE);
    count_++;
}

void DialogTemplate::Add(BYTE cls, const char *text, WORD id, DWORD style, int16_t x, int16_t y, int16_t cx,
                         int16_t cy) {
    Header(x, y, cx, cy, id, style);
    items_.push_back(cls);
    PutString(items_, text);
    items_.push_back(0);  // no creation data
}

void DialogTemplate::Add(const char *className, const char *text, WORD id, DWORD style, int16_t x, int16_t y,
                         int16_t cx, int16_t cy) {
    Header(x, y, cx, cy, id, style);
    PutString(items_, className);
    PutString(items_, text);
    items_.push_back(0);
}

HGLOBAL DialogTemplate::Build() const {
    std::vector<BYTE> all = head_;
    // Offset 4 is the count byte, right behind the four bytes of style.
    all[4] = BYTE(count_);
    all.insert(all.end(), items_.begin(), items_.end());
    HGLOBAL h = GlobalAlloc(GHND, DWORD(all.size()));
    if (!h) return 0;
    void *p = GlobalLock(h);
    if (!p) {
        // Without a pointer to fill it through, the block is released here, as the caller only
        // sees 0.
        GlobalFree(h);
        return 0;
    }
    std::memcpy(p, all.data(), all.size());
    GlobalUnlock(h);
    // The block is handed over unlocked, and freeing it is up to the caller.
    return h;
}

}  // namespace platform::commdlg
