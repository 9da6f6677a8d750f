// Input through the headless host: keys, text, the mouse and the cursor,
// the host's focus as activation, and the ways the program is asked to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/user/startup.h"
#include "tests/support/headless_platform.h"

namespace {

namespace headless = platform::headless;
using testsupport::HeadlessTest;
using testsupport::LoggedMessage;
using testsupport::Recorder;
using testsupport::RunMessageLoop;
using testsupport::RunMessageLoopFor;

// Feeds scripted host events to the window system on the headless clock and checks which window
// gets which message, with what parameters, and what state remains. A typical test creates windows
// through a Recorder, runs the loop to get the creation messages out of the way, clears the log,
// queues events, and runs the loop again before reading the log. Queued input takes effect when
// the loop takes it, so checks made earlier see the old state. Tables drive the key, double-click
// and click-activation cases, and the activation tests extend this fixture with two prepared
// windows.
class InputTest : public HeadlessTest {
protected:
    // The messages of the given kinds that window h got, with their
    // parameters, after the loop ran the script.
    std::vector<LoggedMessage> Got(const Recorder &rec, HWND h, const std::vector<UINT> &kinds) {
        // Keeps the log's order, so callers can compare by index. The handle must match exactly; 0
        // does not stand for any window here.
        std::vector<LoggedMessage> out;
        for (const LoggedMessage &m : rec.log)
            if (m.hwnd == h && std::find(kinds.begin(), kinds.end(), m.message) != kinds.end()) out.push_back(m);
        return out;
    }
};

// The character messages are listed too, so a case fails on a missing or surplus translation as
// well as on a wrong key message.
const std::vector<UINT> kKeyMessages = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR};
// WM_SETCURSOR belongs here because tests check that it comes before a mouse message, or that it
// stays away during capture.
const std::vector<UINT> kMouseMessages = {WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                          WM_RBUTTONDOWN, WM_MBUTTONDOWN};
const std::vector<UINT> kActivation = {WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};

struct KeyStep {
    bool down;
    WORD vk;
};
// The vk field is compared with wParam. For WM_CHAR and WM_SYSCHAR that is the character, so key
// 'A' without Shift expects 'a'.
struct KeyExpect {
    UINT message;
    WPARAM vk;
    // For example, 0xC01E0001 is a release of 'A': repeat count 1, scan code 0x1E, and bits 30 and
    // 31 set. 0xE0380001 is Alt's own release, which still carries bit 29.
    DWORD lParam;
};
// All steps are queued before the loop runs, and expected lists every key message that must come
// out, in order.
struct KeyCase {
    const char *name;
    std::vector<KeyStep> steps;
    std::vector<KeyExpect> expected;
};

// lParam: repeat 1, scan code in 16..23, Alt in 29, previous state in 30,
// key up in 31. Alt (without Ctrl) and F10 make system keys.
const KeyCase kKeyCases[] = {
    {"letter",
     {{true, 'A'}, {false, 'A'}},
     {{WM_KEYDOWN, 'A', 0x001E0001}, {WM_CHAR, 'a', 0x001E0001}, {WM_KEYUP, 'A', 0xC01E0001}}},
    {"held key repeats",
     {{true, 'A'}, {true, 'A'}, {false, 'A'}},
     {{WM_KEYDOWN, 'A', 0x001E0001},
      {WM_CHAR, 'a', 0x001E0001},
      {WM_KEYDOWN, 'A', 0x401E0001},
      {WM_CHAR, 'a', 0x401E0001},
      {WM_KEYUP, 'A', 0xC01E0001}}},
    {"shift alone", {{true, VK_SHIFT}, {false, VK_SHIFT}}, {{WM_KEYDOWN, VK_SHIFT, 0x002A0001}, {WM_KEYUP, VK_SHIFT, 0xC02A0001}}},
    {"control alone",
     {{true, VK_CONTROL}, {false, VK_CONTROL}},
     {{WM_KEYDOWN, VK_CONTROL, 0x001D0001}, {WM_KEYUP, VK_CONTROL, 0xC01D0001}}},
    {"alt alone",
     {{true, VK_MENU}, {false, VK_MENU}},
     {{WM_SYSKEYDOWN, VK_MENU, 0x20380001}, {WM_SYSKEYUP, VK_MENU, 0xE0380001}}},
    {"alt+x",
     {{true, VK_MENU}, {true, 'X'}, {false, 'X'}, {false, VK_MENU}},
     {{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
      {WM_SYSKEYDOWN, 'X', 0x202D0001},
      {WM_SYSCHAR, 'x', 0x202D0001},
      {WM_SYSKEYUP, 'X', 0xE02D0001},
      {WM_SYSKEYUP, VK_MENU, 0xE0380001}}},
    {"ctrl+alt+x is no system key",
     {{true, VK_CONTROL}, {true, VK_MENU}, {true, 'X'}},
     {{WM_KEYDOWN, VK_CONTROL, 0x001D0001}, {WM_KEYDOWN, VK_MENU, 0x20380001}, {WM_KEYDOWN, 'X', 0x202D0001}}},
    {"F10", {{true, VK_F10}, {false, VK_F10}}, {{WM_SYSKEYDOWN, VK_F10, 0x00440001}, {WM_SYSKEYUP, VK_F10, 0xC0440001}}},
    {"F1", {{true, VK_F1}}, {{WM_KEYDOWN, VK_F1, 0x003B0001}}},
    {"enter types a carriage return",
     {{true, VK_RETURN}, {false, VK_RETURN}},
     {{WM_KEYDOWN, VK_RETURN, 0x001C0001}, {WM_CHAR, 0x0D, 0x001C0001}, {WM_KEYUP, VK_RETURN, 0xC01C0001}}},
    {"escape, backspace and tab type theirs",
     {{true, VK_ESCAPE}, {true, VK_BACK}, {true, VK_TAB}},
     {{WM_KEYDOWN, VK_ESCAPE, 0x00010001},
      {WM_CHAR, 0x1B, 0x00010001},
      {WM_KEYDOWN, VK_BACK, 0x000E0001},
      {WM_CHAR, 0x08, 0x000E0001},
      {WM_KEYDOWN, VK_TAB, 0x000F0001},
      {WM_CHAR, 0x09, 0x000F0001}}},
    {"alt+enter is a system character",
     {{true, VK_MENU}, {true, VK_RETURN}},
     {{WM_SYSKEYDOWN, VK_MENU, 0x20380001}, {WM_SYSKEYDOWN, VK_RETURN, 0x201C0001}, {WM_SYSCHAR, 0x0D, 0x201C0001}}},
};

TEST_F(InputTest, KeysBecomeKeyMessagesWithWin16Codes) {
    for (const KeyCase &c : kKeyCases) {
        SCOPED_TRACE(c.name);
        Recorder rec;
        HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
        // Without the focus the same keys would arrive as system keys, so the table's expectations
        // depend on this.
        ASSERT_EQ(GetFocus(), h);
        // The conditional picks one of two functions and calls it through a pointer. Default
        // arguments do not apply to such a call, so the time has to be passed explicitly.
        for (const KeyStep &s : c.steps) (s.down ? headless::KeyDown : headless::KeyUp)(s.vk, headless::kNow);
        RunMessageLoopFor(1);
        std::vector<LoggedMessage> got = Got(rec, h, kKeyMessages);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].message, c.expected[i].message) << i;
            EXPECT_EQ(got[i].wParam, c.expected[i].vk) << i;
            // Releases have bit 31 set, so lParam is cast to an unsigned 32-bit value before it is
            // compared with the table.
            EXPECT_EQ(DWORD(got[i].lParam), c.expected[i].lParam) << std::hex << i;
        }
        // Start the next case with no key held and a fresh window.
        DestroyWindow(h);
        // Some cases end with keys still down, such as Ctrl, Alt and X, and would change the
        // modifiers of the next case. The window is destroyed first, so these releases do not
        // reach it.
        for (const KeyStep &s : c.steps) headless::KeyUp(s.vk);
        RunMessageLoopFor(1);
        // Each case builds a new Recorder, so its class name has to be free again.
        UnregisterClass(rec.className.c_str(), 0);
    }
}

