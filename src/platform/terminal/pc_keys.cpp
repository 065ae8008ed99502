/*
 * Maps a key plus its modifiers to the character and scan code pair a PC keyboard reports,
 * returning nothing where the tables hold no code. Named keys go through a table of four codes,
 * one per modifier state; printable characters and control bytes go through a US layout table
 * built at compile time. ascii() picks one of three paths, Alt first, then Ctrl, then the plain
 * byte, and these hand Backspace, Tab, Enter and Esc bytes back to named(). The functions keep no
 * state between calls, so the order of calls does not matter.
 */
#include "platform/terminal/pc_keys.h"

#include <array>

namespace fret::pc_keys {
namespace {

constexpr Key code(std::uint8_t character, std::uint8_t scan) { return Key{character, scan}; }
constexpr Key scan_only(std::uint8_t scan) { return Key{0, scan}; }

// The codes of one key by modifier state. An empty entry means the combination has no code, and
// named() then drops the key; that differs from a Key whose character is 0, which is reported.
struct NamedCodes {
    std::optional<Key> plain, shift, ctrl, alt;
};

constexpr NamedCodes same_for_shift(Key plain, std::optional<Key> ctrl, std::optional<Key> alt) {
    return NamedCodes{plain, plain, ctrl, alt};
}

// Takes n from 1 to 12. F1 to F10 and F11 to F12 lie in separate scan code runs, hence the two
// branches: F10 has i = 9 and gives 44h plain, 5Dh with Shift, 67h with Ctrl and 71h with Alt,
// while F12 has i = 1 and gives 86h, 88h, 8Ah and 8Ch.
constexpr NamedCodes function_key(int n) {
    if (n <= 10) {
        const auto i = static_cast<std::uint8_t>(n - 1);
        return NamedCodes{scan_only(static_cast<std::uint8_t>(0x3B + i)),
                          scan_only(static_cast<std::uint8_t>(0x54 + i)),
                          scan_only(static_cast<std::uint8_t>(0x5E + i)),
                          scan_only(static_cast<std::uint8_t>(0x68 + i))};
    }
    const auto i = static_cast<std::uint8_t>(n - 11);
    return NamedCodes{scan_only(static_cast<std::uint8_t>(0x85 + i)),
                      scan_only(static_cast<std::uint8_t>(0x87 + i)),
                      scan_only(static_cast<std::uint8_t>(0x89 + i)),
                      scan_only(static_cast<std::uint8_t>(0x8B + i))};
}

NamedCodes named_codes(TerminalKey key) {
    switch (key) {
    case TerminalKey::up: return same_for_shift(scan_only(0x48), scan_only(0x8D), scan_only(0x98));
    case TerminalKey::down: return same_for_shift(scan_only(0x50), scan_only(0x91), scan_only(0xA0));
    case TerminalKey::left: return same_for_shift(scan_only(0x4B), scan_only(0x73), scan_only(0x9B));
    case TerminalKey::right: return same_for_shift(scan_only(0x4D), scan_only(0x74), scan_only(0x9D));
    case TerminalKey::home: return same_for_shift(scan_only(0x47), scan_only(0x77), scan_only(0x97));
    case TerminalKey::end: return same_for_shift(scan_only(0x4F), scan_only(0x75), scan_only(0x9F));
    case TerminalKey::page_up: return same_for_shift(scan_only(0x49), scan_only(0x84), scan_only(0x99));
    case TerminalKey::page_down: return same_for_shift(scan_only(0x51), scan_only(0x76), scan_only(0xA1));
    case TerminalKey::insert: return same_for_shift(scan_only(0x52), scan_only(0x92), scan_only(0xA2));
    case TerminalKey::del: return same_for_shift(scan_only(0x53), scan_only(0x93), scan_only(0xA3));
    case TerminalKey::keypad_centre: return same_for_shift(scan_only(0x4C), scan_only(0x8F), std::nullopt);
    case TerminalKey::keypad_enter:
    case TerminalKey::enter: return same_for_shift(code(0x0D, 0x1C), code(0x0A, 0x1C), scan_only(0x1C));
    case TerminalKey::back_tab: return NamedCodes{scan_only(0x0F), scan_only(0x0F), scan_only(0x0F), scan_only(0x0F)};
    case TerminalKey::tab: return NamedCodes{code(0x09, 0x0F), scan_only(0x0F), scan_only(0x94), scan_only(0xA5)};
    case TerminalKey::backspace: return same_for_shift(code(0x08, 0x0E), code(0x7F, 0x0E), scan_only(0x0E));
    case TerminalKey::escape: return same_for_shift(code(0x1B, 0x01), code(0x1B, 0x01), scan_only(0x01));
    case TerminalKey::f1: return function_key(1);
    case TerminalKey::f2: return function_key(2);
    case TerminalKey::f3: return function_key(3);
    case TerminalKey::f4: return function_key(4);
    case TerminalKey::f5: return function_key(5);
    case TerminalKey::f6: return function_key(6);
    case TerminalKey::f7: return function_key(7);
    case TerminalKey::f8: return function_key(8);
    case TerminalKey::f9: return function_key(9);
    case TerminalKey::f10: return function_key(10);
    case TerminalKey::f11: return function_key(11);
    case TerminalKey::f12: return function_key(12);
    }
    // A value outside the cases gets four empty entries, so named() drops it.
    return {};
}

// Scan codes of the main block by the character each key carries, plain and
// shifted, on a US keyboard.
constexpr std::array<std::uint8_t, 128> scan_codes = [] {
    std::array<std::uint8_t, 128> t{};
    constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    constexpr std::uint8_t row_start[] = {0x10, 0x1E, 0x2C};
    // Letters in a row have consecutive scan codes, so the position in the string is the offset:
    // 'c' is third in the bottom row, 2Ch + 2 = 2Eh. Both cases of a letter share the entry.
    for (int r = 0; r < 3; ++r)
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            const auto scan = static_cast<std::uint8_t>(row_start[r] + i);
            t[static_cast<unsigned char>(rows[r][i])] = scan;
            t[static_cast<unsigned char>(rows[r][i] - 'a' + 'A')] = scan;
        }
    // plain, shifted and scans run in parallel: the same index must mean the same key in all
    // three. For example, index 5 is '6', '^' and 07h.
    constexpr std::string_view plain = "1234567890-=[];'`\\,./";
    constexpr std::string_view shifted = "!@#$%^&*()_+{}:\"~|<>?";
    constexpr std::uint8_t scans[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                                      0x0D, 0x1A, 0x1B, 0x27, 0x28, 0x29, 0x2B, 0x33, 0x34, 0x35};
    for (std::size_t i = 0; i < plain.size(); ++i) {
        t[static_cast<unsigned char>(plain[i])] = scans[i];
        t[static_cast<unsigned char>(shifted[i])] = scans[i];
    }
    t[' '] = 0x39;
    return t;
}();

// Used to infer Shift from a character that arrives without modifiers. It must list the same
// shifted characters as the table above, or a key would be found but reported without Shift.
bool is_shifted(char c) {
    return (c >= 'A' && c <= 'Z') || std::string_view("!@#$%^&*()_+{}:\"~|<>?").find(c) != std::string_view::npos;
}

// The modifiers are passed by position as Ctrl, Alt, Shift, which is not the order in which
// KeyModifiers declares them.
Keystroke stroke(Key key, KeyModifiers m, std::uint8_t physical = 0) {
    return Keystroke{key, physical, m.ctrl, m.alt, m.shift};
}

// Decodes a byte that stands for itself, adding the modifiers the byte implies to those given.
// Bytes 08h, 09h, 0Dh and 1Bh are taken as the keys Backspace, Tab, Enter and Esc, not as Ctrl
// with H, I, M or [. Bytes from 80h on give nothing.
std::optional<Keystroke> legacy(unsigned char c, KeyModifiers m) {
    switch (c) {
    case 0x00: m.ctrl = true; return stroke(scan_only(0x03), m);  // Ctrl-2 (or Ctrl-Space)
    case 0x08:
    case 0x7F: return named(TerminalKey::backspace, m);
    case 0x09: return named(TerminalKey::tab, m);
    case 0x0D: return named(TerminalKey::enter, m);
    case 0x1B: return named(TerminalKey::escape, m);
    case 0x0A: m.ctrl = true; return stroke(code(0x0A, 0x24), m);  // Ctrl-J
    case 0x1C: m.ctrl = true; return stroke(code(0x1C, 0x2B), m);
    case 0x1D: m.ctrl = true; return stroke(code(0x1D, 0x1B), m);
    // This case and the next cannot use the c + 60h rule below: 1Eh would become '~' with scan
    // code 29h, and 1Fh would become 7Fh, which has no scan code.
    case 0x1E: m.ctrl = true; return stroke(code(0x1E, 0x07), m);
    case 0x1F: m.ctrl = true; return stroke(code(0x1F, 0x0C), m);
    default: break;
    }
    if (c < 0x20) {
        m.ctrl = true;
        // What is left here is Ctrl with a letter: 03h + 60h is 'c', so Ctrl-C gives character 03h
        // with scan code 2Eh.
        return stroke(code(c, scan_codes[c + 0x60]), m);
    }
    if (c < 0x7F) {
        m.shift = m.shift || is_shifted(static_cast<char>(c));
        return stroke(code(c, scan_codes[c]), m);
    }
    return std::nullopt;
}

// The key a control byte after an Esc prefix stands for.
char key_of_control(unsigned char c) {
    // These bytes are mapped to unshifted characters because with_alt() infers Shift from the
    // result; 1Ch + 60h would be '|' and would add a Shift nobody reported.
    switch (c) {
    case 0x1C: return '\\';
    case 0x1D: return ']';
    case 0x1E: return '6';
    case 0x1F: return '-';
    default: return static_cast<char>(c + 0x60);
    }
}

std::optional<Keystroke> with_alt(unsigned char c, KeyModifiers m) {
    switch (c) {
    case 0x1B: return named(TerminalKey::escape, m);
    case 0x08:
    case 0x7F: return named(TerminalKey::backspace, m);
    case 0x09: return named(TerminalKey::tab, m);
    // After an Esc prefix a line feed counts as Enter, whereas legacy() takes it as Ctrl-J.
    case 0x0A:
    case 0x0D: return named(TerminalKey::enter, m);
    case 0x00: return std::nullopt;
    // Space keeps its character under Alt; the general path below would report it with character
    // 0.
    case ' ': return stroke(code(' ', 0x39), m);
    default: break;
    }
    // A control byte after Esc means Ctrl and Alt together: 01h becomes 'a' with Ctrl set, and the
    // result is character 0, scan code 1Eh.
    if (c < 0x20) {
        m.ctrl = true;
        c = static_cast<unsigned char>(key_of_control(c));
    }
    // Also keeps the index within the 128 entries of scan_codes.
    if (c >= 0x7F) return std::nullopt;
    m.shift = m.shift || is_shifted(static_cast<char>(c));
    const std::uint8_t scan = scan_codes[c];
    // The top row has Alt codes of its own, 78h for Alt-1 to 83h for Alt-=.
    if (scan >= 0x02 && scan <= 0x0D) return stroke(scan_only(static_cast<std::uint8_t>(scan - 0x02 + 0x78)), m);
    if (scan == 0) return std::nullopt;
    return stroke(scan_only(scan), m);
}

// Works from the key rather than the byte it would send, so Ctrl-H stays distinct from Backspace:
// 'h' gives character 08h with scan code 23h, while byte 08h goes through legacy() and gets
// Backspace's 0Eh.
std::optional<Keystroke> with_ctrl(unsigned char c, KeyModifiers m) {
    if (c < 0x20) return legacy(c, m);
    // Folding the case leaves m.shift as the caller gave it.
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') return stroke(code(static_cast<std::uint8_t>(c & 0x1F), scan_codes[c]), m);
    switch (c) {
    case '[': case '{': return stroke(code(0x1B, 0x1A), m);
    case '\\': case '|': return stroke(code(0x1C, 0x2B), m);
    case ']': case '}': return stroke(code(0x1D, 0x1B), m);
    case '6': case '^': return stroke(code(0x1E, 0x07), m);
    case '-': case '_': return stroke(code(0x1F, 0x0C), m);
    case '2': case '@': return stroke(scan_only(0x03), m);
    case ' ': return stroke(code(' ', 0x39), m);
    case 0x7F: return named(TerminalKey::backspace, m);
    default: return std::nullopt;  // Ctrl with the other keys gives no code
    }
}

}  // namespace

