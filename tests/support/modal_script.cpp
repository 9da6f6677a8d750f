/*
 * Runs scripted test steps from thread timers, feeds mouse and keyboard input to the headless
 * host, and reads back window texts. ModalScript turns a time relative to its start into a timer
 * delay and files the step under the timer's id; RunStep looks it up when the tick is dispatched.
 * The table of steps is shared by the whole file, so destroying one script drops the steps of any
 * other.
 */
#include "tests/support/modal_script.h"

#include <map>

#include "platform/backend/headless.h"
#include "platform/win16.h"

namespace testsupport {
namespace {

namespace headless = platform::headless;

// The steps waiting for their tick, by timer id.
std::map<UINT, std::function<void()>> steps;

void RunStep(HWND, UINT, UINT id, DWORD) {
    // Thread timers repeat, so this one is killed first. The step also leaves the table before it
    // is called, because it may schedule more steps or enter a modal loop that runs others.
    KillTimer(0, id);
    auto it = steps.find(id);
    if (it == steps.end()) return;
    auto fn = std::move(it->second);
    steps.erase(it);
    fn();
}

// The controls of a message box (platform/user/messagebox.cpp).
constexpr int kBoxIcon = 20, kBoxText = 21;

}  // namespace

ModalScript::ModalScript() : t0_(headless::Now()) {}

ModalScript::~ModalScript() {
    for (auto &s : steps) KillTimer(0, s.first);
    steps.clear();
}

void ModalScript::Restart() { t0_ = headless::Now(); }

void ModalScript::At(uint32_t ms, std::function<void()> step) {
    uint32_t now = headless::Now(), due = T(ms);
    // A step already due gets the shortest delay, 1. With t0_ 1000 and ms 50, a clock of 1020
    // gives 30, and 1060 gives 1.
    UINT id = SetTimer(0, 0, due > now ? due - now : 1, RunStep);
    if (id) steps[id] = std::move(step);
}

void ClickAt(int x, int y) {
    headless::MouseMove(x, y);
    headless::ButtonDown(1);
    headless::ButtonUp(1);
}

void Click(HWND control, int dx) {
    RECT r;
    GetWindowRect(control, &r);
    ClickAt(dx >= 0 ? r.left + dx : (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void PressKeys(std::initializer_list<WORD> keys) {
    for (WORD k : keys) headless::Key(k);
}

void AltKey(WORD vk) {
    headless::KeyDown(VK_MENU);
    headless::Key(vk);
    headless::KeyUp(VK_MENU);
}

std::string TextOf(HWND h) {
    char buf[256] = {0};
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

std::string ItemText(HWND dlg, int id) { return TextOf(GetDlgItem(dlg, int16_t(id))); }

std::string ActiveCaption() { return TextOf(GetActiveWindow()); }

MessageBoxSeen FrontMessageBox() {
    MessageBoxSeen seen;
    HWND box = GetActiveWindow();
    // Recognised by its text control and OK button; any other active window yields the default
    // result, with shown false.
    if (!box || !GetDlgItem(box, kBoxText) || !GetDlgItem(box, IDOK)) return seen;
    seen.shown = IsWindowVisible(box);
    seen.caption = TextOf(box);
    seen.text = ItemText(box, kBoxText);
    seen.icon = GetDlgItem(box, kBoxIcon) != 0;
    seen.ok = GetDlgItem(box, IDOK) != 0;
    seen.cancel = GetDlgItem(box, IDCANCEL) != 0;
    return seen;
}

}  // namespace testsupport
