/*
 * Loads the capabilities of named terminal types and compares them with the exact byte sequences,
 * flags and key bindings expected for each. Sequences that take arguments go through format, and
 * the others are compared as stored. The expectations rest on the terminal database of the machine
 * that runs the tests, so it needs entries for the types that are expected to load. The last test
 * changes TERM for the whole process and puts it back at its end.
 */
#include "platform/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fret {
namespace {

// Sequence and key must match in the same binding, so a sequence bound to a different key does not
// count.
bool has_key(const TerminalCapabilities& c, std::string_view sequence, TerminalKey key) {
    return std::any_of(c.keys.begin(), c.keys.end(),
                       [&](const KeyBinding& b) { return b.sequence == sequence && b.key == key; });
}

TEST(TerminalCapabilities, XtermEntry) {
    const TerminalCapabilities c = TerminalCapabilities::load(-1, "xterm-256color");
    EXPECT_EQ(c.terminal_type, "xterm-256color");
    // Callers pass zero-based positions and the terminal takes one-based ones: row 4, column 9
    // goes out as 5;10.
    EXPECT_EQ(TerminalCapabilities::format(c.cup, 4, 9), "\x1b[5;10H");
    EXPECT_EQ(TerminalCapabilities::format(c.csr, 0, 23), "\x1b[1;24r");
    EXPECT_EQ(TerminalCapabilities::format(c.setab, 124), "\x1b[48;5;124m");
    EXPECT_EQ(c.colors, 256);
    EXPECT_TRUE(c.bce);
    EXPECT_TRUE(c.am && c.xenl);
    EXPECT_EQ(c.cursor_shape_control, CursorShapeControl::decscusr);
    EXPECT_EQ(TerminalCapabilities::format(c.cursor_shape, 3), "\x1b[3 q");
    EXPECT_TRUE(has_key(c, "\x1bOA", TerminalKey::up));
    EXPECT_TRUE(has_key(c, "\x1b[3~", TerminalKey::del));
    EXPECT_TRUE(has_key(c, "\x1bOP", TerminalKey::f1));
    EXPECT_TRUE(has_key(c, "\x1b[24~", TerminalKey::f12));
    EXPECT_TRUE(has_key(c, "\x1b[Z", TerminalKey::back_tab));
}

TEST(TerminalCapabilities, CursorShapeWithoutTheDatabasesWord) {
    // Older xterm entries have no Ss, yet xterm takes DECSCUSR.
    const TerminalCapabilities xterm = TerminalCapabilities::load(-1, "xterm-color");
    EXPECT_EQ(xterm.cursor_shape_control, CursorShapeControl::decscusr);
    EXPECT_EQ(TerminalCapabilities::format(xterm.cursor_shape, 1), "\x1b[1 q");
    EXPECT_EQ(xterm.cursor_shape_reset, "\x1b[0 q");
    const TerminalCapabilities console = TerminalCapabilities::load(-1, "linux");
    EXPECT_EQ(console.cursor_shape_control, CursorShapeControl::linux_console);
    EXPECT_EQ(TerminalCapabilities::format(console.cursor_shape, 4), "\x1b[?4c");
    EXPECT_TRUE(has_key(console, "\x1b[[A", TerminalKey::f1));
    EXPECT_TRUE(has_key(console, "\x1b\t", TerminalKey::back_tab));
    EXPECT_EQ(TerminalCapabilities::load(-1, "vt100").cursor_shape_control, CursorShapeControl::none);
    EXPECT_EQ(TerminalCapabilities::load(-1, "screen").cursor_shape_control, CursorShapeControl::none);
}

TEST(TerminalCapabilities, TmuxErasesInTheCurrentBackground) {
    const TerminalCapabilities c = TerminalCapabilities::load(-1, "tmux-256color");
    EXPECT_TRUE(c.bce);
    EXPECT_EQ(TerminalCapabilities::format(c.ech, 5), "\x1b[5X");
    EXPECT_FALSE(TerminalCapabilities::load(-1, "screen").bce);
}

TEST(TerminalCapabilities, PaddingIsNotSent) {
    const TerminalCapabilities c = TerminalCapabilities::load(-1, "vt100");
    // Padding in a terminfo string is written as $<...>. The exact comparison fails if such a mark
    // is left in.
    EXPECT_EQ(TerminalCapabilities::format(c.cup, 0, 0), "\x1b[1;1H");
    EXPECT_EQ(c.el, "\x1b[K");
    EXPECT_EQ(c.clear.find("$<"), std::string::npos);
}

TEST(TerminalCapabilities, UnusableTerminalsSayWhy) {
    try {
        TerminalCapabilities::load(-1, "dumb");
        // FAIL returns from the test, so the unknown type below is not tried once this one has
        // been accepted.
        FAIL() << "a terminal without cursor addressing was accepted";
    } catch (const UnusableTerminal& e) {
        // The message has to name both the type and what it lacks.
        EXPECT_NE(std::string(e.what()).find("'dumb'"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("cursor"), std::string::npos);
    }
    EXPECT_THROW(TerminalCapabilities::load(-1, "no-such-terminal-type"), UnusableTerminal);
}

TEST(TerminalCapabilities, TheTypeComesFromTermWhenNotGiven) {
    const char* saved = std::getenv("TERM");
    // Copied before TERM changes, because setenv may invalidate the pointer that getenv returned.
    const std::string before = saved ? saved : "";
    ::setenv("TERM", "linux", 1);
    EXPECT_EQ(TerminalCapabilities::load(-1).terminal_type, "linux");
    ::unsetenv("TERM");
    EXPECT_THROW(TerminalCapabilities::load(-1), UnusableTerminal);
    // If TERM was unset at the start, the unsetenv above has already put that state back.
    if (saved) ::setenv("TERM", before.c_str(), 1);
}

}  // namespace
}  // namespace fret
