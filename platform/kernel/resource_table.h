// How a program's resources are linked into the executable.
//
// The build turns the files of resources/ into one ModuleResources table;
// the program's start-up registers it before WinMain runs, and tests
// register it in their set-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win16_types.h"

namespace platform {

struct ResourceEntry {
    WORD type;             // RT_BITMAP, RT_ICON, ... as a number
    const char *name;      // text name, or null when the resource has a number
    WORD id;               // the number when name is null
    // The resource's bytes. A bitmap: the packed DIB. An icon: one image as
    // an .ico file holds it: a BITMAPINFOHEADER whose height counts pixels
    // and mask together (32 x 32 gives 64), the colour table, the pixel rows
    // and the 1-bit AND mask rows (1 = transparent), both bottom-up.
    const uint8_t *data;
    uint32_t size;
};

struct StringEntry {
    WORD id;
    const char *text;      // Windows-1252
};

struct ModuleResources {
    const ResourceEntry *entries;
    size_t entryCount;
    const StringEntry *strings;
    size_t stringCount;
};

// Makes these the resources of the program's instance. Replaces any table
// registered before.
void RegisterModuleResources(const ModuleResources *resources);

// The program's instance handle: the module the resources belong to.
HINSTANCE ProgramInstance();

// The table registered last; null before the first.
const ModuleResources *RegisteredResources();

}  // namespace platform