std::optional<Keystroke> named(TerminalKey key, KeyModifiers m) {
    // Back tab is Shift-Tab by definition, so the keystroke must show Shift even if the terminal
    // reported no modifiers.
    if (key == TerminalKey::back_tab) m.shift = true;
    const NamedCodes codes = named_codes(key);
    // Only the code follows this precedence; the keystroke still carries all the modifiers.
    // Ctrl-Alt-Delete takes the Alt code A3h with both Ctrl and Alt set.
    const std::optional<Key>& k = m.alt ? codes.alt : m.ctrl ? codes.ctrl : m.shift ? codes.shift : codes.plain;
    if (!k) return std::nullopt;
    return stroke(*k, m, key == TerminalKey::insert ? scan::insert : 0);
}

std::optional<Keystroke> ascii(char c, KeyModifiers m) {
    const auto u = static_cast<unsigned char>(c);
    if (m.alt) return with_alt(u, m);
    if (m.ctrl) return with_ctrl(u, m);
    return legacy(u, m);
}

std::optional<Keystroke> typed(std::uint8_t character) {
    if (character < 0x20) return std::nullopt;
    if (character < 0x7F) {
        // Text says nothing about the keys held: the caller knows.
        auto s = legacy(character, {});
        // legacy() inferred Shift from the character, as for 'A'; that guess is undone here, while
        // the scan code 1Eh stays.
        if (s) s->shift = false;
        return s;
    }
    return Keystroke{code(character, 0)};
}

