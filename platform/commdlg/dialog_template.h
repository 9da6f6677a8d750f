// Dialog templates built in memory, in the 16-bit layout that dialog
// resources have, for the platform's own dialogs.
#pragma once

#include <string>
#include <vector>

#include "platform/win16_types.h"

namespace platform::commdlg {

// The predefined control classes of the 16-bit template.
enum ControlClass : BYTE { kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kScrollBar = 0x84 };

class DialogTemplate {
public:
    DialogTemplate(DWORD style, int16_t x, int16_t y, int16_t cx, int16_t cy, const char *caption,
                   int16_t pointSize, const char *face);
    void Add(BYTE cls, const char *text, WORD id, DWORD style, int16_t x, int16_t y, int16_t cx, int16_t cy);
    void Add(const char *className, const char *text, WORD id, DWORD style, int16_t x, int16_t y, int16_t cx,
             int16_t cy);
    // The finished template in a movable global block; 0 when out of memory.
    HGLOBAL Build() const;

private:
    void Header(int16_t x, int16_t y, int16_t cx, int16_t cy, WORD id, DWORD style);
    std::vector<BYTE> items_;
    std::vector<BYTE> head_;
    int count_ = 0;
};

}  // namespace platform::commdlg
