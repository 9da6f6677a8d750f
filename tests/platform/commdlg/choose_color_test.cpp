// The colour chooser, run modally on the headless host and driven by keys
// and clicks through the real dialog manager: the record it accepts, where
// it starts, the number fields that follow one another, the custom colours,
// and what each way out leaves in the caller's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/commdlg/choose_color.h"
#include "platform/commdlg/commdlg.h"
#include "platform/user/startup.h"
#include "platform/win16.h"
#include "tests/support/modal_script.h"

namespace {

namespace headless = platform::headless;
using testsupport::AltKey;
using testsupport::ItemText;
using testsupport::ModalScript;

// The chooser's controls, by its template's names.
enum : int {
    kHue = IDC_COLOR_HUE_EDIT, kSat = IDC_COLOR_SAT_EDIT, kLum = IDC_COLOR_LUM_EDIT,
    kRed = IDC_COLOR_RED_EDIT, kGreen = IDC_COLOR_GREEN_EDIT, kBlue = IDC_COLOR_BLUE_EDIT,
    kDefine = IDC_COLOR_DEFINE, kBasicGrid = IDC_COLOR_BASIC_GRID, kCustomGrid = IDC_COLOR_CUSTOM_GRID,
    kSpectrum = IDC_COLOR_SPECTRUM, kLumBar = IDC_COLOR_LUM_BAR, kAdd = IDC_COLOR_ADD,
};
constexpr COLORREF kWhite = RGB(255, 255, 255);

class ChooseColorTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Configure(640, 480);
        std::string why;
        ASSERT_TRUE(platform::StartPlatform(platform::backend::Headless(), &why)) << why;
        std::fill(custom, custom + 16, kWhite);
        cc = CHOOSECOLOR{};
        cc.lStructSize = CHOOSECOLOR_SIZE;
        cc.rgbResult = RGB(255, 0, 0);
        cc.lpCustColors = custom;
        cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    }
    void TearDown() override { platform::StopPlatform(); }

    // Types text into a number field, reached by its label's mnemonic.
    static void TypeInto(WORD mnemonic, const char *text) {
        AltKey(mnemonic);
        headless::Type(text);
    }
    // The six number fields, as "H S L / R G B".
    static std::string Fields() {
        HWND dlg = GetActiveWindow();
        std::string s;
        for (int id : {kHue, kSat, kLum}) s += ItemText(dlg, id) + " ";
        s += "/";
        for (int id : {kRed, kGreen, kBlue}) s += " " + ItemText(dlg, id);
        return s;
    }
    // A cell of a grid of 8 columns: its rectangle on the screen.
    static RECT Cell(int grid, int index) {
        HWND h = GetDlgItem(GetActiveWindow(), int16_t(grid));
        RECT r;
        GetClientRect(h, &r);
        int rows = grid == kBasicGrid ? 6 : 2, w = r.right / 8, ht = r.bottom / rows;
        POINT p{int16_t(index % 8 * w), int16_t(index / 8 * ht)};
        ClientToScreen(h, &p);
        return RECT{p.x, p.y, int16_t(p.x + w), int16_t(p.y + ht)};
    }
    // Whether a cell shows the selection frame (black, inside the cell's edge).
    static bool Selected(int grid, int index) {
        RECT c = Cell(grid, index);
        return headless::ShownPixel(c.left + 1, (c.top + c.bottom) / 2) == 0 &&
               headless::ShownPixel(c.right - 2, (c.top + c.bottom) / 2) == 0;
    }
    static std::vector<int> SelectedBasic() {
        std::vector<int> out;
        for (int i = 0; i < 48; ++i)
            if (Selected(kBasicGrid, i)) out.push_back(i);
        return out;
    }

    COLORREF custom[16];
    CHOOSECOLOR cc;
};

