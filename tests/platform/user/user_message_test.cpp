// The message queue on the headless host: sent and posted messages, the
// order GetMessage takes things in, WM_PAINT from invalid areas, timers on
// the virtual clock, registered messages, and what reaches the display.
#include <gtest/gtest.h>

#include <set>

#include "platform/backend/display.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/user/startup.h"
#include "tests/support/headless_platform.h"

namespace {

using platform::headless::Now;
using testsupport::HeadlessTest;
using testsupport::Recorder;
using testsupport::RunMessageLoopFor;

// Every test on this fixture starts with one visible 100 x 100 popup that has already painted and
// with an empty log, so a test can compare whole message lists without allowing for creation or
// first-paint traffic.
class MessageTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        rec.emplace();
        hwnd = rec->Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
        RunMessageLoopFor(1);  // the first paint
        rec->Clear();
    }
    // The base teardown runs while the recorder still exists, so a message that it causes can
    // still be answered; the recorder goes last.
    void TearDown() override {
        HeadlessTest::TearDown();
        rec.reset();
    }
    // Optional because the recorder can be built only after the base SetUp, not together with the
    // fixture object.
    std::optional<Recorder> rec;
    HWND hwnd = 0;
};

// A hook is a plain function with no context argument, so what it saw has to leave through a
// variable at namespace scope.
LPARAM hookSaw = 0;
// Stores the raw value without converting it, because the test wants to convert it after
// CallMsgFilter has returned.
LRESULT KeepHookLParam(int16_t, WPARAM, LPARAM lp) {
    hookSaw = lp;
    return 0;
}

// A far pointer lives as long as the call it was made in: one made inside
// a procedure ends when its SendMessage returns; one made outside any call
// (an argument) lives through the call and ends when the next message is
// taken; the MSG that CallMsgFilter hands the hooks ends with it.
TEST_F(MessageTest, FarPointersEndWithTheirCall) {
    int inner = 0, outer = 0;
    LPARAM made = 0;
    rec->answer = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m != WM_USER) return std::nullopt;
        EXPECT_EQ(LParamToPtr(lp), &outer);
        made = PtrToLParam(&inner);
        EXPECT_EQ(LParamToPtr(made), &inner);
        // The offset sits in the low word, so adding 2 to the LPARAM moves the pointer by 2 bytes,
        // still inside the 4-byte int.
        EXPECT_EQ(LParamToPtr(made + 2), reinterpret_cast<char *>(&inner) + 2) << "offsets";
        return 0;
    };
    // Made outside any call, so the return of SendMessage below must not end it, while the pointer
    // made inside the procedure does end there.
    LPARAM arg = PtrToLParam(&outer);
    SendMessage(hwnd, WM_USER, 0, arg);
    EXPECT_EQ(LParamToPtr(made), nullptr) << "made inside a finished call";
    EXPECT_EQ(LParamToPtr(arg), &outer);
    MSG msg;
    // Nothing was posted here and the result is ignored: what matters is that asking for the next
    // message ends arg.
    PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
    EXPECT_EQ(LParamToPtr(arg), nullptr) << "a message was taken";

    FARPROC hook = reinterpret_cast<FARPROC>(KeepHookLParam);
    SetWindowsHook(WH_MSGFILTER, hook);
    MSG filtered{};
    CallMsgFilter(&filtered, MSGF_DIALOGBOX);
    // hookSaw starts at 0, so this shows that the hook ran and was given a pointer; the null check
    // after it means little otherwise.
    EXPECT_NE(hookSaw, 0);
    EXPECT_EQ(LParamToPtr(hookSaw), nullptr) << "ended with CallMsgFilter";
    UnhookWindowsHook(WH_MSGFILTER, hook);
}

