// WinHelp and the help window on the headless host: which files it opens,
// the topic it shows, and its keys and buttons, driven through the real
// message path.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless.h"
#include "platform/help/help.h"
#include "platform/help/help_window.h"
#include "platform/kernel/data_files.h"
#include "platform/user/startup.h"
#include "platform/win16.h"
#include "tests/support/headless_platform.h"
#include "tests/support/modal_script.h"
#include "tests/support/temp_home.h"

namespace {

namespace headless = platform::headless;
using platform::help::HelpWindow;

const std::string kShippedExe = std::string(SOLVANE_SOURCE_DIR) + "/resources/solvane";

class HelpWindowTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        headless::Configure(640, 480);
        std::string why;
        ASSERT_TRUE(platform::StartPlatform(platform::backend::Headless(), &why)) << why;
        platform::testing::SetExecutablePath(kShippedExe);
    }
    void TearDown() override {
        platform::testing::SetExecutablePath("");
        HeadlessTest::TearDown();
    }
    static std::string Shown() { return HelpWindow() ? testsupport::TextOf(HelpWindow()) : "(closed)"; }
    // Input now, then the loop until it has been taken and painted.
    static void Run() { testsupport::RunMessageLoopFor(30); }
    // A click at x, y of the help window's client area.
    static void ClickClient(int x, int y) {
        POINT p{int16_t(x), int16_t(y)};
        ClientToScreen(HelpWindow(), &p);
        testsupport::ClickAt(p.x, p.y);
        Run();
    }
    // The first pixel of link colour on the screen inside the help window,
    // in client coordinates; (-1, -1) when none shows.
    static POINT FirstLink() {
        RECT r;
        GetClientRect(HelpWindow(), &r);
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) {
                POINT p{int16_t(x), int16_t(y)};
                ClientToScreen(HelpWindow(), &p);
                if (headless::ShownPixel(p.x, p.y) == 0x008000) return POINT{int16_t(x), int16_t(y)};
            }
        return POINT{-1, -1};
    }
    testsupport::TempHome home;
};

// The contents topic's title, and those of the others the tests visit.
constexpr char kContents[] = "Solvane Help Contents";
constexpr char kPassword[] = "Password protection";
constexpr char kSettingUp[] = "Setting up Solvane";

TEST_F(HelpWindowTest, ContextContentsAndQuit) {
    EXPECT_NE(WinHelp(0, "control.hlp", HELP_CONTEXT, 9000), 0);
    Run();
    EXPECT_EQ(Shown(), kPassword);
    EXPECT_EQ(GetActiveWindow(), HelpWindow());
    EXPECT_EQ(GetFocus(), HelpWindow());
    HWND first = HelpWindow();
    EXPECT_NE(WinHelp(0, "control.hlp", HELP_CONTENTS, 0), 0);
    EXPECT_EQ(Shown(), kContents);
    EXPECT_EQ(HelpWindow(), first) << "one window, shown again";
    EXPECT_NE(WinHelp(0, "control.hlp", HELP_CONTEXT, 4242), 0);
    EXPECT_EQ(Shown(), kContents) << "a topic the file does not have shows the first";
    EXPECT_NE(WinHelp(0, "control.hlp", HELP_QUIT, 0), 0);
    EXPECT_EQ(HelpWindow(), 0);
    EXPECT_NE(WinHelp(0, "control.hlp", HELP_QUIT, 0), 0) << "nothing to end is no failure";
}

TEST_F(HelpWindowTest, FilesThatCannotBeShownGiveZero) {
    home.WriteFile(home.Root() + "/bin/empty.hlp", "no topics in here\n");
    home.WriteFile(home.Root() + "/bin/good.hlp", ".topic 5 Five\nText.\n");
    platform::testing::SetExecutablePath(home.Root() + "/bin/solvane");
    struct Case {
        const char *file;
        BOOL shown;
    } cases[] = {
        {"good.hlp", TRUE},  {"control.hlp", FALSE}, {"empty.hlp", FALSE},    {"../bin/good.hlp", FALSE},
        {"/etc/passwd", FALSE}, {"", FALSE},        {nullptr, FALSE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "null");
        EXPECT_EQ(WinHelp(0, c.file, HELP_CONTEXT, 5) != 0, c.shown != 0);
        EXPECT_EQ(HelpWindow() != 0, c.shown != 0);
        WinHelp(0, c.file, HELP_QUIT, 0);
    }
}

