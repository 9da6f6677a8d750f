// The button control through the real message path: pressing with the
// mouse and with Space, check boxes, the default frame, owner drawing and
// a parent that destroys the button while it is told about a click.
#include <gtest/gtest.h>

#include "platform/gdi/gdi_internal.h"
#include "tests/support/controls_fixture.h"

namespace {

namespace headless = platform::headless;
using testsupport::ControlTest;
using testsupport::LoggedMessage;
using testsupport::RunMessageLoopFor;

class ButtonTest : public ControlTest {};

bool Pushed(HWND b) { return (SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }

TEST_F(ButtonTest, ClickedWhenLetGoOfInsideOnly) {
    HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON | WS_TABSTOP, RECT{10, 10, 70, 34}, 1);
    Press(b, 30, 12);
    Settle();
    EXPECT_TRUE(Pushed(b));
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(GetFocus(), b) << "a click takes the focus";
    MoveTo(b, 200, 100);  // away: drawn up, still captured
    Settle();
    EXPECT_FALSE(Pushed(b));
    MoveTo(b, 5, 5);  // back
    Settle();
    EXPECT_TRUE(Pushed(b));
    headless::ButtonUp(1);
    Settle();
    EXPECT_FALSE(Pushed(b));
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(Codes(b), std::vector<WORD>{BN_CLICKED});

    parentLog->Clear();
    Press(b, 30, 12);
    MoveTo(b, 200, 100);
    headless::ButtonUp(1);
    Settle();
    EXPECT_TRUE(Codes(b).empty()) << "let go of outside";
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ButtonTest, SpaceClicksWhenItComesUp) {
    HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON | WS_TABSTOP, RECT{10, 10, 70, 34}, 1);
    SetFocus(b);
    headless::KeyDown(VK_SPACE);
    headless::KeyDown(VK_SPACE);  // held: repeats change nothing
    Settle();
    EXPECT_TRUE(Pushed(b));
    EXPECT_TRUE(Codes(b).empty());
    headless::KeyUp(VK_SPACE);
    Settle();
    EXPECT_FALSE(Pushed(b));
    EXPECT_EQ(Codes(b), std::vector<WORD>{BN_CLICKED});

    // The focus going away while Space is down lets go without a click.
    parentLog->Clear();
    headless::KeyDown(VK_SPACE);
    Settle();
    SetFocus(parent);
    EXPECT_FALSE(Pushed(b));
    headless::KeyUp(VK_SPACE);
    Settle();
    EXPECT_TRUE(Codes(b).empty());
}

TEST_F(ButtonTest, AutomaticCheckBoxTogglesOnClickAndSpace) {
    HWND box = Make("BUTTON", "&Password Protected", BS_AUTOCHECKBOX | WS_TABSTOP, RECT{10, 10, 130, 26}, 108);
    HWND plain = Make("BUTTON", "Plain", BS_CHECKBOX | WS_TABSTOP, RECT{10, 40, 130, 56}, 109);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 0);
    Click(box, 5, 8);
    Settle();
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(Codes(box), std::vector<WORD>{BN_CLICKED});
    headless::Key(VK_SPACE);
    Settle();
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 0);
    // Any value other than 0 checks.
    for (WPARAM v : {WPARAM(1), WPARAM(2), WPARAM(0xFFFF)}) {
        SendMessage(box, BM_SETCHECK, 0, 0);
        SendMessage(box, BM_SETCHECK, v, 0);
        EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1) << v;
    }
    // A plain check box tells its parent and leaves the checking to it.
    Click(plain, 5, 8);
    Settle();
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(Codes(plain), std::vector<WORD>{BN_CLICKED});
    // The parent's answer to the click that sets the box from its own flag
    // leaves box and flag equal.
    parentLog->answer = [&](HWND, UINT m, WPARAM id, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_COMMAND && id == 108) SendMessage(box, BM_SETCHECK, 1, 0);
        return std::nullopt;
    };
    SendMessage(box, BM_SETCHECK, 0, 0);
    Click(box, 5, 8);
    Settle();
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
}

TEST_F(ButtonTest, DialogCodesByKind) {
    struct Case {
        DWORD style;
        LRESULT code;
    } cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_CHECKBOX, DLGC_BUTTON},
        {BS_OWNERDRAW, DLGC_BUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const Case &c : cases) {
        HWND b = Make("button", "x", c.style, RECT{0, 0, 40, 20});
        EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
        DestroyWindow(b);
    }
}

// BM_SETSTYLE is how the default frame moves between push buttons.
TEST_F(ButtonTest, SetStyleSwitchesTheDefaultFrame) {
    HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON | WS_TABSTOP, RECT{10, 10, 70, 34}, 1);
    Settle();
    const int midY = 12;
    EXPECT_EQ(Shown(b, 0, midY), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(Shown(b, 1, midY), GetSysColor(COLOR_BTNHIGHLIGHT)) << "plain: one pixel of frame, then the bevel";
    EXPECT_EQ(Shown(b, 0, 0), GetSysColor(COLOR_WINDOW)) << "corners show the parent's colour";
    EXPECT_EQ(Shown(b, 30, 4), GetSysColor(COLOR_BTNFACE));
    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    Settle();
    EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_NE(GetWindowLong(b, GWL_STYLE) & WS_TABSTOP, 0) << "other style bits stay";
    EXPECT_EQ(Shown(b, 1, midY), GetSysColor(COLOR_WINDOWFRAME)) << "default: two pixels of frame";
    SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    Settle();
    EXPECT_EQ(Shown(b, 1, midY), GetSysColor(COLOR_BTNHIGHLIGHT));
}