// GetKeyState is negative while a key is down, through its high bit, and has the toggle state in
// its low bit. Caps Lock therefore reads 1 after one press and release.
TEST_F(InputTest, KeyStateFollowsTheKeys) {
    Recorder rec;
    rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    headless::KeyDown(VK_SHIFT);
    RunMessageLoopFor(1);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    headless::KeyUp(VK_SHIFT);
    headless::Key(VK_CAPITAL);
    RunMessageLoopFor(1);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1) << "toggled";
    // No release is ever queued for Q; losing the host's focus has to clear it.
    headless::KeyDown('Q');
    headless::FocusLost();
    RunMessageLoopFor(1);
    EXPECT_EQ(GetKeyState('Q'), 0) << "keys held when the focus went are let go";
}

TEST_F(InputTest, KeysWithoutFocusGoToTheActiveWindowAsSystemKeys) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    // Taking the focus away leaves the window active, which is the state this test needs: an
    // active window but no focus window.
    SetFocus(0);
    EXPECT_EQ(GetActiveWindow(), h);
    headless::KeyDown('A');
    RunMessageLoopFor(1);
    // Exactly two messages: the key arrives as a system key and its translation follows suit, with
    // no ordinary WM_KEYDOWN or WM_CHAR beside them.
    ASSERT_EQ(Got(rec, h, kKeyMessages).size(), 2u);
    EXPECT_EQ(Got(rec, h, kKeyMessages)[0].message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(Got(rec, h, kKeyMessages)[1].message, UINT(WM_SYSCHAR));
}

