#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_source.h"
#include "platform/keystroke.h"

namespace fret {

using KeyClock = std::chrono::steady_clock;

// Keys that terminals send as escape sequences (or as a control byte that
// stands for a key), named so that a terminal's own key strings from its
// database entry can be told to the decoder.
enum class TerminalKey : std::uint8_t {
    up, down, left, right, home, end, page_up, page_down, insert, del,
    keypad_centre, keypad_enter, back_tab, enter, tab, backspace, escape,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

struct KeyModifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

// One key string of the terminal: these bytes mean that key.
struct KeyBinding {
    std::string sequence;
    TerminalKey key;
    KeyModifiers modifiers{};
};

// Answers to the questions the keyboard asks the terminal at start.
struct TerminalReplies {
    std::optional<int> keyboard_flags;  // CSI ? flags u: the kitty keyboard protocol
    int device_attributes = 0;          // primary device attributes (CSI ? ... c) seen
};

// Turns the bytes a terminal sends into PC keystrokes: each key gets the
// character and scan code the PC keyboard service reports for it, with the
// modifiers and, for the keys the keyboard hook watches, the physical key.
//
// It understands the terminal's own key strings, the xterm forms (CSI and
// SS3, with the CSI 1;m X and CSI n;m ~ modifiers), the Linux console's and
// rxvt's, Alt as an Esc prefix, kitty's CSI u keys and typed UTF-8 (or, in
// other locales, Latin-1) characters, which become their code page 437
// code. Replies of the terminal are swallowed, never taken for keys.
//
// A keystroke whose key is all zero is a key that reaches no program on the
// PC (a modifier or lock key pressed alone, Ctrl-Break, Pause): only the
// keyboard hook looks at it.
//
// Time is given, not read, so that the Esc delay is testable: an Esc byte
// that is not followed by more within escape_delay is the Esc key.
class KeyDecoder {
public:
    // Terminals send a key's sequence in one write, so its bytes arrive
    // together even over a network connection; 50 ms is far below the time
    // between two key presses yet leaves room for a sequence that a slow
    // link split in two.
    static constexpr std::chrono::milliseconds escape_delay{50};

    struct Options {
        bool utf8 = true;
        std::vector<KeyBinding> bindings;
    };

    KeyDecoder() : KeyDecoder(Options{}) {}
    explicit KeyDecoder(Options options);

    // Decodes what can be decoded; an incomplete sequence waits for more.
    void feed(std::string_view bytes, KeyClock::time_point now, KeystrokeSink& sink);
    // Settles an incomplete sequence whose time is up.
    void tick(KeyClock::time_point now, KeystrokeSink& sink);
    // When tick() must run next; nothing while no sequence is incomplete.
    std::optional<KeyClock::time_point> deadline() const { return deadline_; }
    // Forgets any incomplete sequence.
    void reset();

    const TerminalReplies& replies() const { return replies_; }

private:
    void decode(bool settle, KeystrokeSink& sink);

    Options options_;
    std::string pending_;
    std::optional<KeyClock::time_point> deadline_;
    TerminalReplies replies_;
};

}  // namespace fret
