// Loading and releasing the sprite sheets.
#include "animation/sprites.h"

#include "platform/win16.h"

// ---------------------------------------------------------------------------
// Process-wide state of the sprite sheets.
SpriteKind SpriteKinds[NUM_SPRITE_KINDS];   // zero-filled until LoadSpriteKinds; lives with the saver window

// ---------------------------------------------------------------------------

void LoadSpriteKinds(HINSTANCE hInstance) {
    char szName[8];
    int16_t n;

    for (n = 0; n < NUM_SPRITE_KINDS; n++) {
        SpriteKind *kind = &SpriteKinds[n];
        HRSRC hrsrc;

        wsprintf(szName, "B%d", n);
        kind->lpHeader = NULL;
        hrsrc = FindResource(hInstance, szName, RT_BITMAP);
        if (hrsrc) {
            kind->hResource = LoadResource(hInstance, hrsrc);
            if (kind->hResource)
                kind->lpHeader = (LPBITMAPINFOHEADER)LockResource(kind->hResource);
        }

        // A missing sheet leaves a 0 x 0 kind: its sprites still fly, and
        // drawing them copies nothing.
        if (kind->lpHeader) {
            kind->frameCount = SPRITE_FRAMES;
            kind->frameWidth = (int16_t)((int16_t)LOWORD(kind->lpHeader->biWidth) / 2);
            kind->frameHeight = (int16_t)((int16_t)LOWORD(kind->lpHeader->biHeight) / 2);
        } else {
            kind->frameWidth = 0;
            kind->frameHeight = 0;
        }
    }
}

void ReleaseSpriteKinds() {
    int16_t n;

    for (n = 0; n < NUM_SPRITE_KINDS; n++) {
        SpriteKind *kind = &SpriteKinds[n];

        if (kind->lpHeader) {
            HGLOBAL hMem = LOWORD(GlobalHandle(kind->lpHeader));
            GlobalUnlock(hMem);
            GlobalFree(hMem);
        }
        kind->hResource = 0;
        kind->lpHeader = NULL;
        kind->frameWidth = 0;
        kind->frameHeight = 0;
        kind->frameCount = 0;
    }
}
