// Scripts for modal dialogs on the headless host. A modal dialog runs a
// loop of its own, so a test schedules its steps at virtual times as thread
// timers: whichever loop runs when a step is due dispatches its tick and
// runs it. A step looks at the windows and may add input "now", which the
// loop then takes through the real message path.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/win16_types.h"

namespace testsupport {

class ModalScript {
public:
    ModalScript();
    ~ModalScript();   // forgets the steps that did not run
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    // Times count from here (the clock when the script was made, until this).
    void Restart();
    uint32_t T(uint32_t ms) const { return t0_ + ms; }
    // Runs step at ms after the start, in whichever loop runs then.
    void At(uint32_t ms, std::function<void()> step);

private:
    uint32_t t0_;
};

// Input added now, through the headless host.
void ClickAt(int x, int y);               // the left button, at screen x, y
void Click(HWND control, int dx = -1);    // its centre; dx >= 0: that far from its left edge
void PressKeys(std::initializer_list<WORD> keys);
void AltKey(WORD vk);                     // vk with Alt held

// What a window shows.
std::string TextOf(HWND h);
std::string ItemText(HWND dlg, int id);
// The active window, and its caption.
std::string ActiveCaption();

// A message box in front: its caption, text, and whether it has an icon
// and which buttons.
struct MessageBoxSeen {
    bool shown = false;
    std::string caption, text;
    bool icon = false, ok = false, cancel = false;
};
MessageBoxSeen FrontMessageBox();

}  // namespace testsupport
