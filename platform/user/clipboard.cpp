// The clipboard. Text (CF_TEXT) goes to and comes from the host's
// clipboard when the host has one, converted between Windows-1252 and
// UTF-8; otherwise, and for every other format, it stays in the process.
//
// A block handed to SetClipboardData belongs to the clipboard, which frees
// it when the clipboard is emptied. GetClipboardData hands out a block of
// the clipboard's own, valid until the clipboard changes.
#include <cstring>
#include <map>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

struct Clipboard {
    bool open = false;
    HWND openedBy = 0;
    HWND owner = 0;                  // who emptied it last
    std::map<UINT, HANDLE> data;     // what the program put there
    HGLOBAL fromHost = 0;            // the host's text, as GetClipboardData gave it
};

Clipboard clip;

bool HostHasClipboard() {
    const backend::Display *host = UserState().host;
    return host && host->SetClipboardText && host->GetClipboardText;
}

void FreeFromHost() {
    if (clip.fromHost) GlobalFree(clip.fromHost);
    clip.fromHost = 0;
}

void FreeAll() {
    for (auto &[format, mem] : clip.data) GlobalFree(mem);
    clip.data.clear();
    FreeFromHost();
}

// The text of a block: up to its terminator or its end.
std::string TextOf(HANDLE mem) {
    const char *p = static_cast<const char *>(GlobalLock(mem));
    if (!p) return {};
    size_t n = GlobalSize(mem);
    std::string s(p, strnlen(p, n));
    GlobalUnlock(mem);
    return s;
}

HGLOBAL BlockOf(const std::string &s) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, DWORD(s.size() + 1));
    char *p = static_cast<char *>(GlobalLock(mem));
    if (!p) {
        if (mem) GlobalFree(mem);
        return 0;
    }
    std::memcpy(p, s.c_str(), s.size() + 1);
    GlobalUnlock(mem);
    return mem;
}

}  // namespace

void ResetClipboard() {
    FreeAll();
    clip = Clipboard{};
}

}  // namespace platform::user

using namespace platform::user;

BOOL OpenClipboard(HWND h) {
    if (clip.open || (h && !IsWindow(h))) return FALSE;
    clip.open = true;
    clip.openedBy = h;
    return TRUE;
}

BOOL CloseClipboard() {
    if (!clip.open) return FALSE;
    clip.open = false;
    clip.openedBy = 0;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!clip.open) return FALSE;
    FreeAll();
    clip.owner = clip.openedBy;
    if (HostHasClipboard()) UserState().host->SetClipboardText("");
    return TRUE;
}

// Rendering on request (a null block) is not supported.
HANDLE SetClipboardData(UINT format, HANDLE mem) {
    if (!clip.open || !mem || !GlobalSize(mem)) return 0;
    auto it = clip.data.find(format);
    if (it != clip.data.end() && it->second != mem) GlobalFree(it->second);
    clip.data[format] = mem;
    if (format == CF_TEXT && HostHasClipboard()) {
        FreeFromHost();
        UserState().host->SetClipboardText(platform::backend::Cp1252ToUtf8(TextOf(mem).c_str()).c_str());
    }
    return mem;
}

HANDLE GetClipboardData(UINT format) {
    if (!clip.open) return 0;
    if (format == CF_TEXT && HostHasClipboard()) {
        std::string text = platform::backend::Utf8To1252(UserState().host->GetClipboardText().c_str());
        FreeFromHost();
        if (text.empty()) return 0;
        clip.fromHost = BlockOf(text);
        return clip.fromHost;
    }
    auto it = clip.data.find(format);
    return it == clip.data.end() ? 0 : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (format == CF_TEXT && HostHasClipboard()) return !UserState().host->GetClipboardText().empty();
    return clip.data.count(format) ? TRUE : FALSE;
}
