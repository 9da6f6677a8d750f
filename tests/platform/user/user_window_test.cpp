// Windows through the real message path on the headless host: their
// lifecycle and messages, the data they carry, z-order and the screen DCs
// that draw only where a window can be seen.
#include <gtest/gtest.h>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resource_table.h"
#include "resources/resources.h"
#include "platform/user/startup.h"
#include "tests/support/headless_platform.h"

namespace {

using testsupport::HeadlessTest;
using testsupport::Recorder;

// Gives the tests two independent views of drawing: Fill draws through a window's DC and so obeys
// its clipping, while At reads the screen surface directly and shows what actually arrived there.
class WindowTest : public HeadlessTest {
protected:
    // The rectangle is in the DC's own coordinates, not the screen's: for a window at (100, 50),
    // {0, 0, 100, 100} covers screen columns 100 to 199 and rows 50 to 149. The brush is deleted
    // after the fill, so repeated calls leave no GDI object behind.
    static void Fill(HDC dc, RECT r, COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // Takes its rectangles by value so that a temporary RECT{...} can be passed, since EqualRect
    // wants addresses.
    static bool Same(RECT a, RECT b) { return EqualRect(&a, &b); }
    // A pixel of the screen surface, as a COLORREF.
    static COLORREF At(int x, int y) {
        // Rows are stride pixels apart, which need not equal the screen's width. There is no range
        // check, so x and y must lie on the surface.
        const platform::gdi::Surface &s = platform::gdi::Screen();
        return platform::gdi::ColorrefFromPixel(s.pixels[y * s.stride + x]);
    }
};

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kBlack = RGB(0, 0, 0);

TEST_F(WindowTest, CreatingAVisiblePopupSendsCreationThenActivation) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    ASSERT_NE(h, 0);
    // The whole list is compared, so an extra, missing or reordered message fails the test. Size
    // and move arrive before the window is shown, and the focus comes only after the activation.
    std::vector<UINT> expected = {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATEAPP,
                                  WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS};
    EXPECT_EQ(rec.Messages(h), expected);
    // WM_SIZE packs the client width in the low word and the height in the high word. A popup
    // without border or caption has a client area as large as the window, here 100 by 100.
    EXPECT_EQ(rec.Of(h, WM_SIZE)[0].lParam, MAKELONG(100, 100));
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_EQ(GetFocus(), h);
    EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(WindowTest, CreateStructReachesCreateAndFailureDestroys) {
    Recorder rec;
    int param = 42;
    // Only WM_CREATE gets an answer from the test; an empty optional gives none for the other
    // messages. The lambda refers to param by reference, so param has to outlive the
    // CreateWindowEx call.
    rec.answer = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m != WM_CREATE) return std::nullopt;
        auto *cs = static_cast<CREATESTRUCT *>(LParamToPtr(lp));
        EXPECT_EQ(cs->lpCreateParams, &param);
        EXPECT_EQ(cs->cx, 30);
        EXPECT_EQ(cs->y, 5);
        return -1;
    };
    HWND h = CreateWindowEx(0, "recorder", "t", WS_POPUP, 4, 5, 30, 40, 0, 0, 0, &param);
    EXPECT_EQ(h, 0) << "WM_CREATE returned -1; the class name matches in any case";
    // The -1 ends creation straight after WM_CREATE: no WM_SIZE or WM_MOVE follows, but the
    // half-made window still hears both destroy messages, so a procedure can free what it set up
    // before it failed.
    std::vector<UINT> expected = {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(rec.Messages(), expected);
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
}

// Owned windows go first and entirely; a window hears WM_DESTROY before its
// children and WM_NCDESTROY after them.
TEST_F(WindowTest, DestroyOrderAndStaleHandles) {
    Recorder rec;
    HWND owner = rec.Create(0, WS_POPUP, RECT{0, 0, 100, 100});
    HWND child = rec.Create(0, WS_CHILD, RECT{0, 0, 10, 10}, owner, 7);
    HWND grandchild = rec.Create(0, WS_CHILD, RECT{0, 0, 5, 5}, child, 8);
    // The same parent argument means something else here: without WS_CHILD the window is owned by
    // the top-level window instead of being its child, and that is why it is destroyed ahead of
    // the whole child tree.
    HWND owned = rec.Create(0, WS_POPUP, RECT{0, 0, 50, 50}, owner);
    rec.Clear();
    EXPECT_TRUE(DestroyWindow(owner));
    // Only the two destroy messages are kept, as pairs with their window, because their order
    // across windows is the rule under test. Other messages in between do not matter.
    std::vector<std::pair<HWND, UINT>> got;
    for (const auto &m : rec.log)
        if (m.message == WM_DESTROY || m.message == WM_NCDESTROY) got.emplace_back(m.hwnd, m.message);
    std::vector<std::pair<HWND, UINT>> expected = {
        {owned, WM_DESTROY},      {owned, WM_NCDESTROY},      {owner, WM_DESTROY},  {child, WM_DESTROY},
        {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {owner, WM_NCDESTROY},
    };
    EXPECT_EQ(got, expected);
    // Every call on a stale handle has to fail with its own kind of nothing (FALSE, 0 or a null
    // DC) instead of reaching a window that no longer exists.
    for (HWND h : {owner, child, grandchild, owned}) {
        EXPECT_FALSE(IsWindow(h));
        EXPECT_FALSE(DestroyWindow(h));
        EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
        EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
        EXPECT_EQ(GetWindowWord(h, GWW_ID), 0);
        EXPECT_EQ(GetDC(h), 0);
        EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0u);
        EXPECT_FALSE(ShowWindow(h, SW_SHOW));
        EXPECT_FALSE(MoveWindow(h, 0, 0, 1, 1, TRUE));
    }
    EXPECT_FALSE(IsWindow(0x1234)) << "a forged handle";
    EXPECT_FALSE(DestroyWindow(0));
}

TEST_F(WindowTest, DestroyingInsideOwnMessageIsSafe) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    // DestroyWindow sends WM_DESTROY before it returns, so the second call runs nested inside the
    // first. It must report FALSE, or the destruction would recurse.
    rec.answer = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) DestroyWindow(w);
        if (m == WM_DESTROY) { EXPECT_FALSE(DestroyWindow(w)) << "already going"; }
        return std::nullopt;
    };
    PostMessage(h, WM_USER, 0, 0);
    // Posted while the window still lives, and queued behind WM_USER. By the time its turn comes
    // the window has been destroyed, so it must never reach the procedure.
    PostMessage(h, WM_USER + 1, 0, 0);
    testsupport::RunMessageLoopFor(5);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(rec.Of(h, WM_USER + 1).empty()) << "messages of a destroyed window are dropped";
}

