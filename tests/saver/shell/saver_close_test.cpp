// When input closes the saver: keys, buttons, mouse movement of more than 3
// pixels from the reference position, losing the activation, and the
// password check in between. Input goes through the headless host and the
// real message path.
#include <gtest/gtest.h>

#include "platform/backend/headless.h"
#include "platform/kernel/testing.h"
#include "shell/state.h"
#include "tests/support/saver_fixture.h"

namespace {

namespace headless = platform::headless;

class SaverCloseTest : public testsupport::SaverFixture {
protected:
    void Start(const std::string &settings = "Solvane=4") {
        StartScreen(320, 200);
        WriteSettings(settings);
        ASSERT_TRUE(StartSaver());
    }
    // Still running after the input scheduled so far (and a few frames)?
    bool Running() { return !RunFor(50) && IsWindow(hwndSaver); }
    bool Closed() { return RunFor(50) && exitCode == 0 && !IsWindow(hwndSaver); }
    void Move(int x, int y) { headless::MouseMove(x, y); }
};

TEST_F(SaverCloseTest, TheFirstMoveOnlyRecordsAndOnlyFourPixelsClose) {
    Start();
    Move(100, 100);
    ASSERT_TRUE(Running());
    EXPECT_FALSE(headless::CursorShown());

    // The reference stays where the first message found the cursor, so the
    // drift adds up: 2 + 1 is not enough, 2 + 2 is.
    Move(101, 100);
    Move(102, 100);
    Move(102, 101);
    ASSERT_TRUE(Running());
    Move(102, 102);
    EXPECT_TRUE(Closed());
}

TEST_F(SaverCloseTest, AnyKeyCloses) {
    for (WORD vk : {WORD('A'), WORD(VK_SHIFT), WORD(VK_F1)}) {
        Start();
        headless::Key(vk);
        EXPECT_TRUE(Closed()) << "key " << vk;
    }
}

// Keys of later keyboards, and those no Windows had a code for, are keys
// too: Super, Menu, the media keys, AltGr alone, a key the keymap leaves
// empty.
TEST_F(SaverCloseTest, KeysWindowsThreeOneLackedCloseToo) {
    struct Case {
        const char *layout;
        uint32_t keycode;
    } cases[] = {{"us", 133}, {"us", 135}, {"us", 121}, {"us", 172}, {"de", 108}, {"us", 255}};
    for (const Case &c : cases) {
        headless::KeyboardLayout(c.layout);
        Start();
        headless::KeycodeDown(c.keycode);
        EXPECT_TRUE(Closed()) << c.layout << " keycode " << c.keycode;
        TearDown();
    }
    headless::KeyboardLayout("us");
}

TEST_F(SaverCloseTest, AltKeysAreSystemKeysAndCloseToo) {
    Start();
    headless::KeyDown(VK_MENU);
    EXPECT_TRUE(Closed());
}

// A press moves the hidden cursor one pixel right and up so the click is
// felt; held at the bottom right corner it goes left instead.
TEST_F(SaverCloseTest, ButtonsNudgeTheCursorAndClose) {
    struct Case {
        int button, x, y, wantX, wantY;
    } cases[] = {
        {1, 100, 100, 101, 99},
        {2, 100, 100, 101, 99},
        {3, 100, 100, 101, 99},
        {4, 100, 100, 101, 99},  // the side buttons
        {5, 100, 100, 101, 99},
        {1, 319, 199, 318, 198},
    };
    for (const Case &c : cases) {
        Start();
        Move(c.x, c.y);
        ASSERT_TRUE(Running());
        headless::ButtonDown(c.button);
        EXPECT_TRUE(Closed()) << "button " << c.button;
        EXPECT_EQ(headless::Pointer().x, c.wantX);
        EXPECT_EQ(headless::Pointer().y, c.wantY);
    }
}

// A turn of the wheel, either way and sideways, is input too.
TEST_F(SaverCloseTest, TheWheelCloses) {
    for (int steps : {1, -1}) {
        for (bool sideways : {false, true}) {
            Start();
            Move(100, 100);
            ASSERT_TRUE(Running());
            if (sideways) headless::SidewaysWheel(steps);
            else headless::Wheel(steps);
            EXPECT_TRUE(Closed()) << "steps " << steps << (sideways ? " sideways" : "");
            EXPECT_EQ(headless::Pointer().x, 100) << "a wheel does not nudge the cursor";
        }
    }
}

TEST_F(SaverCloseTest, LosingTheActivationFirstOnlyRecordsThePosition) {
    Start();
    POINT centre = headless::Pointer();
    headless::FocusLost();
    ASSERT_TRUE(Running());
    headless::FocusGained();
    Move(centre.x + 3, centre.y);
    ASSERT_TRUE(Running());
    Move(centre.x + 3, centre.y + 1);
    EXPECT_TRUE(Closed());
}

TEST_F(SaverCloseTest, LosingTheActivationIsMeasuredFromTheReference) {
    Start();
    Move(100, 100);
    ASSERT_TRUE(Running());
    // The cursor got away without a mouse message reaching the saver; then
    // another task takes over.
    SetCursorPos(102, 102);
    SendMessage(hwndSaver, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_TRUE(Closed());
}

TEST_F(SaverCloseTest, TheSaverRefusesToLookInactive) {
    Start();
    EXPECT_EQ(SendMessage(hwndSaver, WM_NCACTIVATE, FALSE, 0), 0);
    EXPECT_EQ(GetActiveWindow(), hwndSaver);
}

TEST_F(SaverCloseTest, AltF4AndASecondSaverRequestAreIgnored) {
    Start();
    EXPECT_EQ(SendMessage(hwndSaver, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_EQ(SendMessage(hwndSaver, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    PostMessage(hwndSaver, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(Running());
}

TEST_F(SaverCloseTest, InputAfterTheClosePostedIsIgnored) {
    Start();
    SendMessage(hwndSaver, WM_KEYDOWN, 'A', 0);
    // Closing now: a second attempt does nothing, and the saver may look
    // inactive on its way out.
    EXPECT_EQ(SendMessage(hwndSaver, WM_KEYDOWN, 'B', 0), 0);
    EXPECT_EQ(SendMessage(hwndSaver, WM_LBUTTONDOWN, 0, 0), 0);
    EXPECT_NE(SendMessage(hwndSaver, WM_NCACTIVATE, FALSE, 0), 0);

    MSG msg;
    int closes = 0;
    while (PeekMessage(&msg, hwndSaver, WM_CLOSE, WM_CLOSE, PM_REMOVE)) ++closes;
    EXPECT_EQ(closes, 1);
}

// With protection on, an attempt opens the unlock prompt; cancelled, it
// refuses the close and the saver keeps running. Whether protection is on
// is read again at every attempt.
TEST_F(SaverCloseTest, ARefusedMoveTakesANewReference) {
    Start("Solvane=4\nPWProtected=1");
    size_t instances = platform::testing::LiveProcInstances();
    Move(100, 100);
    ASSERT_TRUE(Running());
    uint32_t t = headless::Now();
    headless::MouseMove(104, 100, t + 10);
    headless::Key(VK_ESCAPE, t + 60);
    ASSERT_TRUE(!RunFor(150) && IsWindow(hwndSaver));
    EXPECT_EQ(GetActiveWindow(), hwndSaver);
    EXPECT_EQ(platform::testing::LiveProcInstances(), instances);

    WriteSettings("Solvane=4\nPWProtected=0");
    // The refused move dropped the reference: this move only records it.
    Move(110, 100);
    ASSERT_TRUE(Running());
    Move(112, 101);
    ASSERT_TRUE(Running());
    Move(112, 102);
    EXPECT_TRUE(Closed());
}

TEST_F(SaverCloseTest, ARefusedKeyKeepsTheReference) {
    Start("Solvane=4\nPWProtected=1");
    Move(100, 100);
    ASSERT_TRUE(Running());
    uint32_t t = headless::Now();
    headless::Key('A', t + 10);
    headless::Key(VK_ESCAPE, t + 60);
    ASSERT_TRUE(!RunFor(150) && IsWindow(hwndSaver));
    WriteSettings("Solvane=4\nPWProtected=0");
    Move(104, 100);
    EXPECT_TRUE(Closed());
}

TEST_F(SaverCloseTest, SignalsCloseEvenAProtectedSaver) {
    Start("Solvane=4\nPWProtected=1");
    headless::Terminate();
    EXPECT_TRUE(Closed());
}

// Counts the messages that modal dialog loops take.
int dialogLoopMessages = 0;
FARPROC previousFilter = nullptr;
LRESULT CountDialogLoop(int16_t code, WPARAM w, LPARAM l) {
    if (code == MSGF_DIALOGBOX) ++dialogLoopMessages;
    return DefHookProc(code, w, l, &previousFilter);
}

// A protected saver whose prompt was cancelled, with the pointer moved far
// from the reference meanwhile (over the prompt, so the saver saw no move):
// the end that a signal asks for ends it at once. Destroying the window
// deactivates it, which must not open a prompt on the way out.
TEST_F(SaverCloseTest, ASignalAfterACancelledPromptEndsTheSaverWithoutAPrompt) {
    Start("Solvane=4\nPWProtected=1");
    Move(100, 100);
    ASSERT_TRUE(Running());
    uint32_t t = headless::Now();
    headless::Key('A', t + 10);
    headless::MouseMove(160, 100, t + 40);
    headless::Key(VK_ESCAPE, t + 70);
    ASSERT_TRUE(!RunFor(150) && IsWindow(hwndSaver));
    ASSERT_EQ(GetActiveWindow(), hwndSaver);
    dialogLoopMessages = 0;
    previousFilter = SetWindowsHook(WH_MSGFILTER, reinterpret_cast<FARPROC>(CountDialogLoop));
    headless::Terminate();
    bool ended = RunFor(500);
    UnhookWindowsHook(WH_MSGFILTER, reinterpret_cast<FARPROC>(CountDialogLoop));
    EXPECT_TRUE(ended) << "the saver did not end";
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(IsWindow(hwndSaver));
    EXPECT_EQ(dialogLoopMessages, 0) << "a prompt ran while the saver went away";
}

}  // namespace
