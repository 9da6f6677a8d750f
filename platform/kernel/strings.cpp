// String services of the stand-in, on Windows-1252 text.
#include <array>
#include <cstdarg>
#include <cstring>

#include "platform/kernel/ansi_case.h"
#include "platform/kernel/kernel.h"

namespace platform {
namespace {

// The upper-case table of the Western European language driver. Lower-case
// letters without an upper-case partner in the code page (ß, µ) stay, and so
// does the division sign, which sits among the accented letters.
constexpr std::array<uint8_t, 256> MakeUpperTable() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
    for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 0x20);
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) t[c] = static_cast<uint8_t>(c - 0x20);
    t[0x9A] = 0x8A;  // s caron
    t[0x9C] = 0x8C;  // oe ligature
    t[0x9E] = 0x8E;  // z caron
    t[0xFF] = 0x9F;  // y diaeresis
    return t;
}

constexpr std::array<uint8_t, 256> kUpper = MakeUpperTable();

}  // namespace

uint8_t AnsiUpperChar(uint8_t c) { return kUpper[c]; }

bool AnsiSameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (kUpper[static_cast<uint8_t>(a[i])] != kUpper[static_cast<uint8_t>(b[i])]) return false;
    return true;
}

}  // namespace platform

using platform::AnsiUpperChar;

// A pointer whose high word is 0 carries a single character in its low byte;
// the upper-cased character comes back the same way.
LPSTR AnsiUpper(LPSTR s) {
    auto bits = reinterpret_cast<uintptr_t>(s);
    if ((bits >> 16) == 0) return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(AnsiUpperChar(static_cast<uint8_t>(bits))));
    for (char *p = s; *p; ++p) *p = static_cast<char>(AnsiUpperChar(static_cast<uint8_t>(*p)));
    return s;
}

// A null string counts as empty, as in the later Windows versions, rather
// than faulting.
int16_t lstrcmpi(LPCSTR a, LPCSTR b) {
    auto *pa = reinterpret_cast<const uint8_t *>(a ? a : "");
    auto *pb = reinterpret_cast<const uint8_t *>(b ? b : "");
    for (;; ++pa, ++pb) {
        int ua = AnsiUpperChar(*pa), ub = AnsiUpperChar(*pb);
        if (ua != ub) return ua < ub ? -1 : 1;
        if (ua == 0) return 0;
    }
}

// Win16 strings live in 64K segments; a longer host string reports the
// largest length the 16-bit result can hold instead of wrapping negative.
int16_t lstrlen(LPCSTR s) {
    if (!s) return 0;
    size_t n = strlen(s);
    return static_cast<int16_t>(n > 0x7FFF ? 0x7FFF : n);
}

LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
    if (!dst || !src) return nullptr;
    memmove(dst, src, strlen(src) + 1);
    return dst;
}