// Selectors are never shared: not after many calls, and not when more
// pointers are live than there are selectors (the rest get 0).
TEST_F(MessageTest, FarPointerSelectorsNeverAlias) {
    // This pointer is made outside any call and no message is taken during the test, so it has to
    // stay valid, with its own selector, through all the calls below.
    int kept = 0;
    LPARAM keep = PtrToLParam(&kept);
    // 5000 is more than the 4096 selectors there are. The vector is never resized, so the element
    // addresses stay put while pointers to them are live.
    std::vector<int> many(5000);
    size_t liveBefore = platform::farptr::LiveCount();
    rec->answer = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            LPARAM lp = PtrToLParam(&many[w]);
            EXPECT_EQ(LParamToPtr(lp), &many[w]);
            EXPECT_NE(HIWORD(lp), HIWORD(keep));
            return 0;
        }
        if (m == WM_USER + 1) {
            std::set<WORD> selectors;
            size_t given = 0;
            for (size_t i = 0; i < many.size(); ++i) {
                LPARAM lp = PtrToLParam(&many[i]);
                // 0 is the answer when no selector is free. Skipping it rather than stopping lets
                // the count below show how many conversions succeeded in all.
                if (!lp) continue;
                ++given;
                selectors.insert(HIWORD(lp));
                EXPECT_EQ(LParamToPtr(lp), &many[i]);
            }
            // Pointers that were live before the call keep their selectors. If keep is the only
            // one, 4096 - 1 = 4095 conversions succeed and the other 905 of the 5000 get 0.
            EXPECT_EQ(given, 4096 - liveBefore) << "every selector, then none";
            EXPECT_EQ(selectors.size(), given);
            EXPECT_EQ(selectors.count(HIWORD(keep)), 0u);
            // The loop has already converted this address within the same call, so converting it
            // again has to find the existing selector instead of taking another.
            EXPECT_EQ(PtrToLParam(&many[0]), PtrToLParam(&many[0])) << "a live pointer keeps its selector";
            return 0;
        }
        return std::nullopt;
    };
    // One pointer per call, 5000 in all: this works only if each call gives its selector back on
    // return, since the 4096 would otherwise run out.
    for (WPARAM i = 0; i < 5000; ++i) SendMessage(hwnd, WM_USER, i, 0);
    EXPECT_EQ(LParamToPtr(keep), &kept) << "5000 conversions later";
    SendMessage(hwnd, WM_USER + 1, 0, 0);
    EXPECT_EQ(LParamToPtr(keep), &kept);
    EXPECT_EQ(platform::farptr::LiveCount(), liveBefore);
}

TEST_F(MessageTest, SentRunsAtOncePostedWaitsForTheLoop) {
    rec->answer = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) return LRESULT(w * 2);
        return std::nullopt;
    };
    // The result comes straight back from the procedure, 21 * 2 = 42, and the log already holds
    // the message although no loop has run.
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 21, 0), 42);
    EXPECT_EQ(rec->Messages(hwnd), std::vector<UINT>{WM_USER});
    rec->Clear();
    EXPECT_TRUE(PostMessage(hwnd, WM_USER + 1, 1, 0));
    EXPECT_TRUE(PostMessage(hwnd, WM_USER + 2, 2, 0));
    EXPECT_TRUE(rec->log.empty());
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    // The answer function declines WM_USER + 1 with nullopt, so this 0 is the result of the
    // default handling.
    EXPECT_EQ(DispatchMessage(&msg), 0);
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_USER + 2));
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_TRUE(PostMessage(0, WM_USER, 0, 0)) << "a message for no window";
    EXPECT_FALSE(PostMessage(0x4FFF, WM_USER, 0, 0)) << "a window that does not exist";
}

// Posted messages, then input, then the quit message, then WM_PAINT, then
// timer ticks: whatever the order they came in.
TEST_F(MessageTest, GetMessageTakesThingsInTheirOrder) {
    SetTimer(hwnd, 1, 1, nullptr);
    // The Shift press lies 5 ms ahead, so the filtered GetMessage below has to advance the clock
    // past the 1 ms timer. The tick is then due but does not match the filter, and it stays
    // waiting for the loop.
    platform::headless::KeyDown(VK_SHIFT, Now() + 5);
    MSG first;
    ASSERT_TRUE(GetMessage(&first, 0, WM_KEYDOWN, WM_KEYDOWN));  // the tick comes due meanwhile
    platform::headless::Key('A');
    InvalidateRect(hwnd, nullptr, FALSE);
    PostQuitMessage(3);
    // Posted last and expected first. The calls from the key down to here run roughly against the
    // expected order, so taking things by arrival would fail.
    PostMessage(hwnd, WM_USER, 0, 0);
    MSG msg;
    std::vector<UINT> got;
    // The loop counts to six instead of stopping at FALSE, because WM_PAINT and WM_TIMER come
    // after WM_QUIT. Shift is never released, so the one WM_KEYUP belongs to 'A'.
    for (int i = 0; i < 6; ++i) {
        BOOL more = GetMessage(&msg, 0, 0, 0);
        got.push_back(msg.message);
        EXPECT_EQ(more, msg.message != WM_QUIT);
        if (msg.message == WM_QUIT) { EXPECT_EQ(msg.wParam, 3); }
        DispatchMessage(&msg);
    }
    std::vector<UINT> expected = {WM_USER, WM_KEYDOWN, WM_KEYUP, WM_QUIT, WM_PAINT, WM_TIMER};
    EXPECT_EQ(got, expected);
}