// Tab walks the links and Enter follows one; Backspace and Alt+B go back,
// Alt+C shows the contents; Esc closes the window.
TEST_F(HelpWindowTest, KeysFollowLinksGoBackAndClose) {
    ASSERT_NE(WinHelp(0, "control.hlp", HELP_CONTEXT, 9000), 0);
    Run();
    struct Step {
        std::function<void()> keys;
        const char *shown;
    } steps[] = {
        {[] { testsupport::PressKeys({VK_TAB, VK_RETURN}); }, kContents},  // the password topic's one link
        {[] { testsupport::PressKeys({VK_TAB, VK_RETURN}); }, kSettingUp},  // the contents' first link
        {[] { headless::Key(VK_BACK); }, kContents},
        {[] { testsupport::AltKey('B'); }, kPassword},
        {[] { testsupport::AltKey('B'); }, kPassword},                      // nothing before it
        {[] { testsupport::AltKey('C'); }, kContents},
        {[] { headless::KeyDown(VK_SHIFT); headless::Key(VK_TAB); headless::KeyUp(VK_SHIFT); headless::Key(VK_RETURN); }, "Ending the screen saver"},  // Shift+Tab: the last link
        {[] { headless::Key(VK_ESCAPE); }, "(closed)"},
    };
    int i = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(i++);
        s.keys();
        Run();
        EXPECT_EQ(Shown(), s.shown);
    }
}

// The buttons at the top and a link in the text, clicked.
TEST_F(HelpWindowTest, ClicksOnTheButtonsAndOnALink) {
    ASSERT_NE(WinHelp(0, "control.hlp", HELP_CONTEXT, 100), 0);
    Run();
    const int contentsX = 10 + 38, backX = 10 + 76 + 6 + 38, buttonY = 15;
    ClickClient(backX, buttonY);
    EXPECT_EQ(Shown(), kSettingUp) << "no topic to go back to";
    ClickClient(contentsX, buttonY);
    EXPECT_EQ(Shown(), kContents);
    ClickClient(backX, buttonY);
    EXPECT_EQ(Shown(), kSettingUp);
    // The only link of the topic about setting up goes to the contents.
    POINT link = FirstLink();
    ASSERT_GE(link.x, 0) << "a link shows";
    ClickClient(link.x, link.y);
    EXPECT_EQ(Shown(), kContents);
    ClickClient(backX, buttonY);
    EXPECT_EQ(Shown(), kSettingUp);
    WinHelp(0, "control.hlp", HELP_QUIT, 0);
}

// A link of several words is one link: Tab goes from it to the next link,
// not to its next word, and a click in a gap between its words follows it.
TEST_F(HelpWindowTest, ALinkOfSeveralWordsIsOneStopAndOneTarget) {
    home.WriteFile(home.Root() + "/bin/links.hlp",
                   ".topic 7 Links\nSee {8|the topic of many words here} or {9|the other}.\n\n"
                   ".topic 8 Many\nText.\n\n.topic 9 Other\nText.\n");
    platform::testing::SetExecutablePath(home.Root() + "/bin/solvane");
    auto open = [] {
        ASSERT_NE(WinHelp(0, "links.hlp", HELP_CONTEXT, 7), 0);
        Run();
        ASSERT_EQ(Shown(), std::string("Links"));
    };
    open();
    testsupport::PressKeys({VK_TAB, VK_TAB, VK_RETURN});
    Run();
    EXPECT_EQ(Shown(), "Other") << "the second Tab reaches the second link";
    open();
    headless::KeyDown(VK_SHIFT);
    headless::Key(VK_TAB);
    headless::Key(VK_TAB);
    headless::KeyUp(VK_SHIFT);
    headless::Key(VK_RETURN);
    Run();
    EXPECT_EQ(Shown(), "Many") << "back from the start: the last link, then the first";

    // The first gap of at least a space's width in the first link's words,
    // on a row of its text above its line.
    open();
    POINT top = FirstLink();
    ASSERT_GE(top.x, 0);
    auto inked = [](int x, int y) {
        POINT p{int16_t(x), int16_t(y)};
        ClientToScreen(HelpWindow(), &p);
        return headless::ShownPixel(p.x, p.y) == 0x008000;
    };
    int gap = -1, row = top.y + 3;
    for (int x = top.x, empty = 0, seenInk = 0; x < top.x + 300 && gap < 0; ++x) {
        bool any = false;
        for (int y = top.y; y < top.y + 6; ++y) any |= inked(x, y);  // the letters, not the line under them
        if (any) {
            if (seenInk && empty >= 3) gap = x - empty / 2 - 1;
            seenInk = 1;
            empty = 0;
        } else {
            ++empty;
        }
    }
    ASSERT_GE(gap, 0) << "a gap between the link's words";
    ClickClient(gap, row);
    EXPECT_EQ(Shown(), "Many");
    WinHelp(0, "links.hlp", HELP_QUIT, 0);
}

