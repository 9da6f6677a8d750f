// The host in use, the platform's signal handlers, and text conversion
// between the host and the program.
#include <csignal>

#include "platform/backend/display.h"

namespace platform::backend {
namespace {

// Keeps the host table that the platform calls through, turns SIGTERM and SIGINT into a flag for
// the hosts to poll, and converts text in both directions. The signal handler does nothing but set
// the flag; TakeTerminateSignal reads and clears it later from ordinary code. Both converters rest
// on kHigh: one indexes it by byte, the other searches it by character.
const Display *current = nullptr;

volatile std::sig_atomic_t terminateSignal = 0;
struct sigaction oldTerm, oldInt;
bool installed = false;

void NoteSignal(int) { terminateSignal = 1; }

// Windows-1252 0x80..0x9F; 0 where the code page has no character.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Code points 0x80..0x9F are not passed through, since those bytes mean other characters here:
// U+20AC gives 0x80, U+0080 gives -1.
int ByteFor(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == c) return 0x80 + i;
    return -1;
}

// Three bytes are enough, because kHigh holds nothing above 0x2122. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

void Use(const Display *display) { current = display; }
const Display *Current() { return current; }

void InstallSignalHandlers() {
    // A second install would save NoteSignal as the old handler, and restoring could then never
    // bring back the real one.
    if (installed) return;
    struct sigaction sa {};
    sa.sa_handler = NoteSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, &oldTerm);
    sigaction(SIGINT, &sa, &oldInt);
    terminateSignal = 0;
    installed = true;
}

void RestoreSignalHandlers() {
    if (!installed) return;
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
    terminateSignal = 0;
    installed = false;
}

bool TakeTerminateSignal() {
    if (!terminateSignal) return false;
    terminateSignal = 0;
    return true;
}

std::string Utf8To1252(const char *utf8) {
    std::string out;
    if (!utf8) return out;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    while (*p) {
        char32_t c;
        int more;
        if (*p < 0x80) c = *p, more = 0;
        else if ((*p & 0xE0) == 0xC0) c = *p & 0x1F, more = 1;
        else if ((*p & 0xF0) == 0xE0) c = *p & 0x0F, more = 2;
        else if ((*p & 0xF8) == 0xF0) c = *p & 0x07, more = 3;
        else { ++p; continue; }  // a stray continuation byte
        ++p;
        bool ok = true;
        for (; more > 0; --more, ++p) {
            // The byte that breaks a sequence is not consumed: the outer loop decodes it afresh,
            // or stops there if it is the terminator.
            if ((*p & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (*p & 0x3F);
        }
        int b = ok ? ByteFor(c) : -1;
        // Zero is dropped as well, so an overlong C0 80 puts no NUL into the text.
        if (b > 0) out += char(b);
    }
    return out;
}

std::string Cp1252ToUtf8(const char *text) {
    std::string out;
    if (!text) return out;
    for (const auto *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        char32_t c = (*p >= 0x80 && *p < 0xA0) ? kHigh[*p - 0x80] : *p;
        if (c) AppendUtf8(out, c);
    }
    return out;
}

}  // namespace platform::backend
