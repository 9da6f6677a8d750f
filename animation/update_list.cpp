// The update-rectangle list. Nodes come from the local heap and live for
// one frame.
#include "animation/update_list.h"

#include "platform/win16.h"

// ---------------------------------------------------------------------------
// Process-wide state of the update list.
UpdateNode *UpdateList;   // emptied when the saver window is created and after every frame

// ---------------------------------------------------------------------------

// Adds a copy of rect at the front. Without memory the rectangle is
// dropped: that area simply is not copied to the screen this frame.
UpdateNode *AddUpdateRect(UpdateNode **list, LPCRECT rect) {
    HLOCAL hNode = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(UpdateNode));
    UpdateNode *node;

    if (!hNode)
        return NULL;
    node = (UpdateNode *)LocalLock(hNode);
    if (!node) {
        LocalFree(hNode);
        return NULL;
    }

    node->rect = *rect;
    node->next = *list;
    node->prev = NULL;
    *list = node;
    if (node->next)
        node->next->prev = node;
    return node;
}

void RemoveUpdateNode(UpdateNode **list, UpdateNode *node) {
    UpdateNode *p = node->prev;
    UpdateNode *q = node->next;

    if (q)
        q->prev = p;
    if (p)
        p->next = q;
    else
        *list = q;
    LocalFree(LocalHandle(node));
}

void ClearUpdateList(UpdateNode **list) {
    while (*list)
        RemoveUpdateNode(list, *list);
}

// Merges overlapping rectangles until no two overlap. Touching edges are
// no overlap. After a merge the scan starts again from the head, because
// the grown rectangle may now reach nodes already passed.
void CoalesceUpdateList(UpdateNode **list) {
    BOOL merged;

    do {
        UpdateNode *a;

        merged = FALSE;
        for (a = *list; a && !merged; a = a->next) {
            UpdateNode *b;
            for (b = a->next; b; b = b->next) {
                RECT overlap;
                if (IntersectRect(&overlap, &a->rect, &b->rect)) {
                    UnionRect(&a->rect, &a->rect, &b->rect);
                    RemoveUpdateNode(list, b);
                    merged = TRUE;
                    break;
                }
            }
        }
    } while (merged);
}
