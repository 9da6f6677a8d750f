// Setting up and moving the flock.
//
// Every sum and difference below is taken as the 16-bit int it was written
// for: the casts to int16_t wrap exactly where a 16-bit machine would.
#include "animation/flock.h"

#include "platform/win16.h"

// ---------------------------------------------------------------------------
// Process-wide state of the flock.
int16_t cxClient;              // client width the flight model flies across
int16_t cyClient;              // client height the bands must stay within
int16_t nSpriteCount;          // how many of the records below are in use
int16_t nSpacing;              // horizontal distance between start positions
Sprite Flock[MAX_SPRITE_COUNT];     // zero-filled at start

// ---------------------------------------------------------------------------

// rand() % divisor, except that a zero divisor (a client area no larger
// than a frame) gives 0 instead of a divide fault. A negative divisor is
// taken as the 16-bit machine takes it: the result has the dividend's sign.
static inline int16_t RandMod(int16_t divisor) {
    int16_t r = crt::rand();
    return divisor == 0 ? 0 : (int16_t)(r % divisor);
}

static inline void StepOne(Sprite *s, const SpriteKind *kind) {
    int16_t savedY = s->y;

    s->x = (int16_t)(s->x + s->dx);
    s->y = (int16_t)(s->y + s->dy);

    if (s->y > (int16_t)(s->baseY + s->amplitude) || s->y < (int16_t)(s->baseY - s->amplitude)) {
        // Left the band: turn round and pick a new band centred where the
        // sprite was. The order of the draws is part of the motion.
        int16_t h = (int16_t)(crt::rand() % 12 + 2);
        s->dy = s->dy > 0 ? (int16_t)-h : h;
        s->amplitude = (int16_t)(crt::rand() % 48 + 2 * h);
        if ((s->dy < 0 && (int16_t)(s->y - kind->frameHeight - s->amplitude) < 0) ||
            (s->dy > 0 && (int16_t)(s->y + s->amplitude) > cyClient))
            s->dy = (int16_t)-s->dy;
        s->y = savedY;
        s->baseY = savedY;
        s->dx = (int16_t)(crt::rand() % 12 + 4);
    }

    if (s->x > cxClient) {
        // Gone past the right edge: come back in just outside the left one.
        s->x = (int16_t)-kind->frameWidth;
        s->y = RandMod((int16_t)(cyClient - kind->frameHeight - s->amplitude));
        s->baseY = s->y;
    }
}

void StepSprite(Sprite *sprite, const SpriteKind *kind) {
    StepOne(sprite, kind);
}

void InitFlock(HINSTANCE hInstance) {
    WORD t16 = LOWORD(crt::time(NULL));
    int16_t i;
    int16_t round;

    LoadSpriteKinds(hInstance);
    nSpacing = (int16_t)(cxClient / 4);

    for (i = 0; i < nSpriteCount; i++) {
        Sprite *s = &Flock[i];
        const SpriteKind *kind;
        int16_t xRange;

        // Each sprite gets its own seed, so sprite 0 (seed 0) starts the
        // same way in every run.
        crt::srand((WORD)(t16 * (WORD)i) % 32767);
        s->kind = (int16_t)(crt::rand() % NUM_SPRITE_KINDS);
        kind = &SpriteKinds[s->kind];
        if (kind->frameCount != 0)
            s->frame = (int16_t)(i % kind->frameCount);   // neighbours start on opposite wing beats

        xRange = (int16_t)(cxClient - kind->frameWidth);
        s->x = xRange == 0 ? 0 : (int16_t)(((LONG)nSpacing * i) % xRange);
        s->y = RandMod((int16_t)(cyClient - kind->frameHeight));
        s->dx = (int16_t)(crt::rand() % 12 + 4);
        s->dy = (int16_t)(crt::rand() % 12 + 2);
        s->amplitude = (int16_t)(crt::rand() % 48 + s->dy);
        s->baseY = s->y;
        crt::rand();
    }

    // Scatter the evenly spaced start positions before the first frame.
    // The generator is not re-seeded: the warm-up and every later step go
    // on from the last sprite's seed.
    for (round = 0; round < WARM_UP_ROUNDS; round++) {
        for (i = 0; i < nSpriteCount; i++)
            StepOne(&Flock[i], &SpriteKinds[Flock[i].kind]);
    }
}
