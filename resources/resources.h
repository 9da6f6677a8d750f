// The program's resources, linked into the executable: the sprite sheets
// "DEFAULT" and B0..B3 (bitmaps, by name), the icon 100, the dialogs and the
// string table 1000..1009 of solvane.rc. solvane-rescomp generates the
// table; start-up hands it to platform::RegisterModuleResources.
#pragma once

#include "platform/kernel/resource_table.h"

extern const platform::ModuleResources kSolvaneResources;
