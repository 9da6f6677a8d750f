// Dialogs from templates: CreateDialog makes the window and its controls
// and runs WM_INITDIALOG; DialogBox then runs a nested message loop until
// EndDialog. The loop dispatches every window's messages (the saver
// animates behind its prompt), offers each one to the message-filter hooks
// once, and lets IsDialogMessage give the keys their dialog meaning.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resource_table.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/startup.h"

namespace platform::user {

ModalDialog *FindModal(HWND dlg) {
    for (ModalDialog &m : UserState().modal)
        if (m.dlg == dlg) return &m;
    return nullptr;
}

DialogData *DialogOf(HWND dlg) {
    if (!dlg) return nullptr;
    for (auto &d : UserState().dialogs)
        if (d->dlg == dlg) return d.get();
    return nullptr;
}

namespace {

constexpr const char *kDialogClass = "#32770";

bool EnsureDialogClass() {
    if (FindClass(kDialogClass)) return true;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kDialogClass;
    return RegisterClass(&wc) != FALSE;
}

// Where the dialog's window goes: the template's size is the client area,
// with the frame around it; the position counts from the owner's client
// origin (from the screen's with DS_ABSALIGN or without an owner), and a
// top-level dialog is kept on the screen.
RECT DialogWindowRect(const DialogTemplate &t, HWND owner, DWORD exStyle) {
    RECT r{0, 0, int16_t(DialogX(t.cx)), int16_t(DialogY(t.cy))};
    AdjustWindowRectEx(&r, t.style, FALSE, exStyle);
    int width = r.right - r.left, height = r.bottom - r.top;
    int x = DialogX(t.x), y = DialogY(t.y);
    const Window *o = Get(owner);
    if (!(t.style & WS_CHILD)) {
        if (o && !(t.style & DS_ABSALIGN)) {
            POINT origin = ClientOrigin(*o);
            x += origin.x;
            y += origin.y;
        } else if (!o && (t.style & WS_CAPTION) == WS_CAPTION) {
            // A window of its own on a desktop of several monitors: the
            // template's place would be at the corner of the first one.
            POINT at = CentreOnPointerMonitor(width, height);
            x = at.x;
            y = at.y;
        }
        x = std::max(0, std::min(x, UserState().screenWidth - width));
        y = std::max(0, std::min(y, UserState().screenHeight - height));
    }
    return RECT{int16_t(x), int16_t(y), int16_t(x + width), int16_t(y + height)};
}

// The template's font: its face at its point size on a screen of 96
// dots per inch (8 points are 11 pixels).
HFONT TemplateFont(const DialogTemplate &t) {
    if (!(t.style & DS_SETFONT)) return 0;
    int16_t height = int16_t(-((int(t.pointSize) * 96 + 36) / 72));
    return CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, t.face.c_str());
}

bool MakeControls(HWND dlg, HINSTANCE instance, const DialogTemplate &t) {
    for (const DialogItem &it : t.items) {
        std::string text = it.textIsOrdinal ? "#" + std::to_string(it.textOrdinal) : it.text;
        void *data = it.data.empty() ? nullptr : const_cast<BYTE *>(it.data.data());
        HWND c = CreateWindowEx(0, it.className.c_str(), text.c_str(), it.style | WS_CHILD, int16_t(DialogX(it.x)),
                                int16_t(DialogY(it.y)), int16_t(DialogX(it.cx)), int16_t(DialogY(it.cy)), dlg,
                                it.id, instance, data);
        if (!c || !IsWindow(dlg)) return false;
        DialogData *d = DialogOf(dlg);
        if (!d) return false;
        if (d->font) SendMessage(c, WM_SETFONT, d->font, FALSE);
        // The first button that says it is a default push button gives the
        // default id.
        if (!d->defId && (DialogCode(c, nullptr) & DLGC_DEFPUSHBUTTON)) d->defId = it.id;
    }
    return IsWindow(dlg);
}

}  // namespace

