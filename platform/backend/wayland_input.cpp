// The Wayland host's seat: keys through the compositor's keymap, the
// pointer in the screen's coordinates. See wayland_host.h.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/keyboard/keyboard.h"
#include "platform/backend/wayland_host.h"

namespace platform::backend::wayland {

// ---------------------------------------------------------------------------
// Input.

// While the session is locked all input is the lock's.
int WindowOfInput() { return host.lockedId ? host.lockedId : host.pointerWindow; }
// Gives 0 when there is no lock and no top-level has the focus.
int WindowOfKeys() { return host.lockedId ? host.lockedId : host.keyWindow; }

// Over a top-level the pointer is where the platform has the window: the
// compositor tells no client where its windows are.
void MovePointer(Output *o, wl_fixed_t sx, wl_fixed_t sy) {
    int left, top;
    if (o) {
        const RECT r = OutputRect(*o);
        left = r.left;
        top = r.top;
    } else if (const NativeWindow *w = FindWindow(host.pointerWindow)) {
        left = w->x;
        top = w->y;
    } else {
        // Over nothing known the last position stands.
        return;
    }
    // The compositor's logical pixels become the program's: at host.scale 2, sx 101.5 is 50.75 and
    // so column 50 of the surface. The floor matters left of or above the surface, where -0.5 must
    // be -1, while a plain conversion to int would give 0.
    host.pointerX = left + int(std::floor(wl_fixed_to_double(sx) / host.scale));
    host.pointerY = top + int(std::floor(wl_fixed_to_double(sy) / host.scale));
}

Output *OutputOfSurface(wl_surface *surface) {
    // Outputs without a surface hold null, so a null argument must not be compared or it would
    // match one of them.
    for (auto &o : host.outputs)
        if (surface && o->surface == surface) return o.get();
    return nullptr;
}

void PointerEnter(void *, wl_pointer *, uint32_t serial, wl_surface *surface, wl_fixed_t sx, wl_fixed_t sy) {
    // Kept before ApplyCursor runs, because the compositor accepts a cursor only with the serial
    // of the latest enter.
    host.pointerSerial = serial;
    host.pointerOutput = OutputOfSurface(surface);
    const NativeWindow *w = WindowOfSurface(surface);
    // Has to be set before MovePointer, which looks the window up to find its origin.
    host.pointerWindow = w ? w->id : 0;
    ApplyCursor();
    int oldX = host.pointerX, oldY = host.pointerY;
    MovePointer(host.pointerOutput, sx, sy);
    // An enter at the old position, as when a surface appears under a resting pointer, is not
    // reported as movement.
    if (host.pointerX != oldX || host.pointerY != oldY) {
        Event e = Of(EventType::MouseMove, WindowOfInput());
        e.x = host.pointerX;
        e.y = host.pointerY;
        Push(e);
    }
}
// The arrow of the user's cursor theme (XCURSOR_THEME, XCURSOR_SIZE), or
// of the library's own when there is none.
void ApplyCursor() {
    // Away from our surfaces there is no cursor to set; PointerEnter calls this again when the
    // pointer comes back.
    if (!host.pointer || (!host.pointerOutput && !host.pointerWindow)) return;
    if (!host.cursorShown) {
        // A null surface hides the pointer.
        wl_pointer_set_cursor(host.pointer, host.pointerSerial, nullptr, 0, 0);
        return;
    }
    if (!host.cursorTheme) {
        const char *size = std::getenv("XCURSOR_SIZE");
        int pixels = size ? std::atoi(size) : 0;
        // XCURSOR_SIZE is used from 1 to 255. Unset, not a number, 0 or 300 all give 24. The theme
        // is loaded once and kept, so later changes of the variables have no effect.
        host.cursorTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels > 0 && pixels < 256 ? pixels : 24,
                                                host.shm);
    }
    wl_cursor *arrow = host.cursorTheme ? wl_cursor_theme_get_cursor(host.cursorTheme, "left_ptr") : nullptr;
    if (!arrow || arrow->image_count == 0) return;
    // Only the first picture is shown, so an animated cursor stands still.
    wl_cursor_image *image = arrow->images[0];
    // This buffer belongs to the theme and must not be destroyed here.
    wl_buffer *buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    // One surface is made at the first use and serves every later call.
    if (!host.cursorSurface) host.cursorSurface = wl_compositor_create_surface(host.compositor);
    wl_surface_attach(host.cursorSurface, buffer, 0, 0);
    wl_surface_damage(host.cursorSurface, 0, 0, int32_t(image->width), int32_t(image->height));
    wl_surface_commit(host.cursorSurface);
    wl_pointer_set_cursor(host.pointer, host.pointerSerial, host.cursorSurface, int32_t(image->hotspot_x),
                          int32_t(image->hotspot_y));
}

