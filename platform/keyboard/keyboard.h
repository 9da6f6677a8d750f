// The keyboard layout in force: a library of the platform's own, which the
// hosts feed and USER reads (TranslateMessage, the scan codes of a key
// message), so that USER reaches the keys without a host.
//
// A key event of a host carries the hardware key (an XKB keycode: the
// evdev code + 8, as on X) and the modifier state at the moment of the
// press (the eight real modifiers and the group, as X puts them into a key
// event). Everything a key means follows from those and the keymap: its
// virtual key, its scan code, and the character it types. Every host loads
// a keymap here (the X server's, the compositor's, or one built from layout
// names), so that the configuration and the saver type alike.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win16_types.h"

struct xcb_connection_t;

namespace platform::keyboard {

// The keymap of the X server's core keyboard, through this connection.
bool LoadFromX(xcb_connection_t *connection, std::string *why);
// A keymap from names (layout "us", "de"...; variant and options may be
// empty), as the headless host uses.
bool LoadFromNames(const char *layout, const char *variant, const char *options, std::string *why);
// A keymap in xkbcommon's text form (the form `xkbcomp -xkb` writes, and a
// Wayland compositor sends), with or without its terminating zero.
bool LoadFromText(const char *text, size_t length, std::string *why);
void Unload();
bool Loaded();

// The eight real modifiers of an X key event's state, by their X bits.
constexpr uint32_t kShift = 1u << 0, kLock = 1u << 1, kControl = 1u << 2, kMod1 = 1u << 3, kMod2 = 1u << 4,
                   kMod5 = 1u << 7;
// The real modifiers (those bits) of a mask of the current keymap's own
// modifier indices, as a Wayland compositor reports the state.
uint32_t RealModifiers(uint32_t keymapMask);
// Whether a held key repeats by the current keymap (modifiers do not).
bool KeyRepeats(uint32_t keycode);

// The Win16 virtual key of a key pressed in this modifier state. Letters,
// digits and the named keys (Return, Escape, Tab, the arrows, F1..F24, the
// modifiers...) follow the key's keysym, wherever the keymap puts it; only
// the keys whose keysym does not say (punctuation, letters of non-Latin
// layouts) go by their position on a PC keyboard. Keys Windows 3.1 had no
// code for get a later Windows's code (VK_LWIN, VK_APPS, the media keys),
// or else one of the codes left to OEMs: every key has one, 0 only when no
// keymap is loaded.
WORD VirtualKey(uint32_t keycode, uint32_t mods, uint32_t group);

// The keymap in force now, by a number that a key event carries: a key is
// looked up in the keymap it was pressed with.
uint32_t CurrentKeymap();

// The key's PC scan code (set 1) and whether it is an extended key, for
// bits 16..24 of a key message's lParam; 0 when it has none. KeycodeOf
// goes back from those bits.
uint32_t ScanBits(uint32_t keycode);
uint32_t KeycodeOf(uint32_t scanBits);

// The lookup state, set when a key message is taken from the input: the
// key, the modifiers that were in force when it went down and its keymap.
void KeyTaken(uint32_t keycode, uint32_t mods, uint32_t group, uint32_t keymap);
// The key of a key message with these lParam bits 16..24: the key taken
// last when it has them (it may be a key of no PC keyboard).
uint32_t KeycodeOfMessage(uint32_t scanBits);

// What a key press types in the lookup state, as TranslateMessage posts it.
struct Typed {
    int count = 0;
    bool dead = false;  // chars[0] is the spacing form of a dead key (WM_DEADCHAR)
    BYTE chars[3] = {};  // Windows-1252; none when the character has no code there
};
Typed TypeKey(uint32_t keycode);
void ResetCompose();  // a dead key or compose sequence under way is dropped

// For scripted input: a key and the modifier keys to hold that type this
// keysym without dead keys, if the layout has one. Up to two modifiers.
struct Chord {
    uint32_t keycode = 0;
    uint32_t modifiers[2] = {};
    int modifierCount = 0;
};
bool ChordFor(uint32_t keysym, Chord *chord);
uint32_t KeycodeOfVirtualKey(WORD vk);  // the first key with this virtual key, 0 if none
uint32_t KeysymOfChar(uint32_t c);      // the keysym of a Unicode character

// The real-modifier state and group after pressing or releasing a key from
// a given state: the keyboard itself, for the headless host.
struct Hardware;
Hardware *NewHardware();
void FreeHardware(Hardware *hw);
void HardwareKey(Hardware *hw, uint32_t keycode, bool down);
void HardwareState(const Hardware *hw, uint32_t *mods, uint32_t *group);

}  // namespace platform::keyboard