HWND CreateDialogFrom(HINSTANCE instance, const DialogTemplate &t, HWND owner, DLGPROC proc, LPARAM param) {
    if (!EnsureDialogClass()) return 0;
    if (!t.menu.empty()) return 0;  // the platform has no menu bars
    if (owner && !IsWindow(owner)) return 0;
    DWORD exStyle = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    RECT r = DialogWindowRect(t, owner, exStyle);
    const char *cls = t.className.empty() ? kDialogClass : t.className.c_str();
    HWND dlg = CreateWindowEx(exStyle, cls, t.caption.c_str(), t.style & ~DWORD(WS_VISIBLE), r.left, r.top,
                              int16_t(r.right - r.left), int16_t(r.bottom - r.top), owner, 0, instance, nullptr);
    if (!dlg) return 0;
    auto data = std::make_unique<DialogData>();
    data->dlg = dlg;
    data->proc = proc;
    UserState().dialogs.push_back(std::move(data));

    if (HFONT font = TemplateFont(t)) {
        DialogOf(dlg)->font = DialogOf(dlg)->madeFont = font;
        SendMessage(dlg, WM_SETFONT, font, 0);
    }
    if (!IsWindow(dlg) || !MakeControls(dlg, instance, t)) {
        if (IsWindow(dlg)) DestroyWindow(dlg);
        return 0;
    }

    // TRUE from WM_INITDIALOG gives the focus to the first tab stop; FALSE
    // says the procedure placed it. A dialog that is not active yet gets
    // it when it is activated (shown).
    HWND first = GetNextDlgTabItem(dlg, 0, FALSE);
    LRESULT placeFocus = SendMessage(dlg, WM_INITDIALOG, first, param);
    if (!IsWindow(dlg)) return 0;
    DialogData *d = DialogOf(dlg);
    if (placeFocus) {
        first = GetNextDlgTabItem(dlg, 0, FALSE);
        if (first && GetActiveWindow() == TopLevelOf(dlg)) DialogSetFocus(dlg, first);
        else if (d) d->focusSave = 0;  // activation then gives it to the first tab stop
    } else if (d && FocusWithin(dlg) && GetFocus() != dlg) {
        d->focusSave = GetFocus();
        CheckDefaultButton(dlg, 0, ControlOf(dlg, GetFocus()));
    }
    const ModalDialog *m = FindModal(dlg);
    if ((t.style & WS_VISIBLE) && !(m && m->ended) && IsWindow(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
    return IsWindow(dlg) ? dlg : 0;
}

int16_t RunModalDialog(HWND dlg, HWND owner) {
    if (!IsWindow(dlg)) return -1;
    owner = TopLevelOf(owner);  // a control given as owner stands for its window
    // The owner takes no input while the dialog runs; it is enabled again
    // before the dialog goes, so that the activation returns to it.
    bool disabledOwner = owner && IsWindowEnabled(owner);
    // Disabling takes the focus out of the owner before it is deactivated:
    // a dialog owner notes its focused control now, to have it back at the end.
    if (DialogData *od = DialogOf(owner); od && disabledOwner && FocusWithin(owner) && GetFocus() != owner)
        od->focusSave = GetFocus();
    if (disabledOwner) EnableWindow(owner, FALSE);
    if (ModalDialog *early = FindModal(dlg)) early->running = true;  // ended while it was being made
    else UserState().modal.push_back(ModalDialog{dlg, true});
    MSG msg;
    bool quit = false;
    bool shown = false;
    for (;;) {
        const ModalDialog *m = FindModal(dlg);
        if (!m || m->ended || !IsWindow(dlg)) break;
        if (!shown) {
            // A dialog that is not visible yet shows when its loop starts.
            shown = true;
            if (!IsWindowVisible(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
            continue;
        }
        if (!GetMessage(&msg, 0, 0, 0)) {
            quit = true;
            break;
        }
        if (CallMsgFilter(&msg, MSGF_DIALOGBOX)) continue;
        if (!IsWindow(dlg) || !IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    const ModalDialog *m = FindModal(dlg);
    int16_t result = m && m->ended ? m->result : -1;
    auto &modal = UserState().modal;
    auto it = std::find_if(modal.begin(), modal.end(), [&](const ModalDialog &d) { return d.dlg == dlg; });
    if (it != modal.end()) modal.erase(it);
    if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    // The quit message belongs to the loop outside.
    if (quit) PostQuitMessage(int16_t(msg.wParam));
    return result;
}

}  // namespace platform::user

using namespace platform::user;

namespace {

// The template of a resource, read; false when there is none.
bool LoadTemplate(HINSTANCE instance, LPCSTR name, DialogTemplate &t) {
    HRSRC res = FindResource(instance, name, RT_DIALOG);
    if (!res) return false;
    HGLOBAL mem = LoadResource(instance, res);
    if (!mem) return false;
    const void *bytes = LockResource(mem);
    bool ok = bytes && ReadDialogTemplate(static_cast<const BYTE *>(bytes), SizeofResource(instance, res), t);
    if (bytes) GlobalUnlock(mem);
    FreeResource(mem);
    return ok;
}

// A template in memory: a global block bounds the reading; of other memory
// the size is not known, and it is read up to where the template ends.
bool ReadIndirect(const void *bytes, DialogTemplate &t) {
    if (!bytes) return false;
    HGLOBAL block = LOWORD(GlobalHandle(bytes));
    size_t size = block ? GlobalSize(block) : size_t(0xFFFF);
    return ReadDialogTemplate(static_cast<const BYTE *>(bytes), size, t);
}

DLGPROC AsDialogProc(FARPROC p) { return reinterpret_cast<DLGPROC>(p); }

int16_t RunTemplate(HINSTANCE instance, const DialogTemplate &t, HWND owner, FARPROC proc, LPARAM param) {
    HWND dlg = CreateDialogFrom(instance, t, owner, AsDialogProc(proc), param);
    if (!dlg) return -1;
    return RunModalDialog(dlg, owner);
}

}  // namespace

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc) {
    return CreateDialogParam(instance, templateName, owner, dialogProc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc, LPARAM param) {
    DialogTemplate t;
    if (!LoadTemplate(instance, templateName, t)) return 0;
    return CreateDialogFrom(instance, t, owner, AsDialogProc(dialogProc), param);
}

HWND CreateDialogIndirect(HINSTANCE instance, const void *dialogTemplate, HWND owner, FARPROC dialogProc) {
    return CreateDialogIndirectParam(instance, dialogTemplate, owner, dialogProc, 0);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const void *dialogTemplate, HWND owner, FARPROC dialogProc,
                               LPARAM param) {
    DialogTemplate t;
    if (!ReadIndirect(dialogTemplate, t)) return 0;
    return CreateDialogFrom(instance, t, owner, AsDialogProc(dialogProc), param);
}

int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc) {
    return DialogBoxParam(instance, templateName, owner, dialogProc, 0);
}

int16_t DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc, LPARAM param) {
    if (owner && !IsWindow(owner)) return -1;
    DialogTemplate t;
    if (!LoadTemplate(instance, templateName, t)) return -1;
    return RunTemplate(instance, t, owner, dialogProc, param);
}

int16_t DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, FARPROC dialogProc) {
    return DialogBoxIndirectParam(instance, dialogTemplate, owner, dialogProc, 0);
}

int16_t DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, FARPROC dialogProc,
                               LPARAM param) {
    if (owner && !IsWindow(owner)) return -1;
    const void *bytes = GlobalLock(dialogTemplate);
    if (!bytes) return -1;
    DialogTemplate t;
    bool ok = ReadDialogTemplate(static_cast<const BYTE *>(bytes), GlobalSize(dialogTemplate), t);
    GlobalUnlock(dialogTemplate);
    if (!ok) return -1;
    return RunTemplate(instance, t, owner, dialogProc, param);
}

// Ends the loop of a modal dialog; the dialog goes when its loop returns.
// A dialog may end before its loop starts (at WM_INITDIALOG): the loop
// then returns at once, and the dialog is never shown.
void EndDialog(HWND dlg, int16_t result) {
    if (!IsWindow(dlg)) return;
    ModalDialog *m = FindModal(dlg);
    if (!m) {
        UserState().modal.push_back(ModalDialog{dlg, false});
        m = &UserState().modal.back();
    }
    m->ended = true;
    m->result = result;
}

namespace platform {

namespace {

// Measures every code of the font, which opens its face and renders each
// glyph once, for the rest of the run.
bool PrepareFont(HDC dc, HFONT font) {
    static const std::string all = [] {
        std::string codes;
        for (int c = 1; c < 256; ++c) codes += char(c);
        return codes;
    }();
    HGDIOBJ old = SelectObject(dc, font);
    if (!old) return false;
    TEXTMETRIC tm;
    bool ok = GetTextMetrics(dc, &tm) && GetTextExtent(dc, all.data(), int16_t(all.size())) != 0;
    SelectObject(dc, old);
    return ok;
}

}  // namespace

bool PrepareDialogs(std::string *why) {
    HDC dc = CreateCompatibleDC(0);
    if (!dc) {
        if (why) *why = "no memory for the dialogs";
        return false;
    }
    bool ok = PrepareFont(dc, HFONT(GetStockObject(SYSTEM_FONT)));
    const ModuleResources *table = RegisteredResources();
    for (size_t i = 0; ok && table && i < table->entryCount; ++i) {
        const ResourceEntry &e = table->entries[i];
        DialogTemplate t;
        if (e.type != WORD(uintptr_t(RT_DIALOG)) || !ReadDialogTemplate(e.data, e.size, t)) continue;
        if (HFONT font = TemplateFont(t)) {
            ok = PrepareFont(dc, font);
            DeleteObject(font);
        }
    }
    DeleteDC(dc);
    if (!ok) {
        if (why) *why = "no font to show the dialogs' text in";
        return false;
    }
    for (uintptr_t id = uintptr_t(IDI_APPLICATION); id <= uintptr_t(IDI_ASTERISK); ++id)
        LoadIcon(0, MAKEINTRESOURCE(id));
    return true;
}

}  // namespace platform
