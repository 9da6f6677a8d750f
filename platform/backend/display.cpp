// The host in use and the platform's signal handlers.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
// A byte for each signal, so that a wait can wake for it: the signal
// itself may go to another thread of the process, whose wait it ends.
int signalPipe[2] = {-1, -1};

void NoteSignal(int) {
    terminateSignal = 1;
    int saved = errno;
    if (signalPipe[1] >= 0) (void)!write(signalPipe[1], "", 1);
    errno = saved;
}

void Drain() {
    char bytes[16];
    while (signalPipe[0] >= 0 && read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

void Use(const Display *display) { current = display; }
const Display *Current() { return current; }

void InstallSignalHandlers() {
    if (installed) return;
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) signalPipe[0] = signalPipe[1] = -1;
    Drain();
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
    Drain();
    return true;
}

int TerminateSignalFd() { return installed ? signalPipe[0] : -1; }

}  // namespace platform::backend
