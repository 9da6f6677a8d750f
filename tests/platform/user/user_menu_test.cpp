// The system menu on the headless host: the ways it opens (a click on the
// system-menu box, Alt+Space, Alt+minus), what it shows (Move and Close,
// greyed where disabled), the keys and clicks that choose a command or
// dismiss it, and moving a window by the keys.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/user/startup.h"
#include "platform/user/user_internal.h"
#include "tests/support/headless_platform.h"
#include "tests/support/modal_script.h"

namespace {

namespace headless = platform::headless;
using platform::user::SystemMenuBox;
using platform::user::SystemMenuOpen;
using testsupport::HeadlessTest;
using testsupport::LoggedMessage;
using testsupport::ModalScript;
using testsupport::Recorder;
using testsupport::RunMessageLoopFor;

constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

class MenuTest : public HeadlessTest {
public:
    void SetUp() override {
        HeadlessTest::SetUp();
        rec = std::make_unique<Recorder>();
        RECT r{40, 60, 240, 160};
        AdjustWindowRectEx(&r, kDialog, FALSE, WS_EX_DLGMODALFRAME);
        h = rec->Create(WS_EX_DLGMODALFRAME, kDialog, r);
        edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 20, h, 1, 0, nullptr);
        // Close is counted, not carried out.
        rec->answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_CLOSE) return 0;
            return std::nullopt;
        };
        RunMessageLoopFor(1);
        SetFocus(edit);
        ASSERT_TRUE(SystemMenuBox(h, &box));
        rec->Clear();
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        rec.reset();
    }
    void Grey(UINT command, bool grey) {
        EnableMenuItem(GetSystemMenu(h, FALSE), command, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
    }
    // The commands the menu chose and sent (not the ones that opened it).
    std::vector<WPARAM> Chosen() const {
        std::vector<WPARAM> out;
        for (const LoggedMessage &m : rec->Of(h, WM_SYSCOMMAND))
            if ((m.wParam & 0xFFF0) != SC_MOUSEMENU && (m.wParam & 0xFFF0) != SC_KEYMENU) out.push_back(m.wParam);
        return out;
    }
    // The menu window below the box, 0 when none shows.
    HWND Menu() const {
        HWND m = platform::user::WindowFromScreenPoint(POINT{int16_t(box.left + 4), int16_t(box.bottom + 4)});
        return m && m != h && m != edit ? m : 0;
    }
    // The middle of row i of the menu, on the screen.
    POINT Row(int i) const {
        RECT r;
        GetWindowRect(Menu(), &r);
        int row = (r.bottom - r.top - 2) / 2;
        return POINT{int16_t((r.left + r.right) / 2), int16_t(r.top + 1 + row * i + row / 2)};
    }
    // How many pixels of a colour row i of the menu shows.
    int PixelsOf(int i, COLORREF colour) const {
        RECT r;
        GetWindowRect(Menu(), &r);
        int row = (r.bottom - r.top - 2) / 2, n = 0;
        uint32_t want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        for (int y = r.top + 1 + row * i; y < r.top + 1 + row * (i + 1); ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x) n += headless::ShownPixel(x, y) == want;
        return n;
    }
    static void Alt(WORD vk) { testsupport::AltKey(vk); }
    static void ClickAt(POINT p) { testsupport::ClickAt(p.x, p.y); }

    std::unique_ptr<Recorder> rec;
    HWND h = 0, edit = 0;
    RECT box{};
};

// However it opens, the menu drops down under the box with Move and Close,
// Close greyed when it is disabled, and the window stays active; Esc
// closes it and chooses nothing.
TEST_F(MenuTest, OpensUnderTheBoxWithMoveAndClose) {
    struct Way {
        const char *name;
        std::function<void()> open;
        bool greyClose;
    } ways[] = {
        {"a click on the box", [this] { ClickAt(POINT{int16_t(box.left + 3), int16_t(box.top + 3)}); }, false},
        {"Alt+Space in a field", [] { Alt(VK_SPACE); }, true},
        {"Alt+minus", [] { Alt(VK_OEM_MINUS); }, false},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.name);
        Grey(SC_CLOSE, w.greyClose);
        rec->Clear();
        bool seen = false;
        RECT menu{};
        int moveText = 0, closeText = 0, closeGrey = 0;
        COLORREF boxDown = 0, boxUp = 0;
        POINT inBox{int16_t(box.left + 2), int16_t(box.top + 2)};
        auto shownAt = [](POINT p) { return headless::ShownPixel(p.x, p.y); };
        HWND active = 0;
        ModalScript s;
        s.At(10, w.open);
        s.At(30, [&] {
            seen = SystemMenuOpen() && Menu();
            if (!seen) {
                headless::Key(VK_ESCAPE);
                return;
            }
            GetWindowRect(Menu(), &menu);
            moveText = PixelsOf(0, GetSysColor(COLOR_MENUTEXT)) + PixelsOf(0, GetSysColor(COLOR_HIGHLIGHTTEXT));
            closeText = PixelsOf(1, GetSysColor(COLOR_MENUTEXT));
            closeGrey = PixelsOf(1, GetSysColor(COLOR_GRAYTEXT));
            active = GetActiveWindow();
            boxDown = shownAt(inBox);
            headless::Key(VK_ESCAPE);
        });
        s.At(50, [&] { boxUp = shownAt(inBox); });
        RunMessageLoopFor(60);
        ASSERT_TRUE(seen);
        EXPECT_EQ(menu.left, box.left);
        EXPECT_EQ(menu.top, box.bottom);
        EXPECT_GT(moveText, 20) << "Move in the menu's text colour";
        if (w.greyClose) {
            EXPECT_GT(closeGrey, 20);
            EXPECT_EQ(closeText, 0) << "Close greyed";
        } else {
            EXPECT_GT(closeText, 20);
        }
        EXPECT_EQ(active, h) << "the menu takes no activation";
        EXPECT_EQ(boxDown, ~boxUp & 0xFFFFFFu) << "the box is inverted while its menu is down";
        EXPECT_FALSE(SystemMenuOpen());
        EXPECT_TRUE(Chosen().empty());
        EXPECT_EQ(GetFocus(), edit) << "the focus stays where it was";
    }
}