// The wheel goes where the keys go, in WHEEL_DELTA steps with the pointer's
// screen position; the side buttons come as the other buttons do, to the
// window under the pointer, and hold their key state.
TEST_F(InputTest, TheWheelAndTheSideButtons) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{10, 20, 110, 120});
    // The child covers (60, 70) to (100, 110) on the screen, so the pointer at (30, 40) is over
    // the parent. With the focus on the child, wheel and button messages go to different windows.
    HWND focus = rec.Create(0, WS_CHILD | WS_VISIBLE, RECT{50, 50, 90, 90}, h, 3);
    SetFocus(focus);
    headless::MouseMove(30, 40);
    RunMessageLoopFor(1);
    rec.Clear();
    headless::Wheel(1);
    headless::Wheel(-3);
    headless::SidewaysWheel(2);
    headless::ButtonDown(4);
    std::vector<bool> held;
    rec.answer = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Samples the first side button at each of the three side-button messages: down at its
        // press, up at its release, and still up when the second button is pressed.
        if (m == WM_XBUTTONDOWN || m == WM_XBUTTONUP) held.push_back(GetKeyState(VK_XBUTTON1) < 0);
        return std::nullopt;
    };
    headless::ButtonUp(4);
    // This press lies 1000 ms ahead, so the loop below has to run long enough to reach it.
    headless::ButtonDown(5, headless::Now() + 1000);
    RunMessageLoopFor(2000);
    // Wheel positions stay in screen coordinates, (30, 40), while the buttons get client
    // coordinates, (30 - 10, 40 - 20) = (20, 20). Three notches back arrive as one message of
    // -360, kept in 16 bits, not as three messages.
    struct Expect {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } expected[] = {
        {focus, WM_MOUSEWHEEL, WPARAM(WHEEL_DELTA), MAKELONG(30, 40)},
        {focus, WM_MOUSEWHEEL, WPARAM(int16_t(-3 * WHEEL_DELTA)), MAKELONG(30, 40)},
        {focus, WM_MOUSEHWHEEL, WPARAM(2 * WHEEL_DELTA), MAKELONG(30, 40)},
        {h, WM_XBUTTONDOWN, MK_XBUTTON1, MAKELONG(20, 20)},
        {h, WM_XBUTTONUP, 0, MAKELONG(20, 20)},
        {h, WM_XBUTTONDOWN, MK_XBUTTON2, MAKELONG(20, 20)},
    };
    std::vector<LoggedMessage> got;
    for (const LoggedMessage &m : rec.log)
        if (m.message == WM_MOUSEWHEEL || m.message == WM_MOUSEHWHEEL || m.message == WM_XBUTTONDOWN ||
            m.message == WM_XBUTTONUP)
            got.push_back(m);
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].hwnd, expected[i].hwnd) << i;
        EXPECT_EQ(got[i].message, expected[i].message) << i;
        EXPECT_EQ(got[i].wParam, expected[i].wParam) << i;
        EXPECT_EQ(got[i].lParam, expected[i].lParam) << i;
    }
    EXPECT_EQ(held, (std::vector<bool>{true, false, false}));
}

// Every mouse message comes after a WM_SETCURSOR to its window, in client
// coordinates, with the MK_ state; the cursor position is current.
TEST_F(InputTest, MouseMessagesInClientCoordinates) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{10, 20, 110, 120});
    // A child's rectangle is relative to its parent's client area, so this one starts at (60, 70)
    // on the screen, and the pointer at (70, 80) is at (10, 10) inside it.
    HWND child = rec.Create(0, WS_CHILD | WS_VISIBLE, RECT{50, 50, 90, 90}, h, 3);
    std::vector<POINT> cursorAt;
    rec.answer = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_MOUSEMOVE) {
            POINT p;
            GetCursorPos(&p);
            cursorAt.push_back(p);
        }
        return std::nullopt;
    };
    // A window appearing under the pointer is asked for its cursor at once; this run and the Clear
    // keep such messages out of the comparison.
    RunMessageLoopFor(1);
    rec.Clear();
    headless::MouseMove(30, 40);
    headless::ButtonDown(1);
    headless::ButtonUp(1);
    // Shift is pressed so that MK_SHIFT shows up in the later button states. Its own key message
    // is not among the kinds collected below.
    headless::KeyDown(VK_SHIFT);
    // Button 3 is the right one and 2 the middle one. Neither is released, so the middle press and
    // the last move carry both flags.
    headless::ButtonDown(3);
    headless::ButtonDown(2);
    headless::MouseMove(70, 80, headless::Now() + 1);
    headless::MouseMove(300, 190, headless::Now() + 1);  // over no window
    RunMessageLoopFor(1);

    struct Expect {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Expect expected[] = {
        {h, WM_SETCURSOR, h, MAKELONG(HTCLIENT, WM_MOUSEMOVE)},
        {h, WM_MOUSEMOVE, 0, MAKELONG(20, 20)},
        {h, WM_SETCURSOR, h, MAKELONG(HTCLIENT, WM_LBUTTONDOWN)},
        {h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(20, 20)},
        {h, WM_SETCURSOR, h, MAKELONG(HTCLIENT, WM_LBUTTONUP)},
        {h, WM_LBUTTONUP, 0, MAKELONG(20, 20)},
        {h, WM_SETCURSOR, h, MAKELONG(HTCLIENT, WM_RBUTTONDOWN)},
        {h, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELONG(20, 20)},
        {h, WM_SETCURSOR, h, MAKELONG(HTCLIENT, WM_MBUTTONDOWN)},
        {h, WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON | MK_SHIFT, MAKELONG(20, 20)},
        {child, WM_SETCURSOR, child, MAKELONG(HTCLIENT, WM_MOUSEMOVE)},
        {h, WM_SETCURSOR, child, MAKELONG(HTCLIENT, WM_MOUSEMOVE)},  // a child asks its parent first
        {child, WM_MOUSEMOVE, MK_RBUTTON | MK_MBUTTON | MK_SHIFT, MAKELONG(10, 10)},
    };
    std::vector<LoggedMessage> got;
    for (const LoggedMessage &m : rec.log)
        if (std::find(kMouseMessages.begin(), kMouseMessages.end(), m.message) != kMouseMessages.end() ||
            m.message == WM_MBUTTONDOWN)
            got.push_back(m);
    // The sizes must agree before the loop indexes both lists. The last scripted move, over no
    // window, must have added nothing.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].hwnd, expected[i].hwnd) << i;
        EXPECT_EQ(got[i].message, expected[i].message) << i;
        EXPECT_EQ(got[i].wParam, expected[i].wParam) << i;
        EXPECT_EQ(got[i].lParam, expected[i].lParam) << i;
    }
    // Two entries for three scripted moves, since the one over no window sends no WM_MOUSEMOVE.
    ASSERT_EQ(cursorAt.size(), 2u);
    EXPECT_EQ(cursorAt[0].x, 30);
    EXPECT_EQ(cursorAt[0].y, 40);
}

