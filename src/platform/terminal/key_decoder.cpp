/*
 * Turns the raw bytes a terminal sends into PC keystrokes. feed() appends bytes to pending_, and
 * decode() walks them with a SequenceParser, which describes one item at a time in a Parsed;
 * to_keystroke() then maps each event through pc_keys and the result goes to the sink. A sequence
 * that may still grow stays in pending_ under a deadline, and the caller must keep calling tick()
 * so that a lone Esc or a broken sequence is settled once that passes. Replies to terminal queries
 * arrive in the same stream and are recorded in replies_ instead of becoming keys.
 */
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/terminal/code_page_437.h"
#include "platform/terminal/pc_keys.h"

namespace fret {
namespace {

// need_more leaves the bytes in the buffer for a later call. It is returned only while settle is
// false; with settle true every path decides on what is there, which is what lets tick() empty the
// buffer.
enum class Parse : std::uint8_t { done, need_more };

// What one sequence meant, before the Esc prefix (Alt) is applied.
struct Event {
    // named and ascii still have to go through pc_keys with their modifiers; stroke is already a
    // finished Keystroke.
    enum class Kind : std::uint8_t { named, ascii, stroke } kind;
    TerminalKey key{};
    char c = 0;
    KeyModifiers modifiers{};
    Keystroke stroke{};
};

// The result of one parsing step. When a step is done, consumed is at least 1, or decode() would
// not advance. Bytes consumed without any event are swallowed: a reply, a key release or a key the
// PC lacks. There can be several events, since kitty may report more than one character of text
// for a key.
struct Parsed {
    std::size_t consumed = 0;
    std::vector<Event> events;
    std::optional<int> keyboard_flags;
    bool device_attributes = false;

