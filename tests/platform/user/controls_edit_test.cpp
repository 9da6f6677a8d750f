// The single-line edit control through the real message path: typing and
// its notifications, keyboard and mouse selection, the limit (also when it
// is posted before the first key), the clipboard, password fields, and a
// parent that destroys the field inside a notification.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/controls_fixture.h"

namespace {

namespace headless = platform::headless;
using testsupport::ControlTest;
using testsupport::LoggedMessage;
using testsupport::RunMessageLoopFor;

constexpr RECT kField{20, 20, 140, 41};  // 120 x 21, as an 80 x 14 unit template field

// Keys and clicks from the headless helpers are queued, so a test calls Settle() before it checks
// their effect. SendMessage, SetWindowText and SetFocus act at once and need no such wait.
class EditTest : public ControlTest {
protected:
    // The field has control id 107; tests that need a second one use 108, placed lower in the same
    // parent.
    HWND MakeEdit(DWORD style = 0, const char *text = "") {
        return Make("Edit", text, WS_BORDER | WS_TABSTOP | style, kField, 107);
    }

    // The buffer holds 255 characters and the terminator, so longer text comes back cut. Compare
    // sizes only below that, as the 203-character check does.
    static std::string TextOf(HWND h) {
        char buf[256] = {};
        GetWindowText(h, buf, sizeof buf);
        return buf;
    }

    // EM_GETSEL packs the start in the low word and the end, exclusive, in the high word. The
    // smaller position comes first even when the selection was made backwards, so the pair does
    // not tell at which end the caret is.
    static std::pair<int, int> Sel(HWND h) {
        LRESULT r = SendMessage(h, EM_GETSEL, 0, 0);
        return {LOWORD(r), HIWORD(r)};
    }

    static int Count(const std::vector<WORD> &codes, WORD code) { return int(std::count(codes.begin(), codes.end(), code)); }
};

TEST_F(EditTest, TypingNotifiesUpdateThenChange) {
    HWND e = MakeEdit();
    // Neither DLGC_WANTTAB nor DLGC_WANTALLKEYS is in the answer, which leaves Tab, Enter and
    // Escape to a dialog manager.
    EXPECT_EQ(SendMessage(e, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
    SetFocus(e);
    headless::Type("ab");
    headless::Key(VK_TAB);  // control characters other than Backspace type nothing
    headless::Key(VK_RETURN);
    headless::Key(VK_ESCAPE);
    Settle();
    EXPECT_EQ(TextOf(e), "ab");
    EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 2);
    // One focus code, then an update and change pair for each of the two letters; Tab, Enter and
    // Escape add nothing.
    EXPECT_EQ(Codes(e), (std::vector<WORD>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(Sel(e), std::make_pair(2, 2));
    EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), TRUE);
    SendMessage(e, EM_SETMODIFY, FALSE, 0);
    EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), FALSE);
    // Characters beyond ASCII arrive as their Windows-1252 codes.
    PostMessage(e, WM_CHAR, 0xE9, 1);  // é
    Settle();
    EXPECT_EQ(TextOf(e), "ab\xE9");
}

// The defaults keep the table short: {VK_HOME} is a plain press, {VK_END, true} holds Shift, and
// {0, false, false, "X"} types text, in which case the key and modifiers are ignored.
struct KeyStep {
    WORD vk;
    bool shift = false, ctrl = false;
    const char *text = nullptr;  // typed instead of a key
};

// Expected text and selection after all steps have run on a fresh "hello world". The end is
// exclusive, and equal numbers mean a bare caret.
struct EditingCase {
    const char *name;
    std::vector<KeyStep> steps;
    const char *text;
    int selStart, selEnd;
};

