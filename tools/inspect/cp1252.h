// UTF-8 text to the saver's 8-bit ANSI character set, Windows-1252.
#pragma once

#include <string>

namespace inspect {

// Converts the whole text. False, with a reason in `error`, for invalid
// UTF-8 or a character that Windows-1252 does not have.
bool Utf8ToCp1252(const std::string &utf8, std::string *ansi, std::string *error);

}  // namespace inspect