    void named(TerminalKey key, KeyModifiers m = {}) { events.push_back(Event{Event::Kind::named, key, 0, m, {}}); }
    void ascii(char c, KeyModifiers m = {}) { events.push_back(Event{Event::Kind::ascii, {}, c, m, {}}); }
    void stroke(const Keystroke& s) { events.push_back(Event{Event::Kind::stroke, {}, 0, {}, s}); }
    // An empty stroke adds no event, so the key is dropped while its bytes still count as
    // consumed.
    void stroke(const std::optional<Keystroke>& s) {
        if (s) stroke(*s);
    }
};

// The parameters of a control sequence: fields separated by ';', each with
// sub-fields separated by ':'; -1 for an empty one.
using Fields = std::vector<std::vector<int>>;

// "1;5:3" gives {{1}, {5, 3}}, and an empty text gives {{-1}}, so there is always at least one
// field with one sub-field. Characters other than digits and separators are skipped.
Fields parse_fields(std::string_view text) {
    Fields fields(1, std::vector<int>(1, -1));
    for (char ch : text) {
        if (ch == ';') {
            fields.emplace_back(1, -1);
        } else if (ch == ':') {
            fields.back().push_back(-1);
        } else if (ch >= '0' && ch <= '9') {
            int& v = fields.back().back();
            // The first digit replaces the -1 that marks an empty field. Limiting the value after
            // each digit keeps the next multiplication by ten well inside an int, however many
            // digits arrive.
            v = (v < 0 ? 0 : v) * 10 + (ch - '0');
            if (v > 0x10FFFF) v = 0x10FFFF;
        }
    }
    return fields;
}

// A field that is absent and one that is present but empty both give the fallback, so callers
// state the protocol's default right where they read.
int field(const Fields& f, std::size_t i, std::size_t sub = 0, int fallback = -1) {
    if (i >= f.size() || sub >= f[i].size() || f[i][sub] < 0) return fallback;
    return f[i][sub];
}

// xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
KeyModifiers xterm_modifiers(int m) {
    // 6 means bits 5, Shift with Ctrl. Values of 1 or less mean no modifiers, and Meta counts as
    // Alt.
    const int bits = m > 1 ? m - 1 : 0;
    return KeyModifiers{(bits & 1) != 0, (bits & (2 | 8)) != 0, (bits & 4) != 0};
}

// kitty's: 1 + (shift 1, alt 2, ctrl 4, super 8, hyper 16, meta 32, ...).
KeyModifiers kitty_modifiers(int m) {
    // 33 means bits 32, Meta, which counts as Alt; 9 means Super alone, which the PC does not have
    // and which gives no modifier. Caps Lock, bit 64, is left to kitty_key().
    const int bits = m > 1 ? m - 1 : 0;
    return KeyModifiers{(bits & 1) != 0, (bits & (2 | 32)) != 0, (bits & 4) != 0};
}

// Final letters shared by csi and ss3 sequences; ss3() leaves out 'Z' and 'G'.
std::optional<TerminalKey> letter_key(char final) {
    switch (final) {
    case 'A': return TerminalKey::up;
    case 'B': return TerminalKey::down;
    case 'C': return TerminalKey::right;
    case 'D': return TerminalKey::left;
    case 'H': return TerminalKey::home;
    case 'F': return TerminalKey::end;
    case 'E':
    case 'G': return TerminalKey::keypad_centre;
    case 'P': return TerminalKey::f1;
    case 'Q': return TerminalKey::f2;
    case 'R': return TerminalKey::f3;
    case 'S': return TerminalKey::f4;
    case 'Z': return TerminalKey::back_tab;
    default: return std::nullopt;
    }
}

// shift is set when the number itself implies Shift; callers must combine it with the modifiers
// found in the sequence.
struct TildeKey {
    TerminalKey key;
    bool shift = false;
};

// The numbering has gaps (16, 22, 30), and 27 is missing because interpret_csi() takes it as
// modifyOtherKeys before looking here.
std::optional<TildeKey> tilde_key(int n) {
    switch (n) {
    case 1: case 7: return TildeKey{TerminalKey::home};
    case 2: return TildeKey{TerminalKey::insert};
    case 3: return TildeKey{TerminalKey::del};
    case 4: case 8: return TildeKey{TerminalKey::end};
    case 5: return TildeKey{TerminalKey::page_up};
    case 6: return TildeKey{TerminalKey::page_down};
    case 11: return TildeKey{TerminalKey::f1};
    case 12: return TildeKey{TerminalKey::f2};
    case 13: return TildeKey{TerminalKey::f3};
    case 14: return TildeKey{TerminalKey::f4};
    case 15: return TildeKey{TerminalKey::f5};
    case 17: return TildeKey{TerminalKey::f6};
    case 18: return TildeKey{TerminalKey::f7};
    case 19: return TildeKey{TerminalKey::f8};
    case 20: return TildeKey{TerminalKey::f9};
    case 21: return TildeKey{TerminalKey::f10};
    case 23: return TildeKey{TerminalKey::f11};
    case 24: return TildeKey{TerminalKey::f12};
    // The Linux console and rxvt send F13 to F20 for Shift with F3 to F10
    // (Shift with F1 and F2 they send as F11 and F12).
    case 25: return TildeKey{TerminalKey::f3, true};
    case 26: return TildeKey{TerminalKey::f4, true};
    case 28: return TildeKey{TerminalKey::f5, true};
    case 29: return TildeKey{TerminalKey::f6, true};
    case 31: return TildeKey{TerminalKey::f7, true};
    case 32: return TildeKey{TerminalKey::f8, true};
    case 33: return TildeKey{TerminalKey::f9, true};
    case 34: return TildeKey{TerminalKey::f10, true};
    case 57427: return TildeKey{TerminalKey::keypad_centre};  // kitty's keypad Begin
    default: return std::nullopt;
    }
}

// Guesses the US layout's shifted character for a terminal that does not report one. The two
// strings match by position: '2' is at index 1 in the first, and index 1 of the second is '@'.
// They must stay equally long. Characters in neither group come back unchanged.
char shifted_ascii(int c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    constexpr std::string_view plain = "1234567890-=[];'`\\,./";
    constexpr std::string_view shifted = "!@#$%^&*()_+{}:\"~|<>?";
    const auto i = plain.find(static_cast<char>(c));
    return i == std::string_view::npos ? static_cast<char>(c) : shifted[i];
}

// The way in for text as opposed to keys: the character must exist in code page 437, so U+00E9
// becomes byte 82h, and one the page lacks is dropped.
void typed_code_point(char32_t cp, KeyModifiers m, Parsed& out) {
    const auto byte = code_page_437::from_code_point(cp);
    // The control pictures are glyphs to show, not keys to press: a pasted
    // note symbol must not act as Enter.
    if (!byte || *byte < 0x20) return;
    auto s = pc_keys::typed(*byte);
    if (!s) return;
    // The terminal's Shift is added to whatever typed() decided and never clears it. Callers come
    // here without Ctrl or Alt, so those two need no handling.
    s->shift = s->shift || m.shift;
    out.stroke(s);
}

// kitty's numbers for keys that have no character.
constexpr int kitty_caps_lock = 57358;
constexpr int kitty_scroll_lock = 57359;
constexpr int kitty_num_lock = 57360;
constexpr int kitty_print_screen = 57361;
constexpr int kitty_pause = 57362;
// The keypad block runs from here to kitty_keypad_begin, digits first and in order, which
// kitty_functional_key() relies on for its arithmetic.
constexpr int kitty_keypad_0 = 57399;
constexpr int kitty_keypad_begin = 57427;
// The modifier keys run from here to kitty_iso_level5_shift and are told apart by their offset
// from this number.
constexpr int kitty_left_shift = 57441;
constexpr int kitty_iso_level5_shift = 57454;

// Without a key argument the stroke carries a default Key, so just the physical scan code and the
// modifiers say what was pressed.
Keystroke physical_key(std::uint8_t physical, KeyModifiers m, Key key = {}) {
    return Keystroke{key, physical, m.ctrl, m.alt, m.shift};
}

// Handles the keys that kitty numbers because they have no character. Returning without an event
// drops the key, which is how those with no PC counterpart end.
void kitty_functional_key(int key, KeyModifiers m, Parsed& out) {
    switch (key) {
    case kitty_caps_lock: out.stroke(physical_key(scan::caps_lock, m)); return;
    case kitty_num_lock: out.stroke(physical_key(scan::num_lock, m)); return;
    case kitty_scroll_lock: out.stroke(physical_key(scan::scroll_lock, m)); return;
    case kitty_print_screen:
        // Ctrl-PrtSc reaches the PC's programs as a key (scan 72h); PrtSc
        // alone prints the screen and gives none; Alt with it is SysRq.
        if (m.alt) return;
        out.stroke(physical_key(scan::print_screen, m, m.ctrl ? Key{0, 0x72} : Key{}));
        return;
    case kitty_pause:
        // Ctrl with Pause is Break. Pause alone is, on the PC keyboard
        // itself, Ctrl with NumLock: the program's pause.
        if (m.ctrl) {
            out.stroke(physical_key(scan::scroll_lock, m));
        } else {
            KeyModifiers with_ctrl = m;
            with_ctrl.ctrl = true;
            out.stroke(physical_key(scan::num_lock, with_ctrl));
        }
        return;
    default: break;
    }
    if (key >= kitty_keypad_0 && key <= kitty_keypad_begin) {
        const int k = key - kitty_keypad_0;
        // The digits need no table: 57404 is 5 above kitty_keypad_0 and gives '5'.
        if (k <= 9) { out.stroke(pc_keys::keypad(static_cast<char>('0' + k), m)); return; }
        switch (key) {
        case 57409: out.stroke(pc_keys::keypad('.', m)); return;
        case 57410: out.stroke(pc_keys::keypad('/', m)); return;
        case 57411: out.stroke(pc_keys::keypad('*', m)); return;
        case 57412: out.stroke(pc_keys::keypad('-', m)); return;
        case 57413: out.stroke(pc_keys::keypad('+', m)); return;
        // Enter and the keypad's navigation keys go out as named keys, so they follow the same
        // path as the ones decoded from older sequences.
        case 57414: out.named(TerminalKey::keypad_enter, m); return;
        case 57415: out.stroke(pc_keys::keypad('=', m)); return;
        case 57416: out.stroke(pc_keys::keypad(',', m)); return;
        case 57417: out.named(TerminalKey::left, m); return;
        case 57418: out.named(TerminalKey::right, m); return;
        case 57419: out.named(TerminalKey::up, m); return;
        case 57420: out.named(TerminalKey::down, m); return;
        case 57421: out.named(TerminalKey::page_up, m); return;
        case 57422: out.named(TerminalKey::page_down, m); return;
        case 57423: out.named(TerminalKey::home, m); return;
        case 57424: out.named(TerminalKey::end, m); return;
        case 57425: out.named(TerminalKey::insert, m); return;
        case 57426: out.named(TerminalKey::del, m); return;
        case 57427: out.named(TerminalKey::keypad_centre, m); return;
        default: return;
        }
    }
    if (key >= kitty_left_shift && key <= kitty_iso_level5_shift) {
        // Modifier keys pressed alone: only the hook looks at them (a pause
        // is not ended by Shift or Ctrl).
        switch (key - kitty_left_shift) {
        case 0: out.stroke(physical_key(scan::left_shift, m)); return;
        case 6: out.stroke(physical_key(scan::right_shift, m)); return;
        // Left and right Ctrl, 57442 and 57448, are offsets 1 and 7 and share one scan code; the
        // Shift keys keep separate ones.
        case 1: case 7: out.stroke(physical_key(scan::control, m)); return;
        case 2: case 8: case 12: out.stroke(physical_key(scan::alt, m)); return;  // AltGr too
        default: return;  // Super, Hyper, Meta, level 5: no PC key
        }
    }
    // Menu, media keys, F13 and up: the PC keyboard has none of them.
}

// Reads "key:shifted:base ; modifiers:event ; text", the fields of a CSI u sequence. Without Ctrl
// or Alt the character counts and goes through typed_code_point(); with either, the key counts and
// goes out as ASCII with its modifiers. xterm's modifyOtherKeys is rearranged to the same shape
// and comes here too.
void kitty_key(const Fields& f, Parsed& out) {
    const int key = field(f, 0, 0, 1);
    const int shifted = field(f, 0, 1);
    const int base = field(f, 0, 2);
    const int bits = field(f, 1, 0, 1) - 1;
    // A repeat, type 2, is treated like a press, so a key held down keeps producing strokes.
    const int event_type = field(f, 1, 1, 1);
    if (event_type == 3) return;  // a release
    const KeyModifiers m = kitty_modifiers(bits + 1);
    switch (key) {
    case 27: out.named(TerminalKey::escape, m); return;
    case 13: out.named(TerminalKey::enter, m); return;
    case 9: out.named(TerminalKey::tab, m); return;
    case 8:
    case 127: out.named(TerminalKey::backspace, m); return;
    default: break;
    }
    // This is Unicode's private use area, E000h to F8FFh, from which kitty takes its key numbers.
    // They must be caught before the code below treats the number as a character.
    if (key >= 57344 && key <= 63743) {
        kitty_functional_key(key, m, out);
        return;
    }
    if (!m.ctrl && !m.alt) {
        // Text reported by the terminal wins over anything worked out from the key, since it
        // already reflects layout, Shift and Caps Lock: 97;2;65 types 'A'. An empty text field
        // falls through to the key.
        if (f.size() > 2 && field(f, 2) >= 0) {
            for (int cp : f[2])
                if (cp > 0) typed_code_point(static_cast<char32_t>(cp), m, out);
            return;
        }
        int c = key;
        if (m.shift) c = shifted > 0 ? shifted : shifted_ascii(key);
        // This comes after Shift so that the two cancel: 'a' with both becomes 'A' and then 'a'
        // again. The c < 128 test also keeps the argument of isalpha() within its permitted range.
        if ((bits & 64) && c < 128 && std::isalpha(c)) c ^= 0x20;  // Caps Lock
        if (c > 0) typed_code_point(static_cast<char32_t>(c), m, out);
        return;
    }
    // With Ctrl or Alt the key counts by its place: the base layout key
    // when the terminal reports one (another keyboard layout).
    const int c = (base > 0 && base < 128) ? base : key;
    // On a Russian layout 1089::99;5 has base 99 and gives Ctrl-C. Without a base code the key
    // would be 1089, outside ASCII, and dropped.
    if (c > 0 && c < 128) out.ascii(static_cast<char>(c), m);
}

// The terminal's own key strings.
bool match_binding(const std::vector<KeyBinding>& bindings, std::string_view rest, bool settle,
                   Parsed& out, Parse& parse) {
    // Returns true when the bindings settle the matter, with parse set to done or need_more. On
    // false parse is left unset and the caller goes on with the built-in sequences, so a binding
    // takes precedence over them. The longest matching sequence wins.
    const KeyBinding* best = nullptr;
    bool longer_possible = false;
    for (const KeyBinding& b : bindings) {
        if (rest.starts_with(b.sequence)) {
            if (!best || b.sequence.size() > best->sequence.size()) best = &b;
        } else if (b.sequence.starts_with(rest)) {
            longer_possible = true;
        }
    }
    // Even a complete match waits while a longer binding could still arrive; otherwise the longer
    // one could never be recognised. Once settled, the shorter match is taken.
    if (longer_possible && !settle) {
        parse = Parse::need_more;
        return true;
    }
    if (!best) return false;
    out.consumed = best->sequence.size();
    out.named(best->key, best->modifiers);
    parse = Parse::done;
    return true;
}

// Decodes one item at a given position and keeps no state between calls. It holds a view of the
// buffer and a reference to the options, so both must outlive it and the buffer must not change
// while it is in use.
class SequenceParser {
public:
    SequenceParser(std::string_view buffer, const KeyDecoder::Options& options)
        : buf_(buffer), options_(options) {}