// Each case begins with Home or End, so none depends on where a new field puts its caret. In
// "typing replaces the selection", End puts the caret at 11, three Shift+Lefts select 8 to 11
// ("rld"), and X takes their place: "hello woX" with the caret at 9.
const EditingCase kEditing[] = {
    {"shift+end selects to the end", {{VK_HOME}, {VK_END, true}}, "hello world", 0, 11},
    {"typing replaces the selection", {{VK_END}, {VK_LEFT, true}, {VK_LEFT, true}, {VK_LEFT, true}, {0, false, false, "X"}}, "hello woX", 9, 9},
    {"delete takes the next character", {{VK_HOME}, {VK_DELETE}}, "ello world", 0, 0},
    {"backspace takes the one before", {{VK_END}, {VK_BACK}, {VK_BACK}}, "hello wor", 9, 9},
    {"backspace takes a selection", {{VK_HOME}, {VK_RIGHT}, {VK_RIGHT}, {VK_RIGHT, true}, {VK_BACK}}, "helo world", 2, 2},
    {"shift+home from the middle", {{VK_HOME}, {VK_RIGHT}, {VK_RIGHT}, {VK_HOME, true}}, "hello world", 0, 2},
    {"left ends a selection at its start", {{VK_HOME}, {VK_END, true}, {VK_LEFT}}, "hello world", 0, 0},
    {"right ends a selection at its end", {{VK_END}, {VK_HOME, true}, {VK_RIGHT}}, "hello world", 11, 11},
    {"ctrl+right goes a word on", {{VK_HOME}, {VK_RIGHT, false, true}}, "hello world", 6, 6},
    {"ctrl+shift+left selects a word", {{VK_END}, {VK_LEFT, true, true}}, "hello world", 6, 11},
    {"left at the start stays", {{VK_HOME}, {VK_LEFT}, {VK_BACK}}, "hello world", 0, 0},
    {"delete at the end does nothing", {{VK_END}, {VK_DELETE}}, "hello world", 11, 11},
};

TEST_F(EditTest, KeyboardEditingAndSelection) {
    for (const EditingCase &c : kEditing) {
        SCOPED_TRACE(c.name);
        HWND e = MakeEdit(0, "hello world");
        SetFocus(e);
        for (const KeyStep &s : c.steps) {
            if (s.text) {
                headless::Type(s.text);
                continue;
            }
            // The modifiers must be down before the key and up again after it; one left held would
            // change the meaning of the steps and cases that follow.
            if (s.shift) headless::KeyDown(VK_SHIFT);
            if (s.ctrl) headless::KeyDown(VK_CONTROL);
            headless::Key(s.vk);
            if (s.ctrl) headless::KeyUp(VK_CONTROL);
            if (s.shift) headless::KeyUp(VK_SHIFT);
        }
        Settle();
        EXPECT_EQ(TextOf(e), c.text);
        EXPECT_EQ(Sel(e), std::make_pair(c.selStart, c.selEnd));
        DestroyWindow(e);
    }
}

TEST_F(EditTest, SetTextNotifiesChangeAndIgnoresTheLimit) {
    HWND e = MakeEdit();
    SendMessage(e, EM_LIMITTEXT, 3, 0);
    SetWindowText(e, "abcdef");
    EXPECT_EQ(TextOf(e), "abcdef") << "the limit is for what the user types";
    // No EN_SETFOCUS here, because this field is not given the focus.
    EXPECT_EQ(Codes(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(Sel(e), std::make_pair(0, 0));
    // Text set by the program does not count as an edit by the user, unlike the typing test, where
    // the flag turns TRUE.
    EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), FALSE);
    char small[4];
    // Four bytes hold three characters and the terminator, and the returned length leaves the
    // terminator out.
    EXPECT_EQ(GetWindowText(e, small, sizeof small), 3);
    EXPECT_STREQ(small, "abc");
}

