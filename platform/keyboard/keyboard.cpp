// The keyboard layout through xkbcommon. See keyboard.h.
#include "platform/keyboard/keyboard.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/kernel/cp1252.h"

namespace platform::keyboard {
namespace {

// A virtual key for the compose key, which a PC keyboard of Windows 3.1
// did not have: one of the values left to OEMs, so that no program takes
// it for a key it knows.
constexpr WORD kVkCompose = 0xE1;
// ... for a key of no PC keyboard that types a character (programs
// that type through the X server give characters the layout lacks such
// keys of their own for a moment);
constexpr WORD kVkOtherCharacter = 0xDF;
// ... and for any other key that no Windows named and that types nothing
// (AltGr, Hyper, a key the layout leaves empty): it is still a key.
constexpr WORD kVkOtherKey = 0xE9;

// A keymap, and the ones before it for a while: a key waiting in the queue
// is looked up in the keymap it was pressed with, even when the layout
// changed since (a program typing a character the layout lacks maps a key
// to it, presses it and maps it back, all before we take the key).
constexpr size_t kKeptKeymaps = 8;

struct Map {
    uint32_t id = 0;
    xkb_keymap *keymap = nullptr;
    xkb_state *lookup = nullptr;   // the state of the key message taken last
    xkb_state *scratch = nullptr;  // for questions about other states
    xkb_mod_index_t real[8] = {};  // xkb's index of each X modifier bit
};

struct Layout {
    xkb_context *context = nullptr;
    std::deque<Map> maps;          // oldest first; the last is in force
    uint32_t nextId = 1;
    uint32_t taken = 0;            // the keymap of the key message taken last
    uint32_t takenKeycode = 0;     // ... and its key
    xkb_compose_table *composeTable = nullptr;
    xkb_compose_state *compose = nullptr;
    bool composeTried = false;     // the table is read at the first key typed, not at start
    BYTE pendingDead = 0;          // spacing form of the dead key that began the sequence
};

Layout layout;

Map &Current() { return layout.maps.back(); }

Map &Taken() {
    for (Map &m : layout.maps)
        if (m.id == layout.taken) return m;
    return Current();
}

void Free(Map &m) {
    xkb_state_unref(m.lookup);
    xkb_state_unref(m.scratch);
    xkb_keymap_unref(m.keymap);
}

// Windows-1252 code of a character, -1 when it has none. Control codes
// other than NUL are kept.
int Cp1252Of(uint32_t c) {
    if (c == 0) return -1;
    char utf8[8] = {};
    if (xkb_keysym_to_utf8(xkb_utf32_to_keysym(c), utf8, sizeof utf8) <= 0) return -1;
    std::string b = Utf8To1252(utf8);
    return b.size() == 1 ? BYTE(b[0]) : -1;
}

// The character a dead key shows on its own, as Windows sends it with
// WM_DEADCHAR.
uint32_t SpacingOf(xkb_keysym_t sym) {
    switch (sym) {
    case XKB_KEY_dead_grave: return '`';
    case XKB_KEY_dead_acute: return 0xB4;
    case XKB_KEY_dead_circumflex: return '^';
    case XKB_KEY_dead_tilde: return '~';
    case XKB_KEY_dead_diaeresis: return 0xA8;
    case XKB_KEY_dead_cedilla: return 0xB8;
    case XKB_KEY_dead_abovering: return 0xB0;
    case XKB_KEY_dead_macron: return 0xAF;
    default: return 0;
    }
}

void ResetState() {
    if (layout.compose) xkb_compose_state_reset(layout.compose);
    layout.pendingDead = 0;
}

bool IsDead(xkb_keysym_t sym) { return sym >= XKB_KEY_dead_grave && sym <= XKB_KEY_dead_greek; }

xkb_mod_mask_t MaskOf(const Map &m, uint32_t mods) {
    xkb_mod_mask_t mask = 0;
    for (int i = 0; i < 8; ++i)
        if ((mods & (1u << i)) && m.real[i] != XKB_MOD_INVALID) mask |= xkb_mod_mask_t(1) << m.real[i];
    return mask;
}

// X puts the state into an event as it was before the key: for looking up
// the key's level it does not matter which modifiers are latched, locked
// or held.
void SetState(const Map &m, xkb_state *state, uint32_t mods, uint32_t group) {
    xkb_state_update_mask(state, MaskOf(m, mods), 0, 0, 0, 0, group);
}

void OpenCompose() {
    layout.composeTried = true;
    const char *locale = nullptr;
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *v = std::getenv(name);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    // The plain C locale has no dead keys to speak of; a password with
    // accents must still be typeable there.
    bool plain = !locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0;
    for (const char *l : {plain ? nullptr : locale, "en_US.UTF-8", "C"}) {
        if (!l) continue;
        layout.composeTable = xkb_compose_table_new_from_locale(layout.context, l, XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (layout.composeTable) break;
    }
    if (layout.composeTable) layout.compose = xkb_compose_state_new(layout.composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
}

// A new keymap replaces the one in use only once it is there; the
// context and the compose table stay for the whole run.
bool Install(xkb_keymap *keymap) {
    if (!keymap) return false;
    Map m;
    m.id = layout.nextId++;
    m.keymap = keymap;
    m.lookup = xkb_state_new(keymap);
    m.scratch = xkb_state_new(keymap);
    static const char *const kNames[8] = {XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CAPS, XKB_MOD_NAME_CTRL, XKB_MOD_NAME_ALT,
                                          XKB_MOD_NAME_NUM,   "Mod3",           XKB_MOD_NAME_LOGO, "Mod5"};
    for (int i = 0; i < 8; ++i) m.real[i] = xkb_keymap_mod_get_index(keymap, kNames[i]);
    layout.maps.push_back(m);
    if (layout.maps.size() > kKeptKeymaps) {
        Free(layout.maps.front());
        layout.maps.pop_front();
    }
    return true;
}

bool HaveContext(std::string *why) {
    if (!layout.context) layout.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!layout.context && why) *why = "no keyboard layout (xkbcommon)";
    return layout.context != nullptr;
}

xkb_keysym_t Level1(uint32_t keycode, uint32_t group) {
    const xkb_keysym_t *syms = nullptr;
    xkb_keymap *keymap = Current().keymap;
    xkb_layout_index_t n = xkb_keymap_num_layouts_for_key(keymap, keycode);
    if (n == 0) return XKB_KEY_NoSymbol;
    if (group >= n) group = 0;
    return xkb_keymap_key_get_syms_by_level(keymap, keycode, group, 0, &syms) == 1 ? syms[0] : XKB_KEY_NoSymbol;
}

// The virtual key a keysym names, 0 when it names none. Whatever key
// the keymap puts it on (a program that types through the X server, a
// remote desktop or a user's own map may put Return on any keycode), the
// key does what its keysym says. Keys that Windows 3.1 had no code for get
// the code a later Windows gave them.
WORD NamedKey(xkb_keysym_t sym) {
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F24) return WORD(VK_F1 + (sym - XKB_KEY_F1));
    if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) return WORD(VK_NUMPAD0 + (sym - XKB_KEY_KP_0));
    switch (sym) {
    case XKB_KEY_BackSpace: return VK_BACK;
    case XKB_KEY_Tab: case XKB_KEY_ISO_Left_Tab: case XKB_KEY_KP_Tab: return VK_TAB;
    case XKB_KEY_Clear: case XKB_KEY_KP_Begin: return VK_CLEAR;
    case XKB_KEY_Return: case XKB_KEY_KP_Enter: case XKB_KEY_ISO_Enter: return VK_RETURN;
    case XKB_KEY_Pause: case XKB_KEY_Break: return VK_PAUSE;
    case XKB_KEY_Escape: return VK_ESCAPE;
    case XKB_KEY_space: return VK_SPACE;
    case XKB_KEY_Prior: case XKB_KEY_KP_Prior: return VK_PRIOR;
    case XKB_KEY_Next: case XKB_KEY_KP_Next: return VK_NEXT;
    case XKB_KEY_End: case XKB_KEY_KP_End: return VK_END;
    case XKB_KEY_Home: case XKB_KEY_KP_Home: return VK_HOME;
    case XKB_KEY_Left: case XKB_KEY_KP_Left: return VK_LEFT;
    case XKB_KEY_Up: case XKB_KEY_KP_Up: return VK_UP;
    case XKB_KEY_Right: case XKB_KEY_KP_Right: return VK_RIGHT;
    case XKB_KEY_Down: case XKB_KEY_KP_Down: return VK_DOWN;
    case XKB_KEY_Select: return VK_SELECT;
    case XKB_KEY_Execute: return VK_EXECUTE;
    case XKB_KEY_Print: case XKB_KEY_Sys_Req: return VK_SNAPSHOT;
    case XKB_KEY_Insert: case XKB_KEY_KP_Insert: return VK_INSERT;
    case XKB_KEY_Delete: case XKB_KEY_KP_Delete: return VK_DELETE;
    case XKB_KEY_Help: return VK_HELP;
    case XKB_KEY_Cancel: return VK_CANCEL;
    case XKB_KEY_KP_Multiply: return VK_MULTIPLY;
    case XKB_KEY_KP_Add: return VK_ADD;
    case XKB_KEY_KP_Subtract: return VK_SUBTRACT;
    case XKB_KEY_KP_Decimal: case XKB_KEY_KP_Separator: return VK_DECIMAL;
    case XKB_KEY_KP_Divide: return VK_DIVIDE;
    case XKB_KEY_Shift_L: case XKB_KEY_Shift_R: return VK_SHIFT;
    case XKB_KEY_Control_L: case XKB_KEY_Control_R: return VK_CONTROL;
    case XKB_KEY_Alt_L: case XKB_KEY_Alt_R: case XKB_KEY_Meta_L: case XKB_KEY_Meta_R: return VK_MENU;
    case XKB_KEY_Caps_Lock: case XKB_KEY_Shift_Lock: return VK_CAPITAL;
    case XKB_KEY_Num_Lock: return VK_NUMLOCK;
    case XKB_KEY_Scroll_Lock: return VK_SCROLL;
    case XKB_KEY_Multi_key: return kVkCompose;
    // AltGr and its kin only choose the character of the next key: they
    // are no Alt (which would make the next key a system key).
    case XKB_KEY_ISO_Level3_Shift: case XKB_KEY_ISO_Level3_Latch: case XKB_KEY_ISO_Level3_Lock:
    case XKB_KEY_ISO_Level5_Shift: case XKB_KEY_ISO_Level5_Latch: case XKB_KEY_ISO_Level5_Lock:
    case XKB_KEY_Mode_switch:
        return kVkOtherKey;
    case XKB_KEY_Super_L: return VK_LWIN;
    case XKB_KEY_Super_R: return VK_RWIN;
    case XKB_KEY_Menu: return VK_APPS;
    case XKB_KEY_XF86Sleep: return VK_SLEEP;
    case XKB_KEY_XF86Back: return VK_BROWSER_BACK;
    case XKB_KEY_XF86Forward: return VK_BROWSER_FORWARD;
    case XKB_KEY_XF86Refresh: case XKB_KEY_XF86Reload: return VK_BROWSER_REFRESH;
    case XKB_KEY_XF86Stop: return VK_BROWSER_STOP;
    case XKB_KEY_XF86Search: return VK_BROWSER_SEARCH;
    case XKB_KEY_XF86Favorites: return VK_BROWSER_FAVORITES;
    case XKB_KEY_XF86HomePage: return VK_BROWSER_HOME;
    case XKB_KEY_XF86AudioMute: return VK_VOLUME_MUTE;
    case XKB_KEY_XF86AudioLowerVolume: return VK_VOLUME_DOWN;
    case XKB_KEY_XF86AudioRaiseVolume: return VK_VOLUME_UP;
    case XKB_KEY_XF86AudioNext: return VK_MEDIA_NEXT_TRACK;
    case XKB_KEY_XF86AudioPrev: return VK_MEDIA_PREV_TRACK;
    case XKB_KEY_XF86AudioStop: return VK_MEDIA_STOP;
    case XKB_KEY_XF86AudioPlay: case XKB_KEY_XF86AudioPause: return VK_MEDIA_PLAY_PAUSE;
    case XKB_KEY_XF86Mail: return VK_LAUNCH_MAIL;
    case XKB_KEY_XF86AudioMedia: return VK_LAUNCH_MEDIA_SELECT;
    case XKB_KEY_XF86MyComputer: return VK_LAUNCH_APP1;
    case XKB_KEY_XF86Calculator: return VK_LAUNCH_APP2;
    default: return 0;
    }
}

// Virtual keys by the evdev code of the key, for the keys whose keysym
// does not say: the digit row (on layouts with other characters there),
// letters of layouts without Latin ones, the punctuation keys, whose codes
// Windows gave by their place on a PC keyboard, and F13..F24, which the
// usual keymaps give to launcher keysyms. Never a key that acts (Escape,
// Return, F1...): a keymap that puts another character there keeps it a
// character.
WORD PositionalKey(uint32_t evdev) {
    static constexpr WORD kLetters[] = {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P'};  // 16..25
    static constexpr WORD kHome[] = {'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L'};          // 30..38
    static constexpr WORD kBottom[] = {'Z', 'X', 'C', 'V', 'B', 'N', 'M'};                  // 44..50
    if (evdev >= 2 && evdev <= 10) return WORD('1' + (evdev - 2));
    if (evdev >= 16 && evdev <= 25) return kLetters[evdev - 16];
    if (evdev >= 30 && evdev <= 38) return kHome[evdev - 30];
    if (evdev >= 44 && evdev <= 50) return kBottom[evdev - 44];
    if (evdev >= 183 && evdev <= 194) return WORD(VK_F1 + 12 + (evdev - 183));
    switch (evdev) {
    case 11: return '0';
    case 12: return VK_OEM_MINUS;
    case 13: return VK_OEM_PLUS;
    case 26: return VK_OEM_4;
    case 27: return VK_OEM_6;
    case 39: return VK_OEM_1;
    case 40: return VK_OEM_7;
    case 41: return VK_OEM_3;
    case 43: case 86: return VK_OEM_5;
    case 51: return VK_OEM_COMMA;
    case 52: return VK_OEM_PERIOD;
    case 53: return VK_OEM_2;
    default: return 0;
    }
}

// A keypad key is what it types in the state it is pressed in: a digit
// with Num Lock, else the key printed below the digit.
xkb_keysym_t PadSym(uint32_t keycode, uint32_t mods, uint32_t group) {
    SetState(Current(), Current().scratch, mods, group);
    return xkb_state_key_get_one_sym(Current().scratch, keycode);
}

bool IsKeypad(xkb_keysym_t sym) { return sym >= XKB_KEY_KP_Space && sym <= XKB_KEY_KP_Equal; }

// PC scan codes (set 1) of the extended keys, by evdev code; the others
// have their scan code as evdev code.
struct Extended {
    uint32_t evdev;
    BYTE scan;
};
constexpr Extended kExtended[] = {
    {96, 0x1C},  {97, 0x1D},  {98, 0x35},  {99, 0x37},  {100, 0x38}, {102, 0x47}, {103, 0x48},
    {104, 0x49}, {105, 0x4B}, {106, 0x4D}, {107, 0x4F}, {108, 0x50}, {109, 0x51}, {110, 0x52},
    {111, 0x53}, {125, 0x5B}, {126, 0x5C}, {127, 0x5D},
};
constexpr uint32_t kExtendedBit = 0x100;
constexpr uint32_t kLastPlainScan = 88;  // F12

Typed Chars(std::initializer_list<int> codes, bool dead = false) {
    Typed t;
    t.dead = dead;
    for (int c : codes)
        if (c > 0 && t.count < 3) t.chars[t.count++] = BYTE(c);
    return t;
}

// The character of a key without any sequence. With Ctrl, only the
// control codes are typed (Ctrl+A gives 1), and nothing with Ctrl and Alt
// together, as on Windows.
int PlainChar(uint32_t keycode) {
    const Map &m = Taken();
    uint32_t c = xkb_state_key_get_utf32(m.lookup, keycode);
    bool ctrl = xkb_state_mod_name_is_active(m.lookup, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0 &&
                !xkb_state_mod_index_is_consumed(m.lookup, keycode, m.real[2]);
    bool alt = xkb_state_mod_name_is_active(m.lookup, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
    if (ctrl && (alt || (c >= 0x20 && c != 0x7F))) return -1;
    return Cp1252Of(c);
}

}  // namespace

bool LoadFromX(xcb_connection_t *connection, std::string *why) {
    if (!HaveContext(why)) return false;
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        if (why) *why = "the X server has no keyboard extension (XKB)";
        return false;
    }
    int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    xkb_keymap *keymap = device < 0 ? nullptr
                                    : xkb_x11_keymap_new_from_device(layout.context, connection, device,
                                                                     XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!Install(keymap)) {
        if (why) *why = "no keyboard layout from the X server";
        return false;
    }
    return true;
}

bool LoadFromNames(const char *layoutName, const char *variant, const char *options, std::string *why) {
    if (!HaveContext(why)) return false;
    xkb_rule_names names{"evdev", "pc105", layoutName, variant, options};
    if (!Install(xkb_keymap_new_from_names(layout.context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS))) {
        if (why) *why = std::string("no keyboard layout \"") + (layoutName ? layoutName : "") + "\"";
        return false;
    }
    return true;
}

bool LoadFromText(const char *text, size_t length, std::string *why) {
    if (!HaveContext(why)) return false;
    // The text may end in its terminating zero or not.
    while (length && !text[length - 1]) --length;
    if (!Install(xkb_keymap_new_from_buffer(layout.context, text, length, XKB_KEYMAP_FORMAT_TEXT_V1,
                                            XKB_KEYMAP_COMPILE_NO_FLAGS))) {
        if (why) *why = "the keyboard layout's text does not compile";
        return false;
    }
    return true;
}

uint32_t RealModifiers(uint32_t keymapMask) {
    if (!Loaded()) return 0;
    uint32_t mods = 0;
    for (int i = 0; i < 8; ++i)
        if (Current().real[i] != XKB_MOD_INVALID && Current().real[i] < 32 && (keymapMask >> Current().real[i]) & 1)
            mods |= 1u << i;
    return mods;
}

bool KeyRepeats(uint32_t keycode) { return Loaded() && xkb_keymap_key_repeats(Current().keymap, keycode); }

void Unload() {
    xkb_compose_state_unref(layout.compose);
    xkb_compose_table_unref(layout.composeTable);
    for (Map &m : layout.maps) Free(m);
    xkb_context_unref(layout.context);
    layout = Layout{};
}

bool Loaded() { return !layout.maps.empty(); }

uint32_t CurrentKeymap() { return Loaded() ? Current().id : 0; }

WORD VirtualKey(uint32_t keycode, uint32_t mods, uint32_t group) {
    if (!Loaded() || keycode < 8) return 0;
    xkb_keysym_t sym = Level1(keycode, group);
    if (IsKeypad(sym)) sym = PadSym(keycode, mods, group);
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return WORD('A' + (sym - XKB_KEY_a));
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return WORD('A' + (sym - XKB_KEY_A));
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return WORD('0' + (sym - XKB_KEY_0));
    if (WORD vk = NamedKey(sym)) return vk;
    if (WORD vk = PositionalKey(keycode - 8)) return vk;
    // Every key is input, those of no PC keyboard and those the layout
    // leaves empty included.
    return xkb_keysym_to_utf32(sym) ? kVkOtherCharacter : kVkOtherKey;
}

uint32_t ScanBits(uint32_t keycode) {
    if (keycode < 9) return 0;
    uint32_t evdev = keycode - 8;
    if (evdev <= kLastPlainScan) return evdev;
    for (const Extended &e : kExtended)
        if (e.evdev == evdev) return e.scan | kExtendedBit;
    return 0;
}

uint32_t KeycodeOf(uint32_t scanBits) {
    uint32_t scan = scanBits & 0xFF;
    if (scan == 0) return 0;
    if (!(scanBits & kExtendedBit)) return scan <= kLastPlainScan ? scan + 8 : 0;
    for (const Extended &e : kExtended)
        if (e.scan == scan) return e.evdev + 8;
    return 0;
}

void KeyTaken(uint32_t keycode, uint32_t mods, uint32_t group, uint32_t keymap) {
    if (!Loaded()) return;
    layout.taken = keymap;
    layout.takenKeycode = keycode;
    Map &m = Taken();
    SetState(m, m.lookup, mods, group);
}

uint32_t KeycodeOfMessage(uint32_t scanBits) {
    if (layout.takenKeycode && ScanBits(layout.takenKeycode) == scanBits) return layout.takenKeycode;
    return KeycodeOf(scanBits);
}

void ResetCompose() { ResetState(); }

// A dead key or compose sequence goes through the compose table: the dead
// key shows as WM_DEADCHAR, the end of the sequence as its character. A
// key that ends no sequence types the dead key's own character and then
// its own, as on Windows.
Typed TypeKey(uint32_t keycode) {
    if (!Loaded()) return Typed{};
    if (!layout.composeTried) OpenCompose();
    xkb_keysym_t sym = xkb_state_key_get_one_sym(Taken().lookup, keycode);
    if (!layout.compose || xkb_compose_state_feed(layout.compose, sym) == XKB_COMPOSE_FEED_IGNORED)
        return Chars({PlainChar(keycode)});
    switch (xkb_compose_state_get_status(layout.compose)) {
    case XKB_COMPOSE_COMPOSING: {
        bool first = layout.pendingDead == 0 && IsDead(sym);
        int spacing = first ? Cp1252Of(SpacingOf(sym)) : -1;
        if (first && spacing > 0) {
            layout.pendingDead = BYTE(spacing);
            return Chars({spacing}, true);
        }
        return Typed{};
    }
    case XKB_COMPOSE_COMPOSED: {
        char utf8[16] = {};
        xkb_compose_state_get_utf8(layout.compose, utf8, sizeof utf8);
        ResetCompose();
        std::string b = Utf8To1252(utf8);
        return b.size() == 1 ? Chars({BYTE(b[0])}) : Typed{};
    }
    case XKB_COMPOSE_CANCELLED: {
        int dead = layout.pendingDead;
        ResetCompose();
        Typed again = TypeKey(keycode);  // the key may begin a sequence of its own
        if (dead <= 0 || again.dead) return dead > 0 ? Chars({dead}) : again;
        return Chars({dead, again.count ? again.chars[0] : 0});
    }
    case XKB_COMPOSE_NOTHING:
    default:
        return Chars({PlainChar(keycode)});
    }
}

bool ChordFor(uint32_t keysym, Chord *chord) {
    if (!Loaded() || !chord) return false;
    xkb_keymap *keymap = Current().keymap;
    uint32_t shift = 0, altGr = 0;
    xkb_keycode_t min = xkb_keymap_min_keycode(keymap), max = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t k = min; k <= max; ++k) {
        xkb_keysym_t s = Level1(k, 0);
        if (!shift && s == XKB_KEY_Shift_L) shift = k;
        if (!altGr && s == XKB_KEY_ISO_Level3_Shift) altGr = k;
    }
    std::vector<std::array<uint32_t, 2>> combos = {{0, 0}};
    if (shift) combos.push_back({shift, 0});
    if (altGr) combos.push_back({altGr, 0});
    if (shift && altGr) combos.push_back({shift, altGr});
    for (const auto &combo : combos) {
        xkb_state *st = xkb_state_new(keymap);
        for (uint32_t m : combo)
            if (m) xkb_state_update_key(st, m, XKB_KEY_DOWN);
        for (xkb_keycode_t k = min; k <= max; ++k) {
            // A key without a scan code types nothing through a key message.
            if (!ScanBits(k) || xkb_state_key_get_one_sym(st, k) != keysym) continue;
            xkb_state_unref(st);
            *chord = Chord{};
            chord->keycode = k;
            for (uint32_t m : combo)
                if (m) chord->modifiers[chord->modifierCount++] = m;
            return true;
        }
        xkb_state_unref(st);
    }
    return false;
}

uint32_t KeycodeOfVirtualKey(WORD vk) {
    if (!Loaded()) return 0;
    xkb_keycode_t min = xkb_keymap_min_keycode(Current().keymap), max = xkb_keymap_max_keycode(Current().keymap);
    for (uint32_t mods : {0u, kMod2})
        for (xkb_keycode_t k = min; k <= max; ++k)
            if (VirtualKey(k, mods, 0) == vk) return k;
    return 0;
}

uint32_t KeysymOfChar(uint32_t c) { return xkb_utf32_to_keysym(c); }

struct Hardware {
    xkb_state *state;
};

Hardware *NewHardware() { return Loaded() ? new Hardware{xkb_state_new(Current().keymap)} : nullptr; }

void FreeHardware(Hardware *hw) {
    if (!hw) return;
    xkb_state_unref(hw->state);
    delete hw;
}

void HardwareKey(Hardware *hw, uint32_t keycode, bool down) {
    if (hw) xkb_state_update_key(hw->state, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
}

void HardwareState(const Hardware *hw, uint32_t *mods, uint32_t *group) {
    *mods = 0;
    *group = 0;
    if (!hw) return;
    xkb_mod_mask_t mask = xkb_state_serialize_mods(hw->state, XKB_STATE_MODS_EFFECTIVE);
    const Map &m = Current();
    for (int i = 0; i < 8; ++i)
        if (m.real[i] != XKB_MOD_INVALID && (mask & (xkb_mod_mask_t(1) << m.real[i]))) *mods |= 1u << i;
    *group = xkb_state_serialize_layout(hw->state, XKB_STATE_LAYOUT_EFFECTIVE);
}

}  // namespace platform::keyboard
