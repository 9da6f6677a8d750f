// Windows-1252, the program's 8-bit character set, and its conversion to
// and from the UTF-8 of the hosts and of the command line. One table for
// the whole tree: the fonts, the hosts' window titles, the clipboard and the
// tools all read it here.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The Unicode character of a Windows-1252 code; 0 for the five codes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t UnicodeOf1252(uint8_t code);

// The Windows-1252 code of a Unicode character, or -1 when the code page
// does not have it.
int CodeOf1252(char32_t c);

// Decodes the UTF-8 sequence at text[*at], moving *at past it. False for a
// malformed one (a stray or missing continuation byte, an overlong form, a
// surrogate, beyond U+10FFFF, the end of the text): *at then moves past
// its first byte only.
bool DecodeUtf8(const std::string &text, size_t *at, char32_t *c);

// Text between UTF-8 and Windows-1252, null taken as empty. Characters the
// other side lacks, and malformed UTF-8, are dropped.
std::string Utf8To1252(const char *utf8);
std::string Cp1252ToUtf8(const char *text);

// The whole text or nothing: false, with the reason in *why, at the first
// malformed sequence or character that Windows-1252 does not have.
bool Utf8To1252Exactly(const std::string &utf8, std::string *ansi, std::string *why);

}  // namespace platform