// The focus frame keeps a pixel of the face between its dots and every
// pixel of the text (its tails and the mnemonic's underline too), and
// surrounds it.
TEST_F(ButtonTest, TheFocusFrameLeavesAPixelAroundTheText) {
    struct Case {
        const char *name;
        DWORD style;
        const char *text;
        RECT rect;
    } cases[] = {
        {"push button", BS_PUSHBUTTON, "&Help", RECT{10, 10, 70, 32}},
        {"default push button, text nearly as wide", BS_DEFPUSHBUTTON, "Change &gypsy", RECT{10, 10, 88, 32}},
        {"check box", BS_AUTOCHECKBOX, "&Password Protected", RECT{10, 10, 130, 26}},
        {"check box, text on the left", BS_AUTOCHECKBOX | BS_LEFTTEXT, "&Justify", RECT{10, 10, 130, 26}},
    };
    HFONT font = CreateFont(platform::gdi::PointsToHeight(8), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                            VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    for (const Case &c : cases) {
        HWND b = Make("BUTTON", "", c.style | WS_TABSTOP, c.rect, 1);
        SendMessage(b, WM_SETFONT, font, FALSE);  // the dialogs' font
        int w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
        auto shot = [&] {
            Settle();
            std::vector<COLORREF> px;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) px.push_back(Shown(b, x, y));
            return px;
        };
        std::vector<COLORREF> empty = shot();
        SetWindowText(b, c.text);
        std::vector<COLORREF> text = shot();
        SetFocus(b);
        std::vector<COLORREF> focused = shot();
        int dots = 0, touching = 0;
        RECT ink{int16_t(w), int16_t(h), 0, 0}, frame = ink;
        auto grow = [](RECT &r, int x, int y) {
            r = RECT{std::min<int16_t>(r.left, int16_t(x)), std::min<int16_t>(r.top, int16_t(y)),
                     std::max<int16_t>(r.right, int16_t(x + 1)), std::max<int16_t>(r.bottom, int16_t(y + 1))};
        };
        auto isInk = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < w && y < h && text[size_t(y * w + x)] != empty[size_t(y * w + x)];
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (isInk(x, y)) grow(ink, x, y);
                if (focused[size_t(y * w + x)] == text[size_t(y * w + x)]) continue;
                ++dots;
                grow(frame, x, y);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) touching += isInk(x + dx, y + dy);
            }
        EXPECT_GT(dots, 20) << c.name;
        EXPECT_EQ(touching, 0) << c.name;
        EXPECT_TRUE(frame.left < ink.left && frame.top < ink.top && frame.right > ink.right && frame.bottom > ink.bottom)
            << c.name;
        DestroyWindow(b);
    }
    DeleteObject(font);
}

TEST_F(ButtonTest, DisabledAndGroupBoxesTakeNoClicks) {
    HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON, RECT{10, 10, 70, 34}, 1);
    HWND group = Make("BUTTON", "Count", BS_GROUPBOX, RECT{100, 10, 200, 80}, 2);
    EnableWindow(b, FALSE);
    Click(b, 20, 10);
    Click(group, 50, 40);
    Settle();
    EXPECT_TRUE(Codes(b).empty());
    EXPECT_TRUE(Codes(group).empty());
    EXPECT_NE(GetFocus(), group);
    EXPECT_EQ(GetCapture(), 0);
}

