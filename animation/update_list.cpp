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

// The first node from from up to (not including) end whose rectangle
// overlaps rect, or null.
static UpdateNode *FirstOverlap(UpdateNode *from, const UpdateNode *end, LPCRECT rect) {
    UpdateNode *n;

    for (n = from; n != end; n = n->next) {
        RECT overlap;
        if (IntersectRect(&overlap, rect, &n->rect))
            return n;
    }
    return NULL;
}

// Merges overlapping rectangles until no two overlap. Touching edges are
// no overlap. Each merge joins the first overlapping pair in list order
// into the earlier node, as a scan restarted from the head after every
// merge would; the loop below finds that pair without the rescans.
//
// At the top of the loop no two nodes overlap when the first of them lies
// before a, so the first overlapping pair, if any, starts at a or later.
// Merging (a, b) changes only a's rectangle and drops b: of the pairs that
// start before a only those ending at a can overlap now, and the first of
// them in list order is (x, a) for the first x that reaches the grown a.
// x takes a over and is then the only changed node, so the same holds with
// x in a's place. Once no earlier node reaches a, the invariant holds for
// a again, and a, which grew, is checked again from a->next.
//
// The end result would not change with the merge order either, as long as
// the earlier node is kept: merging only grows rectangles, so two groups
// that overlap once overlap until they are joined.
void CoalesceUpdateList(UpdateNode **list) {
    UpdateNode *a = *list;

    while (a) {
        UpdateNode *b = FirstOverlap(a->next, NULL, &a->rect);
        if (!b) {
            a = a->next;
            continue;
        }
        UnionRect(&a->rect, &a->rect, &b->rect);
        RemoveUpdateNode(list, b);
        for (;;) {
            UpdateNode *x = FirstOverlap(*list, a, &a->rect);
            if (!x)
                break;
            UnionRect(&x->rect, &x->rect, &a->rect);
            RemoveUpdateNode(list, a);
            a = x;
        }
    }
}
