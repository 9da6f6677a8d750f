// Controls that tests use to put the kernel into the states a program must
// survive. Nothing in the program itself calls these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::testing {

// Makes the k-th allocation from now fail (1 = the very next one), counting
// GlobalAlloc and LocalAlloc together. 0 turns failures off again.
void FailNthAllocation(int k);

// How many allocations are still to come before the failure FailNthAllocation
// armed; 0 once it came (or when none is armed).
int PendingAllocationFailure();

// Makes the next allocation of exactly this many bytes fail, once, however
// many allocations of other sizes come first (global and local alike).
// 0 turns it off again.
void FailAllocationOfSize(size_t bytes);

// Makes the next k MakeProcInstance calls fail.
void FailProcInstances(int k);
// Makes the k-th MakeProcInstance call from now fail, only that one; 0 turns
// it off. Pending: calls still to come before it (0 once it came).
void FailNthProcInstance(int k);
int PendingProcInstanceFailure();

// The value crt::time returns from now on; ClearTime returns to the clock.
void SetTime(int32_t seconds);
void ClearTime();

// Hides a resource from FindResource (by its text name), as if the
// executable did not have it. ShowAllResources undoes every hide.
void HideResource(const char *name);
void ShowAllResources();

// Makes the next k reads of profile files that exist fail, as an I/O error
// or a process out of file descriptors would. 0 turns it off again.
void FailProfileReads(int k);

// Blocks currently allocated, for leak checks.
size_t LiveGlobalBlocks();
size_t LiveLocalBlocks();
size_t LiveProcInstances();

}  // namespace platform::testing