    // The position must lie inside the buffer. The first byte picks the route: ESC starts a
    // sequence, other ASCII bytes are complete in themselves, and the rest is text in the
    // terminal's encoding.
    Parse one(std::size_t at, bool settle, Parsed& out) const {
        const auto b = static_cast<unsigned char>(buf_[at]);
        if (b == 0x1B) return escape(at, settle, out);
        if (b < 0x80) {
            out.consumed = 1;
            switch (b) {
            // Terminals differ in which of the two they send for Backspace, so Ctrl-H cannot be
            // told from it here.
            case 0x08: case 0x7F: out.named(TerminalKey::backspace); break;
            case 0x09: out.named(TerminalKey::tab); break;
            case 0x0D: out.named(TerminalKey::enter); break;
            default: out.ascii(static_cast<char>(b)); break;
            }
            return Parse::done;
        }
        return text(at, settle, out);
    }

private:
    // Any sequence longer than this is noise, not a key or a reply.
    static constexpr std::size_t longest_sequence = 128;

    unsigned char at(std::size_t i) const { return static_cast<unsigned char>(buf_[i]); }

    // The fallback when ESC and a character turn out not to begin a known sequence. It consumes
    // those two bytes alone, also replacing a larger count set earlier, so whatever follows is
    // decoded afresh as ordinary input.
    static Parse alt_prefix(char c, Parsed& out) {
        out.consumed = 2;
        out.ascii(c, KeyModifiers{false, true, false});
        return Parse::done;
    }

