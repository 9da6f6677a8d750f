// Reading the binary dialog templates of Windows 3.x:
//
//   DWORD style; BYTE count; int x, y, cx, cy;
//   menu, class, caption (strings; a menu may be 0xFF and an ordinal);
//   with DS_SETFONT: WORD points; face name;
//   then per control: int x, y, cx, cy; WORD id; DWORD style;
//   class (a byte 0x80.. for the system's classes, else a string);
//   text (a string, or 0xFF and an ordinal); BYTE size of creation data; data.
//
// A template comes from a resource or from a program's memory, so every
// read is checked against the end of the bytes.
#include "platform/user/dialog_internal.h"

namespace platform::user {
namespace {

class Reader {
public:
    Reader(const BYTE *b, size_t n) : at(b), end(b + n) {}

    bool Byte(BYTE &v) {
        if (at >= end) return false;
        v = *at++;
        return true;
    }
    bool Word(WORD &v) {
        BYTE lo, hi;
        if (!Byte(lo) || !Byte(hi)) return false;
        v = WORD(lo | hi << 8);
        return true;
    }
    bool Int(int16_t &v) {
        WORD w;
        if (!Word(w)) return false;
        v = int16_t(w);
        return true;
    }
    bool Dword(DWORD &v) {
        WORD lo, hi;
        if (!Word(lo) || !Word(hi)) return false;
        v = DWORD(lo) | DWORD(hi) << 16;
        return true;
    }
    bool String(std::string &s) {
        s.clear();
        for (;;) {
            BYTE c;
            if (!Byte(c)) return false;
            if (!c) return true;
            s += char(c);
        }
    }
    // A string, or 0xFF and an ordinal.
    bool NameOrOrdinal(std::string &s, bool &isOrdinal, WORD &ordinal) {
        isOrdinal = false;
        if (at < end && *at == 0xFF) {
            ++at;
            isOrdinal = true;
            s.clear();
            return Word(ordinal);
        }
        return String(s);
    }
    bool Bytes(size_t n, std::vector<BYTE> &out) {
        if (size_t(end - at) < n) return false;
        out.assign(at, at + n);
        at += n;
        return true;
    }

private:
    const BYTE *at, *end;
};

const char *SystemClass(BYTE ordinal) {
    static const char *kNames[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    return ordinal >= 0x80 && ordinal < 0x80 + 6 ? kNames[ordinal - 0x80] : nullptr;
}

bool ReadItem(Reader &r, DialogItem &it) {
    if (!r.Int(it.x) || !r.Int(it.y) || !r.Int(it.cx) || !r.Int(it.cy) || !r.Word(it.id) || !r.Dword(it.style))
        return false;
    BYTE first;
    if (!r.Byte(first)) return false;
    if (first & 0x80) {
        const char *name = SystemClass(first);
        if (!name) return false;
        it.className = name;
    } else if (first) {
        std::string rest;
        if (!r.String(rest)) return false;
        it.className = std::string(1, char(first)) + rest;
    } else {
        return false;  // a control without a class
    }
    if (!r.NameOrOrdinal(it.text, it.textIsOrdinal, it.textOrdinal)) return false;
    BYTE extra;
    return r.Byte(extra) && r.Bytes(extra, it.data);
}

}  // namespace

bool ReadDialogTemplate(const BYTE *bytes, size_t size, DialogTemplate &t) {
    if (!bytes) return false;
    Reader r(bytes, size);
    BYTE count;
    bool menuIsOrdinal;
    WORD menuOrdinal;
    if (!r.Dword(t.style) || !r.Byte(count) || !r.Int(t.x) || !r.Int(t.y) || !r.Int(t.cx) || !r.Int(t.cy) ||
        !r.NameOrOrdinal(t.menu, menuIsOrdinal, menuOrdinal) || !r.String(t.className) || !r.String(t.caption))
        return false;
    if (menuIsOrdinal) t.menu = "#" + std::to_string(menuOrdinal);
    if (t.style & DS_SETFONT)
        if (!r.Word(t.pointSize) || !r.String(t.face)) return false;
    t.items.resize(count);
    for (DialogItem &it : t.items)
        if (!ReadItem(r, it)) return false;
    return true;
}

}  // namespace platform::user
