// Values laid over the profile files for one run of the program, without
// writing them: what the start-up takes off the command line (a sprite
// count, a frame interval, a colour) reaches the program through its own
// GetPrivateProfileInt and GetPrivateProfileString calls. Writes never see
// the table; they go to the file as always.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// From now on a read of key in section, in any profile file, gives text.
// Names compare as profile names do (blanks around them and case ignored);
// setting a key again replaces its text.
void SetProfileOverride(std::string_view section, std::string_view key, std::string_view text);
void ClearProfileOverrides();

// The text laid over key in section; false when there is none. The view
// stays valid until the table next changes.
bool FindProfileOverride(std::string_view section, std::string_view key, std::string_view &text);

}  // namespace platform
