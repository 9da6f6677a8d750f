// The flock: up to 50 sprites flying left to right, each wandering up and
// down inside a band it re-chooses whenever it leaves it. Pure 16-bit
// integer logic; drawing is the frame composer's.
#pragma once

#include "animation/sprites.h"
#include "platform/win16_types.h"
#include "settings/settings.h"   // MAX_SPRITE_COUNT

#define WARM_UP_ROUNDS 10000

struct Sprite {
    int16_t x;           // left edge, client pixels
    int16_t y;           // top edge, client pixels
    int16_t dx;          // horizontal step per tick, 4..15
    int16_t dy;          // vertical step per tick, +-2..+-13
    int16_t amplitude;   // half-height of the band
    int16_t baseY;       // centre line of the band
    int16_t kind;        // index into SpriteKinds, fixed after set-up
    int16_t frame;       // current animation frame
};

// Set by the saver window before InitFlock, constant afterwards.
extern int16_t cxClient;          // W: client width
extern int16_t cyClient;          // H: client height
extern int16_t nSpriteCount;      // N: sprites in use, 0..50
extern int16_t nSpacing;          // W / 4, set by InitFlock
extern Sprite Flock[MAX_SPRITE_COUNT];

void InitFlock(HINSTANCE hInstance);
void StepSprite(Sprite *sprite, const SpriteKind *kind);