TEST_F(EditTest, SetSelAndReplaceSel) {
    HWND e = MakeEdit(0, "0123456789");
    // The cases run in order on one field and build on each other: {0xFFFF, 3} expects the caret
    // at 2 because the reversed case before it left it there. Reordering them breaks that
    // expectation.
    struct Case {
        WORD start, end;
        int wantStart, wantEnd;
    } cases[] = {
        {0, 0xFFFF, 0, 10},     // all
        {2, 5, 2, 5},
        {5, 2, 2, 5},           // reversed: the caret at 2
        {0xFFFF, 3, 2, 2},      // -1: no selection, the caret stays where it was
        {100, 200, 10, 10},     // past the end
    };
    for (const Case &c : cases) {
        // Both positions travel in lParam, the start in the low word and the end in the high word,
        // so 0xFFFF is how -1 is passed.
        SendMessage(e, EM_SETSEL, 0, MAKELONG(c.start, c.end));
        EXPECT_EQ(Sel(e), std::make_pair(c.wantStart, c.wantEnd)) << c.start << "," << c.end;
    }
    // Selecting 2 to 5 covers "234". The replacement is cut at the line break to "ab", giving "01"
    // + "ab" + "56789" and a caret at 2 + 2 = 4.
    SendMessage(e, EM_SETSEL, 0, MAKELONG(2, 5));
    parentLog->Clear();
    SendMessage(e, EM_REPLACESEL, 0, PtrToLParam("ab\r\ncd"));
    EXPECT_EQ(TextOf(e), "01ab56789") << "one line only";
    EXPECT_EQ(Sel(e), std::make_pair(4, 4));
    EXPECT_EQ(Codes(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
}

// A dialog posts the limit at WM_INITDIALOG; posted messages come before
// input, so it holds from the first key.
TEST_F(EditTest, LimitPostedBeforeTheFirstKey) {
    HWND e = MakeEdit(ES_PASSWORD);
    SetFocus(e);
    PostMessage(e, EM_LIMITTEXT, 3, 0);
    headless::Type("abcdef");
    Settle();
    EXPECT_EQ(TextOf(e), "abc");
    // Of six keys, a, b and c go in with one EN_CHANGE each; d, e and f are refused with one
    // EN_MAXTEXT and one beep each.
    std::vector<WORD> codes = Codes(e);
    EXPECT_EQ(Count(codes, EN_CHANGE), 3);
    EXPECT_EQ(Count(codes, EN_MAXTEXT), 3);
    EXPECT_EQ(headless::BeepCount(), 3u) << "the host's bell rings for every key refused";
    // Room made by a selection takes a character again.
    headless::Key(VK_BACK);
    // Backspace has left "ab", so x fills the third place and y is refused.
    headless::Type("xy");
    Settle();
    EXPECT_EQ(TextOf(e), "abx");
}

TEST_F(EditTest, PasteStopsAtTheLimitAndAtALineBreak) {
    HWND e = MakeEdit(0, "ab");
    SetFocus(e);
    SendMessage(e, EM_LIMITTEXT, 8, 0);
    SendMessage(e, EM_SETSEL, 0, MAKELONG(2, 2));
    headless::SetClipboard("hello world");
    parentLog->Clear();
    Shifted(VK_INSERT);
    Settle();
    // The limit of 8 less the 2 characters present leaves room for 6, which is "hello " with its
    // space. EN_MAXTEXT follows the update and change because the rest was left out.
    EXPECT_EQ(TextOf(e), "abhello ");
    EXPECT_EQ(Codes(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
    // Full: nothing goes in, and it says so.
    parentLog->Clear();
    Shifted(VK_INSERT);
    Settle();
    EXPECT_EQ(TextOf(e), "abhello ");
    EXPECT_EQ(Codes(e), (std::vector<WORD>{EN_MAXTEXT}));

    HWND f = Make("EDIT", "", WS_BORDER, RECT{20, 60, 140, 81}, 108);
    SetFocus(f);
    // The euro sign stands after the line break, so the paste ends before reaching it.
    headless::SetClipboard("first line\r\nsecond \xE2\x82\xAC");
    Shifted(VK_INSERT);
    Settle();
    EXPECT_EQ(TextOf(f), "first line");
}

TEST_F(EditTest, CopyAndCutGoToTheHostClipboard) {
    // The literal is split because a hex escape takes every hex digit that follows: "\xEDa" would
    // be read as one escape.
    HWND e = MakeEdit(0, "d\xED" "a uno");  // "día uno" in Windows-1252
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, MAKELONG(0, 3));
    headless::KeyDown(VK_CONTROL);
    headless::Key(VK_INSERT);
    headless::KeyUp(VK_CONTROL);
    Settle();
    // The host clipboard holds UTF-8, so the single byte ED comes out as C3 AD.
    EXPECT_EQ(headless::Clipboard(), "d\xC3\xAD" "a");
    EXPECT_EQ(TextOf(e), "d\xED" "a uno");
    // Positions 3 to 7 are " uno", with its leading space, and Shift+Delete cuts them.
    SendMessage(e, EM_SETSEL, 0, MAKELONG(3, 7));
    Shifted(VK_DELETE);
    Settle();
    EXPECT_EQ(headless::Clipboard(), " uno");
    EXPECT_EQ(TextOf(e), "d\xED" "a");
    // And back in.
    SendMessage(e, EM_SETSEL, 0, MAKELONG(0, 0));
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(e), " unod\xED" "a");
}

TEST_F(EditTest, CtrlShortcutsSelectCopyCutAndPaste) {
    HWND e = MakeEdit(0, "hello");
    SetFocus(e);
    Ctrl('A');
    Settle();
    EXPECT_EQ(Sel(e), std::make_pair(0, 5));
    Ctrl('C');
    Settle();
    EXPECT_EQ(headless::Clipboard(), "hello");
    // The selection from Ctrl+A survives the copy, so the cut empties the field. Each later paste
    // leaves the caret after its text, and so the two join up as "abab".
    Ctrl('X');
    Settle();
    EXPECT_EQ(TextOf(e), "");
    headless::SetClipboard("ab");
    Ctrl('V');
    Ctrl('V');
    Settle();
    EXPECT_EQ(TextOf(e), "abab");
    EXPECT_EQ(Sel(e), std::make_pair(4, 4));
}

TEST_F(EditTest, PasswordFieldMasksAndRefusesCopyAndCut) {
    HWND e = MakeEdit(ES_PASSWORD);
    EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), '*');
    SetFocus(e);
    headless::Type("secret");
    Settle();
    // A marker value: if any of the four key combinations or two messages below copied something,
    // "keep" would be gone from the clipboard.
    headless::SetClipboard("keep");
    SendMessage(e, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    Ctrl('C');
    Ctrl('X');
    headless::KeyDown(VK_CONTROL);
    headless::Key(VK_INSERT);
    headless::KeyUp(VK_CONTROL);
    Shifted(VK_DELETE);
    Settle();
    SendMessage(e, WM_COPY, 0, 0);
    SendMessage(e, WM_CUT, 0, 0);
    EXPECT_EQ(headless::Clipboard(), "keep");
    EXPECT_EQ(TextOf(e), "secret") << "the program still reads the real text";
    // Pasting into a password is allowed.
    SendMessage(e, WM_PASTE, 0, 0);
    // The whole text is still selected after the refused cuts, so the paste replaces "secret"
    // instead of adding to it.
    EXPECT_EQ(TextOf(e), "keep");
}

TEST_F(EditTest, FocusNotificationsAndTheCaret) {
    HWND a = MakeEdit(0, "one");
    HWND b = Make("EDIT", "two", WS_BORDER | WS_TABSTOP, RECT{20, 60, 140, 81}, 108);
    SetFocus(a);
    POINT p{-1, -1};
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 2) << "at the start, after the margin";
    SetFocus(b);
    std::vector<std::pair<HWND, WORD>> got;
    // WM_COMMAND carries the control's handle in the low word of lParam and the code in the high
    // word. Both fields share one parent, so its log also shows the order between them: the old
    // field loses the focus before the new one reports it.
    for (const LoggedMessage &m : parentLog->Of(parent, WM_COMMAND)) got.push_back({HWND(LOWORD(m.lParam)), HIWORD(m.lParam)});
    EXPECT_EQ(got, (std::vector<std::pair<HWND, WORD>>{{a, EN_SETFOCUS}, {a, EN_KILLFOCUS}, {b, EN_SETFOCUS}}));
    SendMessage(b, EM_SETSEL, 0, MAKELONG(3, 3));
    POINT q;
    GetCaretPos(&q);
    EXPECT_GT(q.x, 2) << "after the text";
}

