// Sweeps of failure points: a whole run of some path of the program, done
// again with each allocation (or each GDI creation) it makes failing in turn.
// Every run must end without a crash and with no more live objects, DCs,
// memory blocks or procedure instances than it started with.
#pragma once

#include <functional>
#include <string>

namespace testsupport {

enum class Fault {
    Allocation,   // GlobalAlloc and LocalAlloc, counted together
    GdiCreation,  // bitmaps, brushes, palettes and DCs, counted together
    ProcInstance, // MakeProcInstance
};

const char *FaultName(Fault fault);

// Runs scenario once as it is, then once with the k-th failure point of that
// kind failing, for k = 1, 2, ... until a run no longer reaches the k-th
// point. The scenario is one whole run of a path: it starts the platform,
// drives the program and stops the platform again, checking what it likes
// on the way; it must not depend on the runs before it. Live counts are
// compared around every run (a difference fails the test, naming k).
// Returns the number of failure points the run reaches: every one of them
// was failed once.
int SweepFailures(Fault fault, const std::function<void()> &scenario, int limit = 5000);

}  // namespace testsupport