// The owner-drawn swatch: WM_CTLCOLOR with the paint's DC, whose brush
// fills the button for that paint only, then WM_DRAWITEM with the
// 16-bit structure; an answer of 0 is fine. The parent here makes a new
// brush for every paint and deletes the one before, as the configuration
// dialog does.
TEST_F(ButtonTest, OwnerDrawAsksForColoursThenDrawItem) {
    size_t objects = platform::gdi::LiveObjects();
    COLORREF color = RGB(200, 0, 0);
    HBRUSH brush = 0;
    HWND swatch = 0;
    std::vector<DRAWITEMSTRUCT> items;
    std::vector<HDC> colorDcs;
    parentLog->answer = [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_CTLCOLOR && LOWORD(l) == swatch) {
            EXPECT_EQ(HIWORD(l), CTLCOLOR_BTN);
            colorDcs.push_back(HDC(w));
            if (brush) DeleteObject(brush);
            brush = CreateSolidBrush(color);
            return brush;
        }
        if (m == WM_DRAWITEM) {
            const auto *dis = static_cast<const DRAWITEMSTRUCT *>(LParamToPtr(l));
            EXPECT_NE(dis, nullptr);
            if (dis) items.push_back(*dis);
            return 0;
        }
        return std::nullopt;
    };
    swatch = Make("BUTTON", "", BS_OWNERDRAW, RECT{20, 20, 65, 31}, 302);
    Settle();
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(colorDcs.size(), 1u);
    std::vector<UINT> order = parentLog->Messages(parent, {WM_CTLCOLOR, WM_DRAWITEM});
    EXPECT_EQ(order, (std::vector<UINT>{WM_CTLCOLOR, WM_DRAWITEM}));
    const DRAWITEMSTRUCT &d = items[0];
    EXPECT_EQ(d.CtlType, ODT_BUTTON);
    EXPECT_EQ(d.CtlID, 302);
    EXPECT_EQ(d.hwndItem, swatch);
    EXPECT_EQ(d.hDC, colorDcs[0]);
    EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(d.rcItem.left, 0);
    EXPECT_EQ(d.rcItem.top, 0);
    EXPECT_EQ(d.rcItem.right, 45);
    EXPECT_EQ(d.rcItem.bottom, 11);
    EXPECT_EQ(Shown(swatch, 0, 0), RGB(200, 0, 0));
    EXPECT_EQ(Shown(swatch, 44, 10), RGB(200, 0, 0));

    // A new colour: the next paint uses the new brush (the old one is gone).
    color = RGB(0, 0, 255);
    InvalidateRect(swatch, nullptr, TRUE);
    UpdateWindow(swatch);
    Settle();
    EXPECT_EQ(Shown(swatch, 10, 5), RGB(0, 0, 255));
    ASSERT_EQ(items.size(), 2u);

    // Focus and pressing draw just what changed, at once, with no colours asked.
    size_t paints = colorDcs.size();
    items.clear();
    Press(swatch, 5, 5);
    Settle();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].itemAction, ODA_FOCUS);
    EXPECT_EQ(items[0].itemState, ODS_FOCUS);
    EXPECT_EQ(items[1].itemAction, ODA_SELECT);
    EXPECT_EQ(items[1].itemState, ODS_FOCUS | ODS_SELECTED);
    headless::ButtonUp(1);
    Settle();
    EXPECT_EQ(items.back().itemAction, ODA_SELECT);
    EXPECT_EQ(items.back().itemState, ODS_FOCUS);
    EXPECT_EQ(colorDcs.size(), paints);
    EXPECT_EQ(Codes(swatch), std::vector<WORD>{BN_CLICKED});

    DestroyWindow(swatch);
    DeleteObject(brush);
    EXPECT_EQ(platform::gdi::LiveObjects(), objects) << "the button keeps no brush of its own";
}

// A dialog may end, destroying its buttons, inside any notification or
// while it hands out colours; the button touches nothing of itself after.
TEST_F(ButtonTest, DestroyedByItsParentWhileTelling) {
    enum class How { Paint, Click, Space };
    struct Case {
        const char *name;
        DWORD style;
        UINT message;     // at which the parent destroys the button
        How how;
        bool stateDraw;   // only at a WM_DRAWITEM for a change of state
    } cases[] = {
        {"push, click", BS_PUSHBUTTON, WM_COMMAND, How::Click, false},
        {"push, space", BS_PUSHBUTTON, WM_COMMAND, How::Space, false},
        {"check box, click", BS_AUTOCHECKBOX, WM_COMMAND, How::Click, false},
        {"push, colours", BS_PUSHBUTTON, WM_CTLCOLOR, How::Paint, false},
        {"owner draw, colours", BS_OWNERDRAW, WM_CTLCOLOR, How::Paint, false},
        {"owner draw, draw item", BS_OWNERDRAW, WM_DRAWITEM, How::Paint, false},
        {"owner draw, focus or press drawn", BS_OWNERDRAW, WM_DRAWITEM, How::Click, true},
        {"owner draw, click", BS_OWNERDRAW, WM_COMMAND, How::Click, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HWND b = 0;
        bool destroyed = false;
        parentLog->answer = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
            if (m != c.message || !b || !IsWindow(b)) return std::nullopt;
            if (c.stateDraw && static_cast<const DRAWITEMSTRUCT *>(LParamToPtr(l))->itemAction == ODA_DRAWENTIRE)
                return std::nullopt;
            DestroyWindow(b);
            destroyed = true;
            return 0;
        };
        b = Make("BUTTON", "Go", c.style, RECT{10, 10, 70, 34}, 7);
        ASSERT_NE(b, 0);
        Settle();  // painted
        if (c.how == How::Click) {
            Click(b, 20, 10);
        } else if (c.how == How::Space && IsWindow(b)) {
            SetFocus(b);
            headless::Key(VK_SPACE);
        }
        Settle();
        EXPECT_TRUE(destroyed);
        EXPECT_FALSE(IsWindow(b));
        EXPECT_EQ(GetCapture(), 0);
        parentLog->answer = nullptr;
        headless::MouseMove(200, 150);
        RunMessageLoopFor(600);  // no double click with the next case
    }
}

}  // namespace