TEST_F(ChooseColorTest, ARecordThatIsNotValidFailsAtOnce) {
    struct Case {
        const char *name;
        std::function<void(CHOOSECOLOR &)> spoil;
    } cases[] = {
        {"size 0", [](CHOOSECOLOR &c) { c.lStructSize = 0; }},
        {"size 31", [](CHOOSECOLOR &c) { c.lStructSize = 31; }},
        {"size 33", [](CHOOSECOLOR &c) { c.lStructSize = 33; }},
        {"the native size", [](CHOOSECOLOR &c) { c.lStructSize = sizeof(CHOOSECOLOR); }},
        {"no custom colours", [](CHOOSECOLOR &c) { c.lpCustColors = nullptr; }},
        {"an owner that is no window", [](CHOOSECOLOR &c) { c.hwndOwner = HWND(0x7777); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CHOOSECOLOR record = cc;
        c.spoil(record);
        EXPECT_EQ(ChooseColor(&record), FALSE);
        EXPECT_EQ(record.rgbResult, RGB(255, 0, 0));
        EXPECT_TRUE(headless::Windows().empty()) << "nothing was shown";
    }
    EXPECT_EQ(ChooseColor(nullptr), FALSE);
}

// With CC_RGBINIT the chooser starts at rgbResult, and selects the basic
// colour equal to it, when there is one.
TEST_F(ChooseColorTest, ItStartsAtTheGivenColourAndSelectsAnEqualBasicColour) {
    struct Case {
        COLORREF start;
        const char *fields;
        std::vector<int> selected;
    } cases[] = {
        {RGB(255, 0, 0), "0 240 120 / 255 0 0", {8}},
        {RGB(0, 0, 0), "160 0 0 / 0 0 0", {40}},
        {RGB(255, 255, 255), "160 0 240 / 255 255 255", {47}},
        {RGB(0, 0, 160), "160 240 75 / 0 0 160", {29}},
        {RGB(1, 2, 3), "140 120 2 / 1 2 3", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields);
        cc.rgbResult = c.start;
        ModalScript s;
        std::string fields;
        std::vector<int> selected;
        s.At(30, [&] {
            fields = Fields();
            selected = SelectedBasic();
            headless::Key(VK_RETURN);
        });
        EXPECT_NE(ChooseColor(&cc), FALSE);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(cc.rgbResult, c.start) << "OK without a change gives the colour back";
    }
}

// A value typed into one field shows in all the others; a value above a
// field's range is shown and taken as its largest.
TEST_F(ChooseColorTest, TheNumberFieldsFollowEachOtherBothWays) {
    struct Case {
        const char *name;
        std::vector<std::pair<WORD, const char *>> typed;  // mnemonic, text
        const char *fields;
    } cases[] = {
        {"hue to green", {{'E', "80"}}, "80 240 120 / 0 255 0"},
        {"hue to blue", {{'E', "160"}}, "160 240 120 / 0 0 255"},
        {"hue above 239", {{'E', "300"}}, "239 240 120 / 255 0 6"},
        {"luminosity to white", {{'L', "240"}}, "0 240 240 / 255 255 255"},
        {"luminosity above 240", {{'L', "999"}}, "0 240 240 / 255 255 255"},
        {"saturation to grey", {{'S', "0"}}, "0 0 120 / 128 128 128"},
        {"saturation above 240", {{'S', "0"}, {'S', "241"}}, "0 240 120 / 255 0 0"},
        {"blue to magenta", {{'U', "255"}}, "200 240 120 / 255 0 255"},
        {"green to yellow", {{'G', "255"}}, "40 240 120 / 255 255 0"},
        {"red above 255", {{'R', "0"}, {'G', "300"}}, "80 240 120 / 0 255 0"},
        {"all channels to a grey", {{'R', "64"}, {'G', "64"}, {'U', "64"}}, "160 0 60 / 64 64 64"},
        {"text that is no number changes nothing", {{'R', "x"}}, "0 240 120 / x 0 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript s;
        std::string fields;
        COLORREF start = cc.rgbResult;
        s.At(30, [&] {
            for (const auto &[key, text] : c.typed) TypeInto(key, text);
        });
        s.At(60, [&] {
            fields = Fields();
            headless::Key(VK_ESCAPE);
        });
        EXPECT_EQ(ChooseColor(&cc), FALSE);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(cc.rgbResult, start);
    }
}

// "Add to Custom Colors" puts the current colour into the next slot, and
// into the caller's array at once; a custom colour clicked is the slot
// filled next. OK keeps what was added; Cancel gives the array back as it was.
TEST_F(ChooseColorTest, AddToCustomColorsFillsTheNextSlot) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        std::fill(custom, custom + 16, kWhite);
        custom[9] = RGB(1, 2, 3);
        cc.rgbResult = RGB(255, 0, 0);
        ModalScript s;
        std::vector<COLORREF> whileOpen;
        s.At(30, [] { testsupport::Click(GetDlgItem(GetActiveWindow(), kAdd)); });
        s.At(50, [] {
            TypeInto('G', "255");  // yellow
            testsupport::Click(GetDlgItem(GetActiveWindow(), kAdd));
        });
        s.At(80, [] {
            RECT c = Cell(kCustomGrid, 9);
            testsupport::ClickAt((c.left + c.right) / 2, (c.top + c.bottom) / 2);
        });
        std::string picked;
        s.At(110, [&] {
            picked = Fields();
            TypeInto('U', "255");  // (1, 2, 255)
            testsupport::Click(GetDlgItem(GetActiveWindow(), kAdd));
        });
        s.At(140, [&] {
            whileOpen.assign(custom, custom + 16);
            testsupport::Click(GetDlgItem(GetActiveWindow(), ok ? IDOK : IDCANCEL));
        });
        EXPECT_EQ(ChooseColor(&cc) != FALSE, ok);
        std::vector<COLORREF> added(16, kWhite);
        added[0] = RGB(255, 0, 0);
        added[1] = RGB(255, 255, 0);
        added[9] = RGB(1, 2, 255);
        EXPECT_EQ(picked, "140 120 2 / 1 2 3") << "a click on a custom colour chooses it";
        EXPECT_EQ(whileOpen, added);
        std::vector<COLORREF> before(16, kWhite);
        before[9] = RGB(1, 2, 3);
        EXPECT_EQ(std::vector<COLORREF>(custom, custom + 16), ok ? added : before);
        EXPECT_EQ(cc.rgbResult, ok ? RGB(1, 2, 255) : RGB(255, 0, 0));
    }
}

// The spectrum gives hue across and saturation up, the bar luminosity up,
// each where the mouse is pressed and wherever it is dragged while held,
// kept to the ranges beyond their edges; once focused, their keys step.
TEST_F(ChooseColorTest, TheSpectrumAndTheBarFollowTheMouseAndTheirKeys) {
    // A point of a control's client area on the screen; negative counts
    // from the far edge.
    auto at = [](int id, int x, int y) {
        HWND h = GetDlgItem(GetActiveWindow(), int16_t(id));
        RECT r;
        GetClientRect(h, &r);
        POINT p{int16_t(x < 0 ? r.right + x : x), int16_t(y < 0 ? r.bottom + y : y)};
        ClientToScreen(h, &p);
        return p;
    };
    struct Step {
        const char *name;
        std::function<void()> act;
        const char *fields;
    } steps[] = {
        {"spectrum, bottom right: the last hue, grey",
         [&] { POINT p = at(kSpectrum, -1, -1); testsupport::ClickAt(p.x, p.y); }, "239 0 120 / 128 128 128"},
        {"spectrum, top left: red", [&] { POINT p = at(kSpectrum, 0, 0); testsupport::ClickAt(p.x, p.y); },
         "0 240 120 / 255 0 0"},
        {"dragged out beyond the bottom right, held",
         [&] {
             POINT p = at(kSpectrum, 2, 2), q = at(kSpectrum, -1, -1);
             headless::MouseMove(p.x, p.y);
             headless::ButtonDown(1);
             headless::MouseMove(q.x + 40, q.y + 40);
         },
         "239 0 120 / 128 128 128"},
        {"let go of, then moved: nothing",
         [&] {
             POINT p = at(kSpectrum, 0, 0);
             headless::ButtonUp(1);
             headless::MouseMove(p.x, p.y);
         },
         "239 0 120 / 128 128 128"},
        {"the spectrum's keys", [] { testsupport::PressKeys({VK_LEFT, VK_UP, VK_UP}); }, "238 2 120 / 129 126 126"},
        {"bar, top: white", [&] { POINT p = at(kLumBar, 1, 0); testsupport::ClickAt(p.x, p.y); },
         "238 2 240 / 255 255 255"},
        {"the bar's keys", [] { testsupport::PressKeys({VK_NEXT, VK_DOWN}); }, "238 2 229 / 243 243 243"},
        {"bar, bottom: black", [&] { POINT p = at(kLumBar, 1, -1); testsupport::ClickAt(p.x, p.y); },
         "238 2 0 / 0 0 0"},
    };
    ModalScript s;
    std::vector<std::string> got;
    int t = 30;
    for (const Step &step : steps) {
        s.At(t, step.act);
        s.At(t + 15, [&] { got.push_back(Fields()); });
        t += 30;
    }
    s.At(t, [] { headless::Key(VK_RETURN); });
    EXPECT_NE(ChooseColor(&cc), FALSE);
    ASSERT_EQ(got.size(), std::size(steps));
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], steps[i].fields) << steps[i].name;
    EXPECT_EQ(cc.rgbResult, RGB(0, 0, 0)) << "OK gives what the bar chose";
}