void PointerLeave(void *, wl_pointer *, uint32_t, wl_surface *) {
    // Once the pointer has left, a release may not reach us, so the button counts as up. The
    // coordinates stay, for PointerEnter to compare with.
    host.leftHeld = false;
    host.pointerOutput = nullptr;
    host.pointerWindow = 0;
}
void PointerMotion(void *, wl_pointer *, uint32_t time, wl_fixed_t sx, wl_fixed_t sy) {
    if (!host.pointerOutput && !host.pointerWindow) return;
    MovePointer(host.pointerOutput, sx, sy);
    Event e = Of(EventType::MouseMove, WindowOfInput());
    e.x = host.pointerX;
    e.y = host.pointerY;
    e.time = time;
    Push(e);
}
void PointerButton(void *, wl_pointer *, uint32_t serial, uint32_t time, uint32_t button, uint32_t state) {
    host.buttonSerial = serial;
    // SetClipboardText presents this serial to the compositor. It is taken before the button is
    // examined, so even a button that is otherwise ignored renews it.
    host.inputSerial = serial;
    // Linux input's BTN_LEFT, BTN_RIGHT and BTN_MIDDLE.
    int which = button == 0x110 ? 1 : button == 0x112 ? 2 : button == 0x111 ? 3 : 0;
    // Left is 1, middle 2 and right 3; other buttons produce no event.
    if (!which) return;
    if (which == 1) host.leftHeld = state == WL_POINTER_BUTTON_STATE_PRESSED;
    Event e = Of(state == WL_POINTER_BUTTON_STATE_PRESSED ? EventType::ButtonDown : EventType::ButtonUp, WindowOfInput());
    e.button = which;
    e.x = host.pointerX;
    e.y = host.pointerY;
    e.time = time;
    Push(e);
}
void PointerAxis(void *, wl_pointer *, uint32_t time, uint32_t, wl_fixed_t) {
    // Axis and distance are dropped: the event tells only that the wheel moved, and where the
    // pointer was.
    Event e = Of(EventType::Wheel, WindowOfInput());
    e.x = host.pointerX;
    e.y = host.pointerY;
    e.time = time;
    Push(e);
}
// Needed though empty, since libwayland aborts on an event whose listener entry is null.
void PointerFrame(void *, wl_pointer *) {}
void PointerAxisSource(void *, wl_pointer *, uint32_t) {}
void PointerAxisStop(void *, wl_pointer *, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void *, wl_pointer *, uint32_t, int32_t) {}
// Filled in by name, so a libwayland header with more events still compiles and leaves their
// entries null. The seat must therefore not be bound at a version that sends pointer events not
// listed here.
const wl_pointer_listener kPointerListener = [] {
    wl_pointer_listener l{};
    l.enter = PointerEnter;
    l.leave = PointerLeave;
    l.motion = PointerMotion;
    l.button = PointerButton;
    l.axis = PointerAxis;
    l.frame = PointerFrame;
    l.axis_source = PointerAxisSource;
    l.axis_stop = PointerAxisStop;
    l.axis_discrete = PointerAxisDiscrete;
    return l;
}();

void KeyEvent(uint32_t keycode, bool down, uint32_t time) {
    Event e = Of(down ? EventType::KeyDown : EventType::KeyUp, WindowOfKeys());
    e.keycode = keycode;
    e.mods = host.mods;
    e.group = host.group;
    // Translated with the modifiers and group last reported by KeyboardModifiers, so the virtual
    // key reflects the state at the time of the call.
    e.vk = keyboard::VirtualKey(keycode, e.mods, e.group);
    e.keymap = keyboard::CurrentKeymap();
    e.time = time;
    Push(e);
}

void KeyboardKeymap(void *, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size) {
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        // Mapped privately, as the protocol demands from version 7 of the seat on. If the mapping
        // fails, the keymap loaded before stays in use.
        void *text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            keyboard::LoadFromText(static_cast<const char *>(text), size, nullptr);
            // The text is gone after this, so LoadFromText must not keep pointers into it.
            munmap(text, size);
        }
    }
    // Each keymap event hands us a descriptor, so it is closed even when the format is not one we
    // read.
    close(fd);
}
// The top-level whose keys a surface takes: a pop-up's are its owner's.
const NativeWindow *KeyTarget(wl_surface *surface) {
    const NativeWindow *w = WindowOfSurface(surface);
    // Climbs from pop-up to owner: for a pop-up of a pop-up of window 3 the result is window 3.
    // The limit of 8 steps ends the walk even if owners form a circle; a window that is still a
    // pop-up then gives null.
    for (int depth = 0; w && w->xdgPopup && depth < 8; ++depth) w = FindWindow(w->owner);
    return w && !w->xdgPopup ? w : nullptr;
}

