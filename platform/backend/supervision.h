// What a saver that draws for a supervising process and that process say
// to each other, over a socketpair (SOCK_SEQPACKET: one record a message)
// that the supervisor opens and the drawing process inherits.
//
// On X the supervisor holds the lock: the keyboard and pointer grabs and
// the window that covers the screen. It does no drawing and opens no
// fonts, so the faults of the drawing program cannot open the screen. The
// drawing process draws into the cover and gets every grabbed input event
// from here. It says when it is ready (all that its prompt needs is open)
// and, as the last thing it does, that it ended normally, with its status;
// any other end while the screen is locked is a fault, after which the
// supervisor keeps the screen covered and held and starts a new drawing
// process that asks for the password at once.
#pragma once

#include <X11/Xlib.h>
#include <sys/socket.h>

#include <cstdint>

namespace platform::backend::supervision {

// The environment variable that gives the drawing process its end of the
// socketpair, as a decimal descriptor number.
constexpr const char *kFdVariable = "SOLVANE_SUPERVISOR_FD";

enum class Kind : uint32_t {
    Input = 1,  // supervisor -> drawer: event, a key, button or motion event of the grab
    Ask = 2,    // supervisor -> drawer: ask for the password at once (the one before ended abnormally)
    Ready = 3,  // drawer -> supervisor: what the prompt needs is open
    Ended = 4,  // drawer -> supervisor: ended normally with status
};

struct Record {
    Kind kind;
    int32_t status;  // Ended
    XEvent event;    // Input; only the fields of its type count
};

// The variable of a debug switch for the tests of the supervision: the
// drawing process crashes (SIGSEGV) at the N-th key press it is passed. It
// can only end a drawing process, which keeps the screen locked; the
// supervisor gives it only to the first drawing process.
constexpr const char *kCrashVariable = "SOLVANE_CRASH_AT_KEY";

inline bool Send(int fd, Kind kind, int32_t status = 0) {
    Record r{};
    r.kind = kind;
    r.status = status;
    return send(fd, &r, sizeof r, MSG_NOSIGNAL) == ssize_t(sizeof r);
}

}  // namespace platform::backend::supervision