TEST_F(WindowTest, WindowWordsAndLongs) {
    Recorder rec;
    HWND owner = rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND child = rec.Create(0, WS_CHILD | WS_VISIBLE, RECT{10, 10, 20, 20}, owner, 77);
    HWND popup = rec.Create(0, WS_POPUP, RECT{0, 0, 10, 10}, child);  // owned by the child's top-level window

    EXPECT_EQ(GetWindowWord(child, GWW_HWNDPARENT), owner);
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 77);
    EXPECT_EQ(GetWindowWord(popup, GWW_HWNDPARENT), owner) << "a popup's owner is top-level";
    EXPECT_EQ(GetWindowWord(owner, GWW_HWNDPARENT), 0);
    EXPECT_EQ(GetParent(child), owner);
    EXPECT_EQ(DWORD(GetWindowLong(child, GWL_STYLE)), DWORD(WS_CHILD | WS_VISIBLE));
    // WS_CHILD is 0x40000000, so its bit shows in the high word as 0x4000: the style here is
    // 0x50000000, its high word 0x5000, and masking leaves 0x4000.
    EXPECT_EQ(HIWORD(GetWindowLong(child, GWL_STYLE)) & 0x4000, 0x4000) << "the WS_CHILD test of the help hook";
    EXPECT_EQ(GetWindowLong(owner, GWL_EXSTYLE), WS_EX_TOPMOST);
    // WS_POPUP is the top bit, 0x80000000, so the signed LONG returned is negative. The constant
    // is cast to LONG to compare like with like.
    EXPECT_EQ(GetWindowLong(popup, GWL_STYLE), LONG(WS_POPUP));

    // The procedure's number is stable and turns back into the procedure.
    LONG proc = GetWindowLong(owner, GWL_WNDPROC);
    // Both windows are of the recorder's class and share one procedure, so they must give the same
    // number.
    EXPECT_EQ(proc, GetWindowLong(child, GWL_WNDPROC));
    WNDPROC p = WndProcFromLong(proc);
    ASSERT_NE(p, nullptr);
    rec.Clear();
    // The log was just cleared, so the single WM_USER found below can only come from this direct
    // call. It shows that the number led back to the real procedure.
    EXPECT_EQ(CallWindowProc(p, owner, WM_USER, 1, 2), 0);
    EXPECT_EQ(rec.Messages(owner), std::vector<UINT>{WM_USER});
    // A number that was never given out for a procedure turns into null, not into some address
    // that a caller might then jump to. SetWindowLong refuses the same number by returning 0.
    EXPECT_EQ(WndProcFromLong(0x12345678), nullptr);
    EXPECT_EQ(SetWindowLong(owner, GWL_WNDPROC, 0x12345678), 0) << "not a procedure number";
}

