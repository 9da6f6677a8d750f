// The resource script compiler's dialog templates, read back by the dialog
// manager's own reader, and its string table: every construct, the defaults
// the statements give, and the errors a script can make.
#include <gtest/gtest.h>

#include "platform/user/dialog_internal.h"
#include "tests/support/dialog_fixture.h"
#include "tools/rescomp/dialog_script.h"

namespace {

using platform::user::DialogItem;
using platform::user::DialogTemplate;
using platform::user::ReadDialogTemplate;

// The expected styles below all start from these two bits, so each row shows only what its
// statement adds.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Reports a refused template with EXPECT, because ASSERT can only be used in a function returning
// void; the caller then goes on with whatever t holds.
DialogTemplate Read(const std::vector<BYTE> &bytes) {
    DialogTemplate t;
    EXPECT_TRUE(ReadDialogTemplate(bytes.data(), bytes.size(), t));
    return t;
}

// Compiles one dialog, reads it back and compares the controls by position, so the rows of the
// table must stay in the order of the script's statements.
TEST(DialogScript, EveryStatementWithItsDefaults) {
    // In a raw string the backslashes reach the script compiler untouched, while C++ resolves the
    // same escapes in the table below. Both ways must end in the same bytes.
    DialogTemplate t = Read(testsupport::CompileDialog(R"(
#define IDC_NAME 101   // a script's own name
/* a block
   comment */
SETTINGS DIALOG DISCARDABLE 34, 32, 435, 172
STYLE WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_MODALFRAME
CAPTION "Say ""hi"""
FONT 8, "Helv"
BEGIN
    LTEXT "&Name:\tx\x96\101", -1, 1, 2, 3, 4
    RTEXT "r", -1, 1, 2, 3, 4, NOT WS_GROUP
    CTEXT "c", -1, 1, 2, 3, 4
    EDITTEXT IDC_NAME, 286, 7, 17, 12, ES_PASSWORD
    PUSHBUTTON "p", 303, 1, 2, 3, 4
    DEFPUSHBUTTON "OK", IDOK, 1, 2, 3, 4, WS_GROUP
    AUTOCHECKBOX "a", 108, 1, 2, 3, 4
    CHECKBOX "k", 107, 1, 2, 3, 4
    GROUPBOX "g", -1, 1, 2, 3, 4
    ICON 100, -1, 14, 8
    ICON "", 108, 3, 3, 0, 0
    SCROLLBAR 300, 271, 50, 122, 8, WS_TABSTOP
    CONTROL "", 302, "Button", BS_OWNERDRAW | WS_TABSTOP | NOT WS_TABSTOP, 299, 87, 45, 11
    CONTROL "", -1, "static", SS_BLACKFRAME, 298, 86, 47, 13
    CONTROL "x", 5, "cpArrow", 0x10 + 2 * 0 | (IDC_NAME & 0), -1, -2, 3, 4
END
)"));
    EXPECT_EQ(t.style, DWORD(WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_MODALFRAME | WS_CAPTION | DS_SETFONT))
        << "CAPTION and FONT add their styles";
    EXPECT_EQ(t.x, 34);
    EXPECT_EQ(t.cy, 172);
    EXPECT_EQ(t.caption, "Say \"hi\"");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.face, "Helv");
    EXPECT_TRUE(t.menu.empty() && t.className.empty());

    // NOT takes a bit away, whether the statement's default gave it (RTEXT loses WS_GROUP) or the
    // expression itself did (control 302 loses WS_TABSTOP). The last row checks precedence: 0x10 +
    // 2 * 0 is 0x10, where plain left-to-right reading would give 0. A standard class comes back
    // in its usual spelling, "static" as "Static", while cpArrow stays as written.
    struct Want {
        const char *cls;
        // Ids are 16 bits wide, so the script's -1 is expected as 0xFFFF.
        WORD id;
        DWORD style;
        const char *text;
    } want[] = {
        {"Static", 0xFFFF, kChild | SS_LEFT | WS_GROUP, "&Name:\tx\x96\101"},
        {"Static", 0xFFFF, kChild | SS_RIGHT, "r"},
        {"Static", 0xFFFF, kChild | SS_CENTER | WS_GROUP, "c"},
        {"Edit", 101, kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_PASSWORD, ""},
        {"Button", 303, kChild | BS_PUSHBUTTON | WS_TABSTOP, "p"},
        {"Button", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, "OK"},
        {"Button", 108, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, "a"},
        {"Button", 107, kChild | BS_CHECKBOX | WS_TABSTOP, "k"},
        {"Button", 0xFFFF, kChild | BS_GROUPBOX, "g"},
        {"Static", 0xFFFF, kChild | SS_ICON, ""},
        {"Static", 108, kChild | SS_ICON, ""},
        {"ScrollBar", 300, kChild | SBS_HORZ | WS_TABSTOP, ""},
        {"Button", 302, kChild | BS_OWNERDRAW, ""},
        {"Static", 0xFFFF, kChild | SS_BLACKFRAME, ""},
        {"cpArrow", 5, kChild | 0x10, "x"},
    };
    // Must be an ASSERT: the loop and the checks after it index t.items by the table's positions.
    ASSERT_EQ(t.items.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const DialogItem &it = t.items[i];
        EXPECT_EQ(it.className, want[i].cls) << "control " << i;
        EXPECT_EQ(it.id, want[i].id) << "control " << i;
        EXPECT_EQ(it.style, want[i].style) << "control " << i;
        // A control whose text is a resource number has no string to compare; the one such
        // control, at index 9, is checked after the loop.
        if (!it.textIsOrdinal) {
            EXPECT_EQ(it.text, want[i].text) << "control " << i;
        }
        EXPECT_TRUE(it.data.empty());
    }
    EXPECT_TRUE(t.items[9].textIsOrdinal) << "ICON 100 names the icon by its number";
    EXPECT_EQ(t.items[9].textOrdinal, 100);
    EXPECT_EQ(t.items[9].cx, 0) << "an ICON's size may be left out";
    EXPECT_EQ(t.items[3].x, 286);
    EXPECT_EQ(t.items[3].cy, 12);
    // Negative coordinates must keep their sign on the way through the template's 16-bit fields.
    EXPECT_EQ(t.items[14].x, -1);
    EXPECT_EQ(t.items[14].y, -2);
}

TEST(DialogScript, NamesAndNumbersOfResources) {
    std::vector<rescomp::CompiledDialog> out;
    std::string why;
    // The folder list is where the compiler looks for the #include. The three dialogs have no
    // controls, which is allowed, and the last uses braces in place of BEGIN and END.
    ASSERT_TRUE(rescomp::CompileDialogScript("#include \"platform/win16_types.h\"\n#define IDD_B 2002\n"
                                             "2001 DIALOG 0, 0, 1, 1 BEGIN END\n"
                                             "IDD_B DIALOG 0, 0, 1, 1 BEGIN END\n"
                                             "Config DIALOG 0, 0, 1, 1 { }\n",
                                             "t.rc", {SOLVANE_SOURCE_DIR}, out, why))
        << why;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].id, 2001);
    EXPECT_EQ(out[1].id, 2002) << "a defined name is its number";
    EXPECT_EQ(out[2].name, "CONFIG") << "text names are kept upper-cased";
    DialogTemplate t = Read(out[0].data);
    EXPECT_EQ(t.style, DWORD(WS_POPUP | WS_BORDER | WS_SYSMENU)) << "the style of a DIALOG without STYLE";
}