TEST_F(EditTest, MouseSelects) {
    HWND e = MakeEdit(0, "hello world");
    Click(e, 110, 10);  // right of the text
    Settle();
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(Sel(e), std::make_pair(11, 11));
    Click(e, 0, 10);
    Settle();
    EXPECT_EQ(Sel(e), std::make_pair(0, 0));
    // A drag keeps the mouse until the button comes up.
    RunMessageLoopFor(600);  // no double click
    // The press takes the capture, which is why the move to x = 300, well past the 120-wide field,
    // still extends the selection to the end.
    Press(e, 1, 10);
    MoveTo(e, 60, 10);
    Settle();
    EXPECT_EQ(GetCapture(), e);
    MoveTo(e, 300, 10);  // far outside
    headless::ButtonUp(1);
    Settle();
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(Sel(e), std::make_pair(0, 11));
    // Shift+click extends.
    RunMessageLoopFor(600);
    // Where x = 40 falls in the text depends on the font, so the checks ask for a position inside
    // the text, not an exact one. That click is the anchor which the Shift+click extends from.
    Click(e, 40, 10);
    RunMessageLoopFor(600);
    EXPECT_LT(Sel(e).second, 11);
    headless::KeyDown(VK_SHIFT);
    Click(e, 110, 10);
    headless::KeyUp(VK_SHIFT);
    Settle();
    EXPECT_EQ(Sel(e).second, 11);
    EXPECT_GT(Sel(e).first, 0);
    // A double click selects everything.
    RunMessageLoopFor(600);
    Click(e, 20, 10);
    Click(e, 20, 10);
    Settle();
    EXPECT_EQ(Sel(e), std::make_pair(0, 11));
}