TEST_F(WindowTest, ExtraBytesAndText) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    // Six bytes hold a long at offset 0 (bytes 0 to 3) and a word at offset 4 (bytes 4 and 5)
    // without overlap.
    wc.cbWndExtra = 6;
    wc.lpszClassName = "Extra";
    ASSERT_TRUE(RegisterClass(&wc));
    EXPECT_FALSE(RegisterClass(&wc)) << "registered twice";
    HWND h = CreateWindow("EXTRA", "Title", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(h, 0);
    // The setters return the previous value, and 0 here shows that extra bytes start out zeroed.
    EXPECT_EQ(SetWindowWord(h, 4, 0xBEEF), 0);
    EXPECT_EQ(GetWindowWord(h, 4), 0xBEEF);
    EXPECT_EQ(SetWindowLong(h, 0, 0x11223344), 0);
    EXPECT_EQ(GetWindowLong(h, 0), 0x11223344);
    // A word at 5 would need bytes 5 and 6, and a long at 4 would need bytes 4 to 7. Both run
    // beyond the six bytes, so the reads give 0 even though their first bytes exist and hold data.
    EXPECT_EQ(GetWindowWord(h, 5), 0) << "past the end";
    EXPECT_EQ(GetWindowLong(h, 4), 0) << "past the end";
    // Eight bytes take seven characters and the terminator, and the returned count leaves the
    // terminator out. "Title" fits with a count of 5, while the longer title is cut to "A longe"
    // with a count of 7.
    char text[8];
    EXPECT_EQ(GetWindowText(h, text, sizeof text), 5);
    EXPECT_STREQ(text, "Title");
    EXPECT_EQ(platform::headless::Windows().back().title, "Title") << "the native window has the title";
    // The single byte E9 is an accented e in the program's character set. The native window
    // expects UTF-8, where the same letter takes the two bytes C3 A9.
    SetWindowText(h, "A longer title \xE9");
    EXPECT_EQ(GetWindowText(h, text, sizeof text), 7) << "cut to the buffer";
    EXPECT_STREQ(text, "A longe");
    EXPECT_EQ(platform::headless::Windows().back().title, "A longer title \xC3\xA9") << "and follows it, in UTF-8";
    // The class cannot go while a window still uses it, so the same call succeeds only after
    // DestroyWindow below.
    EXPECT_FALSE(UnregisterClass("Extra", 0)) << "a window of the class exists";
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClass("Extra", 0));
}

