// Password scrambling.
#include "password/scramble.h"

#include "platform/win16.h"

// Mixed in at the first position of each pass. It is part of the stored
// format: a password set with one value can only be checked with the same
// value, so it never changes and is no setting.
#define SCRAMBLER_CONSTANT 0xA5

// The bytes a mix step may produce. The stored form lives in the profile
// file, so it keeps to printable characters and avoids '=', '[' and ']',
// the file's own syntax; of 0x7F..0x9F only the single quotes 0x91 and 0x92
// are allowed.
BOOL IsScrambleByte(BYTE value) {
    if (value <= 0x20)
        return FALSE;
    if (value <= 0x7E)
        return value != '=' && value != '[' && value != ']';
    if (value == 0x91 || value == 0x92)
        return TRUE;
    return value >= 0xA0;
}

void MixChar(BYTE *ch, int16_t key) {
    BYTE v = (BYTE)(*ch ^ (key & 0xFF));

    if (IsScrambleByte(v))
        *ch = v;
}

void ScrambleInPlace(LPSTR text) {
    BYTE *p = (BYTE *)text;
    int16_t n = lstrlen(text);
    int16_t j;

    if (n == 0)
        return;

    // Pass 1 chains each byte to the one before it.
    for (j = 0; j < n; j++) {
        BYTE ch = p[j];
        MixChar(&ch, n);
        if (j == 0) {
            MixChar(&ch, SCRAMBLER_CONSTANT);
        } else {
            MixChar(&ch, j);
            MixChar(&ch, p[j - 1]);
        }
        p[j] = ch;
    }
    if (n < 2)
        return;

    // Pass 2 chains each byte to the one after it.
    for (j = n - 1; j >= 0; j--) {
        BYTE ch = p[j];
        MixChar(&ch, n);
        if (j == n - 1) {
            MixChar(&ch, SCRAMBLER_CONSTANT);
        } else {
            MixChar(&ch, j);
            MixChar(&ch, p[j + 1]);
        }
        p[j] = ch;
    }
}

void ScramblePassword(LPSTR text) {
    AnsiUpper(text);
    ScrambleInPlace(text);
}

BOOL PasswordMatches(LPCSTR typed, LPCSTR stored) {
    char szTyped[PASSWORD_LEN];
    int16_t i;

    // Password fields hold at most 20 characters; a longer text is cut
    // there rather than overrun the buffer.
    for (i = 0; i < PASSWORD_LEN - 1 && typed[i] != '\0'; i++)
        szTyped[i] = typed[i];
    szTyped[i] = '\0';

    ScramblePassword(szTyped);
    return lstrcmpi(szTyped, stored) == 0;
}