bool HasGrabbingPopup(int id) {
    // Looks at direct pop-ups only, not at pop-ups of pop-ups.
    for (const auto &o : host.windows)
        if (o->owner == id && o->grabbed) return true;
    return false;
}

// The keyboard focus coming to one of the top-levels, or leaving them all.
// A compositor may give it to a pop-up that holds the grab, and back:
// the owner keeps the focus meanwhile.
void KeyboardEnter(void *, wl_keyboard *, uint32_t, wl_surface *surface, wl_array *) {
    const NativeWindow *w = KeyTarget(surface);
    if (!w) return;
    // When the focus moves on to a grabbing pop-up, keyWindow is still its owner, so no second
    // FocusGained is sent. Under a lock keyWindow is still followed, but without events.
    bool had = host.keyWindow != 0;
    host.keyWindow = w->id;
    if (!had && !host.lockedId) Push(Of(EventType::FocusGained, w->id));
}
void KeyboardLeave(void *, wl_keyboard *, uint32_t, wl_surface *surface) {
    // The key's release will go elsewhere, so the repeat has to stop here or it would run on.
    host.repeatKey = 0;
    const NativeWindow *left = WindowOfSurface(surface);
    if (left && !left->xdgPopup && HasGrabbingPopup(left->id)) return;  // to its pop-up
    const NativeWindow *w = KeyTarget(surface);
    // A surface that leads to no top-level, or to one that does not hold the focus, must not take
    // the focus from the window that does.
    if (!w || w->id != host.keyWindow) return;
    host.keyWindow = 0;
    if (!host.lockedId) Push(Of(EventType::FocusLost, w->id));
}
void KeyboardKey(void *, wl_keyboard *, uint32_t serial, uint32_t time, uint32_t key, uint32_t state) {
    host.inputSerial = serial;
    // For example, the A key is 30 in evdev and 38 in XKB.
    uint32_t keycode = key + 8;  // evdev to XKB, as on X
    bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    KeyEvent(keycode, down, time);
    // Only the latest repeating key repeats. Pressing one that does not repeat, such as Shift,
    // leaves the held key going, and so does releasing any other key.
    if (down && host.repeatRate > 0 && keyboard::KeyRepeats(keycode)) {
        host.repeatKey = keycode;
        // Counted from our own clock, since the event's time has an unspecified base. A delay of 0
        // becomes 1 ms.
        host.repeatAt = Now() + uint32_t(std::max(host.repeatDelay, 1));
    } else if (!down && keycode == host.repeatKey) {
        host.repeatKey = 0;
    }
}
void KeyboardModifiers(void *, wl_keyboard *, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                       uint32_t group) {
    // Latched and locked modifiers count like held ones. KeyEvent reads the result, so it applies
    // to keys that arrive after this event.
    host.mods = keyboard::RealModifiers(depressed | latched | locked);
    host.group = group;
}
void KeyboardRepeatInfo(void *, wl_keyboard *, int32_t rate, int32_t delay) {
    // A rate of 0 means no repeat, and a negative one is treated the same. A key already repeating
    // is then stopped as well.
    host.repeatRate = std::max(rate, 0);
    host.repeatDelay = std::max(delay, 0);
    if (!host.repeatRate) host.repeatKey = 0;
}
const wl_keyboard_listener kKeyboardListener = {
    .keymap = KeyboardKeymap, .enter = KeyboardEnter, .leave = KeyboardLeave, .key = KeyboardKey,
    .modifiers = KeyboardModifiers, .repeat_info = KeyboardRepeatInfo};

void SeatCapabilities(void *, wl_seat *seat, uint32_t caps) {
    // Sent again whenever a device comes or goes, always with the full set. The null checks keep
    // one keyboard and one pointer object however often a capability is repeated.
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !host.keyboard) {
        host.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(host.keyboard, &kKeyboardListener, nullptr);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && host.keyboard) {
        wl_keyboard_release(host.keyboard);
        host.keyboard = nullptr;
        // With the keyboard gone no release can arrive to end the repeat.
        host.repeatKey = 0;
    }
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !host.pointer) {
        host.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(host.pointer, &kPointerListener, nullptr);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && host.pointer) {
        wl_pointer_release(host.pointer);
        host.pointer = nullptr;
        host.pointerOutput = nullptr;
    }
}
void SeatName(void *, wl_seat *, const char *) {}
const wl_seat_listener kSeatListener = {.capabilities = SeatCapabilities, .name = SeatName};

}  // namespace platform::backend::wayland
