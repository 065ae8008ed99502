#pragma once

#include <cstdint>

namespace fret {

// A key as the PC keyboard service reports it: a character code, or 0 and a
// scan code for keys without a character.
struct Key {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

// Scan codes of the keys the keyboard hook looks at before the editor does.
namespace scan {
inline constexpr std::uint8_t print_screen = 0x37;  // also keypad *
inline constexpr std::uint8_t alt = 0x38;
inline constexpr std::uint8_t caps_lock = 0x3A;
inline constexpr std::uint8_t num_lock = 0x45;
inline constexpr std::uint8_t scroll_lock = 0x46;  // Break with Ctrl
inline constexpr std::uint8_t insert = 0x52;
inline constexpr std::uint8_t left_shift = 0x2A;
inline constexpr std::uint8_t right_shift = 0x36;
inline constexpr std::uint8_t control = 0x1D;
}  // namespace scan

// One key press as decoded from the terminal, with the modifiers held and the
// physical key it came from. The keyboard hook turns it into an event or
// into the Key the editor reads.
struct Keystroke {
    Key key;
    // The physical key, by the PC scan code of its position: set for the keys
    // the hook looks at (ScrollLock/Break, NumLock, PrtSc and the lock and
    // modifier keys themselves), 0 where the key is fully described by `key`.
    std::uint8_t physical = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

}  // namespace fret