// Text longer than the field scrolls so that the caret stays in view.
TEST_F(EditTest, LongTextScrollsToTheCaret) {
    std::string longText(200, 'w');
    HWND e = MakeEdit(0, longText.c_str());
    SetFocus(e);
    RECT client;
    GetClientRect(e, &client);
    headless::Key(VK_END);
    Settle();
    POINT p;
    GetCaretPos(&p);
    // Caret positions are in client coordinates after scrolling. At the end of the text the caret
    // must be in the right half of the field and still inside it.
    EXPECT_GT(p.x, client.right / 2);
    EXPECT_LT(p.x, client.right);
    headless::Key(VK_HOME);
    Settle();
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 2);
    // Typing at the end keeps the caret in view too.
    headless::Key(VK_END);
    headless::Type("abc");
    Settle();
    GetCaretPos(&p);
    EXPECT_LT(p.x, client.right);
    EXPECT_EQ(TextOf(e).size(), 203u);
    // As long as the default limit: the same, and in one pass over the text.
    std::string longest(30000, 'i');
    SetWindowText(e, longest.c_str());
    // End, Home and End again scroll the full length in both directions before the caret is
    // checked.
    headless::Key(VK_END);
    headless::Key(VK_HOME);
    headless::Key(VK_END);
    Settle();
    GetCaretPos(&p);
    EXPECT_GT(p.x, client.right / 2);
    EXPECT_LT(p.x, client.right);
}

// Held beyond an edge, a drag goes on selecting what is out of view.
TEST_F(EditTest, DragBeyondTheEdgeScrollsAndSelects) {
    std::string text(100, 'w');
    HWND e = MakeEdit(0, text.c_str());
    Press(e, 5, 10);
    MoveTo(e, 200, 10);
    // No more mouse moves arrive, so the selection must grow while the message loop runs; the time
    // has to suffice to pass all 100 characters.
    RunMessageLoopFor(20000);
    headless::ButtonUp(1);
    Settle();
    EXPECT_EQ(Sel(e).second, 100) << "to the end of the text";
    // A press at x = 5 may land on either side of the first character, hence 0 or 1.
    EXPECT_LE(Sel(e).first, 1);
    // The view is now scrolled to the end, so this press starts far into the text and the drag to
    // the left has something to scroll back through.
    Press(e, 60, 10);
    MoveTo(e, -50, 10);
    RunMessageLoopFor(20000);
    MoveTo(e, 60, 10);  // back inside: it stops there
    Settle();
    // Dragging left moves the start of the selection, so the first value follows the caret. It
    // must stay the same over the next wait, which shows that scrolling ended once the mouse was
    // back inside.
    int caret = Sel(e).first;
    RunMessageLoopFor(1000);
    EXPECT_EQ(Sel(e).first, caret);
    headless::ButtonUp(1);
    Settle();
    EXPECT_LT(caret, 10);
}

