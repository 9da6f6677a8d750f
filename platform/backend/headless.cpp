// The headless host. See headless.h.
#include "platform/backend/headless.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#include "platform/backend/display.h"

namespace platform::headless {
namespace {

using backend::Event;
using backend::EventType;

struct Scheduled {
    uint32_t at;
    Event event;
};

struct Host {
    int nextWidth = 640, nextHeight = 480;
    std::vector<RECT> nextMonitors;  // empty: one of the whole screen
    int width = 0, height = 0;
    uint32_t now = 0;
    std::deque<Scheduled> script;  // by time, then by order of scheduling
    int pointerX = 0, pointerY = 0;
    bool textInput = false, cursorShown = true;
    std::vector<NativeWindow> windows;  // bottom to top
    int nextId = 1;
    std::vector<uint32_t> shown;
    size_t presents = 0, presentedRects = 0;
    std::vector<RECT> last;
    // The buffer of the window lent as the screen surface (LendPixels),
    // freed as soon as the loan ends, so that a reader left behind fails
    // loudly under the sanitizers.
    int lentId = 0;
    std::unique_ptr<uint32_t[]> lent;
    void (*giveBack)() = nullptr;
};

// A lent buffer's rows are longer than the screen is wide, as a real
// display's may be, so that code taking the width for the stride shows.
constexpr int kLentRowPadding = 8;

Host &H() {
    static Host h;
    return h;
}

// Times compare through the signed difference, so the clock may wrap.
bool NotAfter(uint32_t a, uint32_t b) { return int32_t(a - b) <= 0; }

void EndLoan() {
    Host &h = H();
    if (!h.lentId) return;
    void (*giveBack)() = h.giveBack;
    h.lentId = 0;
    h.giveBack = nullptr;
    if (giveBack) giveBack();
    h.lent.reset();
}

void Schedule(uint32_t at, Event e) {
    Host &h = H();
    if (at == kNow) at = h.now;
    auto pos = std::find_if(h.script.begin(), h.script.end(),
                            [&](const Scheduled &s) { return !NotAfter(s.at, at); });
    h.script.insert(pos, Scheduled{at, e});
}

Event Of(EventType type) {
    Event e;
    e.type = type;
    return e;
}

NativeWindow *FindWindow(int id) {
    for (NativeWindow &w : H().windows)
        if (w.id == id) return &w;
    return nullptr;
}

// What delivering an event does to the host itself. False when the event
// is dropped, as a real host drops text while text input is off.
bool Apply(Event &e) {
    Host &h = H();
    switch (e.type) {
    case EventType::MouseMove:
        h.pointerX = std::clamp(e.x, 0, std::max(h.width - 1, 0));
        h.pointerY = std::clamp(e.y, 0, std::max(h.height - 1, 0));
        e.x = h.pointerX;
        e.y = h.pointerY;
        return true;
    case EventType::ButtonDown:
    case EventType::ButtonUp:
        e.x = h.pointerX;
        e.y = h.pointerY;
        return true;
    case EventType::Text:
        return h.textInput;
    case EventType::CloseRequest:
        for (auto it = h.windows.rbegin(); it != h.windows.rend(); ++it)
            if (it->shown) {
                e.window = it->id;
                return true;
            }
        return false;
    default:
        return true;
    }
}

bool Open(std::string *why) {
    Host &h = H();
    if (h.nextWidth <= 0 || h.nextHeight <= 0 || h.nextWidth > 32767 || h.nextHeight > 32767) {
        if (why) *why = "headless: screen size out of range";
        return false;
    }
    int w = h.nextWidth, ht = h.nextHeight;
    std::vector<RECT> monitors = h.nextMonitors;
    EndLoan();
    h = Host{};
    h.nextWidth = h.width = w;
    h.nextHeight = h.height = ht;
    h.nextMonitors = monitors;
    if (monitors.empty()) monitors.push_back(RECT{0, 0, int16_t(w), int16_t(ht)});
    backend::SetMonitors(monitors);
    h.pointerX = w / 2;
    h.pointerY = ht / 2;
    h.shown.assign(size_t(w) * size_t(ht), 0);
    return true;
}

void Close() {
    Host &h = H();
    EndLoan();
    h.script.clear();
    h.windows.clear();
}

void ScreenSize(int *width, int *height) {
    *width = H().width;
    *height = H().height;
}

int CreateWindow(const backend::WindowSpec &desc) {
    Host &h = H();
    NativeWindow w{h.nextId++, desc.x, desc.y, desc.width, desc.height, desc.topmost, false,
                   backend::Cp1252ToUtf8(desc.title)};
    h.windows.push_back(w);
    return w.id;
}

void DestroyWindow(int id) {
    if (id == H().lentId) EndLoan();
    auto &ws = H().windows;
    ws.erase(std::remove_if(ws.begin(), ws.end(), [&](const NativeWindow &w) { return w.id == id; }), ws.end());
}

void SetWindowBounds(int id, int x, int y, int width, int height) {
    if (id == H().lentId) EndLoan();
    if (NativeWindow *w = FindWindow(id)) {
        w->x = x;
        w->y = y;
        w->width = width;
        w->height = height;
    }
}

void ShowWindow(int id, bool show) {
    auto &ws = H().windows;
    auto it = std::find_if(ws.begin(), ws.end(), [&](const NativeWindow &w) { return w.id == id; });
    if (it == ws.end()) return;
    if (!show && id == H().lentId) EndLoan();
    NativeWindow w = *it;
    w.shown = show;
    ws.erase(it);
    ws.push_back(w);  // shown last: on top
}

void Present(const uint32_t *screen, int stride, const RECT *rects, size_t count) {
    Host &h = H();
    ++h.presents;
    h.presentedRects += count;
    h.last.assign(rects, rects + count);
    for (size_t i = 0; i < count; ++i) {
        int l = std::max<int>(rects[i].left, 0), t = std::max<int>(rects[i].top, 0);
        int r = std::min<int>(rects[i].right, h.width), b = std::min<int>(rects[i].bottom, h.height);
        for (int y = t; screen && y < b && l < r; ++y)
            std::memcpy(&h.shown[size_t(y) * size_t(h.width) + size_t(l)], screen + size_t(y) * size_t(stride) + size_t(l),
                        size_t(r - l) * sizeof(uint32_t));
    }
}

uint32_t *LendPixels(int id, int *stride, void (*giveBack)()) {
    EndLoan();
    Host &h = H();
    const NativeWindow *w = FindWindow(id);
    if (!w || !w->shown || w->x != 0 || w->y != 0 || w->width != h.width || w->height != h.height) return nullptr;
    *stride = h.width + kLentRowPadding;
    h.lent.reset(new uint32_t[size_t(*stride) * size_t(h.height)]());
    h.lentId = id;
    h.giveBack = giveBack;
    return h.lent.get();
}

bool WaitEvent(Event *event, int timeoutMs) {
    Host &h = H();
    uint32_t deadline = h.now + uint32_t(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        if (backend::TakeTerminateSignal()) {
            *event = Of(EventType::Terminate);
            return true;
        }
        if (!h.script.empty() && NotAfter(h.script.front().at, h.now)) {
            Event e = h.script.front().event;
            h.script.pop_front();
            if (!Apply(e)) continue;
            *event = e;
            return true;
        }
        if (timeoutMs == 0) return false;
        if (!h.script.empty() && (timeoutMs < 0 || NotAfter(h.script.front().at, deadline))) {
            h.now = h.script.front().at;
            continue;
        }
        if (timeoutMs < 0) {
            *event = Of(EventType::Terminate);
            return true;
        }
        h.now = deadline;
        return false;
    }
}

uint32_t Ticks() { return H().now; }

void GetPointer(int *x, int *y) {
    *x = H().pointerX;
    *y = H().pointerY;
}

// Like a real pointer warp: the pointer is there at once, and the move
// comes back as an event (none when it does not move).
void WarpPointer(int x, int y) {
    Host &h = H();
    x = std::clamp(x, 0, std::max(h.width - 1, 0));
    y = std::clamp(y, 0, std::max(h.height - 1, 0));
    if (x == h.pointerX && y == h.pointerY) return;
    h.pointerX = x;
    h.pointerY = y;
    MouseMove(x, y);
}

void ShowCursor(bool show) { H().cursorShown = show; }
void SetTextInput(bool on) { H().textInput = on; }

const backend::Display kHeadless = {
    "headless", Open, Close, ScreenSize, CreateWindow, DestroyWindow, SetWindowBounds, ShowWindow,
    Present, WaitEvent, Ticks, GetPointer, WarpPointer, ShowCursor, SetTextInput, LendPixels,
};

}  // namespace

void Configure(int width, int height) {
    H().nextWidth = width;
    H().nextHeight = height;
    H().nextMonitors.clear();
}

void ConfigureMonitors(const std::vector<RECT> &monitors) {
    int right = 0, bottom = 0;
    for (const RECT &m : monitors) right = std::max<int>(right, m.right), bottom = std::max<int>(bottom, m.bottom);
    Configure(right, bottom);
    H().nextMonitors = monitors;
}

uint32_t Now() { return H().now; }

void KeyDown(WORD vk, uint32_t at) { Schedule(at, Event{.type = EventType::KeyDown, .vk = vk}); }
void KeyUp(WORD vk, uint32_t at) { Schedule(at, Event{.type = EventType::KeyUp, .vk = vk}); }

void Key(WORD vk, uint32_t at) {
    KeyDown(vk, at);
    KeyUp(vk, at);
}

void Text(const char *utf8, uint32_t at) {
    for (char c : backend::Utf8To1252(utf8)) Schedule(at, Event{.type = EventType::Text, .text = BYTE(c)});
}

void MouseMove(int x, int y, uint32_t at) { Schedule(at, Event{.type = EventType::MouseMove, .x = x, .y = y}); }
void ButtonDown(int button, uint32_t at) { Schedule(at, Event{.type = EventType::ButtonDown, .button = button}); }
void ButtonUp(int button, uint32_t at) { Schedule(at, Event{.type = EventType::ButtonUp, .button = button}); }
void Wheel(int steps, uint32_t at) { Schedule(at, Event{.type = EventType::Wheel, .y = steps}); }
void FocusLost(uint32_t at) { Schedule(at, Of(EventType::FocusLost)); }
void FocusGained(uint32_t at) { Schedule(at, Of(EventType::FocusGained)); }
void CloseRequest(uint32_t at) { Schedule(at, Of(EventType::CloseRequest)); }
void Terminate(uint32_t at) { Schedule(at, Of(EventType::Terminate)); }
size_t PendingEvents() { return H().script.size(); }

size_t PresentCount() { return H().presents; }
size_t PresentedRectCount() { return H().presentedRects; }
const std::vector<RECT> &LastPresent() { return H().last; }

uint32_t ShownPixel(int x, int y) {
    const Host &h = H();
    if (x < 0 || y < 0 || x >= h.width || y >= h.height) return 0;
    return h.shown[size_t(y) * size_t(h.width) + size_t(x)];
}

POINT Pointer() { return POINT{int16_t(H().pointerX), int16_t(H().pointerY)}; }
bool TextInputOn() { return H().textInput; }
bool CursorShown() { return H().cursorShown; }
std::vector<NativeWindow> Windows() { return H().windows; }

}  // namespace platform::headless

namespace platform::backend {
const Display *Headless() { return &headless::kHeadless; }
}  // namespace platform::backend