// ---------------------------------------------------------------------------
// wsprintf. Arguments arrive as promoted C varargs: 16-bit ones as int, and
// the 'l' ones as the 32-bit LONG or DWORD the caller passes, which also
// travel as int (the host's long is 64-bit, so they are never read as long).
namespace {

constexpr size_t kWsprintfMax = 1024;  // the Win16 output limit, terminator included

class Output {
public:
    explicit Output(char *out) : out_(out) {}
    void Put(char c) {
        if (n_ < kWsprintfMax - 1) out_[n_++] = c;
    }
    void Put(const char *s, size_t len) {
        for (size_t i = 0; i < len; ++i) Put(s[i]);
    }
    void Pad(char c, size_t count) {
        for (size_t i = 0; i < count; ++i) Put(c);
    }
    int16_t Finish() {
        out_[n_] = '\0';
        return static_cast<int16_t>(n_);
    }

private:
    char *out_;
    size_t n_ = 0;
};

struct Field {
    bool left = false;      // '-'
    bool zero = false;      // '0'
    bool alternate = false; // '#': 0x before hexadecimal
    size_t width = 0;
    int precision = -1;     // -1: none
    bool wide = false;      // 'l': 32-bit argument
};

void EmitField(Output &out, const Field &field, const char *prefix, const char *body, size_t bodyLen, bool numeric) {
    size_t prefixLen = strlen(prefix);
    size_t zeros = 0;
    if (numeric && field.precision >= 0 && static_cast<size_t>(field.precision) > bodyLen)
        zeros = static_cast<size_t>(field.precision) - bodyLen;
    size_t len = prefixLen + zeros + bodyLen;
    size_t pad = field.width > len ? field.width - len : 0;
    if (field.left) {
        out.Put(prefix, prefixLen);
        out.Pad('0', zeros);
        out.Put(body, bodyLen);
        out.Pad(' ', pad);
    } else if (field.zero && numeric && field.precision < 0) {
        out.Put(prefix, prefixLen);
        out.Pad('0', pad + zeros);
        out.Put(body, bodyLen);
    } else {
        out.Pad(' ', pad);
        out.Put(prefix, prefixLen);
        out.Pad('0', zeros);
        out.Put(body, bodyLen);
    }
}

// Digits of value in base 10 or 16, most significant first, into buf (which
// holds 32 characters); returns the count.
size_t Digits(uint32_t value, unsigned base, bool upper, char *buf) {
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char tmp[32];
    size_t n = 0;
    do {
        tmp[n++] = set[value % base];
        value /= base;
    } while (value);
    for (size_t i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
    return n;
}

const char *ParseField(const char *f, Field &field) {
    for (;; ++f) {
        if (*f == '-') field.left = true;
        else if (*f == '0') field.zero = true;
        else if (*f == '#') field.alternate = true;
        else break;
    }
    while (*f >= '0' && *f <= '9') field.width = field.width * 10 + static_cast<size_t>(*f++ - '0');
    if (field.width > kWsprintfMax) field.width = kWsprintfMax;
    if (*f == '.') {
        ++f;
        field.precision = 0;
        while (*f >= '0' && *f <= '9') {
            if (field.precision < static_cast<int>(kWsprintfMax)) field.precision = field.precision * 10 + (*f - '0');
            ++f;
        }
    }
    if (*f == 'l') field.wide = true, ++f;
    else if (*f == 'h') ++f;
    return f;
}

}  // namespace

int16_t wsprintf(LPSTR out, LPCSTR format, ...) {
    if (!out) return 0;
    Output o(out);
    if (!format) return o.Finish();
    va_list ap;
    va_start(ap, format);
    for (const char *f = format; *f;) {
        if (*f != '%') {
            o.Put(*f++);
            continue;
        }
        Field field;
        f = ParseField(f + 1, field);
        char type = *f;
        if (type == '\0') break;
        ++f;
        char digits[32];
        switch (type) {
        case 'd':
        case 'i': {
            int raw = va_arg(ap, int);
            int32_t v = field.wide ? static_cast<int32_t>(raw) : static_cast<int16_t>(raw);
            uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
            size_t n = Digits(magnitude, 10, false, digits);
            EmitField(o, field, v < 0 ? "-" : "", digits, n, true);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned raw = va_arg(ap, unsigned);
            uint32_t v = field.wide ? static_cast<uint32_t>(raw) : static_cast<WORD>(raw);
            bool hex = type != 'u';
            size_t n = Digits(v, hex ? 16 : 10, type == 'X', digits);
            const char *prefix = hex && field.alternate ? (type == 'X' ? "0X" : "0x") : "";
            EmitField(o, field, prefix, digits, n, true);
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(ap, int));
            // A zero character would end the text early; it is left out.
            EmitField(o, field, "", &c, c ? 1 : 0, false);
            break;
        }
        case 's': {
            const char *s = va_arg(ap, const char *);
            if (!s) s = "(null)";
            size_t n = strlen(s);
            if (field.precision >= 0 && static_cast<size_t>(field.precision) < n) n = static_cast<size_t>(field.precision);
            EmitField(o, field, "", s, n, false);
            break;
        }
        default:
            // "%%" and any unknown type give the character itself.
            o.Put(type);
            break;
        }
    }
    va_end(ap);
    return o.Finish();
}