    // ESC is both a key and the start of every sequence, so the order of tests matters: the
    // terminal's bindings first, then the built-in forms, and last Alt with a plain character. ESC
    // at the end of the buffer becomes the Escape key only when settling.
    Parse escape(std::size_t i, bool settle, Parsed& out) const {
        Parse parse;
        if (match_binding(options_.bindings, buf_.substr(i), settle, out, parse)) return parse;
        if (i + 1 >= buf_.size()) {
            if (!settle) return Parse::need_more;
            out.consumed = 1;
            out.named(TerminalKey::escape);
            return Parse::done;
        }
        const unsigned char b1 = at(i + 1);
        if (b1 == '[') return csi(i, settle, out);
        if (b1 == 'O') return ss3(i, settle, out);
        if (b1 == 0x1B) {
            // Esc before a whole sequence is Alt with that key (rxvt's Alt
            // with the arrows); two Esc presses are two Escs.
            if (i + 2 >= buf_.size() && !settle) return Parse::need_more;
            if (i + 2 < buf_.size() && (at(i + 2) == '[' || at(i + 2) == 'O')) {
                Parsed inner;
                if (escape(i + 1, settle, inner) == Parse::need_more) return Parse::need_more;
                out = std::move(inner);
                // The inner count starts at the second ESC, so the first is added: ESC ESC [ A
                // takes four bytes and gives Alt-Up.
                out.consumed += 1;
                for (Event& e : out.events) e.modifiers.alt = true;
                return Parse::done;
            }
            // Only the first ESC is consumed. The second is looked at again and may have its own
            // meaning: ESC ESC x gives Escape and then Alt-x.
            out.consumed = 1;
            out.named(TerminalKey::escape);
            return Parse::done;
        }
        if (b1 >= 0x80) {
            // Alt with a character beyond ASCII has no PC code.
            Parsed inner;
            // Parsed just to learn how many bytes the character takes; the inner events are
            // discarded. ESC C3h A9h consumes three bytes and gives no stroke.
            if (text(i + 1, settle, inner) == Parse::need_more) return Parse::need_more;
            out.consumed = 1 + inner.consumed;
            return Parse::done;
        }
        return alt_prefix(static_cast<char>(b1), out);
    }

