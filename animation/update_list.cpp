// The update-rectangle list. Nodes come from the local heap and live for
// one frame.
#include "animation/update_list.h"

#include "platform/win16.h"

// ---------------------------------------------------------------------------
// Process-wide state of the update list.
UpdateNode *UpdateList;   // emptied when the saver window is created and after every frame

// Scratch of a merge of one frame's list (a frame adds two rectangles per
// sprite, at most 100); a longer list is merged by the plain scan.
#define MERGE_NODES 128
static UpdateNode *MergeNode[MERGE_NODES];   // the nodes in list order
static RECT MergeBox[MERGE_NODES];           // at a group's first node: the group's bounding box
static int16_t MergeGroup[MERGE_NODES];      // towards the first node of the group a node has joined
static int16_t MergeOrder[MERGE_NODES];      // the groups, by left edge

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

// Merging a list longer than the scratch below holds: each merge joins the
// first overlapping pair in list order into the earlier node, as a scan
// restarted from the head after every merge would; the loop below finds
// that pair without the rescans.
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
static void CoalesceByScan(UpdateNode **list) {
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

// Merging one frame's list. The end result is the same whatever the order
// of merges (see above): the groups of rectangles that overlap once grown,
// each as the bounding box of its members, kept at its earliest node. So
// the groups are found with a sweep over the left edges, rather than by
// testing every pair, and the list is changed only once they are known.
static BOOL Overlaps(LPCRECT a, LPCRECT b) {
    return a->left < b->right && b->left < a->right && a->top < b->bottom && b->top < a->bottom;
}

// The group a node has joined: the earliest node of it.
static int16_t GroupOf(int16_t i) {
    while (MergeGroup[i] != i) {
        MergeGroup[i] = MergeGroup[MergeGroup[i]];
        i = MergeGroup[i];
    }
    return i;
}

// Joins the groups of nodes i and j under the earlier of their first
// nodes. TRUE when they were apart.
static BOOL JoinGroups(int16_t i, int16_t j) {
    int16_t t;

    i = GroupOf(i);
    j = GroupOf(j);
    if (i == j)
        return FALSE;
    if (j < i) {
        t = i;
        i = j;
        j = t;
    }
    MergeGroup[j] = i;
    UnionRect(&MergeBox[i], &MergeBox[i], &MergeBox[j]);
    return TRUE;
}

static void CoalesceBySweep(UpdateNode **list, int16_t n) {
    UpdateNode *node;
    int16_t i, j, p, q, count;
    BOOL joined;

    for (i = 0, node = *list; node; node = node->next, i++) {
        MergeNode[i] = node;
        MergeBox[i] = node->rect;
        MergeGroup[i] = i;
        MergeOrder[i] = i;
    }

    // Each pass tests every two groups whose boxes meet along x. Boxes
    // grow during a pass, so a pass may miss a pair: passes go on until
    // one joins nothing, which then saw every group as it finally is.
    // An empty rectangle never overlaps anything and stays alone.
    count = n;
    do {
        for (p = 0, q = 0; p < count; p++) {
            i = MergeOrder[p];
            if (MergeGroup[i] == i && !IsRectEmpty(&MergeBox[i]))
                MergeOrder[q++] = i;
        }
        count = q;
        // By left edge; after the first pass the order is nearly right.
        for (p = 1; p < count; p++) {
            i = MergeOrder[p];
            for (q = p; q > 0 && MergeBox[MergeOrder[q - 1]].left > MergeBox[i].left; q--)
                MergeOrder[q] = MergeOrder[q - 1];
            MergeOrder[q] = i;
        }
        joined = FALSE;
        for (p = 0; p < count; p++) {
            i = MergeOrder[p];
            for (q = p + 1; q < count && MergeBox[MergeOrder[q]].left < MergeBox[i].right; q++) {
                j = MergeOrder[q];
                if (Overlaps(&MergeBox[i], &MergeBox[j]) && JoinGroups(i, j))
                    joined = TRUE;
            }
        }
    } while (joined);

    for (i = 0; i < n; i++) {
        if (GroupOf(i) == i)
            MergeNode[i]->rect = MergeBox[i];
        else
            RemoveUpdateNode(list, MergeNode[i]);
    }
}

// Merges overlapping rectangles until no two overlap. Touching edges are
// no overlap, and an empty rectangle overlaps nothing.
void CoalesceUpdateList(UpdateNode **list) {
    const UpdateNode *node;
    int16_t n = 0;

    for (node = *list; node && n <= MERGE_NODES; node = node->next)
        n++;
    if (n <= MERGE_NODES)
        CoalesceBySweep(list, n);
    else
        CoalesceByScan(list);
}
