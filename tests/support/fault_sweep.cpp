/*
 * Repeats a scenario with one failure point armed per run and compares the live counts before and
 * after. SweepFailures chooses the point, RunOnce does the run, and Arm and Pending pass the
 * request to the platform's hook for that kind of fault.
 */
#include "tests/support/fault_sweep.h"

#include <gtest/gtest.h>

#include "platform/gdi/fault_injection.h"
#include "platform/kernel/testing.h"
#include "tests/support/saver_fixture.h"

namespace testsupport {
namespace {

void Arm(Fault fault, int k) {
    switch (fault) {
    case Fault::Allocation: platform::testing::FailNthAllocation(k); break;
    case Fault::GdiCreation: platform::gdi::testing::FailNthCreation(k); break;
    case Fault::ProcInstance: platform::testing::FailNthProcInstance(k); break;
    }
}

int Pending(Fault fault) {
    switch (fault) {
    case Fault::Allocation: return platform::testing::PendingAllocationFailure();
    case Fault::GdiCreation: return platform::gdi::testing::PendingCreationFailure();
    case Fault::ProcInstance: return platform::testing::PendingProcInstanceFailure();
    }
    return 0;
}

// One run with failure point k armed (0: none); false when it did not reach
// point k.
bool RunOnce(Fault fault, int k, const std::function<void()> &scenario) {
    SCOPED_TRACE(testing::Message() << FaultName(fault) << " " << k << " failing");
    LiveCounts before = CurrentLiveCounts();
    Arm(fault, k);
    scenario();
    // Must be read before the next line disarms the failure; 0 means the armed failure was used
    // up.
    bool reached = Pending(fault) == 0;
    Arm(fault, 0);
    EXPECT_EQ(CurrentLiveCounts(), before) << "left behind with " << FaultName(fault) << " " << k << " failing";
    return reached;
}

}  // namespace

const char *FaultName(Fault fault) {
    switch (fault) {
    case Fault::Allocation: return "allocation";
    case Fault::GdiCreation: return "GDI creation";
    case Fault::ProcInstance: return "procedure instance";
    }
    return "?";
}

int SweepFailures(Fault fault, const std::function<void()> &scenario, int limit) {
    RunOnce(fault, 0, scenario);
    int k = 1;
    for (; k <= limit; ++k) {
        // With three failure points, runs 1 to 3 fail one each, run 4 never reaches its point, and
        // the result is 3.
        if (!RunOnce(fault, k, scenario)) break;
        if (::testing::Test::HasFatalFailure()) break;
    }
    // k passes limit only when the loop ran out without a break.
    EXPECT_LE(k, limit) << "the sweep did not end: does the run reach ever more failure points?";
    return k - 1;
}

}  // namespace testsupport