    // Scans an optional marker, parameter bytes 30h to 3Fh, intermediate bytes 20h to 2Fh and a
    // final byte 40h to 7Eh. Here i stays on the ESC while j moves along, so j + 1 - i is the
    // whole length once j is on the final byte.
    Parse csi(std::size_t i, bool settle, Parsed& out) const {
        std::size_t j = i + 2;
        // Used wherever the buffer ends too early. j is captured by reference, so the limit
        // applies to how far the scan has got; past it, or when settling, the ESC [ is taken as
        // Alt-[ and the rest as typed characters.
        const auto incomplete = [&] {
            if (!settle && j - i < longest_sequence) return Parse::need_more;
            return alt_prefix('[', out);
        };
        if (j >= buf_.size()) return incomplete();
        if (at(j) == '[') {
            // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
            if (j + 1 >= buf_.size()) return incomplete();
            const unsigned char f = at(j + 1);
            if (f < 'A' || f > 'E') return alt_prefix('[', out);
            out.consumed = 4;
            // Relies on f1 to f5 being consecutive in TerminalKey: 'C' is 2 above 'A' and gives
            // f3.
            out.named(static_cast<TerminalKey>(static_cast<int>(TerminalKey::f1) + (f - 'A')));
            return Parse::done;
        }
        char marker = 0;
        // One of < = > ? here marks a private sequence. It is kept apart from the parameters
        // because it changes what the final byte means.
        if (at(j) >= 0x3C && at(j) <= 0x3F) marker = static_cast<char>(at(j++));
        const std::size_t params_start = j;
        while (j < buf_.size() && at(j) >= 0x30 && at(j) <= 0x3F) ++j;
        const std::string_view params = buf_.substr(params_start, j - params_start);
        // rxvt ends Shift with an editing key in '$', which is otherwise an
        // intermediate byte.
        if (j < buf_.size() && at(j) == '$' && marker == 0) {
            out.consumed = j + 1 - i;
            // ESC [ 3 $ is Shift-Delete. The marker test above keeps private replies such as ESC [
            // ? 1 ; 2 $ y from being cut off at their '$'.
            rxvt_tilde(parse_fields(params), '$', out);
            return Parse::done;
        }
        const std::size_t intermediates_start = j;
        while (j < buf_.size() && at(j) >= 0x20 && at(j) <= 0x2F) ++j;
        if (j >= buf_.size()) return incomplete();
        const unsigned char final = at(j);
        // A byte that cannot end a sequence, such as a new ESC, shows that the start was no
        // sequence after all.
        if (final < 0x40 || final > 0x7E || j - i > longest_sequence) return alt_prefix('[', out);
        // Set before the meaning is known, so a well-formed but unknown sequence is swallowed
        // whole instead of appearing as typed text.
        out.consumed = j + 1 - i;
        const bool has_intermediates = j > intermediates_start;
        interpret_csi(marker, parse_fields(params), has_intermediates, static_cast<char>(final), out);
        return Parse::done;
    }

