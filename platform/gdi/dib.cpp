// DIBs drawn through StretchDIBits.
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {

void ForgetPaletteInDibCache(uint64_t paletteSerial) {}

}  // namespace platform::gdi
