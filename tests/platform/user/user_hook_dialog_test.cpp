// The message-filter hook chain and the modal loop of DialogBox.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/testing.h"
#include "platform/user/user_internal.h"
#include "tests/support/headless_platform.h"

namespace {

namespace headless = platform::headless;
using testsupport::HeadlessTest;
using testsupport::Recorder;
using testsupport::RunMessageLoopFor;

// Three hooks that write down their calls and pass them on the Win16 way,
// through the previous hook that SetWindowsHook returned.
std::vector<std::string> calls;
// One slot per hook, A in 0, B in 1 and C in 2, holding what SetWindowsHook returned when that
// hook went in. DefHookProc gets the slot's address to find the next hook, so a slot must be
// filled before a message runs through its hook.
FARPROC previous[3];
// While this is nonzero, HookB returns it without calling DefHookProc, so hooks installed before B
// never see the message.
LRESULT answerOfB = 0;

LRESULT HookA(int16_t code, WPARAM w, LPARAM l) {
    calls.push_back("A");
    return DefHookProc(code, w, l, &previous[0]);
}
LRESULT HookB(int16_t code, WPARAM w, LPARAM l) {
    calls.push_back("B");
    if (answerOfB) return answerOfB;
    return DefHookProc(code, w, l, &previous[1]);
}
// Logs the code and message number next to its letter: MSGF_DIALOGBOX (0) with WM_KEYDOWN (0x100)
// gives "C0:256". A null MSG is logged as message 0.
LRESULT HookC(int16_t code, WPARAM w, LPARAM l) {
    const MSG *m = static_cast<const MSG *>(LParamToPtr(l));
    calls.push_back("C" + std::to_string(code) + ":" + std::to_string(m ? m->message : 0));
    return DefHookProc(code, w, l, &previous[2]);
}

FARPROC P(HOOKPROC h) { return reinterpret_cast<FARPROC>(h); }

// The hooks are plain functions and can log only to globals, which outlive a test, so both are
// reset before each one.
class HookTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        calls.clear();
        answerOfB = 0;
    }
};

TEST_F(HookTest, ChainCallsNewestFirstAndPassesOn) {
    MSG msg{0, WM_KEYDOWN, VK_F1, 0, 0, POINT{}};
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX)) << "no hooks";
    // Installing C, then B, then A makes A the newest. Each call returns the hook that was newest
    // until then: null, C, B.
    previous[2] = SetWindowsHook(WH_MSGFILTER, P(HookC));
    EXPECT_EQ(previous[2], nullptr);
    previous[1] = SetWindowsHook(WH_MSGFILTER, P(HookB));
    EXPECT_EQ(previous[1], P(HookC));
    previous[0] = SetWindowsHook(WH_MSGFILTER, P(HookA));
    EXPECT_EQ(previous[0], P(HookB));

    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C0:256"})) << "the MSG travels in lParam";

    calls.clear();
    // B now answers 1 and stops the chain. A returns what DefHookProc gave it, so B's answer still
    // reaches CallMsgFilter as TRUE.
    answerOfB = 1;
    EXPECT_TRUE(CallMsgFilter(&msg, MSGF_DIALOGBOX)) << "a hook took the message";
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));

    // With B gone, A's saved previous hook still names it; the chain skips it.
    calls.clear();
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, P(HookB)));
    EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, P(HookB)));
    // The filter code reaches the hooks unchanged, so C logs 2 here instead of 0.
    EXPECT_FALSE(CallMsgFilter(&msg, 2));
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "C2:256"}));

    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, P(HookA)));
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, P(HookC)));
    calls.clear();
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    EXPECT_TRUE(calls.empty());
}

TEST_F(HookTest, OnlyTheMessageFilterKind) {
    // A refusal returns null, but so does a successful first installation. Only the filter call
    // below, which leaves the log empty, shows that nothing was installed.
    EXPECT_EQ(SetWindowsHook(3, P(HookA)), nullptr);
    MSG msg{};
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(UnhookWindowsHook(3, P(HookA)));
    EXPECT_EQ(DefHookProc(-1, 0, 0, nullptr), 0) << "nothing to pass on to";
}

// Apart from the template test, these run RunModalDialog on ordinary Recorder windows, so the loop
// is tested without dialog resources.
class DialogTest : public HeadlessTest {};

TEST_F(DialogTest, MissingTemplateGivesMinusOne) {
    Recorder rec;
    HWND owner = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    // HookA merely supplies a non-null address here; with no template there is no dialog to call
    // it. A failed DialogBox must leave the owner enabled and active.
    FARPROC proc = MakeProcInstance(P(HookA), 0);
    EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(2001), owner, proc), -1);
    EXPECT_EQ(DialogBox(0, "NoSuchDialog", 0, proc), -1);
    FreeProcInstance(proc);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(2001), 0x4FFF, nullptr), -1) << "a stale owner";
}