    // rxvt puts the modifiers in the final byte: '$' is Shift, '^' is Ctrl and '@' is both, so 5^
    // is Ctrl-PgUp and 5@ is Ctrl-Shift-PgUp.
    static void rxvt_tilde(const Fields& f, char final, Parsed& out) {
        const auto k = tilde_key(field(f, 0, 0, 0));
        if (!k) return;
        KeyModifiers m;
        m.shift = final == '$' || final == '@' || k->shift;
        m.ctrl = final == '^' || final == '@';
        out.named(k->key, m);
    }

    void interpret_csi(char marker, const Fields& f, bool has_intermediates, char final, Parsed& out) const {
        if (marker == '?') {
            // Answers to queries sent to the terminal: the keyboard flags in force, and below them
            // the device attributes. decode() passes both on to replies_.
            if (final == 'u') out.keyboard_flags = field(f, 0, 0, 0);
            if (final == 'c') out.device_attributes = true;
            return;  // every other private reply is swallowed too
        }
        if (marker != 0 || has_intermediates) return;
        if (field(f, 1, 1, 1) == 3) return;  // a release, where kitty reports them
        switch (final) {
        case 'u': kitty_key(f, out); return;
        case '~': {
            const int n = field(f, 0, 0, 0);
            if (n == 27) {
                // xterm's modifyOtherKeys: CSI 27 ; m ; code ~
                Fields as_kitty{{field(f, 2, 0, 0)}, {field(f, 1, 0, 1)}};
                // 27;5;105 becomes key 105 with modifiers 5, Ctrl-I, which is thereby distinct
                // from Tab.
                kitty_key(as_kitty, out);
                return;
            }
            const auto k = tilde_key(n);
            if (!k) return;  // bracketed paste marks and unknown keys
            KeyModifiers m = xterm_modifiers(field(f, 1, 0, 1));
            m.shift = m.shift || k->shift;
            out.named(k->key, m);
            return;
        }
        case '^':
        case '@': rxvt_tilde(f, final, out); return;
        // rxvt's Shift with the arrows; its Ctrl forms begin with ESC O and are handled in ss3().
        case 'a': out.named(TerminalKey::up, {true, false, false}); return;
        case 'b': out.named(TerminalKey::down, {true, false, false}); return;
        case 'c': out.named(TerminalKey::right, {true, false, false}); return;
        case 'd': out.named(TerminalKey::left, {true, false, false}); return;
        default: break;
        }
        const auto key = letter_key(final);
        if (!key) return;  // focus reports, mouse and other replies
        if (final == 'R' && f.size() == 2) {
            // A cursor position report looks like F3 with modifiers (CSI 1;m R);
            // only row 1 with a modifier value is taken for the key.
            const int row = field(f, 0, 0, 1), m = field(f, 1, 0, 1);
            // 1;5 is read as Ctrl-F3 and 12;5 as a cursor report. 16 is the largest value xterm's
            // four modifiers can make: 1 + 1 + 2 + 4 + 8.
            if (row != 1 || m < 2 || m > 16) return;
        }
        // CSI 1;5 A and the older CSI 5 A both arrive at 5, Ctrl-Up; a bare CSI A stays at 1, no
        // modifiers.
        int m = 1;
        if (f.size() >= 2) m = field(f, 1, 0, 1);
        else if (field(f, 0, 0, 1) > 1) m = field(f, 0, 0, 1);  // old xterm: CSI 5 A
        out.named(*key, xterm_modifiers(m));
    }

