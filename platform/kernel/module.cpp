// Procedure instances and exported entry points.
//
// There are no data segments to bind, so a procedure instance is the
// procedure itself; the kernel still counts them, so a test can see that a
// program frees what it made, and can make one fail.
#include "platform/kernel/kernel.h"
#include "platform/kernel/testing.h"

namespace {
int failProcInstances = 0;
int failNthProcInstance = 0;  // > 0: the call that brings it to 0 fails
size_t liveProcInstances = 0;
}  // namespace

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    if (!proc) return nullptr;
    if (failProcInstances > 0) {
        --failProcInstances;
        return nullptr;
    }
    if (failNthProcInstance > 0 && --failNthProcInstance == 0) return nullptr;
    ++liveProcInstances;
    return proc;
}

void FreeProcInstance(FARPROC proc) {
    if (proc && liveProcInstances > 0) --liveProcInstances;
}

// No module of this platform exports anything by name: in particular there
// are no pen extensions.
FARPROC GetProcAddress(HMODULE, LPCSTR) { return nullptr; }

namespace platform::testing {
void FailProcInstances(int k) { failProcInstances = k > 0 ? k : 0; }
void FailNthProcInstance(int k) { failNthProcInstance = k > 0 ? k : 0; }
int PendingProcInstanceFailure() { return failNthProcInstance; }
size_t LiveProcInstances() { return liveProcInstances; }
}  // namespace platform::testing