TEST_F(InputTest, DisabledWindowsTakeNoMouseInput) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, kHeight});
    // The disabled child covers the corner where the pointer goes, so the hit has to fall through
    // to its enabled parent.
    HWND button = rec.Create(0, WS_CHILD | WS_VISIBLE | WS_DISABLED, RECT{0, 0, 20, 20}, h, 1);
    RunMessageLoopFor(1);
    rec.Clear();
    headless::MouseMove(5, 5);
    RunMessageLoopFor(1);
    EXPECT_TRUE(rec.Of(button, WM_MOUSEMOVE).empty());
    EXPECT_EQ(rec.Of(h, WM_MOUSEMOVE).size(), 1u) << "a disabled child's parent gets it";
    EnableWindow(h, FALSE);
    rec.Clear();
    headless::MouseMove(6, 6);
    headless::ButtonDown(1);
    RunMessageLoopFor(1);
    // With the parent disabled as well, nobody is left to take the input. Handle 0 asks the log
    // for every window's messages.
    EXPECT_TRUE(rec.Messages(0, kMouseMessages).empty());
}

// A window whose class has no cursor hides it as soon as it appears under
// the pointer, as the saver's full-screen window does.
TEST_F(InputTest, ClassCursorAndSetCursor) {
    Recorder rec;
    EXPECT_TRUE(headless::CursorShown());
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, kHeight});
    EXPECT_FALSE(headless::CursorShown()) << "hidden before any mouse message";
    // No loop has run yet: the question comes from showing the window, with lParam made up as if
    // the mouse had moved.
    ASSERT_EQ(rec.Of(h, WM_SETCURSOR).size(), 1u);
    EXPECT_EQ(rec.Of(h, WM_SETCURSOR)[0].lParam, MAKELONG(HTCLIENT, WM_MOUSEMOVE));
    // SetCursor returns the cursor it replaces: 0 here because the class has none, and the arrow
    // on the next call.
    EXPECT_EQ(SetCursor(LoadCursor(0, IDC_ARROW)), 0);
    EXPECT_TRUE(headless::CursorShown());
    EXPECT_EQ(SetCursor(0), LoadCursor(0, IDC_ARROW));
    EXPECT_FALSE(headless::CursorShown());

    // Over a child, the child's class cursor; over the parent, the parent's.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "Arrow";
    ASSERT_TRUE(RegisterClass(&wc));
    // The child fills the 20 by 20 corner. At (5, 5) its default handling shows the class arrow,
    // and at (100, 100) the pointer is back over the parent, which hides it.
    CreateWindow("Arrow", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, h, 1, 0, nullptr);
    headless::MouseMove(5, 5);
    RunMessageLoopFor(1);
    EXPECT_TRUE(headless::CursorShown());
    headless::MouseMove(100, 100);
    RunMessageLoopFor(1);
    EXPECT_FALSE(headless::CursorShown());
}

// SetCursorPos moves the real pointer: GetCursorPos says so at once, the
// move comes back as a mouse message, and the pointer stays on the screen.
TEST_F(InputTest, SetCursorPosMovesThePointer) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, kHeight});
    RunMessageLoopFor(1);
    rec.Clear();
    POINT p;
    SetCursorPos(50, 60);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 60);
    // Out of range on both axes: x is held to kWidth - 1 and y to 0, the nearest point on the
    // screen.
    SetCursorPos(kWidth + 5, -3);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, kWidth - 1);
    EXPECT_EQ(p.y, 0);
    RunMessageLoopFor(1);
    std::vector<LoggedMessage> moves = rec.Of(h, WM_MOUSEMOVE);
    // Both calls come back as moves of their own, the second with the clamped position and not the
    // one asked for.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].lParam, MAKELONG(50, 60));
    EXPECT_EQ(moves[1].lParam, MAKELONG(kWidth - 1, 0));
}

// Starts each test with a visible, active window a and a hidden window b that a owns, and with an
// empty log. Owned windows stay above their owner, so b comes first when top-level windows are
// notified from the top.
class ActivationTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // The recorder is optional so that it can be built here, after the platform has been set
        // up, and not with the fixture object.
        rec.emplace();
        a = rec->Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
        b = rec->Create(0, WS_POPUP, RECT{100, 0, 200, 100}, a);
        RunMessageLoopFor(1);
        rec->Clear();
    }
    void TearDown() override {
        // The base class tears down first, while the recorder still exists to receive whatever
        // messages that causes.
        InputTest::TearDown();
        rec.reset();
    }
    // (window, message, wParam) of the activation messages, in order.
    std::vector<std::tuple<HWND, UINT, WPARAM>> Sequence() const {
        // WM_ACTIVATE is cut to its low word, which holds the WA_ state; the high word tells
        // whether the window is minimized and would only disturb the comparison.
        std::vector<std::tuple<HWND, UINT, WPARAM>> out;
        for (const LoggedMessage &m : rec->log)
            if (std::find(kActivation.begin(), kActivation.end(), m.message) != kActivation.end())
                out.emplace_back(m.hwnd, m.message, m.message == WM_ACTIVATE ? LOWORD(m.wParam) : m.wParam);
        return out;
    }
    std::optional<Recorder> rec;
    HWND a = 0, b = 0;
};