std::optional<Keystroke> keypad(char c, KeyModifiers m) {
    if (c >= '0' && c <= '9') {
        if (m.ctrl || m.alt) return std::nullopt;  // Alt with digits composes codes on the PC
        // Indexed by digit, not by position on the pad: '0' is 52h, the code of Insert, and '7' is
        // 47h, that of Home.
        constexpr std::uint8_t digit_scans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
        return stroke(code(static_cast<std::uint8_t>(c), digit_scans[c - '0']), m);
    }
    // A 0 in ctrl_scan or alt_scan means no code for that combination, so the key is dropped.
    struct Pad {
        char c;
        std::uint8_t scan, ctrl_scan, alt_scan;
    };
    constexpr Pad pads[] = {{'*', 0x37, 0x96, 0x37}, {'-', 0x4A, 0x8E, 0x4A}, {'+', 0x4E, 0x90, 0x4E},
                            {'/', 0x35, 0x95, 0xA4}, {'.', 0x53, 0, 0},       {'=', 0x0D, 0, 0},
                            {',', 0x33, 0, 0}};
    for (const Pad& p : pads) {
        if (p.c != c) continue;
        // The '*' key also carries the physical code of Print Screen, whichever modifiers are
        // held.
        const std::uint8_t physical = c == '*' ? scan::print_screen : 0;
        if (m.alt) return p.alt_scan ? std::optional(stroke(scan_only(p.alt_scan), m, physical)) : std::nullopt;
        if (m.ctrl) return p.ctrl_scan ? std::optional(stroke(scan_only(p.ctrl_scan), m, physical)) : std::nullopt;
        return stroke(code(static_cast<std::uint8_t>(c), p.scan), m, physical);
    }
    return std::nullopt;
}

std::uint8_t scan_code(char c) {
    // char may be signed, so without this cast a byte from 80h on could be negative, pass the
    // range check and index before the table.
    const auto u = static_cast<unsigned char>(c);
    return u < 128 ? scan_codes[u] : 0;
}

}  // namespace fret::pc_keys