TEST_F(WindowTest, GeometryAndMoves) {
    Recorder rec;
    HWND top = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{20, 30, 120, 130});
    HWND child = rec.Create(0, WS_CHILD | WS_VISIBLE, RECT{5, 6, 15, 26}, top, 1);
    RECT r;
    GetWindowRect(child, &r);
    // Window rectangles are in screen coordinates, while the child was placed relative to its
    // parent: 20 + 5 = 25 and 30 + 6 = 36, then 10 wide and 20 high. The client rectangle always
    // starts at (0, 0).
    EXPECT_TRUE(Same(r, RECT{25, 36, 35, 56}));
    GetClientRect(child, &r);
    EXPECT_TRUE(Same(r, RECT{0, 0, 10, 20}));
    rec.Clear();
    EXPECT_TRUE(MoveWindow(top, 0, 0, 50, 60, FALSE));
    // The move changes both position and size, so both are reported, after the client area has
    // been worked out anew.
    EXPECT_EQ(rec.Messages(top), (std::vector<UINT>{WM_NCCALCSIZE, WM_MOVE, WM_SIZE}));
    EXPECT_EQ(rec.Of(top, WM_SIZE)[0].lParam, MAKELONG(50, 60));
    GetWindowRect(child, &r);
    EXPECT_TRUE(Same(r, RECT{5, 6, 15, 26})) << "children move with their parent";
    EXPECT_EQ(platform::headless::Windows().back().width, 50) << "the native window follows";
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), kWidth);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), kHeight);
    EXPECT_EQ(GetSystemMetrics(SM_PENWINDOWS), 0);
}

// A DC draws only where its window is visible: never over a window above it.
TEST_F(WindowTest, ScreenDcIsClippedToTheVisiblePart) {
    Recorder rec;
    HWND below = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, kHeight});
    HDC dc = GetDC(below);  // taken once, kept while windows change, as the saver does
    ASSERT_NE(dc, 0);
    HWND above = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{100, 50, 200, 150}, below);
    HDC adc = GetDC(above);
    Fill(adc, RECT{0, 0, 100, 100}, kBlue);
    // This fill comes after the blue one and covers the full screen, so blue can survive only if
    // the DC is clipped around the window above. Right and bottom edges are exclusive: (199, 149)
    // is the last covered pixel and (200, 149) is free again.
    Fill(dc, RECT{0, 0, kWidth, kHeight}, kRed);
    EXPECT_EQ(At(99, 50), kRed);
    EXPECT_EQ(At(100, 50), kBlue) << "the window above is not painted over";
    EXPECT_EQ(At(199, 149), kBlue);
    EXPECT_EQ(At(200, 149), kRed);

    // Moving the window above moves the hole in the DC below.
    MoveWindow(above, 0, 0, 50, 50, TRUE);
    Fill(dc, RECT{0, 0, kWidth, kHeight}, kBlack);
    EXPECT_EQ(At(150, 100), kBlack);
    // Black was clipped away here, so the pixel still has the red of the earlier fill. It also
    // shows that the clipping follows window changes made after GetDC.
    EXPECT_EQ(At(10, 10), kRed) << "the moved window is not painted over";

    // Hidden, it covers nothing, and its own DC draws nowhere.
    ShowWindow(above, SW_HIDE);
    Fill(dc, RECT{0, 0, kWidth, kHeight}, kGreen);
    EXPECT_EQ(At(10, 10), kGreen);
    Fill(adc, RECT{0, 0, 50, 50}, kBlue);
    EXPECT_EQ(At(10, 10), kGreen) << "a hidden window's DC draws nothing";
    ReleaseDC(above, adc);
    EXPECT_EQ(ReleaseDC(below, dc), 1);
    EXPECT_EQ(ReleaseDC(below, dc), 0) << "released twice";
}

// Topmost windows stay above the others; owned windows stay above their
// owner even when the owner is activated.
TEST_F(WindowTest, ZOrderBandsAndOwners) {
    Recorder rec;
    HWND topmost = rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND normal = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
    EXPECT_EQ(GetActiveWindow(), normal);
    HDC dc = GetDC(normal);
    Fill(dc, RECT{0, 0, 200, 200}, kRed);
    // The later window covers (50, 50) as well, but the topmost one lies over it there. Only "not
    // red" is checked, because the test has not set what that spot shows. (150, 150) is outside
    // the topmost window.
    EXPECT_NE(At(50, 50), kRed) << "a later, active normal window stays below a topmost one";
    EXPECT_EQ(At(150, 150), kRed);
    ReleaseDC(normal, dc);

    HWND owned = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{10, 10, 30, 30}, topmost);
    // Activating a window brings it forward, but it may not pass the windows it owns. So (20, 20),
    // inside the owned window, is kept from the fill, while (50, 50) takes it.
    SetActiveWindow(topmost);
    EXPECT_EQ(GetActiveWindow(), topmost);
    dc = GetDC(topmost);
    Fill(dc, RECT{0, 0, 100, 100}, kBlue);
    EXPECT_NE(At(20, 20), kBlue) << "the owned window stays above its owner";
    EXPECT_EQ(At(50, 50), kBlue);
    ReleaseDC(topmost, dc);
    EXPECT_TRUE(platform::headless::Windows().back().topmost) << "owned by a topmost window: topmost too";
    (void)owned;
}