TEST_F(ActivationTest, LosingAndRegainingTheHostFocus) {
    // The hidden window b is told about the application too, but the window that was active, a,
    // gets the rest. When the host's focus returns, a gets back both activation and keyboard
    // focus.
    headless::FocusLost();
    RunMessageLoopFor(1);
    using S = std::vector<std::tuple<HWND, UINT, WPARAM>>;
    EXPECT_EQ(Sequence(), (S{{b, WM_ACTIVATEAPP, FALSE},  // every top-level window, top first
                             {a, WM_ACTIVATEAPP, FALSE},
                             {a, WM_NCACTIVATE, FALSE},
                             {a, WM_ACTIVATE, WA_INACTIVE},
                             {a, WM_KILLFOCUS, 0}}));
    EXPECT_EQ(GetActiveWindow(), 0);
    EXPECT_EQ(GetFocus(), 0);
    rec->Clear();
    headless::FocusGained();
    RunMessageLoopFor(1);
    EXPECT_EQ(Sequence(), (S{{b, WM_ACTIVATEAPP, TRUE},
                             {a, WM_ACTIVATEAPP, TRUE},
                             {a, WM_NCACTIVATE, TRUE},
                             {a, WM_ACTIVATE, WA_ACTIVE},
                             {a, WM_SETFOCUS, 0}}));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
}

// A window that answers WM_NCACTIVATE(FALSE) with FALSE stays active.
TEST_F(ActivationTest, AWindowMayRefuseToBeDeactivated) {
    rec->answer = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_NCACTIVATE && !w) return 0;
        return std::nullopt;
    };
    headless::FocusLost();
    RunMessageLoopFor(1);
    using S = std::vector<std::tuple<HWND, UINT, WPARAM>>;
    // The refusal stops the sequence at WM_NCACTIVATE: neither WM_ACTIVATE nor WM_KILLFOCUS
    // follows, and a keeps both its roles.
    EXPECT_EQ(Sequence(), (S{{b, WM_ACTIVATEAPP, FALSE}, {a, WM_ACTIVATEAPP, FALSE}, {a, WM_NCACTIVATE, FALSE}}));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    rec->Clear();
    headless::FocusGained();
    RunMessageLoopFor(1);
    EXPECT_EQ(Sequence(), (S{{b, WM_ACTIVATEAPP, TRUE}, {a, WM_ACTIVATEAPP, TRUE}})) << "it never let go";

    // Within the program the refusal holds as well.
    rec->Clear();
    // Showing b this way would normally activate it, but a must first agree to be deactivated.
    ShowWindow(b, SW_SHOWNORMAL);
    EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(ActivationTest, ShowingActivatesAndDestroyingGivesItBack) {
    ShowWindow(b, SW_SHOWNORMAL);
    using S = std::vector<std::tuple<HWND, UINT, WPARAM>>;
    // The old window is asked first, while it can still refuse. The focus moves only after both
    // windows have heard of the activation, and each focus message names the other window.
    EXPECT_EQ(Sequence(), (S{{a, WM_NCACTIVATE, FALSE},
                             {a, WM_ACTIVATE, WA_INACTIVE},
                             {b, WM_NCACTIVATE, TRUE},
                             {b, WM_ACTIVATE, WA_ACTIVE},
                             {a, WM_KILLFOCUS, b},
                             {b, WM_SETFOCUS, a}}));
    EXPECT_EQ(GetActiveWindow(), b);
    rec->Clear();
    DestroyWindow(b);
    EXPECT_EQ(GetActiveWindow(), a) << "the owner takes it back";
    EXPECT_EQ(GetFocus(), a);

    // This window has no owner and lies above a. SW_SHOWNA leaves a active, so the click at (2, 2)
    // is what activates it.
    HWND c = rec->Create(0, WS_POPUP, RECT{0, 0, 5, 5});
    ShowWindow(c, SW_SHOWNA);
    EXPECT_EQ(GetActiveWindow(), a) << "shown without activation";
    rec->Clear();
    headless::MouseMove(2, 2);
    headless::ButtonDown(1);
    RunMessageLoopFor(1);
    EXPECT_EQ(GetActiveWindow(), c) << "a click activates";
}

TEST_F(ActivationTest, SetFocusOnAChild) {
    HWND child = rec->Create(0, WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, a, 1);
    rec->Clear();
    EXPECT_EQ(SetFocus(child), a);
    using S = std::vector<std::tuple<HWND, UINT, WPARAM>>;
    // The child belongs to the window that is already active, so only the focus pair is sent and
    // no activation message.
    EXPECT_EQ(Sequence(), (S{{a, WM_KILLFOCUS, child}, {child, WM_SETFOCUS, a}}));
    EnableWindow(child, FALSE);
    // The focus goes to no window at all, not back to the parent.
    EXPECT_EQ(GetFocus(), 0) << "a disabled window loses the focus";
}

