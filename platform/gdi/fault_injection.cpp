// Failure injection for GDI's creations (fault_injection.h).
#include "platform/gdi/fault_injection.h"

namespace platform::gdi {
namespace {
int countdown = 0;  // > 0: the creation that brings it to 0 fails
size_t creations = 0;
}  // namespace

bool CreationFails() {
    ++creations;
    return countdown > 0 && --countdown == 0;
}

namespace testing {
void FailNthCreation(int k) { countdown = k > 0 ? k : 0; }
int PendingCreationFailure() { return countdown; }
size_t Creations() { return creations; }
}  // namespace testing

}  // namespace platform::gdi