// The luminosity bar's rows are the spectrum's: its ends are at the
// spectrum's top and bottom rows, the marker points at the row of the
// luminosity, and the track is painted anew so the marker leaves nothing.
TEST_F(ChooseColorTest, TheBarAndItsMarkerLineUpWithTheSpectrum) {
    auto screenRect = [](int id) {
        HWND h = GetDlgItem(GetActiveWindow(), int16_t(id));
        RECT r;
        GetClientRect(h, &r);
        POINT p{0, 0};
        ClientToScreen(h, &p);
        return RECT{p.x, p.y, int16_t(p.x + r.right), int16_t(p.y + r.bottom)};
    };
    // The rows of the track (the bar control's rightmost columns) where
    // the marker has ink.
    auto markerRows = [&] {
        RECT bar = screenRect(kLumBar);
        std::vector<int> rows;
        for (int y = bar.top; y < bar.bottom; ++y)
            for (int x = bar.right - 8; x < bar.right; ++x)
                if (headless::ShownPixel(x, y) == 0) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    struct Seen {
        std::string fields;
        std::vector<int> marker;
        uint32_t atEnd = 0, beyondEnd = 0;
    };
    std::vector<Seen> seen;
    RECT spectrum{}, bar{};
    auto look = [&](int endRow, int beyondRow) {
        seen.push_back(Seen{Fields(), markerRows(), headless::ShownPixel(bar.left + 2, endRow),
                            headless::ShownPixel(bar.left + 2, beyondRow)});
    };
    ModalScript s;
    s.At(30, [&] {
        spectrum = screenRect(kSpectrum);
        bar = screenRect(kLumBar);
        testsupport::ClickAt(bar.left + 2, spectrum.bottom - 1);
        headless::Key(VK_TAB);  // the bar's focus frame would hide its ends
    });
    s.At(45, [&] { look(spectrum.bottom - 1, spectrum.bottom); });
    s.At(60, [&] {
        testsupport::ClickAt(bar.left + 2, spectrum.top);
        headless::Key(VK_TAB);
    });
    s.At(75, [&] { look(spectrum.top, spectrum.top - 1); });
    s.At(90, [&] { testsupport::ClickAt(bar.left + 2, spectrum.top - 3); });
    s.At(105, [&] { look(spectrum.top, spectrum.top - 1); });
    s.At(120, [] { headless::Key(VK_ESCAPE); });
    cc.rgbResult = RGB(0, 0, 255);
    ChooseColor(&cc);
    ASSERT_EQ(seen.size(), 3u);
    ASSERT_GT(bar.bottom, spectrum.bottom) << "the control has room for the marker's point below the bar";
    ASSERT_LT(bar.top, spectrum.top) << "... and above it";
    auto centre = [](const std::vector<int> &rows) { return rows.empty() ? -1 : (rows.front() + rows.back()) / 2; };

    EXPECT_EQ(seen[0].fields, "160 240 0 / 0 0 0") << "the spectrum's bottom row is the bar's black end";
    EXPECT_EQ(centre(seen[0].marker), spectrum.bottom - 1);
    EXPECT_EQ(seen[0].atEnd, 0u) << "the bar reaches the spectrum's bottom row";
    EXPECT_EQ(seen[0].beyondEnd, 0xFFFFFFu) << "and no further: the dialog's background below";

    EXPECT_EQ(seen[1].fields, "160 240 240 / 255 255 255") << "its top row is the white end";
    EXPECT_EQ(centre(seen[1].marker), spectrum.top);
    EXPECT_LE(seen[1].marker.size(), 9u) << "one marker: the old one is painted over";
    EXPECT_EQ(seen[2].fields, seen[1].fields) << "above the bar counts as its top";
}

// Without CC_FULLOPEN the chooser opens with its left part only, whose
// "Define Custom Colors >>" opens the rest, as wide as a chooser opened
// fully, with the focus in the spectrum.
TEST_F(ChooseColorTest, WithoutFullOpenDefineOpensTheRightPart) {
    auto width = [] {
        RECT r;
        GetWindowRect(GetActiveWindow(), &r);
        return r.right - r.left;
    };
    auto shown = [](int id) { return IsWindowVisible(GetDlgItem(GetActiveWindow(), int16_t(id))) != FALSE; };
    auto enabled = [](int id) { return IsWindowEnabled(GetDlgItem(GetActiveWindow(), int16_t(id))) != FALSE; };
    int fullWidth = 0;
    {
        ModalScript s;
        s.At(30, [&] {
            fullWidth = width();
            EXPECT_FALSE(enabled(kDefine));
            headless::Key(VK_ESCAPE);
        });
        EXPECT_EQ(ChooseColor(&cc), FALSE);
    }
    cc.Flags = CC_RGBINIT;
    ModalScript s;
    int narrow = 0, opened = 0;
    std::vector<int> focus;
    s.At(30, [&] {
        narrow = width();
        EXPECT_TRUE(enabled(kDefine));
        for (int id : {kSpectrum, kLumBar, kHue, kBlue, kAdd}) EXPECT_FALSE(shown(id)) << id;
    });
    for (int i = 0; i < 6; ++i)
        s.At(40 + 5 * i, [&] {
            focus.push_back(GetDlgCtrlID(GetFocus()));
            headless::Key(VK_TAB);
        });
    s.At(80, [] { AltKey('D'); });
    s.At(110, [&] {
        opened = width();
        for (int id : {kSpectrum, kLumBar, kHue, kBlue, kAdd}) EXPECT_TRUE(shown(id)) << id;
        EXPECT_FALSE(enabled(kDefine));
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), kSpectrum);
        TypeInto('R', "10");
    });
    s.At(140, [] { headless::Key(VK_RETURN); });
    EXPECT_NE(ChooseColor(&cc), FALSE);
    EXPECT_EQ(focus, (std::vector<int>{kBasicGrid, kCustomGrid, kDefine, IDOK, IDCANCEL, kBasicGrid}));
    EXPECT_LT(narrow, fullWidth / 2 + 40) << "the left part only";
    EXPECT_EQ(opened, fullWidth);
    EXPECT_EQ(cc.rgbResult, RGB(10, 0, 0));
}