TEST_F(EditTest, SelectionShowsInTheHighlightColourWhileFocused) {
    HWND e = MakeEdit(0, "MMMMMMMM");
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    Settle();
    RECT client;
    GetClientRect(e, &client);
    // Counts client pixels in the highlight colour. The threshold is loose because the exact
    // number depends on the font and its glyphs.
    auto highlighted = [&] {
        int n = 0;
        for (int x = 0; x < client.right; ++x)
            for (int y = 0; y < client.bottom; ++y) n += Shown(e, x, y) == GetSysColor(COLOR_HIGHLIGHT);
        return n;
    };
    EXPECT_GT(highlighted(), 20);
    SetFocus(parent);
    Settle();
    EXPECT_EQ(highlighted(), 0) << "hidden without the focus";
}

TEST_F(EditTest, ColoursFromTheParentAndGreyWhenDisabled) {
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    // Declared before the handler, which captures it by reference: while the field is being
    // created it is still 0, so the handler matches no control until MakeEdit has returned.
    HWND e = 0;
    parentLog->answer = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_CTLCOLOR && LOWORD(l) == e && HIWORD(l) == CTLCOLOR_EDIT) return yellow;
        return std::nullopt;
    };
    e = MakeEdit(0, "MMMM");
    Settle();
    // x = 100 is to the right of the four letters, so this pixel shows the parent's brush and not
    // text.
    EXPECT_EQ(Shown(e, 100, 3), RGB(255, 255, 0));
    RECT client;
    GetClientRect(e, &client);
    auto count = [&](COLORREF c) {
        int n = 0;
        for (int x = 0; x < client.right; ++x)
            for (int y = 0; y < client.bottom; ++y) n += Shown(e, x, y) == c;
        return n;
    };
    EXPECT_GT(count(GetSysColor(COLOR_WINDOWTEXT)), 20);
    EnableWindow(e, FALSE);
    Settle();
    EXPECT_EQ(count(GetSysColor(COLOR_WINDOWTEXT)), 0);
    EXPECT_GT(count(GetSysColor(COLOR_GRAYTEXT)), 20);
    // The handler refers to locals of this test and must be dropped before they go out of scope.
    // The brush is deleted last, after the field that paints with it.
    parentLog->answer = nullptr;
    DestroyWindow(e);
    DeleteObject(yellow);
}

// A dialog may end inside any notification of its field.
TEST_F(EditTest, DestroyedByItsParentInANotification) {
    struct Case {
        const char *name;
        WORD code;  // 0: WM_CTLCOLOR
    } cases[] = {{"update", EN_UPDATE}, {"change", EN_CHANGE}, {"max text", EN_MAXTEXT},
                 {"set focus", EN_SETFOCUS}, {"kill focus", EN_KILLFOCUS}, {"colours", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HWND e = 0;
        parentLog->answer = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
            // Code 0 switches the test from WM_COMMAND notifications to the colour request, which
            // is a message of its own.
            bool hit = c.code ? (m == WM_COMMAND && HIWORD(l) == c.code) : (m == WM_CTLCOLOR && HIWORD(l) == CTLCOLOR_EDIT);
            // The check on e skips messages sent before MakeEdit has returned the handle, and
            // IsWindow prevents a second destroy.
            if (hit && e && LOWORD(l) == e && IsWindow(e)) DestroyWindow(e);
            return std::nullopt;
        };
        e = MakeEdit(0, "abc");
        // With "abc" the field is full, so one key sequence reaches each case: x is refused (max
        // text), Backspace edits (update, change), y fits and z is refused again. Once the field
        // is gone, the remaining keys must do no harm.
        SendMessage(e, EM_LIMITTEXT, 3, 0);
        SetFocus(e);
        headless::Key(VK_END);
        headless::Type("x");
        headless::Key(VK_BACK);
        headless::Type("yz");
        Settle();
        // In the kill focus case the field has survived the typing, and moving the focus away is
        // what ends it.
        if (IsWindow(e)) SetFocus(parent);
        Settle();
        EXPECT_FALSE(IsWindow(e));
        EXPECT_EQ(GetCapture(), 0);
        parentLog->answer = nullptr;
    }
}

}  // namespace