// A string table beside the dialogs: ids by name or number, the comma
// optional, escapes made into their bytes; a script of dialogs only
// refuses one.
TEST(DialogScript, StringTable) {
    // The doubled backslashes leave \n and \xE9 as escapes for the script compiler to resolve. The
    // space after \xE9 also ends the hex digits.
    const std::string script =
        "#include \"platform/win16_types.h\"\n"
        "#define IDS_NAME 1000\n"
        "1 DIALOG 0, 0, 1, 1 BEGIN END\n"
        "STRINGTABLE DISCARDABLE\nBEGIN\n"
        "    IDS_NAME, \"PWProtected\"\n"
        "    IDS_NAME + 4 \"two\\n\\nlines \\xE9 \"\"quoted\"\"\"\n"
        "END\n";
    // The same two lists go into the later calls. New string ids are checked against those already
    // collected, which is why 1000 from this script makes the second script fail.
    std::vector<rescomp::CompiledDialog> dialogs;
    std::vector<rescomp::CompiledString> strings;
    std::string why;
    ASSERT_TRUE(rescomp::CompileScript(script, "t.rc", {SOLVANE_SOURCE_DIR}, dialogs, strings, why)) << why;
    EXPECT_EQ(dialogs.size(), 1u);
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0].id, 1000);
    EXPECT_EQ(strings[0].text, "PWProtected");
    // IDS_NAME + 4 is worked out as 1000 + 4, and no comma follows it in the script.
    EXPECT_EQ(strings[1].id, 1004);
    EXPECT_EQ(strings[1].text, "two\n\nlines \xE9 \"quoted\"");
    // A second script may not define an id again.
    EXPECT_FALSE(rescomp::CompileScript("STRINGTABLE BEGIN 1000 \"again\" END\n", "u.rc", {}, dialogs, strings, why));
    EXPECT_NE(why.find("string 1000 is defined twice"), std::string::npos) << why;
    EXPECT_EQ(strings.size(), 2u) << "a script that fails adds nothing";
    // The list already holds dialog 1 by now, so the message is checked as well, to make sure that
    // the string table is what the refusal names.
    EXPECT_FALSE(rescomp::CompileDialogScript(script, "t.rc", {SOLVANE_SOURCE_DIR}, dialogs, why));
    EXPECT_NE(why.find("STRINGTABLE"), std::string::npos) << why;
}