TEST_F(MessageTest, PeekMessageAndFilters) {
    MSG msg;
    uint32_t before = Now();
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(Now(), before) << "PeekMessage never waits";
    // Created without WS_VISIBLE, so it brings no WM_PAINT into the queue that is examined below.
    HWND other = rec->Create(0, WS_POPUP, RECT{0, 0, 5, 5});
    PostMessage(other, WM_USER, 0, 0);
    PostMessage(hwnd, WM_USER + 5, 0, 0);
    // The other window's message was posted first, so without the window filter it would be found
    // here. PM_NOREMOVE leaves the message found in place for the next call, and a 0, 0 range
    // filters nothing.
    ASSERT_TRUE(PeekMessage(&msg, hwnd, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 5)) << "only that window's";
    ASSERT_TRUE(PeekMessage(&msg, 0, WM_USER + 1, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 5)) << "only that range";
    // The message was removed by the range-filtered call, so nothing is left for hwnd; the one for
    // the other window was passed over twice and must still be there.
    EXPECT_FALSE(PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, other);
}

TEST_F(MessageTest, RegisteredMessages) {
    UINT a = RegisterWindowMessage("ScreenSaver.Solvane");
    // Registered messages are numbered from 0xC000 up, clear of the WM_USER range that programs
    // number themselves.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("SCREENSAVER.solvane"), a) << "same name in another case";
    UINT b = RegisterWindowMessage("Other");
    EXPECT_GE(b, 0xC000u);
    EXPECT_NE(b, a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
    // In Windows-1252 the bytes C9 and E9 are the capital and small forms of one letter. Folding
    // only A to Z would take these for two names.
    EXPECT_EQ(RegisterWindowMessage("\xC9t\xE9"), RegisterWindowMessage("\xE9T\xC9")) << "Windows-1252 letters fold too";
}

// The default processing erases through WM_ERASEBKGND with the class brush
// and validates; a window that never validates keeps getting WM_PAINT.
class PaintTest : public HeadlessTest {};

TEST_F(PaintTest, DefaultPaintErasesWithTheClassBrushAndValidates) {
    // This test needs a class with a background brush, so it builds its own recorder; the one in
    // MessageTest has none.
    Recorder brushed("Brushed", HBRUSH(GetStockObject(WHITE_BRUSH)));
    HWND h = brushed.Create(0, WS_POPUP | WS_VISIBLE, RECT{10, 10, 30, 30});
    RunMessageLoopFor(1);
    // The order shows that the erase is sent from within the handling of WM_PAINT, not ahead of
    // it.
    EXPECT_EQ(brushed.Messages(h, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    const platform::gdi::Surface &s = platform::gdi::Screen();
    // Pixels are indexed as y * stride + x. Point (15, 15) lies inside the window, which spans 10
    // to 30, and (35, 15) lies to the right of it, where the screen must be untouched.
    EXPECT_EQ(s.pixels[15 * s.stride + 15], 0xFFFFFFu);
    EXPECT_EQ(s.pixels[15 * s.stride + 35], 0u);
    brushed.Clear();
    RunMessageLoopFor(10);
    EXPECT_TRUE(brushed.Messages(h, {WM_PAINT}).empty()) << "validated";

    InvalidateRect(h, nullptr, FALSE);
    RunMessageLoopFor(1);
    EXPECT_EQ(brushed.Messages(h, {WM_PAINT, WM_ERASEBKGND}), std::vector<UINT>{WM_PAINT}) << "no erase asked";

    brushed.Clear();
    brushed.answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_PAINT) return 0;  // never validates
        return std::nullopt;
    };
    InvalidateRect(h, nullptr, TRUE);
    MSG msg;
    // Dispatching does not clear the invalid area by itself. As the procedure ignores WM_PAINT,
    // each pass finds the same area and gets the message again, until ValidateRect below removes
    // it.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
        EXPECT_EQ(msg.message, UINT(WM_PAINT));
        DispatchMessage(&msg);
    }
    ValidateRect(h, nullptr);
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, BeginPaintReportsTheInvalidPart) {
    std::vector<PAINTSTRUCT> paints;
    rec->answer = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        // Copied before EndPaint. Later checks read just rcPaint and fErase from the copy, as its
        // DC is no longer valid by then.
        paints.push_back(ps);
        EndPaint(h, &ps);
        return 0;
    };
    // The left and top edges are the smallest of the three, 10 and 5. The right and bottom would
    // be 150, but the client area cuts them to 100.
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15}, outside{90, 90, 150, 150};
    InvalidateRect(hwnd, &a, TRUE);
    // Passing FALSE must not cancel the erase that the first call asked for: the request stays
    // until the paint, and the three calls lead to a single WM_ERASEBKGND.
    InvalidateRect(hwnd, &b, FALSE);
    InvalidateRect(hwnd, &outside, FALSE);
    RunMessageLoopFor(1);
    ASSERT_EQ(paints.size(), 1u);
    RECT expected{10, 5, 100, 100};
    EXPECT_TRUE(EqualRect(&paints[0].rcPaint, &expected)) << "the union, clipped to the client area";
    EXPECT_TRUE(paints[0].fErase) << "the class has no brush: the window must erase";
    EXPECT_EQ(rec->Messages(hwnd, {WM_ERASEBKGND}).size(), 1u);

    // Validating a band leaves the rest.
    paints.clear();
    RECT all{0, 0, 100, 100}, top{0, 0, 100, 50};
    InvalidateRect(hwnd, &all, FALSE);
    // Takes rows 0 to 50 out of the invalid area, which leaves a plain rectangle from 50 to 100
    // for BeginPaint to report.
    ValidateRect(hwnd, &top);
    RunMessageLoopFor(1);
    ASSERT_EQ(paints.size(), 1u);
    RECT rest{0, 50, 100, 100};
    EXPECT_TRUE(EqualRect(&paints[0].rcPaint, &rest));

    // UpdateWindow paints at once, outside the loop.
    paints.clear();
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    EXPECT_EQ(paints.size(), 1u);
    UpdateWindow(hwnd);
    EXPECT_EQ(paints.size(), 1u) << "nothing left to paint";
}