    // Handles ESC O, optional digits and semicolons, then a final byte. Typing Alt-O sends the
    // same two bytes, so with nothing after them the decision waits for settle.
    Parse ss3(std::size_t i, bool settle, Parsed& out) const {
        std::size_t j = i + 2;
        while (j < buf_.size() && ((at(j) >= '0' && at(j) <= '9') || at(j) == ';')) ++j;
        if (j >= buf_.size()) {
            if (!settle) return Parse::need_more;
            return alt_prefix('O', out);
        }
        const unsigned char final = at(j);
        if (final < 0x40 || final > 0x7E) return alt_prefix('O', out);
        const Fields f = parse_fields(buf_.substr(i + 2, j - i - 2));
        int mod_value = 1;
        // The last value above 1 is taken, so ESC O 5 P and ESC O 1 ; 5 P both mean Ctrl-F1.
        for (const auto& sub : f)
            if (!sub.empty() && sub[0] > 1) mod_value = sub[0];
        const KeyModifiers m = xterm_modifiers(mod_value);
        out.consumed = j + 1 - i;
        if (const auto key = letter_key(static_cast<char>(final)); key && final != 'Z' && final != 'G') {
            out.named(*key, m);
            return Parse::done;
        }
        switch (final) {
        case 'M': out.named(TerminalKey::keypad_enter, m); return Parse::done;
        // rxvt's Ctrl with the arrows
        case 'a': out.named(TerminalKey::up, {false, false, true}); return Parse::done;
        case 'b': out.named(TerminalKey::down, {false, false, true}); return Parse::done;
        case 'c': out.named(TerminalKey::right, {false, false, true}); return Parse::done;
        case 'd': out.named(TerminalKey::left, {false, false, true}); return Parse::done;
        case 'X': out.stroke(pc_keys::keypad('=', m)); return Parse::done;
        default: break;
        }
        // The application keypad: ESC O j to ESC O y.
        constexpr std::string_view keypad_chars = "*+,-./0123456789";
        if (final >= 'j' && final <= 'y') {
            // The letters run in the order of keypad_chars: 'u' is 11 above 'j', and index 11 is
            // '5'. The string must keep its 16 characters to cover 'j' to 'y'.
            out.stroke(pc_keys::keypad(keypad_chars[final - 'j'], m));
            return Parse::done;
        }
        if (final >= 'A' && final <= 'Z') return Parse::done;  // a key the PC does not have
        // Alt-Shift-O followed by an ordinary character.
        return alt_prefix('O', out);
    }

