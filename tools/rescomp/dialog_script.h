// A resource script's DIALOG statements, compiled into the binary dialog
// templates of Windows 3.x (a DLGTEMPLATE header and one DLGITEMTEMPLATE
// per control) as the resource compiler stores them, and its STRINGTABLE.
//
// The script is written as a Windows programmer writes one:
//
//     #include "platform/win16_types.h"
//     2001 DIALOG 250, 175, 170, 96
//     STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
//     CAPTION "Title"
//     FONT 8, "MS Sans Serif"
//     BEGIN
//         LTEXT "&Name:", -1, 4, 4, 40, 8
//         EDITTEXT 101, 44, 4, 80, 12, ES_AUTOHSCROLL
//         DEFPUSHBUTTON "OK", IDOK, 4, 20, 40, 14
//         CONTROL "", 302, "Button", BS_OWNERDRAW | NOT WS_TABSTOP, 50, 20, 40, 14
//     END
//
// Names (styles, ids) come from the #define lines of the files it
// includes and of the script itself, so every value lives once, in the
// platform's header. Statements: DIALOG with STYLE, CAPTION, FONT, CLASS
// and MENU; controls LTEXT, RTEXT, CTEXT, ICON, PUSHBUTTON, DEFPUSHBUTTON,
// CHECKBOX, AUTOCHECKBOX, GROUPBOX, EDITTEXT, SCROLLBAR and CONTROL, each
// with the default styles the resource compiler gives it; "NOT style"
// removes a default. A STRINGTABLE holds "id, text" lines (the comma may
// be left out), each id once in the script. Texts are Windows-1252: bytes above 0x7F are written
// as \xHH escapes, so the script's own encoding never matters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

struct CompiledDialog {
    std::string name;  // text name, upper-cased; empty when it has a number
    uint16_t id = 0;
    std::vector<uint8_t> data;  // the template's bytes
};

struct CompiledString {
    uint16_t id = 0;
    std::string text;  // Windows-1252 bytes
};

// Compiles script text. fileName is for messages and for finding the
// files it includes next to it; includeDirs are searched after that.
// False with a reason ("file:line: ...") on the first error.
bool CompileScript(const std::string &text, const std::string &fileName, const std::vector<std::string> &includeDirs,
                   std::vector<CompiledDialog> &dialogs, std::vector<CompiledString> &strings, std::string &why);

// The same for a script of dialogs only: a STRINGTABLE in it is an error.
bool CompileDialogScript(const std::string &text, const std::string &fileName,
                         const std::vector<std::string> &includeDirs, std::vector<CompiledDialog> &out,
                         std::string &why);

}  // namespace rescomp