// Keys and clicks choose the enabled commands only; a greyed one can be
// reached and shown but not chosen, and a click elsewhere dismisses the
// menu.
TEST_F(MenuTest, KeysAndClicksChooseOnlyEnabledCommands) {
    struct Case {
        const char *name;
        bool greyClose;
        std::function<void(MenuTest &)> act;  // with the menu open
        std::vector<WPARAM> chosen;
    } cases[] = {
        {"Down, Enter", false, [](MenuTest &) { testsupport::PressKeys({VK_DOWN, VK_RETURN}); }, {SC_CLOSE}},
        {"Down, Enter on a greyed Close", true, [](MenuTest &) { testsupport::PressKeys({VK_DOWN, VK_RETURN}); }, {}},
        {"Up wraps to Close", false, [](MenuTest &) { testsupport::PressKeys({VK_UP, VK_RETURN}); }, {SC_CLOSE}},
        {"C", false, [](MenuTest &) { headless::Key('C'); }, {SC_CLOSE}},
        {"C with Close greyed", true, [](MenuTest &) { headless::Key('C'); }, {}},
        {"a click on Close", false, [](MenuTest &t) { ClickAt(t.Row(1)); }, {SC_CLOSE}},
        {"a click on a greyed Close", true, [](MenuTest &t) { ClickAt(t.Row(1)); }, {}},
        {"a click outside", false, [](MenuTest &) { testsupport::ClickAt(400, 300); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Grey(SC_CLOSE, c.greyClose);
        rec->Clear();
        bool open = false, openAfter = true;
        ModalScript s;
        s.At(10, [] { Alt(VK_SPACE); });
        s.At(30, [&] {
            open = SystemMenuOpen();
            if (open) c.act(*this);
        });
        s.At(50, [&] {
            openAfter = SystemMenuOpen();
            if (openAfter) headless::Key(VK_ESCAPE);
        });
        RunMessageLoopFor(80);
        ASSERT_TRUE(open);
        EXPECT_EQ(Chosen(), c.chosen);
        EXPECT_EQ(openAfter, c.greyClose) << "a greyed command leaves the menu open";
        EXPECT_FALSE(SystemMenuOpen());
    }
}

// Move from the menu: the arrows move the window 8 pixels a press, Enter
// keeps the place and Esc puts it back; a greyed Move cannot be chosen.
TEST_F(MenuTest, MoveByTheKeys) {
    RECT start;
    GetWindowRect(h, &start);
    struct Case {
        const char *name;
        bool greyMove;
        WORD last;
        int dx, dy;
    } cases[] = {
        {"Enter keeps it", false, VK_RETURN, 16, 8},
        {"Esc puts it back", false, VK_ESCAPE, 0, 0},
        {"greyed Move", true, VK_ESCAPE, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Grey(SC_MOVE, c.greyMove);
        rec->Clear();
        ModalScript s;
        s.At(10, [] { Alt(VK_SPACE); });
        s.At(30, [] { headless::Key('M'); });
        s.At(50, [&] { testsupport::PressKeys({VK_RIGHT, VK_RIGHT, VK_DOWN, c.last}); });
        s.At(70, [] {
            if (SystemMenuOpen()) headless::Key(VK_ESCAPE);
        });
        RunMessageLoopFor(100);
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_EQ(r.left - start.left, c.dx);
        EXPECT_EQ(r.top - start.top, c.dy);
        EXPECT_EQ(r.right - r.left, start.right - start.left);
        EXPECT_EQ(Chosen(), c.greyMove ? std::vector<WPARAM>{} : std::vector<WPARAM>{SC_MOVE});
        MoveWindow(h, start.left, start.top, int16_t(start.right - start.left), int16_t(start.bottom - start.top), TRUE);
    }
}

}  // namespace
