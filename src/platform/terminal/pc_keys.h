#pragma once

#include <cstdint>
#include <optional>

#include "platform/keystroke.h"
#include "platform/terminal/key_decoder.h"

namespace fret::pc_keys {

// The codes the PC keyboard service (enhanced functions) reports for the
// keys of a terminal, by key and modifiers. Alt takes precedence over Ctrl
// and Ctrl over Shift, as in the keyboard's own tables. Nothing means the
// PC has no code for that combination: the key is dropped.

// A named key: arrows, editing keys, function keys, Enter, Tab, Backspace,
// Esc.
std::optional<Keystroke> named(TerminalKey key, KeyModifiers modifiers);

// A key of the main block given by the ASCII character it sends: a
// printable character, or a control byte as legacy terminals send Ctrl with
// a key. With Ctrl or Alt, c is the key's unshifted character (kitty's key
// code) or, for Alt, whatever followed the Esc prefix.
std::optional<Keystroke> ascii(char c, KeyModifiers modifiers);

// A typed character of the code page that has no key of its own on the PC
// keyboard (scan code 0), or an ASCII character typed as text.
std::optional<Keystroke> typed(std::uint8_t character);

// A key of the numeric keypad, given by the character on it: '0'-'9', '.',
// '*', '-', '+', '/', '=', ','.
std::optional<Keystroke> keypad(char c, KeyModifiers modifiers);

// The scan code of the key that carries an ASCII character on a US
// keyboard, 0 for none.
std::uint8_t scan_code(char c);

}  // namespace fret::pc_keys