TEST(DialogScript, ErrorsSayWhereAndWhat) {
    struct Case {
        const char *script;
        // The start of the position to look for. Two cases give only "t.rc:" and so leave the line
        // open: the missing END and the names defined through each other.
        const char *where;
        const char *what;
    } cases[] = {
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n LTEXT \"a\", IDC_NONE, 0, 0, 1, 1\nEND\n", "t.rc:4:", "IDC_NONE is not defined"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n LTEXT \"a\", -1, 0, 0, 1, 1\n", "t.rc:", "missing END"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n LTEXT \"caf\xc3\xa9\", -1, 0, 0, 1, 1\nEND\n", "t.rc:4:", "\\xHH"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n LISTBOX 5, 0, 0, 1, 1\nEND\n", "t.rc:4:", "unknown control statement LISTBOX"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n LTEXT \"a\" -1, 0, 0, 1, 1\nEND\n", "t.rc:4:", "expected ','"},
        {"1 BITMAP \"x.bmp\"\n", "t.rc:2:", "only DIALOG"},
        {"#include \"no/such.h\"\n", "t.rc:2:", "cannot find"},
        {"#define A B\n#define B A\n1 DIALOG A, 0, 1, 1 BEGIN END\n", "t.rc:", "defined through itself"},
        {"STRINGTABLE\nBEGIN\n 1, \"a\"\n 1 \"b\"\nEND\n", "t.rc:5:", "string 1 is defined twice"},
        {"STRINGTABLE\nBEGIN\n 1, 2\nEND\n", "t.rc:4:", "expected the string's text"},
        {"STRINGTABLE\nBEGIN\n 70000, \"a\"\nEND\n", "t.rc:4:", "0..65535"},
        {"STRINGTABLE\n 1, \"a\"\n", "t.rc:3:", "expected BEGIN"},
    };
    for (const Case &c : cases) {
        // Fresh lists for every case: several scripts use the id 1, and ids kept from an earlier
        // case could cause an error other than the one wanted.
        std::vector<rescomp::CompiledDialog> out;
        std::vector<rescomp::CompiledString> strings;
        std::string why;
        EXPECT_FALSE(rescomp::CompileScript(std::string("#include \"platform/win16_types.h\"\n") + c.script, "t.rc",
                                            {SOLVANE_SOURCE_DIR}, out, strings, why))
            << c.script;
        EXPECT_NE(why.find(c.where), std::string::npos) << why;
        EXPECT_NE(why.find(c.what), std::string::npos) << why;
    }
}

// A template cut short anywhere is refused, never read past its end.
TEST(DialogTemplateReader, EveryTruncationIsRefused) {
    // The template mixes a caption, a font, an icon given by number and a class given by name, so
    // that the cuts fall inside fields of different kinds and lengths.
    std::vector<BYTE> bytes = testsupport::CompileDialog(R"(
1 DIALOG 1, 2, 3, 4
STYLE WS_POPUP
CAPTION "c"
FONT 8, "Helv"
BEGIN
    ICON 100, 7, 1, 2
    CONTROL "t", 8, "Custom", 0, 1, 2, 3, 4
END
)");
    DialogTemplate t;
    // The whole template must be accepted first, or the refusals below would prove nothing about
    // the cuts.
    ASSERT_TRUE(ReadDialogTemplate(bytes.data(), bytes.size(), t));
    for (size_t n = 0; n < bytes.size(); ++n) {
        // Copied to a buffer of its own rather than passed with a smaller length, so a read past
        // the cut leaves the vector's elements, where a memory checker can notice it.
        std::vector<BYTE> cut(bytes.begin(), bytes.begin() + long(n));
        EXPECT_FALSE(ReadDialogTemplate(cut.data(), cut.size(), t)) << n << " of " << bytes.size() << " bytes";
    }
    // The last byte is the final control's count of creation data. Raising it makes the template
    // claim more than it holds although nothing was cut off.
    bytes[bytes.size() - 1] = 3;  // creation data of 3 bytes that are not there
    EXPECT_FALSE(ReadDialogTemplate(bytes.data(), bytes.size(), t));
}

}  // namespace
