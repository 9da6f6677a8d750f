// The rectangles of the screen that one frame changed, merged before they
// are copied from the canvas. Empty between frames.
#pragma once

#include "platform/win16_types.h"

struct UpdateNode {
    UpdateNode *prev;   // null for the head
    UpdateNode *next;   // null for the last node
    RECT rect;          // right and bottom exclusive
};

extern UpdateNode *UpdateList;   // the saver window's list: head node, null when empty

UpdateNode *AddUpdateRect(UpdateNode **list, LPCRECT rect);
void RemoveUpdateNode(UpdateNode **list, UpdateNode *node);
void ClearUpdateList(UpdateNode **list);
void CoalesceUpdateList(UpdateNode **list);