TEST_F(MessageTest, ParentInvalidationReachesChildrenUnlessClipped) {
    // Two parents of the same size, each with a child at the same place, differ only in
    // WS_CLIPCHILDREN, so a difference in their children's painting comes from that style.
    HWND plain = rec->Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND child = rec->Create(0, WS_CHILD | WS_VISIBLE, RECT{10, 10, 20, 20}, plain, 1);
    HWND clipping = rec->Create(0, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 100, 100});
    HWND clipped = rec->Create(0, WS_CHILD | WS_VISIBLE, RECT{10, 10, 20, 20}, clipping, 1);
    RunMessageLoopFor(1);
    rec->Clear();
    InvalidateRect(plain, nullptr, TRUE);
    InvalidateRect(clipping, nullptr, TRUE);
    RunMessageLoopFor(1);
    EXPECT_EQ(rec->Of(child, WM_PAINT).size(), 1u);
    EXPECT_TRUE(rec->Of(clipped, WM_PAINT).empty());
    std::vector<HWND> order;
    for (const auto &m : rec->log)
        if (m.message == WM_PAINT) order.push_back(m.hwnd);
    // Guards the index below: size() - 2 would wrap round to a huge value if fewer than two paints
    // were logged.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[order.size() - 2], plain) << "a parent paints before its children";
    EXPECT_EQ(order.back(), child);
}

