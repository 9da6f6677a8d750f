// MessageBox through the real message path: what each style answers to
// the keys, and a box that is sized by its text and centred on its owner.
#include <gtest/gtest.h>

#include "platform/win16.h"
#include "tests/support/headless_platform.h"

namespace {

namespace headless = platform::headless;
using testsupport::HeadlessTest;

class MessageBoxes : public HeadlessTest {};

TEST_F(MessageBoxes, EachStyleAnswersTheKeys) {
    // One row is one box: its style, the keys typed at it, the button it must return, and the text
    // printed when it does not.
    struct Case {
        UINT type;
        std::vector<WORD> keys;
        int16_t result;
        const char *why;
    } cases[] = {
        {MB_OK, {VK_RETURN}, IDOK, "Enter presses OK"},
        {MB_OK, {VK_ESCAPE}, IDOK, "Esc on a lone OK is OK"},
        {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL, "Esc is Cancel"},
        {MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL, "Enter presses the focused button"},
        {MB_OKCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDCANCEL, "the second button is the default"},
        {MB_YESNO | MB_ICONQUESTION, {VK_RETURN}, IDYES, "Yes is the first button"},
        {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO, "No is the default"},
        {MB_YESNO, {VK_ESCAPE, VK_RIGHT, VK_RETURN}, IDNO, "Esc does nothing without Cancel; arrows go round"},
        {MB_YESNOCANCEL | MB_ICONHAND, {VK_ESCAPE}, IDCANCEL, "Esc is Cancel"},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_RETURN}, IDCANCEL, "the third button is the default"},
        {MB_OK | MB_DEFBUTTON3, {VK_RETURN}, IDOK, "a default past the last button is the last"},
    };
    for (const Case &c : cases) {
        // The keys are queued beforehand because MessageBox does not return until the box is
        // answered; its own loop takes them. With MB_YESNO, Esc is ignored, Right moves from Yes
        // to No, and Enter gives IDNO.
        for (WORD k : c.keys) headless::Key(k);
        EXPECT_EQ(MessageBox(0, "Text", "Caption", c.type), c.result) << c.why;
        // A key left over would answer the box of the next case.
        EXPECT_EQ(headless::PendingEvents(), 0u) << c.why;
    }
}

TEST_F(MessageBoxes, CloseIsRefusedWithoutCancel) {
    headless::CloseRequest();
    // Enter comes 20 ms after the close request, so IDYES shows that the box was still open by
    // then.
    headless::Key(VK_RETURN, headless::Now() + 20);
    EXPECT_EQ(MessageBox(0, "Text", "Caption", MB_YESNO), IDYES) << "Close is greyed";
    headless::CloseRequest();
    EXPECT_EQ(MessageBox(0, "Text", "Caption", MB_OKCANCEL), IDCANCEL);
    // No key is queued, so the call has to return 0 by itself instead of waiting for an answer.
    EXPECT_EQ(MessageBox(0, "Text", "Caption", 0x0002), 0) << "a style this platform has not";
}

// Looks at the box while it runs, from a timer of the loop behind it.
RECT seenBox, seenText;
// The timer procedure has no argument for context, so Look leaves its findings in these variables
// for the test to read after MessageBox returns.
bool ownerWasDisabled;
HICON seenIcon;
HWND watchedOwner;
void Look(HWND, UINT, UINT id, DWORD) {
    // The timer repeats, so it is stopped first; Look then runs once per box.
    KillTimer(0, id);
    HWND box = GetActiveWindow();
    GetWindowRect(box, &seenBox);
    // Cleared first, so that a box without this control does not appear to have the previous box's
    // text rectangle.
    seenText = RECT{};
    if (HWND text = GetDlgItem(box, 21)) GetWindowRect(text, &seenText);
    ownerWasDisabled = watchedOwner && !IsWindowEnabled(watchedOwner);
    seenIcon = HICON(SendDlgItemMessage(box, 20, STM_GETICON, 0, 0));
    // Pressing Enter at the end closes the box and lets the MessageBox call in Show return.
    headless::Key(VK_RETURN);
}

// The timer must be set before MessageBox, which blocks until Look has run and pressed Enter. The
// result must be IDOK, so this suits boxes where Enter means OK.
RECT Show(HWND owner, const char *text, UINT type) {
    watchedOwner = owner;
    SetTimer(0, 0, 10, Look);
    EXPECT_EQ(MessageBox(owner, text, "Caption", type), IDOK);
    return seenBox;
}

TEST_F(MessageBoxes, SizedByItsTextAndCentredOnItsOwner) {
    RECT shortBox = Show(0, "Short", MB_OK);
    // Copied at once, because the next Show overwrites seenText.
    RECT shortText = seenText;
    EXPECT_NEAR((shortBox.left + shortBox.right) / 2, kWidth / 2, 1);
    EXPECT_NEAR((shortBox.top + shortBox.bottom) / 2, kHeight / 2, 1);

    RECT longBox = Show(0, "A longer text that needs a wider box", MB_OK);
    EXPECT_GT(longBox.right - longBox.left, shortBox.right - shortBox.left);
    RECT lines = Show(0, "Three\n\nlines", MB_OK);
    EXPECT_GT(seenText.bottom - seenText.top, 2 * (shortText.bottom - shortText.top)) << "line breaks count";
    EXPECT_GT(lines.bottom - lines.top, shortBox.bottom - shortBox.top);
    // The space between the two runs of 60 letters is the one place where this text can break
    // between words.
    RECT wrapped = Show(0, std::string(60, 'w').append(" ").append(std::string(60, 'w')).c_str(), MB_OK);
    EXPECT_LE(wrapped.right - wrapped.left, kWidth) << "a long text wraps, the box stays on the screen";

    EXPECT_EQ(seenIcon, 0);
    RECT withIcon = Show(0, "Short", MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(seenIcon, LoadIcon(0, IDI_EXCLAMATION)) << "the style's system icon";
    EXPECT_GE(withIcon.right - withIcon.left, shortBox.right - shortBox.left);
    // Measured from each box's own left edge, since the two boxes may differ in width and so start
    // at different places.
    EXPECT_GT(seenText.left - withIcon.left, shortText.left - shortBox.left) << "the text stands right of the icon";

    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Owner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("Owner", "", WS_POPUP | WS_VISIBLE, 20, 10, 120, 100, 0, 0, 0, nullptr);
    RECT owned = Show(owner, "Short", MB_OK);
    EXPECT_TRUE(ownerWasDisabled);
    // The owner starts at (20, 10) and is 120 x 100, so its centre is 20 + 60 = 80 across and 10 +
    // 50 = 60 down.
    EXPECT_NEAR((owned.left + owned.right) / 2, 80, 1);
    EXPECT_NEAR((owned.top + owned.bottom) / 2, 60, 1);
    // The owner is disabled only while the box runs; afterwards it must take input again and be
    // the active window.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

}  // namespace
