// Starting and stopping the platform, and where USER's state lives.
#include "platform/user/startup.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/user/user_internal.h"

namespace platform::user {

State &UserState() {
    static State s;
    return s;
}

// Kept across runs, so that a handle of an earlier run stays stale.
HandleTable<Window> &Windows() {
    static HandleTable<Window> windows(handle_range::kWindowFirst, handle_range::kWindowLast);
    return windows;
}

void ResetUser() {
    ResetCaret();
    ResetClipboard();
    std::vector<HWND> left;
    Windows().ForEach([&](HWND h, const Window &) { left.push_back(h); });
    for (HWND h : left) Windows().Remove(h);
    UserState() = State{};
}

namespace {

// What GDI asks of a host that has images of its own (gdi::DisplayImages).
gdi::DisplayImages images;

void *CreateImage(int width, int height, uint32_t **pixels) {
    return UserState().host ? UserState().host->CreateImage(width, height, pixels) : nullptr;
}
bool ShowImage(void *image, const RECT &box, int dx, int dy) {
    return UserState().host && UserState().host->ShowImage(image, box, dx, dy);
}
void AwaitImage(void *image) {
    if (UserState().host) UserState().host->AwaitImage(image);
}
bool ReadScreen(const RECT &box, uint32_t *pixels, int stride) {
    return UserState().host && UserState().host->ReadScreen(box, pixels, stride);
}
void PresentNow() { PresentDamage(false); }

void UseHostImages(const backend::Display *display) {
    if (!display->CreateImage) {
        gdi::SetDisplayImages(nullptr);
        return;
    }
    images = gdi::DisplayImages{CreateImage, display->DestroyImage, ShowImage, AwaitImage, ReadScreen, PresentNow};
    gdi::SetDisplayImages(&images);
}

}  // namespace

}  // namespace platform::user

namespace platform {

using namespace user;

bool StartPlatform(const backend::Display *display, const backend::HostChoices &choices, std::string *why) {
    if (UserState().host) StopPlatform();
    if (!display) {
        if (why) *why = "no display host";
        return false;
    }
    std::string reason;
    if (!display->Open(choices, &reason)) {
        if (why) *why = reason.empty() ? std::string(display->name) + ": cannot open" : reason;
        return false;
    }
    backend::Use(display);
    int width = 0, height = 0;
    display->ScreenSize(&width, &height);
    gdi::InitScreen(width, height);
    UseHostImages(display);
    ResetUser();
    State &s = UserState();
    s.host = display;
    s.placed = display->PlacesWindows && display->PlacesWindows();
    RegisterControlClasses();
    s.screenWidth = gdi::Screen().width;
    s.screenHeight = gdi::Screen().height;
    if (display->Monitors) s.monitors = display->Monitors();
    display->ShowCursor(true);
    GetCursorPos(&s.pointer);
    backend::InstallSignalHandlers();
    return true;
}

backend::HostEnd StopPlatform() {
    State &s = UserState();
    if (!s.host) return {};
    // Top first, so that owned windows go before their owners on their own.
    for (int guard = 0; !s.topLevel.empty() && guard < 65536; ++guard)
        if (!DestroyWindow(s.topLevel.front())) break;
    const backend::Display *host = s.host;
    for (HWND t : s.topLevel)
        if (const Window *w = Get(t); w && w->native) host->DestroyWindow(w->native);
    for (const ScreenDc &d : s.dcs) DeleteDC(d.dc);
    // The brushes of the system colours that dialogs were painted with
    // belong to USER and go with it.
    for (HBRUSH &b : s.sysBrushes)
        if (b) DeleteObject(b);
    ResetUser();
    backend::HostEnd end = host->Close();
    backend::RestoreSignalHandlers();
    backend::Use(nullptr);
    gdi::SetDisplayImages(nullptr);
    gdi::ShutdownScreen();
    return end;
}

bool PlatformRunning() { return UserState().host != nullptr; }

}  // namespace platform