// The modal loop: the owner is disabled while it runs, every window's
// messages keep coming (the saver animates behind its prompt), each one is
// offered to the hooks as MSGF_DIALOGBOX, and EndDialog's result comes out.
TEST_F(DialogTest, ModalLoopKeepsDispatchingAndEndsOnEndDialog) {
    Recorder rec;
    HWND owner = rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, kHeight});
    HWND dlg = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{100, 50, 200, 150}, owner);
    // The timer keeps the loop supplied with messages; a headless host with no timer and no script
    // left would close the program.
    SetTimer(owner, 1, 10, nullptr);
    previous[2] = SetWindowsHook(WH_MSGFILTER, P(HookC));
    int ticks = 0;
    rec.answer = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == owner && m == WM_TIMER) {
            EXPECT_FALSE(IsWindowEnabled(owner));
            // Testing for exactly 5 posts the message once. The dialog handles it before the next
            // tick, 10 ms later, so the count is still 5 when the loop returns.
            if (++ticks == 5) PostMessage(dlg, WM_USER, 0, 0);
        }
        if (h == dlg && m == WM_USER) EndDialog(dlg, 42);
        return std::nullopt;
    };
    // The point lies outside the dialog, which starts at (100, 50), so only the owner is under it.
    // The move is queued now and taken inside the loop, when the owner is already disabled.
    headless::MouseMove(10, 10);  // over the disabled owner: nothing
    EXPECT_EQ(platform::user::RunModalDialog(dlg, owner), 42);
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(IsWindow(dlg)) << "the dialog goes when its loop ends";
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner) << "the activation returns to the owner";
    EXPECT_TRUE(rec.Of(owner, WM_MOUSEMOVE).empty());
    // The log holds every message the loop offered, so this looks for one entry, "C0:275", and
    // does not compare the whole list.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "C0:" + std::to_string(WM_TIMER)), calls.end());
    UnhookWindowsHook(WH_MSGFILTER, P(HookC));
}

TEST_F(DialogTest, HookThatTakesAMessageKeepsItFromTheDialog) {
    Recorder rec;
    HWND dlg = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    // A lambda converts to a HOOKPROC only if it captures nothing, so the dialog's handle reaches
    // it through a static.
    static HWND target;
    target = dlg;
    auto hook = [](int16_t code, WPARAM w, LPARAM l) -> LRESULT {
        const MSG *m = static_cast<const MSG *>(LParamToPtr(l));
        if (code == MSGF_DIALOGBOX && m->message == WM_KEYDOWN && m->wParam == VK_F1) {
            // The hook only posts a message; the dialog ends itself when that arrives. Returning 1
            // marks F1 as taken, so the loop must not dispatch it.
            PostMessage(target, WM_USER + 1, 0, 0);
            return 1;
        }
        return DefHookProc(code, w, l, nullptr);
    };
    SetWindowsHook(WH_MSGFILTER, P(hook));
    rec.answer = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 1) EndDialog(h, 1);
        return std::nullopt;
    };
    headless::Key(VK_F1);
    EXPECT_EQ(platform::user::RunModalDialog(dlg, 0), 1);
    EXPECT_TRUE(rec.Of(dlg, WM_KEYDOWN).empty()) << "the hook swallowed F1";
    UnhookWindowsHook(WH_MSGFILTER, P(hook));
}

// The quit message ends the dialog and goes on to the loop outside; a
// dialog that ends before its loop starts returns at once; a dialog
// destroyed without EndDialog gives -1.
TEST_F(DialogTest, QuitEarlyEndAndDestroyedDialog) {
    Recorder rec;
    HWND dlg = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    // The quit is pending before the loop starts. The loop must destroy the dialog, return -1 and
    // leave WM_QUIT with its code 9 for the PeekMessage below.
    PostQuitMessage(9);
    EXPECT_EQ(platform::user::RunModalDialog(dlg, 0), -1);
    EXPECT_FALSE(IsWindow(dlg));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 9);

    dlg = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    EndDialog(dlg, 5);
    // An unchanged clock shows that the loop returned without waiting for anything.
    uint32_t before = headless::Now();
    EXPECT_EQ(platform::user::RunModalDialog(dlg, 0), 5);
    EXPECT_EQ(headless::Now(), before);

    HWND owner = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    dlg = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, owner);
    rec.answer = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == owner && m == WM_USER) DestroyWindow(owner);  // takes its owned dialog along
        return std::nullopt;
    };
    // Posted, not sent, so that the owner and its dialog vanish while the modal loop is running
    // and both of the loop's handles go stale.
    PostMessage(owner, WM_USER, 0, 0);
    EXPECT_EQ(platform::user::RunModalDialog(dlg, owner), -1);
    EXPECT_FALSE(IsWindow(owner));
}

}  // namespace
