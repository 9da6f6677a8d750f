// UTF-8 to Windows-1252.
#include "tools/inspect/cp1252.h"

#include <cstdint>
#include <cstdio>

namespace inspect {
namespace {

// What 0x80..0x9F stand for; 0 marks the five positions without a character.
// Every other byte is the Unicode character of the same number.
const uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,   // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,        // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,   // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,   // 98..9F
};

// The byte of a code point, or -1 when the code page lacks it.
int ByteOf(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == cp) return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at s[*i]; false for a malformed one (stray or
// missing continuation bytes, overlong forms, surrogates, beyond U+10FFFF).
bool Decode(const std::string &s, size_t *i, uint32_t *cp) {
    auto byte = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t b0 = byte(*i);
    int extra;
    uint32_t min;
    if (b0 < 0x80) { *cp = b0; ++*i; return true; }
    if ((b0 & 0xE0) == 0xC0) { extra = 1; min = 0x80; *cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; min = 0x800; *cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; min = 0x10000; *cp = b0 & 0x07; }
    else return false;
    if (*i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        uint8_t b = byte(*i + k);
        if ((b & 0xC0) != 0x80) return false;
        *cp = (*cp << 6) | (b & 0x3F);
    }
    if (*cp < min || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return false;
    *i += size_t(extra) + 1;
    return true;
}

}  // namespace

bool Utf8ToCp1252(const std::string &utf8, std::string *ansi, std::string *error) {
    ansi->clear();
    for (size_t i = 0; i < utf8.size();) {
        size_t at = i;
        uint32_t cp;
        if (!Decode(utf8, &i, &cp)) {
            *error = "invalid UTF-8 at byte " + std::to_string(at + 1);
            return false;
        }
        int b = ByteOf(cp);
        if (b < 0) {
            char name[16];
            snprintf(name, sizeof name, "U+%04X", unsigned(cp));
            *error = std::string("character ") + name + " is not in Windows-1252";
            return false;
        }
        ansi->push_back(char(b));
    }
    return true;
}

}  // namespace inspect
