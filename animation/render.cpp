// Composing one frame. Every sprite is first erased from the canvas, then
// moved and drawn through its mask on the work surface, so a sprite with a
// higher index covers one with a lower index and nobody's erase cuts into a
// sprite already drawn. Only the merged changed rectangles reach the screen.
#include "animation/render.h"

#include "animation/flock.h"
#include "animation/sprites.h"
#include "animation/update_list.h"
#include "palette/dib_palette.h"
#include "platform/win16.h"

// Where a sheet's pixel rows begin. The header is always read as the 40-byte
// info form, whatever its own size field says, so every sheet must be laid
// out like the reference sheet.
static const void *SheetBits(const SpriteKind *kind) {
    if (!kind->lpHeader)
        return NULL;
    return (const BYTE *)kind->lpHeader + INFO_HEADER_SIZE + 4 * DibColorCount(kind->lpHeader);
}

static void SpriteRect(const Sprite *s, const SpriteKind *kind, LPRECT r) {
    SetRect(r, s->x, s->y, (int16_t)(s->x + kind->frameWidth), (int16_t)(s->y + kind->frameHeight));
}

void RenderFrame() {
    int16_t i;
    UpdateNode *node;
    RECT r;

    for (i = 0; i < nSpriteCount; i++) {
        const Sprite *s = &Flock[i];

        SpriteRect(s, &SpriteKinds[s->kind], &r);
        FillRect(hdcCanvas, &r, hbrBackground);
        AddUpdateRect(&UpdateList, &r);
    }

    for (i = 0; i < nSpriteCount; i++) {
        Sprite *s = &Flock[i];
        const SpriteKind *kind = &SpriteKinds[s->kind];
        int16_t w = kind->frameWidth;
        int16_t h = kind->frameHeight;
        const void *bits = SheetBits(kind);

        StepSprite(s, kind);
        SpriteRect(s, kind, &r);
        AddUpdateRect(&UpdateList, &r);

        // What lies under the new place (sprites drawn this frame included),
        // ANDed with the mask cell and ORed with the colour cell. The sheet
        // is a bottom-up DIB: its mask row starts at source y = h and its
        // colour row at source y = 0.
        BitBlt(hdcWork, 0, 0, w, h, hdcCanvas, s->x, s->y, SRCCOPY);
        StretchDIBits(hdcWork, 0, 0, w, h, (int16_t)(w * s->frame), h, w, h, bits, lpHeaderBlock,
                      DIB_PAL_COLORS, SRCAND);
        StretchDIBits(hdcWork, 0, 0, w, h, (int16_t)(w * s->frame), 0, w, h, bits, lpHeaderBlock,
                      DIB_PAL_COLORS, SRCPAINT);
        BitBlt(hdcCanvas, s->x, s->y, w, h, hdcWork, 0, 0, SRCCOPY);

        s->frame++;
        if (s->frame >= kind->frameCount)
            s->frame = 0;
    }

    // A sprite's erase and redraw areas reach the screen in the same frame,
    // so nothing leaves a trail.
    CoalesceUpdateList(&UpdateList);
    for (node = UpdateList; node; node = node->next)
        BitBlt(hdcScreen, node->rect.left, node->rect.top, (int16_t)(node->rect.right - node->rect.left),
               (int16_t)(node->rect.bottom - node->rect.top), hdcCanvas, node->rect.left, node->rect.top,
               SRCCOPY);
    ClearUpdateList(&UpdateList);
}