// Every way out but OK gives 0 and leaves the record as it was.
TEST_F(ChooseColorTest, OnlyOkGivesAColour) {
    struct Case {
        const char *name;
        std::function<void()> leave;
        bool chosen;
    } cases[] = {
        {"OK by Enter", [] { headless::Key(VK_RETURN); }, true},
        {"OK by a click", [] { testsupport::Click(GetDlgItem(GetActiveWindow(), IDOK)); }, true},
        {"Esc", [] { headless::Key(VK_ESCAPE); }, false},
        {"Cancel", [] { testsupport::Click(GetDlgItem(GetActiveWindow(), IDCANCEL)); }, false},
        {"Alt+F4", [] { AltKey(VK_F4); }, false},
        {"the window manager's close", [] { headless::CloseRequest(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cc.rgbResult = RGB(255, 0, 0);
        ModalScript s;
        s.At(30, [] { TypeInto('R', "10"); });
        s.At(60, c.leave);
        EXPECT_EQ(ChooseColor(&cc) != FALSE, c.chosen);
        EXPECT_EQ(cc.rgbResult, c.chosen ? RGB(10, 0, 0) : RGB(255, 0, 0));
        EXPECT_EQ(std::count(custom, custom + 16, kWhite), 16);
    }
}

// Tab reaches every part that takes input, in the order they stand, and
// comes round to the start.
TEST_F(ChooseColorTest, TabReachesEveryPart) {
    ModalScript s;
    std::vector<int> focus;
    for (int i = 0; i < 15; ++i)
        s.At(30 + 10 * i, [&] {
            focus.push_back(GetDlgCtrlID(GetFocus()));
            headless::Key(VK_TAB);
        });
    s.At(200, [] { headless::Key(VK_ESCAPE); });
    EXPECT_EQ(ChooseColor(&cc), FALSE);
    EXPECT_EQ(focus, (std::vector<int>{kBasicGrid, kCustomGrid, IDOK, IDCANCEL, kSpectrum, kLumBar, kHue, kSat, kLum,
                                       kRed, kGreen, kBlue, kAdd, kBasicGrid, kCustomGrid}));
}

}  // namespace
