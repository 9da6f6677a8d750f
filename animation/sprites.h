// The sprite sheets B0..B3: one 256-colour packed DIB per sprite kind, two
// frames side by side, masks in the upper half and colours in the lower.
#pragma once

#include "platform/win16_types.h"

#define NUM_SPRITE_KINDS 4
#define SPRITE_FRAMES 2

struct SpriteKind {
    HGLOBAL hResource;             // the loaded resource
    LPBITMAPINFOHEADER lpHeader;   // the locked packed DIB; null when the sheet was not found
    int16_t frameWidth;            // half the sheet's width (69)
    int16_t frameHeight;           // half the sheet's height (100)
    int16_t frameCount;            // 2 when found, else left at 0
};

extern SpriteKind SpriteKinds[NUM_SPRITE_KINDS];   // kind n uses sheet Bn

void LoadSpriteKinds(HINSTANCE hInstance);
void ReleaseSpriteKinds();
