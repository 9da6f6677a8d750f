// The headless host. See headless.h.
#include "platform/backend/headless.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

#include "platform/backend/display.h"
#include "platform/keyboard/keyboard.h"

namespace platform::headless {
namespace {

using backend::Event;
using backend::EventType;
namespace keyboard = platform::keyboard;

// The event is stored as scripted. Apply fills in the window, pointer position and modifiers only
// on delivery, so they reflect the host at that moment and not at scheduling.
struct Scheduled {
    uint32_t at;
    Event event;
};

// All the state of the host, reached through TheHost. Open replaces it with a fresh Host and
// carries over only the next* settings, the keyboard layout or keymap and refuseKeyboard; the
// counters, clipboard, script and pointerWindow start anew.
struct Host {
    int nextWidth = 640, nextHeight = 480;
    std::vector<RECT> nextMonitors;  // empty: one of the whole screen
    int width = 0, height = 0;
    // The display behind the screen: scale display pixels to a screen
    // pixel (backend::Choices), as the SDL host shows a HiDPI screen.
    int scale = 1;
    int displayWidth = 0, displayHeight = 0;
    uint32_t now = 0;
    std::deque<Scheduled> script;  // by time, then by order of scheduling
    int pointerX = 0, pointerY = 0;
    bool cursorShown = true;
    // The keyboard: the layout of the next Open, and the keys held.
    std::string layout = "us", variant, options;
    std::string keymapText;  // a whole keymap instead of the names, when not empty
    keyboard::Hardware *keys = nullptr;
    // The lock of a full-screen topmost window (backend::IsLockWindow).
    bool refuseKeyboard = false;
    // Zero means no lock is held. It can't clash with a window, because ids start at 1; lentId and
    // pointerWindow rely on the same.
    int lockedId = 0;
    std::vector<NativeWindow> windows;  // bottom to top
    int nextId = 1;
    // Display pixels, displayWidth to a row with no padding, allocated by Open. With a scale above
    // 1 each screen pixel fills a block of them.
    std::vector<uint32_t> shown;
    size_t presents = 0, presentedRects = 0;
    std::vector<RECT> last;
    // The buffer of the window lent as the screen surface (LendPixels),
    // freed as soon as the loan ends, so that a reader left behind fails
    // loudly under the sanitizers.
    int lentId = 0;
    std::unique_ptr<uint32_t[]> lent;
    void (*giveBack)() = nullptr;
    std::string clipboard;  // UTF-8
    size_t beeps = 0;
    // Images the display reads itself (Display::CreateImage), for the next
    // Open and for this one.
    bool nextImages = false, images = false;
    bool nextKeep = true, keepImages = true;  // whether what images show is kept, or only counted
    size_t imagePuts = 0;
    std::deque<std::vector<RECT>> layouts;  // of the MonitorsChanged scheduled, in order
    // Whether the host places the windows (PlaceWindows), for the next Open
    // and for this one; then what each native window shows, by id.
    bool nextPlaces = false, places = false;
    struct Own {
        std::vector<uint32_t> pixels;  // width x height of the window
        bool given = false;            // PresentWindow has shown some: the screen no longer does
    };
    // An entry exists only for windows created while places is on, so finding one is also the test
    // that the host places that window. The buffer must stay exactly width x height of the window,
    // since rows are indexed by its width.
    std::map<int, Own> own;
    int pointerWindow = 0;  // PointerOver
};

struct Image {
    int width, height;
    std::unique_ptr<uint32_t[]> pixels;
};

// A lent buffer's rows are longer than the screen is wide, as a real
// display's may be, so that code taking the width for the stride shows.
constexpr int kLentRowPadding = 8;

Host &TheHost() {
    static Host h;
    return h;
}

// Times compare through the signed difference, so the clock may wrap.
bool NotAfter(uint32_t a, uint32_t b) { return int32_t(a - b) <= 0; }

constexpr const char *kKeyboardHeld = "cannot lock the screen: another program holds the keyboard";

// The id is cleared before the callback runs, so a nested EndLoan returns at once. The buffer is
// freed only after the callback, which can therefore still read the lent pixels.
void EndLoan() {
    Host &h = TheHost();
    if (!h.lentId) return;
    void (*giveBack)() = h.giveBack;
    h.lentId = 0;
    h.giveBack = nullptr;
    if (giveBack) giveBack();
    h.lent.reset();
}

// Keeps the script sorted by inserting before the first entry with a later time, so equal times
// stay in the order of the calls. With entries at 10, 20 and 20, a new one at 20 goes last and one
// at 15 goes second.
void Schedule(uint32_t at, Event e) {
    Host &h = TheHost();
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

// The pointer aims into the windows vector, so creating, destroying or showing a window makes it
// stale.
NativeWindow *FindWindow(int id) {
    for (NativeWindow &w : TheHost().windows)
        if (w.id == id) return &w;
    return nullptr;
}

// What a display shows where it lost a window's pixels.
constexpr uint32_t kLostPixel = 0xFF00FF;

// Overwrites both the window's own pixels, if it has any, and its rectangle of the display.
void LoseShownPixels(const NativeWindow &w) {
    Host &h = TheHost();
    if (auto it = h.own.find(w.id); it != h.own.end())
        std::fill(it->second.pixels.begin(), it->second.pixels.end(), kLostPixel);
    // Window bounds are in screen pixels and shown is in display pixels. At scale 2 a window at x
    // 10 with width 5 covers display columns 20 to 29; the limits cut off what hangs over an edge.
    for (int y = std::max(w.y * h.scale, 0); y < std::min((w.y + w.height) * h.scale, h.displayHeight); ++y)
        for (int x = std::max(w.x * h.scale, 0); x < std::min((w.x + w.width) * h.scale, h.displayWidth); ++x)
            h.shown[size_t(y) * size_t(h.displayWidth) + size_t(x)] = kLostPixel;
}

// What delivering an event does to the host itself. False when the event
// is dropped, as a real host drops text while text input is off.
bool Apply(Event &e) {
    Host &h = TheHost();
    switch (e.type) {
    case EventType::KeyDown:
    case EventType::KeyUp:
        // A key scripted by its virtual key is the first key of the layout
        // that has it; one without a key keeps only its virtual key.
        if (!e.keycode) e.keycode = keyboard::KeycodeOfVirtualKey(e.vk);
        if (e.keycode) {
            // The state is read before the key acts, so pressing Shift reports modifiers without
            // that Shift, and releasing it reports them with it. The virtual key is then worked
            // out from the same state.
            keyboard::HardwareState(h.keys, &e.mods, &e.group);
            keyboard::HardwareKey(h.keys, e.keycode, e.type == EventType::KeyDown);
            e.vk = keyboard::VirtualKey(e.keycode, e.mods, e.group);
            e.keymap = keyboard::CurrentKeymap();
        }
        return true;
    case EventType::LockFailed: {
        const NativeWindow *w = FindWindow(e.window);
        // The report is dropped if the window was hidden or destroyed in the meantime, or if a
        // lock has been taken since.
        return w && w->shown && !h.lockedId;
    }
    case EventType::MouseMove:  // scripted in display pixels
        e.window = h.pointerWindow;
        // At scale 2 a scripted x of 101 becomes screen pixel 50. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp does not allow.
        h.pointerX = std::clamp(e.x / h.scale, 0, std::max(h.width - 1, 0));
        h.pointerY = std::clamp(e.y / h.scale, 0, std::max(h.height - 1, 0));
        e.x = h.pointerX;
        e.y = h.pointerY;
        return true;
    case EventType::ButtonDown:
    case EventType::ButtonUp:
        // Buttons carry no position of their own: they happen where the pointer is on delivery,
        // after the moves ahead of them in the script.
        e.window = h.pointerWindow;
        e.x = h.pointerX;
        e.y = h.pointerY;
        return true;
    case EventType::MonitorsChanged: {
        // The event itself holds no rectangles; they wait in layouts, one entry for each
        // ChangeMonitors call.
        if (h.layouts.empty()) return false;
        std::vector<RECT> monitors = h.layouts.front();
        h.layouts.pop_front();
        for (RECT &m : monitors)  // given in display pixels, as at Open
            m = RECT{int16_t(m.left / h.scale), int16_t(m.top / h.scale), int16_t(m.right / h.scale),
                     int16_t(m.bottom / h.scale)};
        backend::SetMonitors(monitors);
        return true;
    }
    case EventType::CloseRequest:
        // Windows are kept bottom to top, so the backward search finds the topmost shown one. With
        // none shown, the event is dropped.
        for (auto it = h.windows.rbegin(); it != h.windows.rend(); ++it)
            if (it->shown) {
                e.window = it->id;
                return true;
            }
        return false;
    case EventType::Moved:
        for (auto it = h.windows.rbegin(); it != h.windows.rend(); ++it)
            if (it->shown) {
                e.window = it->id;
                // The script gives display pixels, while both the window and the event need screen
                // pixels. The stored position changes on delivery, before the program hears of the
                // move.
                it->x = e.x = e.x / h.scale;
                it->y = e.y = e.y / h.scale;
                return true;
            }
        return false;
    case EventType::Exposed:
        for (auto it = h.windows.rbegin(); it != h.windows.rend(); ++it)
            if (it->shown) {
                e.window = it->id;
                // The pixels vanish on delivery, not when the event is scheduled, so whatever is
                // presented before then is lost too.
                LoseShownPixels(*it);
                return true;
            }
        return false;
    default:
        return true;
    }
}

bool Open(const backend::HostChoices &choices, std::string *why) {
    Host &h = TheHost();
    // Checked before anything is touched, so a refused size leaves the host as it was. The upper
    // limit is the largest value the int16_t sides of a RECT can hold.
    if (h.nextWidth <= 0 || h.nextHeight <= 0 || h.nextWidth > 32767 || h.nextHeight > 32767) {
        if (why) *why = "headless: screen size out of range";
        return false;
    }
    int w = h.nextWidth, ht = h.nextHeight;
    std::vector<RECT> monitors = h.nextMonitors;
    std::string layout = h.layout, variant = h.variant, options = h.options, keymapText = h.keymapText;
    bool refuse = h.refuseKeyboard, images = h.nextImages, keep = h.nextKeep, places = h.nextPlaces;
    // The loan has to end before the reset below, which would otherwise drop the lent buffer
    // without calling giveBack. The keyboard is released here too, while its pointer is still
    // known.
    EndLoan();
    keyboard::FreeHardware(h.keys);
    // Clears everything left from the previous run; the settings saved above are then put back one
    // by one.
    h = Host{};
    h.layout = layout;
    h.variant = variant;
    h.options = options;
    h.keymapText = keymapText;
    h.refuseKeyboard = refuse;
    h.nextImages = h.images = images;
    h.nextKeep = h.keepImages = keep;
    h.nextPlaces = h.places = places;
    h.nextWidth = h.displayWidth = w;
    h.nextHeight = h.displayHeight = ht;
    h.nextMonitors = monitors;
    h.scale = std::clamp(choices.scale, 1, 3);
    // The division rounds down: a display 641 wide at scale 2 gives a screen 320 wide, and Show
    // never writes the last display column.
    h.width = std::max(w / h.scale, 1);
    h.height = std::max(ht / h.scale, 1);
    // Still in display pixels, like configured monitors, because the loop below divides them all
    // by the scale.
    if (monitors.empty()) monitors.push_back(RECT{0, 0, int16_t(w), int16_t(ht)});
    for (RECT &m : monitors)
        m = RECT{int16_t(m.left / h.scale), int16_t(m.top / h.scale), int16_t(m.right / h.scale),
                 int16_t(m.bottom / h.scale)};
    backend::SetMonitors(monitors);
    h.pointerX = h.width / 2;
    h.pointerY = h.height / 2;
    // Sized by the display, not by the smaller screen, and black to begin with.
    h.shown.assign(size_t(w) * size_t(ht), 0);
    // A keymap text wins over the names. If loading fails, Open returns false with the host
    // already reset and no keyboard in h.keys.
    bool loaded = h.keymapText.empty()
                      ? keyboard::LoadFromNames(h.layout.c_str(), h.variant.c_str(), h.options.c_str(), why)
                      : keyboard::LoadFromText(h.keymapText.data(), h.keymapText.size(), why);
    if (!loaded) return false;
    h.keys = keyboard::NewHardware();
    return true;
}

// Ends the loan first, while its window still exists. The shown pixels, counters, last rectangles
// and clipboard are left in place, so they can still be looked at until the next Open.
backend::HostEnd Close() {
    Host &h = TheHost();
    EndLoan();
    h.script.clear();
    h.layouts.clear();
    h.windows.clear();
    h.own.clear();
    h.lockedId = 0;
    keyboard::FreeHardware(h.keys);
    h.keys = nullptr;
    keyboard::Unload();
    return {};
}

void ScreenSize(int *width, int *height) {
    *width = TheHost().width;
    *height = TheHost().height;
}

int CreateWindow(const backend::WindowSpec &desc) {
    Host &h = TheHost();
    // A new window is hidden until ShowWindow. Ids only go up and start again at 1 with the next
    // Open.
    NativeWindow w{h.nextId++, desc.x, desc.y, desc.width, desc.height, desc.topmost, false,
                   backend::Cp1252ToUtf8(desc.title)};
    h.windows.push_back(w);
    // Negative sizes count as 0; cast straight to size_t they would become enormous.
    if (h.places) h.own[w.id].pixels.assign(size_t(std::max(w.width, 0)) * size_t(std::max(w.height, 0)), 0);
    return w.id;
}

void DestroyWindow(int id) {
    // The loan ends while the window is still in the list, so the callback can look it up.
    if (id == TheHost().lentId) EndLoan();
    if (id == TheHost().lockedId) TheHost().lockedId = 0;
    auto &ws = TheHost().windows;
    ws.erase(std::remove_if(ws.begin(), ws.end(), [&](const NativeWindow &w) { return w.id == id; }), ws.end());
    TheHost().own.erase(id);
}

void SetWindowBounds(int id, int x, int y, int width, int height) {
    // Any call ends the loan, even one that changes nothing, because a lent window must cover
    // exactly the screen. The borrower has to ask again through LendPixels.
    if (id == TheHost().lentId) EndLoan();
    NativeWindow *w = FindWindow(id);
    if (!w) return;
    auto own = TheHost().own.find(id);
    // Rows are packed by the window's width, so a new size needs a new layout: going from 4 to 3
    // columns, row 2 moves from index 8 to index 6. This must run before w takes the new size, as
    // the copy needs the old one.
    if (own != TheHost().own.end() && (width != w->width || height != w->height)) {
        // Resized, it keeps what still fits.
        std::vector<uint32_t> pixels(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0);
        for (int y = 0; y < std::min(height, w->height); ++y)
            std::copy_n(own->second.pixels.begin() + ptrdiff_t(y) * w->width, std::min(width, w->width),
                        pixels.begin() + ptrdiff_t(y) * width);
        own->second.pixels.swap(pixels);
    }
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
}

void ShowWindow(int id, bool show) {
    auto &ws = TheHost().windows;
    auto it = std::find_if(ws.begin(), ws.end(), [&](const NativeWindow &w) { return w.id == id; });
    if (it == ws.end()) return;
    Host &h = TheHost();
    // Giving the buffer back comes first, while the window still counts as shown and keeps its
    // place in the list.
    if (!show && id == h.lentId) EndLoan();
    NativeWindow w = *it;
    w.shown = show;
    // Taking the entry out and adding it at the end is what raises the window, also when it was
    // shown already. Hidden windows move as well, but the searches for the topmost window skip
    // them.
    ws.erase(it);
    ws.push_back(w);  // shown last: on top
    // The lock: held at once, or refused at every try and reported after the last.
    if (!show) {
        if (id == h.lockedId) h.lockedId = 0;
    } else if (!h.lockedId && backend::IsLockWindow(w.topmost, w.x, w.y, w.width, w.height, h.width, h.height)) {
        // One window holds the lock at a time; a second full-screen topmost window does not take
        // it over.
        if (!h.refuseKeyboard) h.lockedId = id;
        else
            Schedule(h.now + uint32_t((backend::kLockTries - 1) * backend::kLockRetryMs),
                     Event{.type = EventType::LockFailed, .window = id, .why = kKeyboardHeld});
    }
}

void SetTitle(int id, const char *title) {
    if (NativeWindow *w = FindWindow(id)) w->title = backend::Cp1252ToUtf8(title);
}

// Copies rectangle r of pixels (stride in pixels; null: all *solid) to the display.
void Show(const uint32_t *pixels, int stride, const RECT &rect, const uint32_t *solid) {
    Host &h = TheHost();
    int l = std::max<int>(rect.left, 0), t = std::max<int>(rect.top, 0);
    int r = std::min<int>(rect.right, h.width), b = std::min<int>(rect.bottom, h.height);
    for (int y = t; y < b && l < r; ++y) {
        const uint32_t *src = pixels ? pixels + size_t(y) * size_t(stride) : nullptr;
        // Each screen pixel becomes a block of scale x scale. At scale 2, screen row 3 fills
        // display rows 6 and 7, and display columns 10 and 11 both read src[5].
        for (int dy = 0; dy < h.scale; ++dy) {
            uint32_t *to = &h.shown[size_t(y * h.scale + dy) * size_t(h.displayWidth)];
            for (int x = l * h.scale; x < r * h.scale; ++x) to[x] = src ? src[x / h.scale] : *solid;
        }
    }
}

// Counts the call and its rectangles even without a screen to copy from. With solid, the screen
// must still be given but its pixels are not read.
void Present(const uint32_t *screen, int stride, const RECT *rects, size_t count, const uint32_t *solid) {
    Host &h = TheHost();
    ++h.presents;
    h.presentedRects += count;
    h.last.assign(rects, rects + count);
    if (!screen) return;
    for (size_t i = 0; i < count; ++i) Show(solid ? nullptr : screen, stride, rects[i], solid);
    // A placed window that has no pixels of its own yet shows its
    // rectangle of the screen.
    for (const NativeWindow &w : h.windows) {
        auto own = h.own.find(w.id);
        // Once PresentWindow has been called for a window, the screen no longer writes to it.
        // Until then screen coordinates are shifted by the window's corner: for a window at x 100,
        // screen column 130 is its column 30.
        if (own == h.own.end() || own->second.given) continue;
        for (size_t i = 0; i < count; ++i)
            for (int y = std::max<int>(rects[i].top, w.y); y < std::min<int>(rects[i].bottom, w.y + w.height); ++y)
                for (int x = std::max<int>(rects[i].left, w.x); x < std::min<int>(rects[i].right, w.x + w.width); ++x)
                    own->second.pixels[size_t(y - w.y) * size_t(w.width) + size_t(x - w.x)] =
                        solid ? *solid : screen[size_t(y) * size_t(stride) + size_t(x)];
    }
}

bool PlacesWindows() { return TheHost().places; }

// Rectangles and pixels are relative to the window here, not to the screen. The display's own
// pixels and LastPresent stay unchanged; only the counters are shared with Present.
void PresentWindow(int id, const uint32_t *pixels, int width, int height, int stride, const RECT *rects, size_t count,
                   const uint32_t *solid) {
    Host &h = TheHost();
    const NativeWindow *w = FindWindow(id);
    auto own = h.own.find(id);
    if (!w || own == h.own.end() || !pixels) return;
    ++h.presents;
    h.presentedRects += count;
    own->second.given = true;
    // Clipped to the window and to the given buffer, since the two may differ in size.
    for (size_t i = 0; i < count; ++i)
        for (int y = std::max<int>(rects[i].top, 0); y < std::min({int(rects[i].bottom), w->height, height}); ++y)
            for (int x = std::max<int>(rects[i].left, 0); x < std::min({int(rects[i].right), w->width, width}); ++x)
                own->second.pixels[size_t(y) * size_t(w->width) + size_t(x)] =
                    solid ? *solid : pixels[size_t(y) * size_t(stride) + size_t(x)];
}

// Images are shown in a window at (0, 0) of the screen's size, unscaled.
bool ShowsImages() {
    const Host &h = TheHost();
    if (!h.images || h.scale != 1) return false;
    return std::any_of(h.windows.begin(), h.windows.end(), [&](const NativeWindow &w) {
        return w.shown && w.x == 0 && w.y == 0 && w.width == h.width && w.height == h.height;
    });
}

// The pixels start at zero and belong to the image, so the pointer handed out ends with
// DestroyImage. On failure *pixels is not set.
void *CreateImage(int width, int height, uint32_t **pixels) {
    if (!TheHost().images || width <= 0 || height <= 0) return nullptr;
    auto *image = new Image{width, height, std::unique_ptr<uint32_t[]>(new uint32_t[size_t(width) * size_t(height)]())};
    *pixels = image->pixels.get();
    return image;
}

void DestroyImage(void *image) { delete static_cast<Image *>(image); }

bool ShowImage(void *image, const RECT &box, int dx, int dy) {
    if (!ShowsImages()) return false;
    const auto *i = static_cast<const Image *>(image);
    // The image's pixel for screen pixel (x, y) is (x - dx, y - dy).
    RECT in{int16_t(box.left - dx), int16_t(box.top - dy), int16_t(box.right - dx), int16_t(box.bottom - dy)};
    // The whole box must lie within the image, even a part that is off the screen. A refused box
    // is neither counted nor shown.
    if (in.left < 0 || in.top < 0 || in.right > i->width || in.bottom > i->height) return false;
    ++TheHost().imagePuts;
    // Show reads at y * stride + x, so the base is shifted to land on the image's own pixel. With
    // dx 10, dy 5 and a width of 100 the shift is -510: screen pixel (12, 6), index 612, reads
    // index 102, which is (2, 1) in the image.
    if (TheHost().keepImages) Show(i->pixels.get() - dy * i->width - dx, i->width, box, nullptr);
    return true;
}

// ShowImage has finished copying when it returns, so there is nothing to wait for.
void AwaitImage(void *) {}

bool ReadScreen(const RECT &box, uint32_t *pixels, int stride) {
    const Host &h = TheHost();
    if (!h.images || h.scale != 1) return false;
    // pixels[0] stands for the top left of the box, even when that is off the screen. Parts of the
    // box outside the screen are left as they were in the caller's buffer.
    for (int y = std::max<int>(box.top, 0); y < std::min<int>(box.bottom, h.height); ++y)
        for (int x = std::max<int>(box.left, 0); x < std::min<int>(box.right, h.width); ++x)
            pixels[size_t(y - box.top) * size_t(stride) + size_t(x - box.left)] = h.shown[size_t(y) * size_t(h.displayWidth) + size_t(x)];
    return true;
}

uint32_t *LendPixels(int id, int *stride, void (*giveBack)()) {
    // An earlier loan ends even if this request is then refused, so two buffers are never lent at
    // once.
    EndLoan();
    Host &h = TheHost();
    if (h.images) return nullptr;  // the screen surface stays GDI's own
    const NativeWindow *w = FindWindow(id);
    if (!w || !w->shown || w->x != 0 || w->y != 0 || w->width != h.width || w->height != h.height) return nullptr;
    if (h.scale != 1) return nullptr;  // what it shows is enlarged from the program's pixels
    *stride = h.width + kLentRowPadding;
    h.lent.reset(new uint32_t[size_t(*stride) * size_t(h.height)]());
    h.lentId = id;
    h.giveBack = giveBack;
    return h.lent.get();
}

bool WaitEvent(Event *event, int timeoutMs) {
    Host &h = TheHost();
    // Fixed once, so events dropped along the way don't lengthen the wait. From 100 with a timeout
    // of 50 the deadline is 150: an event at 130 is delivered at 130, while one at 200 stays
    // queued and the wait returns false at 150.
    uint32_t deadline = h.now + uint32_t(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        if (backend::TakeTerminateSignal()) {
            *event = Of(EventType::Terminate);
            return true;
        }
        if (!h.script.empty() && NotAfter(h.script.front().at, h.now)) {
            Event e = h.script.front().event;
            h.script.pop_front();
            // A dropped event is used up but not reported; the wait goes on with the clock where
            // it is.
            if (!Apply(e)) continue;
            *event = e;
            return true;
        }
        // A zero timeout only polls: it delivers what is already due and never moves the clock.
        if (timeoutMs == 0) return false;
        if (!h.script.empty() && (timeoutMs < 0 || NotAfter(h.script.front().at, deadline))) {
            // Jumps to the next event's time; the next round finds it due and delivers it.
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

uint32_t Ticks() { return TheHost().now; }

void GetPointer(int *x, int *y) {
    *x = TheHost().pointerX;
    *y = TheHost().pointerY;
}

// Like a real pointer warp: the pointer is there at once, and the move
// comes back as an event (none when it does not move).
void WarpPointer(int x, int y) {
    Host &h = TheHost();
    x = std::clamp(x, 0, std::max(h.width - 1, 0));
    y = std::clamp(y, 0, std::max(h.height - 1, 0));
    // Compared after clamping, so a warp beyond the edge where the pointer already rests sends no
    // event.
    if (x == h.pointerX && y == h.pointerY) return;
    h.pointerX = x;
    h.pointerY = y;
    // Moves are scripted in display pixels and Apply divides them again: at scale 2, x 50 is sent
    // as 100 and comes back as 50.
    MouseMove(x * h.scale, y * h.scale);
}

void ShowCursor(bool show) { TheHost().cursorShown = show; }

bool SetClipboardText(const char *utf8) {
    TheHost().clipboard = utf8 ? utf8 : "";
    return true;
}

std::string GetClipboardText() { return TheHost().clipboard; }

void Beep() { ++TheHost().beeps; }

// Filled in by position, so the entries must follow the order of the members of backend::Display.
const backend::Display kHeadless = {
    "headless", Open, Close, ScreenSize, CreateWindow, DestroyWindow, SetWindowBounds, ShowWindow, SetTitle,
    Present, WaitEvent, Ticks, GetPointer, WarpPointer, ShowCursor, LendPixels,
    SetClipboardText, GetClipboardText, nullptr, Beep,
    CreateImage, DestroyImage, ShowImage, AwaitImage, ReadScreen, backend::HostMonitors,
    nullptr, PlacesWindows, PresentWindow,
};

}  // namespace

void Configure(int width, int height) {
    TheHost().nextWidth = width;
    TheHost().nextHeight = height;
    TheHost().nextMonitors.clear();
}

void ConfigureMonitors(const std::vector<RECT> &monitors) {
    int right = 0, bottom = 0;
    for (const RECT &m : monitors) right = std::max<int>(right, m.right), bottom = std::max<int>(bottom, m.bottom);
    // Configure must come first, because it clears nextMonitors. Monitors spanning 0 to 800 and
    // 800 to 1824 give a width of 1824; an empty list gives 0 x 0, which Open refuses.
    Configure(right, bottom);
    TheHost().nextMonitors = monitors;
}

uint32_t Now() { return TheHost().now; }

void KeyDown(WORD vk, uint32_t at) { Schedule(at, Event{.type = EventType::KeyDown, .vk = vk}); }
void KeyUp(WORD vk, uint32_t at) { Schedule(at, Event{.type = EventType::KeyUp, .vk = vk}); }

// Both get the same time and rely on Schedule keeping the order of the calls, so the key goes down
// before it comes up.
void Key(WORD vk, uint32_t at) {
    KeyDown(vk, at);
    KeyUp(vk, at);
}

void KeycodeDown(uint32_t keycode, uint32_t at) { Schedule(at, Event{.type = EventType::KeyDown, .keycode = keycode}); }
void KeycodeUp(uint32_t keycode, uint32_t at) { Schedule(at, Event{.type = EventType::KeyUp, .keycode = keycode}); }

bool TypeKeysym(uint32_t keysym, uint32_t at) {
    keyboard::Chord c;
    // The key is looked up now, whereas one scripted by virtual key is looked up on delivery.
    // Nothing is scheduled when the layout has no chord.
    if (!keyboard::ChordFor(keysym, &c)) return false;
    for (int i = 0; i < c.modifierCount; ++i) KeycodeDown(c.modifiers[i], at);
    KeycodeDown(c.keycode, at);
    KeycodeUp(c.keycode, at);
    // Modifiers are released in the reverse order of pressing, after the key itself.
    for (int i = c.modifierCount; i-- > 0;) KeycodeUp(c.modifiers[i], at);
    return true;
}

bool Type(const char *utf8, uint32_t at) {
    bool all = true;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8 ? utf8 : "");
    while (*p) {
        uint32_t c = *p++;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // Keeps the payload bits of the lead byte. For the bytes C3 A9 one more follows: C3 & 1F
        // is 3, and 3 << 6 with 29 added gives E9.
        if (more) c &= 0x3F >> more;
        // Stops at the first byte that doesn't continue the character, the terminating zero
        // included, so a cut-off sequence never reads past the end.
        for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
        // The call stands left of &&, so later characters are still typed after one has failed.
        all = TypeKeysym(keyboard::KeysymOfChar(c), at) && all;
    }
    return all;
}

void KeyboardLayout(const char *layout, const char *variant, const char *options) {
    TheHost().layout = layout ? layout : "us";
    TheHost().variant = variant ? variant : "";
    TheHost().options = options ? options : "";
    // Open prefers a keymap text whenever there is one, so it has to go for the names to count.
    TheHost().keymapText.clear();
}

void KeyboardKeymap(const char *text) { TheHost().keymapText = text ? text : ""; }

// Read when a window is shown, so it works without a new Open and leaves a lock already held
// alone.
void RefuseKeyboardGrab(bool refuse) { TheHost().refuseKeyboard = refuse; }
bool ScreenLocked() { return TheHost().lockedId != 0; }

void MouseMove(int x, int y, uint32_t at) { Schedule(at, Event{.type = EventType::MouseMove, .x = x, .y = y}); }
void ButtonDown(int button, uint32_t at) { Schedule(at, Event{.type = EventType::ButtonDown, .button = button}); }
void ButtonUp(int button, uint32_t at) { Schedule(at, Event{.type = EventType::ButtonUp, .button = button}); }
void Wheel(int steps, uint32_t at) { Schedule(at, Event{.type = EventType::Wheel, .y = steps}); }
void SidewaysWheel(int steps, uint32_t at) { Schedule(at, Event{.type = EventType::Wheel, .x = steps}); }
void FocusLost(uint32_t at) { Schedule(at, Of(EventType::FocusLost)); }
void FocusGained(uint32_t at) { Schedule(at, Of(EventType::FocusGained)); }
void CloseRequest(uint32_t at) { Schedule(at, Of(EventType::CloseRequest)); }
void LosePixels(uint32_t at) { Schedule(at, Of(EventType::Exposed)); }
void MoveWindow(int x, int y, uint32_t at) { Schedule(at, Event{.type = EventType::Moved, .x = x, .y = y}); }
void Terminate(uint32_t at) { Schedule(at, Of(EventType::Terminate)); }
void ChangeMonitors(const std::vector<RECT> &monitors, uint32_t at) {
    TheHost().layouts.push_back(monitors);
    Schedule(at, Of(EventType::MonitorsChanged));
}
// Counts scripted entries, including those that Apply may drop on delivery.
size_t PendingEvents() { return TheHost().script.size(); }

void UseDisplayImages(bool on, bool keep) {
    TheHost().nextImages = on;
    TheHost().nextKeep = keep;
}
size_t ImagePuts() { return TheHost().imagePuts; }

void PlaceWindows(bool on) { TheHost().nextPlaces = on; }
// Takes effect at once, unlike PlaceWindows, and the next Open sets it back to 0.
void PointerOver(int id) { TheHost().pointerWindow = id; }

uint32_t WindowPixel(int id, int x, int y) {
    const Host &h = TheHost();
    const NativeWindow *w = nullptr;
    for (const NativeWindow &n : h.windows)
        if (n.id == id) w = &n;
    auto own = h.own.find(id);
    if (!w || own == h.own.end() || x < 0 || y < 0 || x >= w->width || y >= w->height) return 0;
    return own->second.pixels[size_t(y) * size_t(w->width) + size_t(x)];
}

size_t PresentCount() { return TheHost().presents; }
size_t PresentedRectCount() { return TheHost().presentedRects; }
// A reference to the host's own list, so the next Present changes what it shows; Windows returns a
// copy.
const std::vector<RECT> &LastPresent() { return TheHost().last; }

uint32_t ShownPixel(int x, int y) {
    const Host &h = TheHost();
    if (x < 0 || y < 0 || x >= h.displayWidth || y >= h.displayHeight) return 0;
    return h.shown[size_t(y) * size_t(h.displayWidth) + size_t(x)];
}

// In screen pixels, unlike ShownPixel, which takes display pixels.
POINT Pointer() { return POINT{int16_t(TheHost().pointerX), int16_t(TheHost().pointerY)}; }
bool CursorShown() { return TheHost().cursorShown; }
size_t BeepCount() { return TheHost().beeps; }
std::string Clipboard() { return TheHost().clipboard; }
void SetClipboard(const char *utf8) { TheHost().clipboard = utf8 ? utf8 : ""; }
std::vector<NativeWindow> Windows() { return TheHost().windows; }

}  // namespace platform::headless

namespace platform::backend {
const Display *Headless() { return &headless::kHeadless; }
}  // namespace platform::backend
