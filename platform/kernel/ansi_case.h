// Windows-1252 upper-casing, shared by AnsiUpper, lstrcmpi and the profile
// files (whose section and key names compare through the same table).
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The upper-case form of one Windows-1252 character; characters without one
// (digits, symbols, ß, µ) map to themselves.
uint8_t AnsiUpperChar(uint8_t c);

// Whether two names are the same but for case, as profile section and key
// names compare.
bool AnsiSameName(std::string_view a, std::string_view b);

}  // namespace platform