// A window owned by a full-screen window is drawn in that window's native
// window, above it, and the full-screen window's drawing leaves it alone;
// a window of another owner has a native window of its own.
TEST_F(WindowTest, WindowsOwnedByAFullScreenWindowShareItsNativeWindow) {
    Recorder rec;
    HWND saver = rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, kHeight});
    HWND prompt = rec.Create(0, WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{100, 50, 200, 120}, saver);
    // Owned by the prompt, not directly by the full-screen window, so sharing the native window
    // has to work through a chain of owners.
    HWND notice = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{120, 70, 140, 90}, prompt);
    ASSERT_TRUE(prompt && notice);
    EXPECT_EQ(platform::headless::Windows().size(), 1u) << "one native window for the three";
    testsupport::RunMessageLoopFor(1);
    HDC dc = GetDC(saver);
    Fill(dc, RECT{0, 0, kWidth, kHeight}, kRed);
    ReleaseDC(saver, dc);
    EXPECT_EQ(At(10, 10), kRed);
    // (150, 100) is inside the prompt, which spans 100 to 200 by 50 to 120, and outside the
    // notice, so it is the prompt alone that keeps the red out.
    EXPECT_NE(At(150, 100), kRed) << "the saver's drawing is clipped to what its owned windows leave";
    testsupport::RunMessageLoopFor(1);
    // Shown pixels are what the display presents, unlike At, which reads the surface; hence the
    // turn of the message loop before this check. The caption is inactive because the notice,
    // created later, took the activation.
    EXPECT_EQ(platform::headless::ShownPixel(150, 60), 0xFFFFFFu) << "the prompt's inactive caption, on the saver's display";
    // Shown pixels are ordered 0xRRGGBB, so red is 0xFF0000 here, whereas as a COLORREF it is
    // 0x0000FF.
    EXPECT_EQ(platform::headless::ShownPixel(10, 10), 0xFF0000u);

    HWND normal = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    HWND ownedByNormal = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{10, 10, 30, 30}, normal);
    // The three windows above still share one native window, and these two add one each: 1 + 2 =
    // 3.
    EXPECT_EQ(platform::headless::Windows().size(), 3u) << "not full-screen: each a native window";
    (void)ownedByNormal;
}

// Siblings above clip a child with WS_CLIPSIBLINGS; without it a child
// draws over them, as a control inside a group box listed before it must.
TEST_F(WindowTest, ChildDcIsClippedToParentAndSiblingsAbove) {
    Recorder rec;
    HWND top = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND first = rec.Create(0, WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, top, 1);
    // Overlaps the first child from 40 to 60 and reaches past the parent's edge at 100, so one
    // fill tests both limits.
    HWND second = rec.Create(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{40, 40, 150, 150}, top, 2);
    HWND third = rec.Create(0, WS_CHILD | WS_VISIBLE, RECT{0, 0, 30, 30}, top, 3);
    HDC dc = GetDC(second);
    // The fill is larger than the child itself. (45, 45) lies in both children, (70, 70) only in
    // this one, and (100, 100) is the first pixel beyond the parent.
    Fill(dc, RECT{0, 0, 200, 200}, kRed);
    ReleaseDC(second, dc);
    EXPECT_EQ(At(45, 45), kBlack) << "the first child is above the second (creation order)";
    EXPECT_EQ(At(70, 70), kRed);
    EXPECT_EQ(At(100, 100), kBlack) << "outside the parent";
    dc = GetDC(third);
    Fill(dc, RECT{0, 0, 30, 30}, kRed);
    ReleaseDC(third, dc);
    EXPECT_EQ(At(15, 15), kRed) << "no WS_CLIPSIBLINGS: drawn over the first child";
    (void)first;
}