// Input gets its window when the loop takes it, not when the host reports
// it: a Tab that moves the focus sends the next key to the new focus, and
// the key state is that of the key being handled.
TEST_F(InputTest, KeysGoToTheFocusOfTheMomentTheyAreTaken) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND first = rec.Create(0, WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, h, 1);
    HWND second = rec.Create(0, WS_CHILD | WS_VISIBLE, RECT{20, 0, 30, 10}, h, 2);
    SetFocus(second);
    std::vector<int16_t> shiftAtTab;
    rec.answer = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_KEYDOWN && w == VK_TAB) {
            shiftAtTab.push_back(GetKeyState(VK_SHIFT));
            // Shift is down when Tab is taken, so the focus moves from second to first before X
            // gets its window. If keys were given a window when queued, X would go to second.
            SetFocus(GetKeyState(VK_SHIFT) < 0 ? first : second);
        }
        return std::nullopt;
    };
    rec.Clear();
    headless::KeyDown(VK_SHIFT);  // all reported before the loop takes any
    headless::Key(VK_TAB);
    headless::KeyUp(VK_SHIFT);
    headless::Key('X');
    RunMessageLoopFor(1);
    ASSERT_EQ(shiftAtTab.size(), 1u);
    EXPECT_LT(shiftAtTab[0], 0) << "Shift reads down while its Tab is handled";
    std::vector<WPARAM> atFirst, atSecond;
    for (const LoggedMessage &m : rec.Of(first, WM_KEYDOWN)) atFirst.push_back(m.wParam);
    for (const LoggedMessage &m : rec.Of(second, WM_KEYDOWN)) atSecond.push_back(m.wParam);
    // Shift and Tab went to the window that had the focus at the time, and only X followed the
    // move.
    EXPECT_EQ(atSecond, (std::vector<WPARAM>{VK_SHIFT, VK_TAB}));
    EXPECT_EQ(atFirst, (std::vector<WPARAM>{'X'}));
    // The queued release has been taken as well by now, unlike at the moment Tab was handled.
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

