// The host in use and the platform's signal handlers.
#include <csignal>

#include "platform/backend/display.h"

namespace platform::backend {
namespace {

const Display *current = nullptr;

volatile std::sig_atomic_t terminateSignal = 0;
struct sigaction oldTerm, oldInt;
bool installed = false;

void NoteSignal(int) { terminateSignal = 1; }

}  // namespace

void Use(const Display *display) { current = display; }
const Display *Current() { return current; }

void InstallSignalHandlers() {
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

}  // namespace platform::backend
