/*
 * Feeds byte strings, as a terminal sends them, to a KeyDecoder and compares the Keystrokes that
 * reach its sink. The table tests go through check_table, which decodes each row once in one piece
 * and once byte by byte, with a new decoder each time so that no state passes between rows. The
 * tests about waiting call feed, tick and deadline themselves. All times are counted from the
 * fixed point t0, so no real clock takes part.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace fret {

// This has to stand in fret itself and not in the unnamed namespace below: googletest finds it by
// argument-dependent lookup, which searches the namespace of Keystroke.
std::ostream& operator<<(std::ostream& os, const Keystroke& k) {
    // With two hex digits a field the longest text has 47 characters, so the buffer has room to
    // spare.
    char buf[96];
    std::snprintf(buf, sizeof buf, "{char %02Xh scan %02Xh physical %02Xh%s%s%s}", k.key.character, k.key.scan,
                  k.physical, k.ctrl ? " ctrl" : "", k.alt ? " alt" : "", k.shift ? " shift" : "");
    return os << buf;
}

namespace {

using namespace std::chrono_literals;

struct Collected final : KeystrokeSink {
    std::vector<Keystroke> keys;
    void keystroke(const Keystroke& k) override { keys.push_back(k); }
};

// An arbitrary origin; only the distances from it matter to the tests.
const KeyClock::time_point t0{};

// The argument order differs from the fields of Keystroke: there the physical key comes second,
// here it comes last because few rows need it. A row that sets it has to spell out the three flags
// before it.
Keystroke key(std::uint8_t character, std::uint8_t scan, bool ctrl = false, bool alt = false, bool shift = false,
              std::uint8_t physical = 0) {
    return Keystroke{Key{character, scan}, physical, ctrl, alt, shift};
}
Keystroke ctrl(std::uint8_t character, std::uint8_t scan) { return key(character, scan, true); }
// With Alt the character is 0, so the scan code alone tells which key it was.
Keystroke alt(std::uint8_t scan, bool shift = false) { return key(0, scan, false, true, shift); }
Keystroke shifted(std::uint8_t character, std::uint8_t scan) { return key(character, scan, false, false, true); }
Keystroke scan_only(std::uint8_t scan) { return key(0, scan); }
// By default the key part stays empty: such a keystroke reports a key going down but types
// nothing. Ctrl-PrtSc is the row that passes a key as well.
Keystroke physical(std::uint8_t physical_key, bool with_ctrl = false, Key k = {}) {
    return Keystroke{k, physical_key, with_ctrl, false, false};
}

// The bytes are a std::string because one row holds a NUL, which would end a plain C string.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<Keystroke> expected;
};

// Decodes a complete input: everything must come out without waiting.
std::vector<Keystroke> decode_complete(KeyDecoder& decoder, std::string_view bytes) {
    Collected out;
    decoder.feed(bytes, t0, out);
    // A deadline is set only while the decoder holds bytes it cannot settle yet.
    EXPECT_FALSE(decoder.deadline().has_value()) << "a complete sequence waited for more";
    return out.keys;
}

// Runs each row twice, because a sequence cut at any point must give the same keys as one that
// arrives whole.
void check_table(const std::vector<Case>& cases, const KeyDecoder::Options& options = {}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder whole(options);
        EXPECT_EQ(decode_complete(whole, c.bytes), c.expected);
        // The same bytes one at a time, as a slow link may deliver them.
        KeyDecoder split(options);
        Collected out;
        // All bytes carry the time t0 and tick is not called, so the delay cannot run out between
        // them. Deadlines are not checked here, since a sequence is bound to wait in the middle.
        for (char b : c.bytes) split.feed(std::string_view(&b, 1), t0, out);
        EXPECT_EQ(out.keys, c.expected) << "byte by byte";
    }
}

// The scan code belongs to the key and not to the character: "1" and "!" both have 02h and differ
// in the shift flag. Control bytes become their letter with ctrl set, except the codes of Enter,
// Tab and Backspace, which count as those keys without ctrl. Line feed is not Enter but Ctrl-J.
TEST(KeyDecoder, PlainBytesAreTheKeysOfTheKeyTable) {
    check_table({
        {"letter", "a", {key('a', 0x1E)}},
        {"capital", "A", {shifted('A', 0x1E)}},
        {"digit and its shifted sign", "1!", {key('1', 0x02), shifted('!', 0x02)}},
        {"space", " ", {key(' ', 0x39)}},
        {"Enter", "\r", {key(0x0D, 0x1C)}},
        {"Backspace as DEL", "\x7f", {key(0x08, 0x0E)}},
        {"Backspace as BS", "\x08", {key(0x08, 0x0E)}},
        {"Tab", "\t", {key(0x09, 0x0F)}},
        {"Ctrl-A", "\x01", {ctrl(0x01, 0x1E)}},
        {"Ctrl-C", "\x03", {ctrl(0x03, 0x2E)}},
        {"Ctrl-R", "\x12", {ctrl(0x12, 0x13)}},
        {"Ctrl-S Ctrl-Q", "\x13\x11", {ctrl(0x13, 0x1F), ctrl(0x11, 0x10)}},
        {"Ctrl-T", "\x14", {ctrl(0x14, 0x14)}},
        {"Ctrl-Z", "\x1a", {ctrl(0x1A, 0x2C)}},
        {"Ctrl-backslash", "\x1c", {ctrl(0x1C, 0x2B)}},
        {"Ctrl-]", "\x1d", {ctrl(0x1D, 0x1B)}},
        {"Ctrl-^", "\x1e", {ctrl(0x1E, 0x07)}},
        {"Ctrl-_", "\x1f", {ctrl(0x1F, 0x0C)}},
        {"Ctrl-J", "\n", {ctrl(0x0A, 0x24)}},
        {"Ctrl-2 as NUL", std::string(1, '\0'), {key(0, 0x03, true)}},
    });
}

// The number after the semicolon is one more than the sum of Shift 1, Alt 2 and Ctrl 4. So 5 is
// Ctrl, and 7 is 6 + 1, Ctrl with Alt. One modifier picks the scan code, Alt before Ctrl before
// Shift, yet the flags report all that were held: Esc [1;7P gives 68h, the code of Alt-F1, with
// both ctrl and alt set.
TEST(KeyDecoder, XtermKeysWithAndWithoutModifiers) {
    // F1 shows the four codes a function key can have: 3Bh plain, 54h with Shift, 5Eh with Ctrl
    // and 68h with Alt. Ins and the keypad star also fill in the physical key, and the other rows
    // leave it 0.
    check_table({
        {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D",
         {scan_only(0x48), scan_only(0x50), scan_only(0x4D), scan_only(0x4B)}},
        {"arrows SS3", "\x1bOA\x1bOD", {scan_only(0x48), scan_only(0x4B)}},
        {"Home End", "\x1b[H\x1bOF\x1b[1~\x1b[4~",
         {scan_only(0x47), scan_only(0x4F), scan_only(0x47), scan_only(0x4F)}},
        {"Ins", "\x1b[2~", {key(0, 0x52, false, false, false, 0x52)}},
        {"Del PgUp PgDn", "\x1b[3~\x1b[5~\x1b[6~", {scan_only(0x53), scan_only(0x49), scan_only(0x51)}},
        {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {scan_only(0x3B), scan_only(0x3C), scan_only(0x3D), scan_only(0x3E)}},
        {"F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {scan_only(0x3F), scan_only(0x40), scan_only(0x41), scan_only(0x42), scan_only(0x43), scan_only(0x44)}},
        {"F11 F12", "\x1b[23~\x1b[24~", {scan_only(0x85), scan_only(0x86)}},
        {"Ctrl-Left", "\x1b[1;5D", {key(0, 0x73, true)}},
        {"Ctrl-Right", "\x1b[1;5C", {key(0, 0x74, true)}},
        {"Ctrl-End", "\x1b[1;5F", {key(0, 0x75, true)}},
        {"Ctrl-PgDn", "\x1b[6;5~", {key(0, 0x76, true)}},
        {"Ctrl-Home", "\x1b[1;5H", {key(0, 0x77, true)}},
        {"Ctrl-PgUp", "\x1b[5;5~", {key(0, 0x84, true)}},
        {"Ctrl-Up", "\x1b[1;5A", {key(0, 0x8D, true)}},
        {"Alt-Up", "\x1b[1;3A", {alt(0x98)}},
        {"Shift-Up is Up", "\x1b[1;2A", {key(0, 0x48, false, false, true)}},
        {"Shift-F1", "\x1b[1;2P", {key(0, 0x54, false, false, true)}},
        {"Ctrl-F1", "\x1b[1;5P", {key(0, 0x5E, true)}},
        {"Alt-F1", "\x1b[1;3P", {alt(0x68)}},
        {"Shift-F3", "\x1b[1;2R", {key(0, 0x56, false, false, true)}},
        {"Shift-F10", "\x1b[21;2~", {key(0, 0x5D, false, false, true)}},
        {"Ctrl-F10", "\x1b[21;5~", {key(0, 0x67, true)}},
        {"Alt-F10", "\x1b[21;3~", {alt(0x71)}},
        {"Shift-F11 F12", "\x1b[23;2~\x1b[24;2~", {key(0, 0x87, false, false, true), key(0, 0x88, false, false, true)}},
        {"Ctrl-F11 F12", "\x1b[23;5~\x1b[24;5~", {key(0, 0x89, true), key(0, 0x8A, true)}},
        {"Alt-F11 F12", "\x1b[23;3~\x1b[24;3~", {alt(0x8B), alt(0x8C)}},
        {"Ctrl wins over Shift", "\x1b[1;6P", {key(0, 0x5E, true, false, true)}},
        {"Alt wins over Ctrl", "\x1b[1;7P", {key(0, 0x68, true, true)}},
        {"Shift-Tab", "\x1b[Z", {key(0, 0x0F, false, false, true)}},
        {"keypad Enter", "\x1bOM", {key(0x0D, 0x1C)}},
        {"keypad star", "\x1bOj", {key('*', 0x37, false, false, false, 0x37)}},
        {"Ctrl with keypad star", "\x1bO5j", {key(0, 0x96, true, false, false, 0x37)}},
        {"keypad digits", "\x1bOp\x1bOy", {key('0', 0x52), key('9', 0x49)}},
        {"modifyOtherKeys Ctrl-A", "\x1b[27;5;97~", {ctrl(0x01, 0x1E)}},
    });
}

// An Esc directly followed by a key means Alt with that key. Shift is kept as a flag, but the scan
// code stays the same. The prefix also works before a whole sequence: Esc Esc [A is Alt-Up.
TEST(KeyDecoder, AltIsAnEscPrefix) {
    // The literals are split before a hex digit, as in "\x1b" "a", because \x takes in all hex
    // digits that follow and would read 1BAh.
    check_table({
        {"top row", "\x1bq\x1bp", {alt(0x10), alt(0x19)}},
        {"middle row", "\x1b" "a\x1bl", {alt(0x1E), alt(0x26)}},
        {"bottom row", "\x1bz\x1bm", {alt(0x2C), alt(0x32)}},
        {"with Shift", "\x1b" "A", {alt(0x1E, true)}},
        {"Alt-1 Alt-0", "\x1b" "1\x1b" "0", {alt(0x78), alt(0x81)}},
        {"Alt-minus Alt-equals", "\x1b-\x1b=", {alt(0x82), alt(0x83)}},
        {"Alt-Backspace", "\x1b\x7f", {alt(0x0E)}},
        {"Alt-Enter", "\x1b\r", {alt(0x1C)}},
        {"Alt-Tab", "\x1b\t", {alt(0xA5)}},
        {"Esc before a sequence", "\x1b\x1b[A", {alt(0x98)}},
    });
}

// In the rxvt forms the last character carries the modifier: ^ stands for Ctrl and $ for Shift. A
// small letter means Shift after Esc [ but Ctrl after Esc O.
TEST(KeyDecoder, LinuxConsoleAndRxvtForms) {
    check_table({
        {"F1 F5", "\x1b[[A\x1b[[E", {scan_only(0x3B), scan_only(0x3F)}},
        {"Shift-F3 to F10 as F13 to F20", "\x1b[25~\x1b[34~",
         {key(0, 0x56, false, false, true), key(0, 0x5D, false, false, true)}},
        {"keypad 5", "\x1b[G", {scan_only(0x4C)}},
        {"rxvt Home End", "\x1b[7~\x1b[8~", {scan_only(0x47), scan_only(0x4F)}},
        {"rxvt Ctrl-Home", "\x1b[7^", {key(0, 0x77, true)}},
        {"rxvt Shift-Ins", "\x1b[2$", {key(0, 0x52, false, false, true, 0x52)}},
        {"rxvt Ctrl-Left", "\x1bOd", {key(0, 0x73, true)}},
        {"rxvt Shift-Up", "\x1b[a", {key(0, 0x48, false, false, true)}},
    });
}

TEST(KeyDecoder, TheTerminalsOwnKeyStringsComeFirst) {
    KeyDecoder::Options linux_console;
    // A binding takes precedence over the general reading of Esc as a prefix: with this entry Esc
    // Tab gives 0Fh with Shift.
    linux_console.bindings = {{"\x1b\t", TerminalKey::back_tab}, {"\x1b[[A", TerminalKey::f1}};
    check_table({{"Shift-Tab on the Linux console", "\x1b\t", {key(0, 0x0F, false, false, true)}},
                 {"F1", "\x1b[[A", {scan_only(0x3B)}}},
                linux_console);
    // Without that entry the same bytes are Alt with Tab.
    check_table({{"Alt-Tab", "\x1b\t", {alt(0xA5)}}});
}

// The fields are the key code with its alternates, then modifiers and event, then the text. The
// modifier number is again one more than a sum, in which Caps Lock counts 64: 65 gives a capital A
// without the shift flag. Text, when present, decides the character. With Ctrl the base key
// counts, so 1089::99 with 5 is Ctrl-C, because 99 is "c".
TEST(KeyDecoder, KittyKeys) {
    // The event stands after a colon: 2 is a repeat and gives a key like a press, 3 is a release
    // and gives nothing, also in the older sequences that end in A or ~. Characters without a key
    // of their own, such as the accented letters, have scan code 0.
    check_table({
        {"Esc", "\x1b[27u", {key(0x1B, 0x01)}},
        {"Enter", "\x1b[13u", {key(0x0D, 0x1C)}},
        {"Ctrl-Enter", "\x1b[13;5u", {key(0x0A, 0x1C, true)}},
        {"Backspace", "\x1b[127u", {key(0x08, 0x0E)}},
        {"Ctrl-Backspace", "\x1b[127;5u", {key(0x7F, 0x0E, true)}},
        {"Shift-Tab", "\x1b[9;2u", {key(0, 0x0F, false, false, true)}},
        {"Ctrl-Tab", "\x1b[9;5u", {key(0, 0x94, true)}},
        {"letter with its text", "\x1b[97;;97u", {key('a', 0x1E)}},
        {"Shift with alternate key and text", "\x1b[97:65;2;65u", {shifted('A', 0x1E)}},
        {"Shift without text", "\x1b[49;2u", {shifted('!', 0x02)}},
        {"Caps Lock without text", "\x1b[97;65u", {key('A', 0x1E)}},
        {"Ctrl-A", "\x1b[97;5u", {ctrl(0x01, 0x1E)}},
        {"Ctrl-C", "\x1b[99;5u", {ctrl(0x03, 0x2E)}},
        {"Ctrl-2", "\x1b[50;5u", {key(0, 0x03, true)}},
        {"Ctrl on another layout counts by the base key", "\x1b[1089::99;5u", {ctrl(0x03, 0x2E)}},
        {"Alt-A", "\x1b[97;3u", {alt(0x1E)}},
        {"Alt-1", "\x1b[49;3u", {alt(0x78)}},
        {"space", "\x1b[32;;32u", {key(' ', 0x39)}},
        {"accented letter", "\x1b[233;;233u", {key(0x82, 0)}},
        {"text without a key", "\x1b[0;;252u", {key(0x81, 0)}},
        {"Ins Del arrows as legacy", "\x1b[2~\x1b[3~\x1b[1;5D",
         {key(0, 0x52, false, false, false, 0x52), scan_only(0x53), key(0, 0x73, true)}},
        {"keypad star", "\x1b[57411u", {key('*', 0x37, false, false, false, 0x37)}},
        {"Ctrl with keypad star", "\x1b[57411;5u", {key(0, 0x96, true, false, false, 0x37)}},
        {"keypad 1 with Num Lock", "\x1b[57400;;49u", {key('1', 0x4F)}},
        {"keypad Enter", "\x1b[57414u", {key(0x0D, 0x1C)}},
        {"keypad Left", "\x1b[57417u", {scan_only(0x4B)}},
        {"a release is no key", "\x1b[97;1:3u\x1b[1;1:3A\x1b[3;1:3~", {}},
        {"a repeat is a key", "\x1b[97;1:2u", {key('a', 0x1E)}},
        {"a media key is no PC key", "\x1b[57428u", {}},
    });
}

// These keys type nothing: apart from Ctrl-PrtSc the key part is empty, and only the physical key
// and the flags tell them apart. Pause needs care, as it changes with Ctrl: with it the physical
// key is 46h, and without it 45h with ctrl set, although no modifier was sent.
TEST(KeyDecoder, KittyLockAndModifierKeysAreThePhysicalKeysTheHookWatches) {
    check_table({
        {"Ctrl-Pause is Break", "\x1b[57362;5u", {physical(0x46, true)}},
        {"Ctrl-ScrollLock is Break", "\x1b[57359;5u", {physical(0x46, true)}},
        {"Ctrl-NumLock is the pause", "\x1b[57360;5u", {physical(0x45, true)}},
        {"Pause alone is Ctrl-NumLock, as on the PC keyboard", "\x1b[57362u", {physical(0x45, true)}},
        {"Ctrl-PrtSc toggles the echo and is a key", "\x1b[57361;5u", {physical(0x37, true, Key{0, 0x72})}},
        {"PrtSc alone", "\x1b[57361u", {physical(0x37)}},
        {"ScrollLock alone", "\x1b[57359u", {physical(0x46)}},
        {"Caps Lock", "\x1b[57358;65u", {physical(0x3A)}},
        {"left Shift", "\x1b[57441;2u", {Keystroke{Key{}, 0x2A, false, false, true}}},
        {"right Shift", "\x1b[57447;2u", {Keystroke{Key{}, 0x36, false, false, true}}},
        {"Ctrl", "\x1b[57442;5u", {Keystroke{Key{}, 0x1D, true, false, false}}},
        {"Alt", "\x1b[57443;3u", {Keystroke{Key{}, 0x38, false, true, false}}},
    });
}

TEST(KeyDecoder, RepliesOfTheTerminalAreNoKeys) {
    KeyDecoder d;
    // The reply stands between two typed letters to show that it neither swallows them nor leaks
    // characters into them.
    EXPECT_EQ(decode_complete(d, "x\x1b[?25u" "y"), (std::vector<Keystroke>{key('x', 0x2D), key('y', 0x15)}));
    EXPECT_EQ(d.replies().keyboard_flags, 25);
    EXPECT_EQ(decode_complete(d, "\x1b[?62;22c\x1b[?1;2c"), std::vector<Keystroke>{});
    EXPECT_EQ(d.replies().device_attributes, 2);
    // A cursor report and F3 both end in R. 40 is too large for a modifier, so 1;40 is a report,
    // whereas 1;5 fits and is read as Ctrl-F3. Paste brackets vanish, but the text between them is
    // typed as usual.
    check_table({
        {"secondary attributes", "\x1b[>1;4000;0c", {}},
        {"cursor position report", "\x1b[12;40R", {}},
        {"cursor position report in row 1 beyond the modifiers", "\x1b[1;40R", {}},
        {"mode report", "\x1b[?1;2$y", {}},
        {"focus in and out", "\x1b[I\x1b[O", {}},
        {"paste brackets", "\x1b[200~a\x1b[201~", {key('a', 0x1E)}},
        {"F3 with Ctrl, not a report", "\x1b[1;5R", {key(0, 0x60, true)}},
    });
}

// The bytes are first joined into a character and then looked up in the code page: C3 A9 is U+00E9
// and becomes 82h. A character the page cannot supply gives no key at all. In the rows with
// malformed or unusable input the "a" at the end shows that decoding goes on with the next byte.
TEST(KeyDecoder, TypedCharactersBecomeTheirCodePageCode) {
    check_table({
        {"e acute", "\xc3\xa9", {key(0x82, 0)}},
        {"u umlaut", "\xc3\xbc", {key(0x81, 0)}},
        {"sharp s", "\xc3\x9f", {key(0xE1, 0)}},
        {"Greek beta looks like the sharp s", "\xce\xb2", {key(0xE1, 0)}},
        {"light shade", "\xe2\x96\x91", {key(0xB0, 0)}},
        {"house (7Fh) is a typed character", "\xe2\x8c\x82", {key(0x7F, 0)}},
        {"no-break space", "\xc2\xa0", {key(0xFF, 0)}},
        {"euro sign is not in the code page", "\xe2\x82\xac", {}},
        {"a smiley is shown, not typed", "\xe2\x98\xba", {}},
        {"a note symbol must not act as Enter", "\xe2\x99\xaa", {}},
        {"a character beyond the BMP", "\xf0\x9f\x98\x80" "a", {key('a', 0x1E)}},
        {"a stray continuation byte", "\xa9" "a", {key('a', 0x1E)}},
        {"Alt with a non-ASCII character has no code", "\x1b\xc3\xa9" "a", {key('a', 0x1E)}},
    });
    KeyDecoder::Options latin1;
    // Each byte is now a character by itself. With UTF-8 on, E9h would start a sequence of three
    // bytes and wait for the rest.
    latin1.utf8 = false;
    check_table({{"Latin-1 e acute", "\xe9", {key(0x82, 0)}}, {"Latin-1 pound", "\xa3", {key(0x9C, 0)}}}, latin1);
}

// Esc is both a key and the start of sequences, and only time can tell them apart. The decoder
// therefore holds it back and names the moment at which the caller should call tick.
TEST(KeyDecoder, AnEscAloneIsTheEscKeyOnlyAfterTheDelay) {
    KeyDecoder d;
    Collected out;
    d.feed("\x1b", t0, out);
    EXPECT_TRUE(out.keys.empty());
    ASSERT_TRUE(d.deadline().has_value());
    EXPECT_EQ(*d.deadline(), t0 + KeyDecoder::escape_delay);
    // One millisecond early nothing may come out, while a tick exactly at the deadline already
    // counts.
    d.tick(t0 + KeyDecoder::escape_delay - 1ms, out);
    EXPECT_TRUE(out.keys.empty());
    d.tick(t0 + KeyDecoder::escape_delay, out);
    EXPECT_EQ(out.keys, std::vector<Keystroke>{key(0x1B, 0x01)});
    EXPECT_FALSE(d.deadline().has_value());

    // What comes after the delay is typed text, not a sequence.
    out.keys.clear();
    d.feed("[A", t0 + 100ms, out);
    EXPECT_EQ(out.keys, (std::vector<Keystroke>{key('[', 0x1A), shifted('A', 0x1E)}));
}

TEST(KeyDecoder, ASequenceArrivingInPiecesWithinTheDelayIsOneKey) {
    KeyDecoder d;
    Collected out;
    d.feed("\x1b", t0, out);
    d.feed("[", t0 + 30ms, out);
    d.feed("1;5", t0 + 60ms, out);  // each piece extends the wait
    // Only 10 ms have passed since the last piece, though 70 ms since the Esc, so this tick must
    // not settle the sequence.
    d.tick(t0 + 70ms, out);
    EXPECT_TRUE(out.keys.empty());
    d.feed("D", t0 + 100ms, out);
    EXPECT_EQ(out.keys, std::vector<Keystroke>{key(0, 0x73, true)});
}

TEST(KeyDecoder, IncompleteSequencesSettleAsTheKeysTheirBytesWere) {
    // These rows cannot use check_table, which demands that nothing is left waiting; here the
    // waiting is the point.
    struct Settle {
        const char* name;
        std::string bytes;
        std::vector<Keystroke> expected;
    };
    const std::vector<Settle> cases = {
        {"Esc [ is Alt-[", "\x1b[", {alt(0x1A)}},
        {"Esc O is Alt-Shift-O", "\x1bO", {alt(0x18, true)}},
        {"two Esc presses", "\x1b\x1b", {key(0x1B, 0x01), key(0x1B, 0x01)}},
        {"a cut UTF-8 character is dropped", "a\xe2\x82", {key('a', 0x1E)}},
        {"an unfinished CSI with parameters", "\x1b[1;", {alt(0x1A), key('1', 0x02), key(';', 0x27)}},
    };
    for (const Settle& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder d;
        Collected out;
        d.feed(c.bytes, t0, out);
        // One tick settles everything that was held back. The bytes are read again as single keys,
        // with a leading Esc as Alt: Esc [1; becomes Alt-[, "1" and ";". The start of a UTF-8
        // character stands for no key and is dropped.
        d.tick(t0 + 1s, out);
        EXPECT_EQ(out.keys, c.expected);
        EXPECT_FALSE(d.deadline().has_value());
    }
}

TEST(KeyDecoder, ResetForgetsAnIncompleteSequence) {
    KeyDecoder d;
    Collected out;
    d.feed("\x1b[1;", t0, out);
    d.reset();
    EXPECT_FALSE(d.deadline().has_value());
    // Without the reset this letter would go on with the open Esc [1; sequence and not come out as
    // a typed capital A.
    d.feed("A", t0, out);
    EXPECT_EQ(out.keys, std::vector<Keystroke>{shifted('A', 0x1E)});
}

}  // namespace
}  // namespace fret