// Looking without taking changes nothing: not the key state, not the
// activation, and the message taken afterwards is the one looked at.
TEST_F(InputTest, PeekWithoutRemoveChangesNothing) {
    Recorder rec;
    HWND a = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND b = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{150, 0, 250, 100});
    // b was created last, so a is made active again; the key then belongs to a and the press would
    // activate b.
    SetActiveWindow(a);
    RunMessageLoopFor(1);
    rec.Clear();
    headless::KeyDown('K');
    headless::MouseMove(200, 50);
    headless::ButtonDown(1);
    MSG peeked, taken;
    ASSERT_TRUE(PeekMessage(&peeked, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(peeked.message, UINT(WM_KEYDOWN));
    EXPECT_EQ(peeked.hwnd, a);
    EXPECT_EQ(GetKeyState('K'), 0);
    // The filter finds the press behind the key and the move without taking either. The key state,
    // the active window and b's log must show no trace of the look.
    ASSERT_TRUE(PeekMessage(&peeked, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE)) << "a filter looks past the key";
    EXPECT_EQ(peeked.hwnd, b);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_TRUE(rec.Of(b, WM_MOUSEACTIVATE).empty());
    // The key is still first in the queue although the filtered look went past it. Taking it is
    // what makes K read as down.
    ASSERT_TRUE(GetMessage(&taken, 0, 0, 0));
    EXPECT_EQ(taken.message, UINT(WM_KEYDOWN));
    EXPECT_LT(GetKeyState('K'), 0);
    ASSERT_TRUE(PeekMessage(&taken, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(taken.message, UINT(WM_MOUSEMOVE));
    ASSERT_TRUE(PeekMessage(&taken, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(taken.message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(taken.hwnd, b);
    // The press is at (200, 50) on the screen, and b starts at (150, 0).
    EXPECT_EQ(taken.lParam, MAKELONG(50, 50));
    EXPECT_EQ(GetActiveWindow(), b) << "taking the press activates";
}

// The capture window gets the mouse anywhere, in its own client
// coordinates (outside it too), with no cursor question and no activation.
TEST_F(InputTest, CaptureTakesTheMouseEverywhere) {
    Recorder rec;
    HWND a = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{10, 10, 100, 100});
    HWND b = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{150, 0, 250, 100});
    SetActiveWindow(a);
    // SetCapture returns the window that had the capture before, here none.
    EXPECT_EQ(SetCapture(a), 0);
    EXPECT_EQ(GetCapture(), a);
    RunMessageLoopFor(1);
    rec.Clear();
    headless::MouseMove(200, 50);
    headless::ButtonDown(1);
    headless::ButtonUp(1);
    RunMessageLoopFor(1);
    EXPECT_TRUE(rec.Messages(b).empty());
    // The list being compared includes WM_SETCURSOR, so its absence here proves that the cursor
    // question was left out.
    EXPECT_EQ(rec.Messages(a, kMouseMessages), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // The point lies over b but is given relative to a: (200 - 10, 50 - 10). It is outside a's own
    // 90 by 90 area.
    EXPECT_EQ(rec.Of(a, WM_MOUSEMOVE)[0].lParam, MAKELONG(190, 40));
    EXPECT_EQ(GetActiveWindow(), a);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0);
    rec.Clear();
    headless::MouseMove(201, 50);
    RunMessageLoopFor(1);
    EXPECT_EQ(rec.Of(b, WM_MOUSEMOVE).size(), 1u);
    SetCapture(b);
    DestroyWindow(b);
    EXPECT_EQ(GetCapture(), 0) << "the capture goes with its window";
    EXPECT_EQ(SetCapture(0x1234), 0) << "no capture for what is no window";
    EXPECT_EQ(GetCapture(), 0);
}

// Describes the second press relative to the first. The limits are inclusive: 500 ms and 2 pixels
// still make a double click, 501 ms or 3 pixels do not. A third press 10 ms later shows what the
// second counted as: after a double click it starts afresh, while after a failed one it pairs with
// the second.
struct ClickCase {
    const char *name;
    UINT classStyle;
    int secondAfterMs;
    int secondDx;
    std::vector<UINT> expected;  // the left-button messages of three presses
};
const ClickCase kClickCases[] = {
    {"double click", CS_DBLCLKS, 500, 0, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
    {"near enough", CS_DBLCLKS, 100, 2, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
    {"too late", CS_DBLCLKS, 501, 0, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
    {"too far", CS_DBLCLKS, 100, 3, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
    {"class without CS_DBLCLKS", 0, 100, 0, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
};

TEST_F(InputTest, DoubleClicks) {
    for (const ClickCase &c : kClickCases) {
        SCOPED_TRACE(c.name);
        Recorder rec("Clicks", 0, 0, c.classStyle);
        HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
        headless::MouseMove(50, 50);
        // A second of headless time separates this case from the presses of the one before, well
        // past the 500 ms limit.
        RunMessageLoopFor(1000);
        uint32_t t = headless::Now();
        headless::ButtonDown(1, t);
        headless::ButtonUp(1, t);
        // The move has the same time as the second press and is queued ahead of it, so the press
        // happens at the shifted position.
        headless::MouseMove(50 + c.secondDx, 50, t + c.secondAfterMs);
        headless::ButtonDown(1, t + c.secondAfterMs);
        headless::ButtonUp(1, t + c.secondAfterMs);
        headless::ButtonDown(1, t + c.secondAfterMs + 10);
        RunMessageLoopFor(1000);
        EXPECT_EQ(rec.Messages(h, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), c.expected);
        DestroyWindow(h);
        // The third press was never released; letting go now keeps the button from being held into
        // the next case.
        headless::ButtonUp(1);
        RunMessageLoopFor(1);
        UnregisterClass("Clicks", 0);
    }
    // A second press on another window starts afresh.
    Recorder rec("Clicks", 0, 0, CS_DBLCLKS);
    // The windows meet between x = 50 and x = 51. The second press is one pixel away and in time,
    // so only the change of window can stop it from being a double click.
    HWND a = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 51, 100});
    HWND b = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{51, 0, 100, 100});
    headless::MouseMove(50, 50);
    headless::ButtonDown(1);
    headless::ButtonUp(1);
    headless::MouseMove(51, 50);
    headless::ButtonDown(1);
    RunMessageLoopFor(1);
    EXPECT_EQ(rec.Messages(a, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN}));
    EXPECT_EQ(rec.Messages(b, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN}));
}

// One answer to WM_MOUSEACTIVATE and its two independent effects: whether the top-level window
// becomes active, and whether the button press is delivered.
struct MouseActivateCase {
    LRESULT answer;
    bool activates;
    bool pressArrives;
};
const MouseActivateCase kMouseActivateCases[] = {
    {MA_ACTIVATE, true, true},
    {MA_ACTIVATEANDEAT, true, false},
    {MA_NOACTIVATE, false, true},
    {MA_NOACTIVATEANDEAT, false, false},
};

// A press on a window of an inactive top-level window asks the window
// (which, by default, asks its parent) whether to activate and whether the
// press still counts; the release always arrives.
TEST_F(InputTest, ClickActivationAsksWmMouseActivate) {
    for (const MouseActivateCase &c : kMouseActivateCases) {
        SCOPED_TRACE(c.answer);
        Recorder rec;
        HWND a = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
        HWND b = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{150, 0, 250, 100});
        HWND child = rec.Create(0, WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, b, 1);
        SetActiveWindow(a);
        rec.answer = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // Only b answers. The child falls through to the default, so the answer has to travel
            // back from the parent.
            if (m == WM_MOUSEACTIVATE && w == b) return c.answer;
            return std::nullopt;
        };
        RunMessageLoopFor(1);
        rec.Clear();
        headless::MouseMove(160, 10);
        headless::ButtonDown(1);
        headless::ButtonUp(1);
        RunMessageLoopFor(1);
        std::vector<LoggedMessage> asked = rec.Of(0, WM_MOUSEACTIVATE);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].hwnd, child);
        EXPECT_EQ(asked[1].hwnd, b) << "the child's default asks its parent";
        // wParam names the top-level window that would be activated, even though the child is the
        // one asked.
        EXPECT_EQ(asked[0].wParam, b);
        EXPECT_EQ(asked[0].lParam, MAKELONG(HTCLIENT, WM_LBUTTONDOWN));
        EXPECT_EQ(GetActiveWindow(), c.activates ? b : a);
        if (c.activates) {
            ASSERT_EQ(rec.Of(b, WM_ACTIVATE).size(), 1u);
            // Activation by mouse carries its own state, distinct from the WA_ACTIVE that showing
            // a window gives.
            EXPECT_EQ(LOWORD(rec.Of(b, WM_ACTIVATE)[0].wParam), WA_CLICKACTIVE);
        }
        EXPECT_EQ(rec.Of(child, WM_LBUTTONDOWN).size(), c.pressArrives ? 1u : 0u);
        // Even when the press was eaten, its release must reach the child.
        EXPECT_EQ(rec.Of(child, WM_LBUTTONUP).size(), 1u);
        DestroyWindow(a);
        DestroyWindow(b);
        UnregisterClass(rec.className.c_str(), 0);
    }
}