TEST_F(MessageTest, TimerTicksOnTheVirtualClock) {
    std::vector<uint32_t> times;
    rec->answer = [&](HWND, UINT m, WPARAM id, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) {
            EXPECT_EQ(id, 200);
            times.push_back(Now());
        }
        return std::nullopt;
    };
    uint32_t start = Now();
    EXPECT_EQ(SetTimer(hwnd, 200, 10, nullptr), 200u);
    // With a period of 10, ticks fall at 10, 20, 30, 40 and 50; the next would be at 60, past the
    // end of the run.
    RunMessageLoopFor(55);
    std::vector<uint32_t> expected;
    for (uint32_t t = 10; t <= 50; t += 10) expected.push_back(start + t);
    EXPECT_EQ(times, expected);

    // Set again with the same id: the period starts afresh.
    times.clear();
    start = Now();
    // The old timer would have ticked 5 ms from here, at 60 after its start. Starting afresh puts
    // the ticks at 20 and 40 instead, and 45 ms ends before the one at 60.
    SetTimer(hwnd, 200, 20, nullptr);
    RunMessageLoopFor(45);
    EXPECT_EQ(times, (std::vector<uint32_t>{start + 20, start + 40}));

    EXPECT_TRUE(KillTimer(hwnd, 200));
    EXPECT_FALSE(KillTimer(hwnd, 200));
    times.clear();
    RunMessageLoopFor(100);
    EXPECT_TRUE(times.empty());
}

// A tick that waits while more periods pass stays one tick, and the next
// comes on the timer's own beat.
TEST_F(MessageTest, TimerTicksFoldAndYieldToOtherMessages) {
    uint32_t start = Now();
    SetTimer(hwnd, 1, 10, nullptr);
    SetTimer(hwnd, 2, 0, nullptr);  // treated as 1 ms
    platform::headless::KeyDown('K', start + 35);
    MSG msg;
    // By the time the key arrives at 35, timer 1 has been due since 10 and timer 2 since 1. Both
    // ticks are held back by the filter, not lost.
    ASSERT_TRUE(GetMessage(&msg, 0, WM_KEYDOWN, WM_KEYDOWN));  // waits, taking no ticks
    EXPECT_EQ(Now(), start + 35);
    std::vector<std::pair<UINT, uint32_t>> ticks;
    while (ticks.size() < 4 && GetMessage(&msg, 0, 0, 0)) {
        if (msg.message == WM_TIMER) {
            ticks.emplace_back(msg.wParam, Now());
            // While posted messages keep coming no tick is taken.
            if (ticks.size() == 1) PostMessage(hwnd, WM_USER, 0, 0);
        }
        if (msg.message == WM_USER) { EXPECT_EQ(ticks.size(), 1u); }
        DispatchMessage(&msg);
    }
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[0], std::make_pair(UINT(2), start + 35)) << "the one due longest";
    // Timer 1 passed 10, 20 and 30 during the wait. It gives one tick, and only after timer 2,
    // which was due earlier.
    EXPECT_EQ(ticks[1], std::make_pair(UINT(1), start + 35)) << "three periods, one tick";
    EXPECT_EQ(ticks[2], std::make_pair(UINT(2), start + 36));
    EXPECT_EQ(ticks[3], std::make_pair(UINT(2), start + 37));
    // Timer 2 keeps ticking every millisecond, so its ticks are skipped until timer 1 comes; the
    // limit of 20 ends the loop if it never does. Counting from the late tick would give 45 rather
    // than 40.
    for (int i = 0; i < 20 && !(msg.message == WM_TIMER && msg.wParam == 1); ++i) GetMessage(&msg, 0, 0, 0);
    EXPECT_EQ(Now(), start + 40) << "on the beat of the start, not of the late tick";
}

// With the window its timer goes; with nothing left to wait for, the end
// of the script terminates the program, which has no window to close.
TEST_F(MessageTest, DestroyedWindowsLoseTheirTimers) {
    SetTimer(hwnd, 5, 10, nullptr);
    DestroyWindow(hwnd);
    uint32_t start = Now();
    MSG msg;
    // WM_QUIT comes through although the filter asks only for WM_TIMER. The clock has not moved,
    // so the dead window's timer, due 10 ms on, was not waited for.
    EXPECT_FALSE(GetMessage(&msg, 0, WM_TIMER, WM_TIMER));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(Now(), start);
}