    // Without UTF-8 the byte serves directly as its code point, as in Latin-1. With UTF-8,
    // malformed input is dropped without a stroke, and decoding picks up again at the next byte
    // that could start something.
    Parse text(std::size_t i, bool settle, Parsed& out) const {
        const unsigned char b = at(i);
        if (!options_.utf8) {
            out.consumed = 1;
            typed_code_point(b, {}, out);
            return Parse::done;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        // For C3h A9h the lead byte leaves 3, and the loop below makes (3 << 6) | 29h = E9h. C0h,
        // C1h and anything above F4h cannot start valid UTF-8 and end up in the last branch.
        if (b >= 0xC2 && b <= 0xDF) { length = 2; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { length = 3; cp = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { length = 4; cp = b & 0x07; }
        else { out.consumed = 1; return Parse::done; }  // not a lead byte: dropped
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= buf_.size()) {
                if (!settle) return Parse::need_more;
                out.consumed = buf_.size() - i;  // cut short: dropped
                return Parse::done;
            }
            const unsigned char c = at(i + k);
            // Only the bytes before the offending one are consumed, since that one may be a key of
            // its own: C3h 41h drops C3h and then types 'A'.
            if ((c & 0xC0) != 0x80) { out.consumed = k; return Parse::done; }
            cp = (cp << 6) | (c & 0x3F);
        }
        out.consumed = length;
        typed_code_point(cp, {}, out);
        return Parse::done;
    }

    std::string_view buf_;
    const KeyDecoder::Options& options_;
};

// An empty result means the PC has no such key, and decode() sends nothing.
std::optional<Keystroke> to_keystroke(const Event& e) {
    switch (e.kind) {
    case Event::Kind::named: return pc_keys::named(e.key, e.modifiers);
    case Event::Kind::ascii: return pc_keys::ascii(e.c, e.modifiers);
    case Event::Kind::stroke: {
        Keystroke s = e.stroke;
        // A finished stroke already holds its modifiers; the one thing that can be added later is
        // Alt, which escape() sets on the event for an extra ESC.
        s.alt = s.alt || e.modifiers.alt;
        return s;
    }
    }
    return std::nullopt;
}

}  // namespace

// match_binding() depends on this filter. An empty sequence would match everywhere and consume
// nothing, so decode() would not advance, and a bare ESC would match at the start of every escape
// sequence.
KeyDecoder::KeyDecoder(Options options) : options_(std::move(options)) {
    // Only escape sequences need matching; single bytes decode by themselves.
    std::erase_if(options_.bindings, [](const KeyBinding& b) { return b.sequence.size() < 2 || b.sequence[0] != '\x1b'; });
}

// Decodes as much of pending_ as can be decided and keeps the undecided tail. The parser views
// pending_ directly, so the sink must not call feed(), tick() or reset() from keystroke(), and the
// erase has to wait until the loop is over.
void KeyDecoder::decode(bool settle, KeystrokeSink& sink) {
    const SequenceParser parser(pending_, options_);
    std::size_t at = 0;
    while (at < pending_.size()) {
        Parsed parsed;
        if (parser.one(at, settle, parsed) == Parse::need_more) break;
        // The latest flags replace earlier ones, while device attribute replies are counted.
        if (parsed.keyboard_flags) replies_.keyboard_flags = parsed.keyboard_flags;
        if (parsed.device_attributes) ++replies_.device_attributes;
        for (const Event& e : parsed.events)
            if (const auto s = to_keystroke(e)) sink.keystroke(*s);
        at += parsed.consumed;
    }
    pending_.erase(0, at);
}

// Each call that leaves something undecided starts the delay anew from now, so a sequence arriving
// in pieces has escape_delay after its latest piece rather than after its first.
void KeyDecoder::feed(std::string_view bytes, KeyClock::time_point now, KeystrokeSink& sink) {
    pending_.append(bytes);
    decode(false, sink);
    if (pending_.empty()) deadline_.reset();
    else deadline_ = now + escape_delay;
}

// Does nothing before the deadline or when no bytes are waiting, so it can be called at any rate.
// now must come from the same clock as the times given to feed().
void KeyDecoder::tick(KeyClock::time_point now, KeystrokeSink& sink) {
    if (!deadline_ || now < *deadline_) return;
    decode(true, sink);
    pending_.clear();
    deadline_.reset();
}

// Forgets a half-received sequence without sending strokes for it; the replies gathered so far are
// kept.
void KeyDecoder::reset() {
    pending_.clear();
    deadline_.reset();
}

}  // namespace fret
