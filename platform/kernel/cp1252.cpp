/*
 * Converts text between Windows-1252 and UTF-8 by way of Unicode characters, with one small table
 * for the codes where the two sets differ. Text coming in is decoded one sequence at a time and
 * each character is then looked up in reverse. The two converters to Windows-1252 share that path:
 * one skips what it cannot convert, the other stops and gives the reason.
 */
#include "platform/kernel/cp1252.h"

#include <cstdio>

namespace platform {
namespace {

// What 0x80..0x9F stand for; 0 marks the five positions without a
// character. Every other code is the Unicode character of the same number.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,   // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,        // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,   // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,   // 98..9F
};

// Needs no four-byte form, because its characters come from UnicodeOf1252, whose largest value is
// 0x2122.
void AppendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        // For example, 0x20AC becomes E2 82 AC.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t UnicodeOf1252(uint8_t code) { return code >= 0x80 && code < 0xA0 ? kHigh[code - 0x80] : code; }

int CodeOf1252(char32_t c) {
    // Characters 0x80 to 0x9F are left out here: they are not in the table either, so U+0081 gives
    // -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == c) return 0x80 + i;
    return -1;
}

// The caller must pass *at below s.size(), since the first byte is read unchecked.
bool DecodeUtf8(const std::string &s, size_t *at, char32_t *c) {
    size_t i = *at;
    uint8_t b0 = uint8_t(s[i]);
    ++*at;
    int extra;
    char32_t min;
    if (b0 < 0x80) { *c = b0; return true; }
    // min is the smallest value that needs this length; C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    if ((b0 & 0xE0) == 0xC0) { extra = 1; min = 0x80; *c = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; min = 0x800; *c = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; min = 0x10000; *c = b0 & 0x07; }
    else return false;
    if (i + size_t(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        uint8_t b = uint8_t(s[i + size_t(k)]);
        if ((b & 0xC0) != 0x80) return false;
        *c = (*c << 6) | (b & 0x3F);
    }
    if (*c < min || *c > 0x10FFFF || (*c >= 0xD800 && *c <= 0xDFFF)) return false;
    *at = i + size_t(extra) + 1;
    return true;
}

std::string Utf8To1252(const char *utf8) {
    std::string out;
    if (!utf8) return out;
    std::string s = utf8;
    // DecodeUtf8 advances i even when it fails, so the loop always ends.
    for (size_t i = 0; i < s.size();) {
        char32_t c;
        if (!DecodeUtf8(s, &i, &c)) continue;
        int code = CodeOf1252(c);
        if (code > 0) out += char(code);
    }
    return out;
}

std::string Cp1252ToUtf8(const char *text) {
    std::string out;
    if (!text) return out;
    for (const auto *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
        if (char32_t c = UnicodeOf1252(*p)) AppendUtf8(out, c);
    return out;
}

bool Utf8To1252Exactly(const std::string &utf8, std::string *ansi, std::string *why) {
    ansi->clear();
    for (size_t i = 0; i < utf8.size();) {
        size_t at = i;
        char32_t c;
        if (!DecodeUtf8(utf8, &i, &c)) {
            *why = "invalid UTF-8 at byte " + std::to_string(at + 1);
            return false;
        }
        int code = CodeOf1252(c);
        if (code < 0) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", unsigned(c));
            *why = std::string("character ") + name + " is not in Windows-1252";
            return false;
        }
        // A zero byte inside the text is kept, whereas Utf8To1252 ends at it.
        ansi->push_back(char(code));
    }
    return true;
}

}  // namespace platform