// The loop waits in the host for the next tick and never polls in between.
TEST(MessageWait, TheLoopWaitsInTheHostUntilTheNextTimer) {
    // Static, because WaitEvent takes a lambda without captures, and such a lambda can still use
    // variables of static storage.
    static int waits = 0, polls = 0;
    static std::vector<int> timeouts;
    // A copy of the headless host's function table with one entry replaced. The replacement counts
    // and then forwards, so the platform behaves as usual.
    static platform::backend::Display counting = *platform::backend::Headless();
    counting.WaitEvent = [](platform::backend::Event *e, int timeout) {
        (timeout == 0 ? polls : waits)++;
        if (timeout != 0) timeouts.push_back(timeout);
        return platform::backend::Headless()->WaitEvent(e, timeout);
    };
    platform::headless::Configure(64, 64);
    std::string why;
    ASSERT_TRUE(platform::StartPlatform(&counting, &why)) << why;
    {
        // The inner scope destroys the recorder before StopPlatform runs.
        Recorder rec;
        HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 64, 64});
        SetTimer(h, 1, 10, nullptr);
        RunMessageLoopFor(1);
        // The run of 1 ms above took care of the first paint; its waits must not count towards the
        // limits below.
        waits = polls = 0;
        timeouts.clear();
        RunMessageLoopFor(100);
        EXPECT_EQ(rec.Of(h, WM_TIMER).size(), 10u);
        // Ten ticks need ten waits, and one more may run from the last tick to the end of the 100
        // ms.
        EXPECT_LE(waits, 11) << "one wait per tick";
        for (int t : timeouts) EXPECT_GT(t, 0) << "no wait without a limit while a timer runs";
        EXPECT_LE(polls, 4 * waits + 4) << "a look at the host per pass, no spinning";
    }
    platform::StopPlatform();
}

// What the screen DCs drew reaches the display once per pass, just before
// the loop waits.
TEST_F(MessageTest, DamageIsPresentedOncePerLoopPass) {
    HDC dc = GetDC(hwnd);
    size_t before = platform::headless::PresentCount();
    rec->answer = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_TIMER) return std::nullopt;
        HBRUSH b = CreateSolidBrush(RGB(0, 255, 0));
        // r2 lies inside r1 and r4 repeats it, so neither should add a rectangle to what is
        // presented; r3 stands apart and does.
        RECT r1{0, 0, 10, 10}, r2{2, 2, 5, 5}, r3{50, 50, 60, 60}, r4{0, 0, 10, 10};
        for (RECT *r : {&r1, &r2, &r3, &r4}) FillRect(dc, r, b);
        DeleteObject(b);
        EXPECT_EQ(platform::headless::PresentCount(), before) << "nothing shown while the frame is drawn";
        return 0;
    };
    SetTimer(hwnd, 1, 10, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0) && msg.message != WM_TIMER) DispatchMessage(&msg);
    // This dispatch draws the frame. The timer is killed right after it, so that no second tick
    // draws and upsets the counts.
    DispatchMessage(&msg);
    KillTimer(hwnd, 1);
    PostMessage(hwnd, WM_USER, 0, 0);
    // The posted message is ready, so GetMessage returns without having to wait, and the drawing
    // stays unshown.
    GetMessage(&msg, 0, 0, 0);
    EXPECT_EQ(platform::headless::PresentCount(), before) << "not while messages are queued";
    // PeekMessage does not wait either, but finding the queue empty ends the pass and is enough to
    // present.
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    ASSERT_EQ(platform::headless::PresentCount(), before + 1);
    const std::vector<RECT> &shown = platform::headless::LastPresent();
    ASSERT_EQ(shown.size(), 2u) << "rectangles held by an earlier one are dropped";
    RECT a{0, 0, 10, 10}, b{50, 50, 60, 60};
    EXPECT_TRUE(EqualRect(&shown[0], &a));
    EXPECT_TRUE(EqualRect(&shown[1], &b));
    EXPECT_EQ(platform::headless::ShownPixel(55, 55), 0x00FF00u);
    // A point between the two squares, still black: they were not merged into one large filled
    // area.
    EXPECT_EQ(platform::headless::ShownPixel(30, 30), 0u);
    PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
    EXPECT_EQ(platform::headless::PresentCount(), before + 1) << "nothing new drawn, nothing shown";
    ReleaseDC(hwnd, dc);
}

}  // namespace
