// The stored form of the screen-saver password: upper-cased, then scrambled
// in place by two chained passes. Nothing turns a stored value back into
// the typed text; a password is checked by scrambling what was typed.
#pragma once

#include "platform/win16_types.h"

#define PASSWORD_LEN 21   // every password buffer: 20 characters and the terminator

void ScramblePassword(LPSTR text);
void ScrambleInPlace(LPSTR text);
void MixChar(BYTE *ch, int16_t key);
BOOL IsScrambleByte(BYTE value);           // the bytes a mix step may produce

// TRUE when the typed text scrambles to the stored value (letter case of
// the scrambled forms ignored).
BOOL PasswordMatches(LPCSTR typed, LPCSTR stored);