// Hiding a window makes the ones below it paint what it covered.
TEST_F(WindowTest, HidingExposesTheWindowBelow) {
    Recorder rec;
    HWND below = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, kHeight});
    HWND above = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{100, 50, 200, 150}, below);
    // Lets both windows finish their first painting, so that after the Clear any WM_PAINT comes
    // from the hiding alone.
    testsupport::RunMessageLoopFor(1);
    rec.Clear();
    ShowWindow(above, SW_HIDE);
    testsupport::RunMessageLoopFor(1);
    // The uncovered area has to arrive as one paint with one erase. The hidden window must get
    // none.
    ASSERT_EQ(rec.Of(below, WM_PAINT).size(), 1u);
    EXPECT_EQ(rec.Of(below, WM_ERASEBKGND).size(), 1u);
    EXPECT_TRUE(rec.Of(above, WM_PAINT).empty());
    EXPECT_EQ(GetActiveWindow(), below) << "the owner takes the activation back";
}

TEST_F(WindowTest, RestartingForgetsEverything) {
    {
        Recorder rec;
        HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
        ASSERT_NE(h, 0);
        UINT m = RegisterWindowMessage("Restart");
        // Left in the queue on purpose: the PeekMessage at the end would find it if the restart
        // kept old messages.
        PostMessage(h, WM_USER, 0, 0);
        platform::StopPlatform();
        EXPECT_FALSE(IsWindow(h));
        std::string why;
        ASSERT_TRUE(platform::StartPlatform(platform::backend::Headless(), &why)) << why;
        EXPECT_FALSE(IsWindow(h)) << "handles stay stale across runs";
        // In one run, different names get different numbers. "Other" can equal the earlier number
        // only because the table was emptied and it is again the first name registered.
        EXPECT_EQ(RegisterWindowMessage("Other"), m) << "the message numbers start again";
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Recorder";
    // Registering a name twice fails, so success here proves that the recorder's class did not
    // survive the restart.
    EXPECT_TRUE(RegisterClass(&wc)) << "classes are gone";
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) << "the queue is empty";
    EXPECT_TRUE(platform::headless::Windows().empty());
}

TEST_F(WindowTest, IconsAndCursors) {
    platform::RegisterModuleResources(&kSolvaneResources);
    HINSTANCE inst = platform::ProgramInstance();
    HICON icon = LoadIcon(inst, MAKEINTRESOURCE(100));
    EXPECT_NE(icon, 0);
    EXPECT_EQ(LoadIcon(inst, MAKEINTRESOURCE(100)), icon) << "the same icon, the same handle";
    EXPECT_EQ(LoadIcon(inst, MAKEINTRESOURCE(101)), 0);
    // Instance 0 asks for the system's own icons instead of the program's resources. The handles
    // must be distinct from each other and from the program's icon.
    HICON hand = LoadIcon(0, IDI_HAND), bang = LoadIcon(0, IDI_EXCLAMATION);
    EXPECT_NE(hand, 0);
    EXPECT_NE(bang, 0);
    EXPECT_NE(hand, bang);
    EXPECT_NE(hand, icon);
    EXPECT_NE(LoadCursor(0, IDC_ARROW), 0);
    EXPECT_EQ(LoadCursor(inst, MAKEINTRESOURCE(1)), 0) << "the program has no cursors";
}

TEST(WindowStartup, HostThatCannotOpenSaysWhy) {
    // A display of zero size is one the headless host cannot open, which forces StartPlatform to
    // fail. The reason must be filled in and fit on one line, and afterwards the platform counts
    // as not running, so creating a window just returns 0.
    platform::headless::Configure(0, 0);
    std::string why;
    EXPECT_FALSE(platform::StartPlatform(platform::backend::Headless(), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(why.find('\n'), std::string::npos);
    EXPECT_FALSE(platform::PlatformRunning());
    EXPECT_EQ(CreateWindow("Any", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
}

}  // namespace