// A topic longer than the window scrolls by line and by page with the
// arrow and page keys, and to its ends with Home and End, never beyond
// them. A link opens the topic and another ends it, so both ends show.
TEST_F(HelpWindowTest, ALongTopicScrollsWithTheKeysAndStopsAtItsEnds) {
    std::string text = ".topic 7 Long\n{1|First link}\n\n";
    for (int i = 0; i < 60; ++i) text += "Paragraph " + std::to_string(i) + " of a topic that is longer than its window.\n\n";
    text += "{1|Last link}\n";
    home.WriteFile(home.Root() + "/bin/long.hlp", text);
    platform::testing::SetExecutablePath(home.Root() + "/bin/solvane");
    ASSERT_NE(WinHelp(0, "long.hlp", HELP_CONTEXT, 7), 0);
    Run();
    // The last row of link colour inside the window, in client coordinates;
    // -1 when none shows.
    auto lastLinkRow = [] {
        RECT r;
        GetClientRect(HelpWindow(), &r);
        for (int y = r.bottom - 1; y >= 0; --y)
            for (int x = 0; x < r.right; ++x) {
                POINT p{int16_t(x), int16_t(y)};
                ClientToScreen(HelpWindow(), &p);
                if (headless::ShownPixel(p.x, p.y) == 0x008000) return y;
            }
        return -1;
    };
    const int top = FirstLink().y;
    ASSERT_GE(top, 0) << "the first link shows at the start";
    ASSERT_LT(lastLinkRow() - top, 20) << "only the first link shows at the start";
    struct Step {
        WORD key;
        int first;  // row of the first link's top, -1 when scrolled away
    } steps[] = {
        {VK_DOWN, top - 16}, {VK_UP, top}, {VK_UP, top},  // nothing above the start
        {VK_NEXT, -1},       {VK_PRIOR, top},
    };
    int i = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(i++);
        headless::Key(s.key);
        Run();
        EXPECT_EQ(FirstLink().y, s.first);
    }
    headless::Key(VK_END);
    Run();
    const int end = lastLinkRow();
    EXPECT_GT(FirstLink().y, top + 100) << "at the end only the last link shows, low in the window";
    headless::Key(VK_DOWN);
    headless::Key(VK_NEXT);
    Run();
    EXPECT_EQ(lastLinkRow(), end) << "nothing below the end";
    headless::Key(VK_HOME);
    Run();
    EXPECT_EQ(FirstLink().y, top);
    WinHelp(0, "long.hlp", HELP_QUIT, 0);
}

// On a screen smaller than the window its caption and buttons stay on the
// screen.
TEST_F(HelpWindowTest, OnASmallScreenTheWindowStartsAtItsTopLeft) {
    HeadlessTest::TearDown();
    headless::Configure(320, 200);
    std::string why;
    ASSERT_TRUE(platform::StartPlatform(platform::backend::Headless(), &why)) << why;
    ASSERT_NE(WinHelp(0, "control.hlp", HELP_CONTEXT, 9000), 0);
    RECT r;
    GetWindowRect(HelpWindow(), &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    WinHelp(0, "control.hlp", HELP_QUIT, 0);
}

}  // namespace
