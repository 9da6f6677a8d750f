// Making GDI's creations fail on purpose, so that tests can walk a program
// through every failure of a bitmap, brush, palette or DC it asks for.
// Stock objects are never failed: they exist before any program runs.
#pragma once

#include <cstddef>

namespace platform::gdi {

// Asked where a bitmap, brush, palette or DC is about to be made: true when
// this one is to fail. Counts every call.
bool CreationFails();

namespace testing {

// Makes the k-th creation from now fail (1 = the very next), bitmaps,
// brushes, palettes and DCs counted together. 0 turns failures off again.
void FailNthCreation(int k);
// How many creations are still to come before the armed failure; 0 once it
// came (or when none is armed).
int PendingCreationFailure();
// Creations asked for since the program started.
size_t Creations();

}  // namespace testing
}  // namespace platform::gdi