// SIGTERM and SIGINT are the platform's: they close the program's windows
// through WM_CLOSE instead of killing it.
TEST_F(InputTest, SigtermPostsCloseToTheTopLevelWindows) {
    for (int sig : {SIGTERM, SIGINT}) {
        Recorder rec;
        HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
        // This one is never shown, but it is top-level and must be asked to close as well.
        HWND other = rec.Create(0, WS_POPUP, RECT{0, 0, 5, 5});
        rec.answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_DESTROY) PostQuitMessage(7);
            return std::nullopt;
        };
        SetTimer(h, 1, 10, nullptr);  // the loop would run on for ever
        // The signal only sets the closing in motion; the windows get WM_CLOSE when the loop runs.
        // Default handling then destroys them, and WM_DESTROY posts the quit code 7.
        std::raise(sig);
        int code = 0;
        EXPECT_TRUE(RunMessageLoopFor(1000, &code));
        EXPECT_EQ(code, 7);
        EXPECT_EQ(rec.Of(h, WM_CLOSE).size(), 1u);
        EXPECT_EQ(rec.Of(other, WM_CLOSE).size(), 1u);
        EXPECT_FALSE(IsWindow(h));
        UnregisterClass(rec.className.c_str(), 0);
    }
}

// A window manager's close button is the system menu's Close: WM_SYSCOMMAND
// SC_CLOSE, which a window may swallow. A disabled window (a modal
// dialog's owner) takes none.
TEST_F(InputTest, CloseRequestIsScClose) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    bool swallow = true;
    // The flag is captured by reference, so the test can let Close through later without replacing
    // the handler.
    rec.answer = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_SYSCOMMAND && w == SC_CLOSE && swallow) return 0;
        return std::nullopt;
    };
    EnableWindow(h, FALSE);
    headless::CloseRequest();
    RunMessageLoopFor(1);
    EXPECT_TRUE(rec.Of(h, WM_SYSCOMMAND).empty());
    EnableWindow(h, TRUE);
    headless::CloseRequest();
    RunMessageLoopFor(1);
    ASSERT_EQ(rec.Of(h, WM_SYSCOMMAND).size(), 1u);
    EXPECT_TRUE(IsWindow(h));
    // Now the default handling turns SC_CLOSE into WM_CLOSE, whose own default destroys the
    // window.
    swallow = false;
    headless::CloseRequest();
    RunMessageLoopFor(1);
    EXPECT_EQ(rec.Of(h, WM_CLOSE).size(), 1u);
    EXPECT_FALSE(IsWindow(h));
}

// A window manager moving a native window moves its window as a move by
// the program would (WM_MOVE, the pixels shown at the new place, those
// uncovered repainted), neither activating nor raising it, and without
// asking the host to move it again.
TEST_F(InputTest, AWindowMovedByTheHostFollowsIt) {
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    Recorder rec("Recorder", green);
    HWND active = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND moved = rec.Create(0, WS_POPUP, RECT{20, 20, 60, 60});
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    rec.answer = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        // Both windows share a class with a green background. Only moved paints itself red, which
        // tells the two apart on the screen.
        if (h != moved || m != WM_ERASEBKGND) return std::nullopt;
        RECT c;
        GetClientRect(h, &c);
        FillRect(HDC(w), &c, red);
        return 1;
    };
    ShowWindow(moved, SW_SHOWNOACTIVATE);
    RunMessageLoopFor(1);
    ASSERT_EQ(GetActiveWindow(), active);
    // Shown pixels have red in the high byte, as 0xRRGGBB, the reverse of the order in an RGB()
    // value.
    ASSERT_EQ(headless::ShownPixel(30, 30), 0xFF0000u);
    rec.Clear();
    headless::MoveWindow(150, 90);
    RunMessageLoopFor(1);
    RECT r;
    GetWindowRect(moved, &r);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 90);
    EXPECT_EQ(r.right - r.left, 40) << "the size stays";
    std::vector<LoggedMessage> moves = rec.Of(moved, WM_MOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lParam, MAKELONG(150, 90));
    EXPECT_TRUE(Got(rec, moved, kActivation).empty()) << "not activated";
    EXPECT_EQ(GetActiveWindow(), active);
    // The window now covers (150, 90) to (190, 130). The first point is inside it, the second lies
    // outside both windows, and the third is where it used to cover the active one.
    EXPECT_EQ(headless::ShownPixel(160, 100), 0xFF0000u) << "shown at the new place";
    EXPECT_EQ(headless::ShownPixel(170, 70), 0u) << "nothing beside it";
    EXPECT_EQ(headless::ShownPixel(30, 30), 0x00FF00u) << "the old place painted by the window below";
    std::vector<platform::headless::NativeWindow> natives = headless::Windows();
    ASSERT_EQ(natives.size(), 2u);
    EXPECT_EQ(natives.back().x, 150) << "kept its place among the native windows";
    // The window goes first, since its erase handler paints with the red brush deleted next.
    DestroyWindow(moved);
    DeleteObject(red);
    DeleteObject(green);
}

// With no timer and nothing scripted left, the headless host ends the
// program instead of letting it wait for ever.
TEST_F(InputTest, TheEndOfTheScriptClosesTheProgram) {
    Recorder rec;
    rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    // Closing by the host only destroys the window; this quit message is what lets RunMessageLoop
    // return.
    rec.answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY) PostQuitMessage(0);
        return std::nullopt;
    };
    headless::Key('A', 500);
    EXPECT_EQ(RunMessageLoop(), 0);
    // The clock went straight to the scripted key at 500 ms and no further, so closing the program
    // took no waiting.
    EXPECT_EQ(headless::Now(), 500u);
    EXPECT_EQ(headless::PendingEvents(), 0u);
}

}  // namespace
