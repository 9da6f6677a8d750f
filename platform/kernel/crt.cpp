// The C runtime of the 16-bit program: its random generator, its strtol and
// a 32-bit time, kept apart from the host's C library.
#include <ctime>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testing.h"

namespace {

bool fixedTime = false;
int32_t fixedSeconds = 0;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value of c as a digit of base, or -1.
int DigitValue(char c, int base) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z') v = c - 'A' + 10;
    else return -1;
    return v < base ? v : -1;
}

bool IsHexPrefix(const char *p) {
    return p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

}  // namespace

namespace crt {

uint32_t randState = 1;

void srand(UINT seed) { randState = seed; }

// Base 0 picks the base from the text: "0x" hexadecimal, a leading "0" octal,
// decimal otherwise. A magnitude beyond 31 bits becomes 0x7FFFFFFF before the
// sign is applied, so the most negative result is -0x7FFFFFFF.
//
// "0x" not followed by a hexadecimal digit reads as the number 0 that its "0"
// already is, and *end points just after that "0".
LONG strtol(LPCSTR text, LPSTR *end, int16_t base) {
    if (end) *end = const_cast<LPSTR>(text);
    if (!text || base < 0 || base == 1 || base > 36) return 0;
    const char *p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (base == 0 || base == 16) {
        if (IsHexPrefix(p)) {
            if (DigitValue(p[2], 16) < 0) {
                if (end) *end = const_cast<LPSTR>(p + 1);
                return 0;
            }
            p += 2;
            base = 16;
        } else if (base == 0) {
            base = *p == '0' ? 8 : 10;
        }
    }
    const char *digits = p;
    uint32_t magnitude = 0;
    bool clamped = false;
    for (int d; (d = DigitValue(*p, base)) >= 0; ++p) {
        if (clamped) continue;
        uint64_t next = static_cast<uint64_t>(magnitude) * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (next >= 0x80000000u) clamped = true;
        else magnitude = static_cast<uint32_t>(next);
    }
    if (p == digits) return 0;
    if (end) *end = const_cast<LPSTR>(p);
    int32_t value = clamped ? 0x7FFFFFFF : static_cast<int32_t>(magnitude);
    return negative ? -value : value;
}

time_t time(time_t *out) {
    time_t now = fixedTime ? fixedSeconds : static_cast<time_t>(::time(nullptr));
    if (out) *out = now;
    return now;
}

}  // namespace crt

namespace platform::testing {
void SetTime(int32_t seconds) {
    fixedTime = true;
    fixedSeconds = seconds;
}
void ClearTime() { fixedTime = false; }
}  // namespace platform::testing
