// The end-to-end harness checked against plain shell programs, so a failing
// program test can be trusted to be about the program.

#include "printer_pty.h"
#include "pty_terminal.h"
#include "test_descriptors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fret::e2e {
namespace {

using namespace std::chrono_literals;

// Drives small shell scripts and standard programs through a pseudo-terminal and compares the
// emulated screen, raw output, exit status, redirected files and printer bytes with values known
// in advance. A test fills in a TerminalOptions, often through shell(), and constructing a
// PtyTerminal from it starts the child. Scripts that must pause stop at a read: the test waits for
// a sign on the screen, checks the state, then sends a newline to let the child go on. Where a
// script runs straight through, wait_exit() comes first and the final screen is checked
// afterwards. Cells count from 1 on a screen of 80 by 25 by default.
TerminalOptions shell(const std::string& script) {
    TerminalOptions options;
    options.command = {"/bin/sh", "-c", script};
    return options;
}

// ---------------------------------------------------------------- colours

TEST(PtyTerminalColours, EachWayOfSettingAColourShowsAsItsPcColour) {
    // The doubled backslash leaves \033 for the shell's printf to turn into ESC. Attributes carry
    // over from letter to letter until they are changed, so E starts with 0 to drop D's colours,
    // and F needs 25 to stop E's blinking.
    PtyTerminal terminal(shell(
        "printf '\\033[36;41mAB\\033[0m"                   // ANSI cyan on red
        "\\033[38;5;124;48;5;19mC"                          // xterm-256 #af0000 on #0000af
        "\\033[38;2;170;85;0;48;2;85;255;255mD"             // exact brown on light cyan
        "\\033[0;5;93;100mE"                                // blinking bright yellow on dark grey
        "\\033[25;7;32;40mF"                                // reverse: black on green
        "\\033[0mG'"));
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    ASSERT_EQ(terminal.row_text(1), "ABCDEFG");

    // The colours are PC numbers as they appear on the screen, after any reverse. ANSI cyan on red
    // (6 on 1) becomes 3 on 4. F is sent as green on black, 2 on 0, and reverse swaps the pair to
    // 0 on 2.
    struct Expected {
        int column;
        int foreground, background;
        bool blink, reverse;
    };
    for (const Expected& expected : std::vector<Expected>{
             {1, 3, 4, false, false},
             {2, 3, 4, false, false},
             {3, 4, 1, false, false},
             {4, 6, 11, false, false},
             {5, 14, 8, true, false},
             {6, 0, 2, false, true},
         }) {
        SCOPED_TRACE("column " + std::to_string(expected.column));
        const Cell cell = terminal.cell(1, expected.column);
        EXPECT_EQ(cell.foreground, expected.foreground);
        EXPECT_EQ(cell.background, expected.background);
        EXPECT_FALSE(cell.default_foreground);
        EXPECT_FALSE(cell.default_background);
        EXPECT_EQ(cell.blink, expected.blink);
        EXPECT_EQ(cell.reverse, expected.reverse);
    }

    // The colours as the program sent them, before mapping or reverse.
    EXPECT_EQ(terminal.cell(1, 1).raw_foreground,
              (TerminalColour{TerminalColour::Kind::indexed, 6}));
    // C was sent as xterm entry 19, which cell.background reports as PC colour 1; the raw value
    // keeps the 19.
    EXPECT_EQ(terminal.cell(1, 3).raw_background,
              (TerminalColour{TerminalColour::Kind::indexed, 19}));
    EXPECT_EQ(terminal.cell(1, 4).raw_foreground,
              (TerminalColour{TerminalColour::Kind::rgb, -1, 170, 85, 0}));
    // Reverse leaves the raw colour alone: F still has its green, 2, here, while the mapped
    // foreground above is 0.
    EXPECT_EQ(terminal.cell(1, 6).raw_foreground,
              (TerminalColour{TerminalColour::Kind::indexed, 2}));

    // G at column 7 was written after a reset, while columns 8 and 80 were not written at all.
    // Both cases must read as default colours, with -1 in place of a PC number, so that a default
    // background is not mistaken for black, 0.
    for (int column : {7, 8, 80}) {
        const Cell plain = terminal.cell(1, column);
        EXPECT_TRUE(plain.default_foreground) << "column " << column;
        EXPECT_TRUE(plain.default_background) << "column " << column;
        EXPECT_EQ(plain.foreground, -1);
        EXPECT_EQ(plain.background, -1);
    }
    // A cell that nothing was written to reads as a space, not as an empty string or code point 0.
    EXPECT_EQ(terminal.cell(1, 80).text, " ");
    EXPECT_EQ(terminal.cell(1, 80).code_point, U' ');
}

TEST(PtyTerminalColours, NearestPcColour) {
    // Indexed by PC colour number. An exact palette entry must map to its own index, so two
    // entries can't be confused with each other.
    const int palette[16][3] = {
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
    };
    for (int number = 0; number < 16; ++number)
        EXPECT_EQ(nearest_vga_colour(palette[number][0], palette[number][1], palette[number][2]),
                  number);

    // The ANSI colours, in ANSI order, are the PC's in another order.
    const int pc_of_ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    // The two orders differ by swapping bit 0 and bit 2, since ANSI has red in the low bit and the
    // PC has blue there. ANSI 3, binary 011, becomes 6, binary 110; bright red 9, 1001, becomes
    // 12, 1100.
    for (int index = 0; index < 16; ++index)
        EXPECT_EQ(vga_colour_of({TerminalColour::Kind::indexed, index}), pc_of_ansi[index])
            << "ANSI colour " << index;

    // The xterm-256 entries nearest to each PC colour come back as it.
    struct Case {
        int index, pc;
    };
    // From 16 to 231 the index is 16 + 36r + 6g + b, with the levels 0, 95, 135, 175, 215 and 255.
    // Entry 130 is 16 + 36*3 + 6*1 + 0, so (175, 95, 0), closest to brown (170, 85, 0). From 232
    // on come greys of 8 + 10 per step: 248 is 168, next to light grey's 170.
    for (const Case& c : std::vector<Case>{{16, 0},   {19, 1},   {34, 2},   {37, 3},
                                           {124, 4},  {127, 5},  {130, 6},  {248, 7},
                                           {240, 8},  {63, 9},   {83, 10},  {87, 11},
                                           {203, 12}, {207, 13}, {227, 14}, {231, 15}})
        EXPECT_EQ(vga_colour_of({TerminalColour::Kind::indexed, c.index}), c.pc)
            << "xterm colour " << c.index;

    // Colours off the palette by a little in all three channels. (0xB0, 0x10, 0x08) is 6, 16 and 8
    // away from red (0xAA, 0, 0).
    EXPECT_EQ(vga_colour_of({TerminalColour::Kind::rgb, -1, 0xB0, 0x10, 0x08}), 4);
    EXPECT_EQ(vga_colour_of({TerminalColour::Kind::rgb, -1, 0x99, 0x50, 0x10}), 6);
    // A default-constructed colour is the terminal's default, which has no PC number.
    EXPECT_EQ(vga_colour_of({}), -1);
}

// ---------------------------------------------------------------- screen

TEST(PtyTerminalScreen, CursorPositionVisibilityAndShape) {
    // Each printf puts the change the test waits for after the others it checks, so once that
    // change is seen the rest has been processed too. Each read then holds the child still during
    // the checks.
    PtyTerminal terminal(shell(
        "printf '\\033[5;10HX\\033[?25l'; read a;"
        "printf '\\033[?25h\\033[4 q\\033[2;3H'; read b;"
        "printf '\\033[5 q\\033[25;79HYZ'; read c"));
    ASSERT_TRUE(terminal.wait_until([&] { return !terminal.cursor().visible; }, "a hidden cursor"));
    EXPECT_EQ(terminal.cell(5, 10).text, "X");
    // X was written at column 10, so the cursor stands one further on.
    EXPECT_EQ(terminal.cursor().row, 5);
    EXPECT_EQ(terminal.cursor().column, 11);

    terminal.send("\n");
    ASSERT_TRUE(terminal.wait_until(
        [&] { return terminal.cursor().visible && terminal.cursor().row == 2; },
        "the cursor shown on row 2"));
    EXPECT_EQ(terminal.cursor().column, 3);
    // In the cursor style sequence 4 is a steady underline and 5 a blinking bar, so shape and
    // blinking are both told apart by the one number.
    EXPECT_EQ(terminal.cursor().shape, CursorShape::underline);
    EXPECT_FALSE(terminal.cursor().blinking);

    // Writing the last column leaves the cursor there, the wrap pending.
    terminal.send("\n");
    ASSERT_TRUE(terminal.wait_for_text(25, 79, "YZ"));
    EXPECT_EQ(terminal.cursor().row, 25);
    EXPECT_EQ(terminal.cursor().column, 80);
    EXPECT_EQ(terminal.cursor().shape, CursorShape::bar);
    EXPECT_TRUE(terminal.cursor().blinking);
    // This must come after the cursor checks, because it releases the last read and the echoed
    // newline may move the cursor. The shell's status is that of this read, 0 for a complete line.
    terminal.send("\n");
    EXPECT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
}

TEST(PtyTerminalScreen, AlternateScreenKeepsTheNormalOne) {
    // Switching to the alternate screen does not home the cursor, which stands at column 7 after
    // "normal". The \033[H puts "alternate" at row 1, column 1, where the wait looks for it. The
    // newline sent later is echoed on the alternate screen and so leaves the normal one untouched.
    PtyTerminal terminal(shell(
        "printf 'normal'; printf '\\033[?1049h\\033[Halternate'; read a; printf '\\033[?1049l'"));
    ASSERT_TRUE(terminal.wait_for_text(1, 1, "alternate"));
    EXPECT_TRUE(terminal.alternate_screen());
    terminal.send("\n");
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_EQ(terminal.row_text(1), "normal");
}

TEST(PtyTerminalScreen, RowsBellsAndTheRawByteLog) {
    PtyTerminal terminal(shell(
        "printf 'one  \\a\\n\\033[1mtwo\\033[0m\\a\\n\\342\\225\\220\\303\\251e\\314\\201\\n'"));
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_EQ(terminal.row_text(1), "one");
    // By default row_text() drops trailing blanks, so the two spaces written after "one" don't
    // show above. Passing false returns the full width, 3 + 77 = 80 columns.
    EXPECT_EQ(terminal.row_text(1, false), "one" + std::string(77, ' '));
    EXPECT_EQ(terminal.row_text(2), "two");
    EXPECT_TRUE(terminal.cell(2, 1).bold);
    EXPECT_EQ(terminal.bell_count(), 2);

    // Non-ASCII glyphs, as the code page 437 ones arrive, and a combining accent.
    EXPECT_EQ(terminal.row_text(3), "\u2550\u00e9e\u0301");
    EXPECT_EQ(terminal.cell(3, 1).code_point, U'\u2550');
    EXPECT_EQ(terminal.cell(3, 1).text, "\u2550");
    // The combining accent takes no column of its own: it joins the e in column 3. The cell's text
    // holds both code points, while code_point gives just the base letter.
    EXPECT_EQ(terminal.cell(3, 3).code_point, U'e');
    EXPECT_EQ(terminal.cell(3, 3).text, "e\u0301");
    // Columns are counted in cells, not bytes: the accented letter is in column 2 although the
    // glyph before it takes three bytes.
    EXPECT_TRUE(terminal.wait_for_text(3, 2, "\u00e9e\u0301"));

    // Exactly what was written: the pty's own output processing (LF to CR LF)
    // shows, nothing of ours.
    EXPECT_EQ(terminal.output(),
              "one  \a\r\n\x1b[1mtwo\x1b[0m\a\r\n\xe2\x95\x90\xc3\xa9\x65\xcc\x81\r\n");
}

TEST(PtyTerminalScreen, ResizeReachesTheChildAndTheEmulator) {
    // bash's wait builtin returns at once for a trapped signal; read does not.
    TerminalOptions options;
    // The handler is in single quotes, so stty size and $! are expanded when the signal arrives,
    // not when the trap is set. It kills the background sleep, which is there to keep wait
    // waiting, and then exits 0 itself. Reaching the exit 1 after wait means that the handler did
    // not run to its end.
    options.command = {"/bin/bash", "--norc", "--noprofile", "-c",
                       "trap 'echo \"size $(stty size)\"; kill $!; read -r line;"
                       "printf \"\\033[30;100HZ\"; exit 0' WINCH;"
                       "/bin/sleep 1000 & echo ready; wait; exit 1"};
    PtyTerminal terminal(options);
    // "ready" is printed after the trap is set. Resizing earlier could deliver SIGWINCH while it
    // still has no effect.
    ASSERT_TRUE(terminal.wait_for_text(1, 1, "ready"));
    terminal.resize(100, 30);
    EXPECT_EQ(terminal.columns(), 100);
    EXPECT_EQ(terminal.rows(), 30);
    // stty prints rows before columns, the reverse of resize()'s arguments. This checks the size
    // the kernel reports to the child; the Z below checks the emulator's, since row 30, column 100
    // lies outside an 80 by 25 screen.
    ASSERT_TRUE(terminal.wait_for_screen_text("size 30 100"));
    terminal.send("\n");
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_EQ(terminal.cell(30, 100).text, "Z");
    // Row 30 is now the last, so one past it must throw rather than return a blank cell.
    EXPECT_THROW(terminal.cell(31, 1), std::out_of_range);
}

TEST(PtyTerminalScreen, ScrollRegionsAndErasesAsAColourTerminalDoesThem) {
    // What a full-screen program relies on: erasing paints the current
    // background, and scrolling a region leaves the rows outside it alone.
    PtyTerminal terminal(shell(
        "printf '\\033[44m\\033[2J'; i=1; while [ $i -le 25 ]; do printf '\\033[%d;1Hrow %d' $i $i; i=$((i+1)); done;"
        "printf '\\033[41m\\033[1;24r\\033[24;1H\\n\\033[2S\\033[r\\033[25;7H\\033[K'"));
    // The region of rows 1 to 24 scrolls three lines: one for the newline on its bottom row and
    // two for \033[2S. Row 1 then shows "row 4", row 21 shows "row 24", and rows 22 to 24 are new.
    // Setting the region moves the cursor, which is why the script positions it again each time.
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    // This vector counts from 0, unlike cell(): rows[20] is screen row 21.
    const std::vector<std::string> rows = terminal.screen_rows();
    EXPECT_EQ(rows[0], "row 4");
    EXPECT_EQ(rows[20], "row 24");
    EXPECT_EQ(rows[21], "");
    EXPECT_EQ(rows[23], "");
    EXPECT_EQ(rows[24], "row 25");
    EXPECT_EQ(terminal.cell(1, 80).background, 1);   // erased in blue
    EXPECT_EQ(terminal.cell(22, 1).background, 4);   // scrolled in under the red pen
    EXPECT_EQ(terminal.cell(24, 80).background, 4);
    // "row 25" fills columns 1 to 6, so the erase from column 7 leaves the last letter on its blue
    // background.
    EXPECT_EQ(terminal.cell(25, 6).background, 1);
    EXPECT_EQ(terminal.cell(25, 7).background, 4);   // erased to the end of the line in red
}

TEST(PtyTerminalScreen, BoldBrightensOnlyWhereTheTerminalDoesSo) {
    for (bool bright : {false, true}) {
        TerminalOptions options = shell("printf '\\033[1;31mB'");
        options.bold_is_bright = bright;
        PtyTerminal terminal(options);
        ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
        // ANSI red is PC colour 4, and its bright form is 4 + 8 = 12. The bold attribute is set
        // either way, so a test can tell bold from a bright colour.
        EXPECT_EQ(terminal.cell(1, 1).foreground, bright ? 12 : 4);
        EXPECT_TRUE(terminal.cell(1, 1).bold);
    }
}

// ---------------------------------------------------------------- input

TEST(PtyTerminalInput, BytesArriveUntranslatedAndInBulk) {
    // A raw terminal gets CR, Ctrl-C and DEL as they are; 100000 bytes are
    // far more than the pty holds, so sending must wait on the child.
    PtyTerminal terminal(shell(
        "stty raw -echo; printf 'ready\\r\\n';"
        "head -c 3 | od -An -tx1 | tr -d ' \\n'; printf '|';"
        "head -c 100000 | wc -c | tr -d ' \\n'"));
    // Sending before stty has run would let the line discipline turn CR into LF and Ctrl-C into an
    // interrupt. The script ends "ready" with an explicit CR LF because raw mode also switches off
    // output processing.
    ASSERT_TRUE(terminal.wait_for_text(1, 1, "ready"));
    terminal.send("\r\x03\x7f");
    terminal.send(std::string(100000, 'x'));
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    // The first head must take exactly three bytes and leave the rest for the second; a
    // translated, lost or extra byte changes either the hex digits or the count.
    EXPECT_EQ(terminal.row_text(2), "0d037f|100000");
}

TEST(PtyTerminalInput, TheEmulatorAnswersQueriesInOrderWithTheTestsAnswers) {
    // Standard output goes to the file, so the script uses /dev/tty both to ask and to read the
    // replies. head stops after 12 bytes: 5 for ESC [?1u and 7 for ESC [?1;2c. A missing reply
    // byte would leave it waiting.
    ScratchFile replies;
    TerminalOptions options = shell(
        "stty raw -echo </dev/tty; printf '\\033[?u\\033[c' >/dev/tty; head -c 12 </dev/tty");
    options.standard_output = replies.descriptor();
    std::vector<std::string> asked;
    options.answer_unknown_sequence = [&](std::string_view sequence) {
        // Copied into a string, because the view need not outlive the call.
        asked.emplace_back(sequence);
        return sequence == "\x1b[?u" ? std::string("\x1b[?1u") : std::string();
    };
    PtyTerminal terminal(options);
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_EQ(replies.contents(), "\x1b[?1u\x1b[?1;2c");
    // The callback saw just the first query. The emulator answered \033[c itself, and its reply
    // still came second.
    EXPECT_EQ(asked, std::vector<std::string>{"\x1b[?u"});
}

// ---------------------------------------------------------------- handles

TEST(PtyTerminalHandles, BothRedirectedTheChildSeesItsInputEnd) {
    // If the harness leaked the pipe's write end into the child, cat would
    // never see the end of its input.
    Pipe input(Pipe::Ends::inheritable), output(Pipe::Ends::inheritable);
    TerminalOptions options;
    options.command = {"/bin/cat"};
    options.standard_input = input.read_end();
    options.standard_output = output.write_end();
    PtyTerminal terminal(options);
    // The child has its own copies by now, so the test gives up its copies of the child's ends.
    // Were the output's write end still open here, read_to_end() would not see the end of the data
    // after cat exits. Closing the input's write end further down is what ends cat's input.
    input.close_read_end();
    output.close_write_end();
    input.write_all("line one\nline two");
    input.close_write_end();
    std::string copied;
    EXPECT_TRUE(output.read_to_end(copied));
    EXPECT_EQ(copied, "line one\nline two");
    EXPECT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
}

TEST(PtyTerminalHandles, WithOneHandleRedirectedDevTtyIsThePty) {
    {
        SCOPED_TRACE("standard output redirected");
        ScratchFile output;
        TerminalOptions options =
            shell("read line; echo \"[$line]\"; stty size </dev/tty; tty; echo on-screen >/dev/tty");
        options.standard_output = output.descriptor();
        PtyTerminal terminal(options);
        // This can be sent before the child reads, as the terminal holds the line for it. The echo
        // also puts "typed" on the screen, so the wait below looks for its text anywhere rather
        // than at a fixed row.
        terminal.send("typed\n");
        ASSERT_TRUE(terminal.wait_for_screen_text("on-screen"));
        ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
        // Standard input is still the pty, so tty names the same device the harness reports.
        EXPECT_EQ(output.contents(), "[typed]\n25 80\n" + terminal.device_path() + "\n");
    }
    {
        SCOPED_TRACE("standard input redirected");
        Pipe input(Pipe::Ends::inheritable);
        TerminalOptions options = shell(
            "read line; echo \"[$line]\"; [ -t 0 ] || echo 'input is no terminal';"
            "stty size </dev/tty");
        options.standard_input = input.read_end();
        PtyTerminal terminal(options);
        input.write_all("from pipe\n");
        input.close_write_end();
        ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
        EXPECT_EQ(terminal.row_text(1), "[from pipe]");
        EXPECT_EQ(terminal.row_text(2), "input is no terminal");
        EXPECT_EQ(terminal.row_text(3), "25 80");
    }
}

TEST(PtyTerminalHandles, WithoutAControllingTerminalDevTtyCannotBeOpened) {
    ScratchFile output;
    // The redirection is tried in a subshell because a failed exec ends a non-interactive shell,
    // which would then print neither word.
    TerminalOptions options = shell("if (exec </dev/tty) 2>/dev/null; then echo has; else echo none; fi");
    options.standard_output = output.descriptor();
    options.controlling_terminal = false;
    PtyTerminal terminal(options);
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_EQ(output.contents(), "none\n");

    // The same script with a controlling terminal must say "has"; otherwise "none" above could
    // come from a test that can't succeed. A second file keeps the two answers apart.
    ScratchFile with_terminal;
    options.standard_output = with_terminal.descriptor();
    options.controlling_terminal = true;
    PtyTerminal second(options);
    ASSERT_EQ(second.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_EQ(with_terminal.contents(), "has\n");
}

TEST(PtyTerminalHandles, TheEnvironmentIsOnlyWhatTheTestGives) {
    // Set in the test's own process, so it would show up in the child if the environment were
    // inherited.
    setenv("FRET_E2E_LEAK", "inherited", 1);
    ScratchFile output;
    TerminalOptions options;
    options.command = {"/usr/bin/env"};
    options.environment["FRET_PRINTER"] = "/dev/null";
    options.standard_output = output.descriptor();
    PtyTerminal terminal(options);
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    unsetenv("FRET_E2E_LEAK");

    std::vector<std::string> lines;
    std::istringstream text(output.contents());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // env prints in no promised order, so the lines are sorted before comparing. LANG and TERM are
    // expected although this test does not set them: the harness supplies those two.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"FRET_PRINTER=/dev/null", "LANG=C.UTF-8",
                                               "TERM=xterm-256color"}));
}

// ---------------------------------------------------------------- modes

TEST(PtyTerminalModes, TermiosReadsAsSttyShowsIt) {
    ScratchFile output;
    TerminalOptions options = shell("stty -g; stty -echo -icanon min 1");
    options.standard_output = output.descriptor();
    // Clearing one flag leaves a mark that can be checked later, and the script's stty does not
    // touch ECHOK.
    options.initial_modes = [](termios& modes) { modes.c_lflag &= ~static_cast<tcflag_t>(ECHOK); };
    PtyTerminal terminal(options);
    const std::string before = terminal.termios_of_terminal();
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));

    // termios_of_terminal() uses the same text form as stty -g, which adds the newline.
    EXPECT_EQ(output.contents(), before + "\n");
    EXPECT_EQ(terminal.terminal_modes().c_lflag & ECHOK, 0u) << "the initial modes were not applied";
    // The modes are read from the live line, after the child changed them.
    EXPECT_NE(terminal.termios_of_terminal(), before);
    EXPECT_EQ(terminal.terminal_modes().c_lflag & (ECHO | ICANON), 0u);
}

// ---------------------------------------------------------------- ends

TEST(PtyTerminalExit, ExitCodesAndSignals) {
    {
        PtyTerminal terminal(shell("exit 3"));
        EXPECT_EQ(terminal.wait_exit(), ExitStatus::exited_with(3));
        EXPECT_FALSE(terminal.running());
    }
    {
        PtyTerminal terminal(shell("kill -TERM $$"));
        EXPECT_EQ(terminal.wait_exit(), ExitStatus::killed_by(SIGTERM));
    }
    {
        TerminalOptions options;
        // Run without a shell in between, so the signal goes to the process whose status is
        // checked.
        options.command = {"/bin/sleep", "1000"};
        PtyTerminal terminal(options);
        EXPECT_TRUE(terminal.running());
        terminal.signal(SIGQUIT);
        EXPECT_EQ(terminal.wait_exit(), ExitStatus::killed_by(SIGQUIT));
    }
    {
        // Closing the terminal hangs up the child's session.
        PtyTerminal terminal(shell("echo ready; read line"));
        ASSERT_TRUE(terminal.wait_for_text(1, 1, "ready"));
        const std::string modes = terminal.termios_of_terminal();
        terminal.hang_up();
        EXPECT_EQ(terminal.wait_exit(), ExitStatus::killed_by(SIGHUP));
        // The modes can still be asked for after the hang-up and are the ones in force before it.
        EXPECT_EQ(terminal.termios_of_terminal(), modes);
    }
}

TEST(PtyTerminalExit, TheChildStartsWithDefaultSignalHandling) {
    // A shell keeps signals ignored on entry ignored; so would the program.
    struct sigaction ignore{}, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &previous);
    sigset_t blocked, old_mask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigprocmask(SIG_BLOCK, &blocked, &old_mask);

    std::optional<PtyTerminal> interrupted;
    interrupted.emplace(shell("kill -INT $$; exit 0"));
    std::optional<PtyTerminal> terminated;
    terminated.emplace(shell("kill -TERM $$; exit 0"));
    // The test process gets its own handling back before the waits, so that later tests do not run
    // with it changed.
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    sigaction(SIGINT, &previous, nullptr);

    EXPECT_EQ(interrupted->wait_exit(), ExitStatus::killed_by(SIGINT));
    EXPECT_EQ(terminated->wait_exit(), ExitStatus::killed_by(SIGTERM));
}

TEST(PtyTerminalExit, TheDestructorEndsAChildThatIgnoresEverything) {
    pid_t pid;
    {
        // Hanging up is not enough either: HUP is ignored, and a read that fails just sends the
        // loop round again.
        PtyTerminal terminal(shell("trap '' INT TERM HUP QUIT; echo ready; while :; do read x; done"));
        ASSERT_TRUE(terminal.wait_for_text(1, 1, "ready"));
        pid = terminal.pid();
    }
    // Signal 0 delivers nothing and just checks that the process exists. A zombie still counts as
    // existing, so ESRCH shows that the destructor also collected the child's status.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(PtyTerminalExit, AProgramThatCannotBeRunThrows) {
    TerminalOptions options;
    options.command = {"/nonexistent/fret"};
    // The braces matter: PtyTerminal(options); as a statement would declare a new variable called
    // options instead of constructing from this one.
    EXPECT_THROW(PtyTerminal{options}, std::system_error);
}

// ---------------------------------------------------------------- failures

TEST(PtyTerminalFailures, AFailedWaitShowsTheScreen) {
    // The final read keeps the child alive, so the waits below end by their timeouts and not
    // because the program ended.
    PtyTerminal terminal(shell("printf 'HELLO\\033[3;5Hworld'; read line"));
    ASSERT_TRUE(terminal.wait_for_text(3, 5, "world"));

    const testing::AssertionResult missing = terminal.wait_for_screen_text("GOODBYE", 300ms);
    ASSERT_FALSE(missing);
    const std::string message = missing.message();
    EXPECT_NE(message.find("timed out"), std::string::npos) << message;
    EXPECT_NE(message.find("GOODBYE"), std::string::npos) << message;
    EXPECT_NE(message.find(" 1 |HELLO"), std::string::npos) << message;
    EXPECT_NE(message.find(" 3 |    world"), std::string::npos) << message;
    EXPECT_NE(message.find("25 |"), std::string::npos) << message;
    // The cursor's place is part of the message: "world" fills columns 5 to 9, which leaves it at
    // column 10.
    EXPECT_NE(message.find("row 3, column 10"), std::string::npos) << message;

    // The text must start exactly at the given cell. Column 4 is blank, so "world" fails there and
    // " world" with its leading space matches.
    const testing::AssertionResult misplaced = terminal.wait_for_text(3, 4, "world", 200ms);
    EXPECT_FALSE(misplaced);
    EXPECT_TRUE(terminal.wait_for_text(3, 4, " world", 200ms));
    // wait_for_output() looks in the raw bytes, where escape sequences can be found; the screen no
    // longer shows them. Bytes that came before the call count too, as the next line needs.
    EXPECT_FALSE(terminal.wait_for_output("\x1b[4;", 200ms));
    EXPECT_TRUE(terminal.wait_for_output("\x1b[3;5H", 200ms));
}

TEST(PtyTerminalFailures, AWaitEndsWhenTheProgramDoes) {
    // Nothing more can come once the child has ended; the wait says so
    // instead of sitting out its timeout.
    PtyTerminal terminal(shell("printf 'bye'; exit 4"));
    // The timeout is far longer than the script takes, so a wait that ignored the child's end
    // would show up as a two-minute delay.
    const testing::AssertionResult never = terminal.wait_for_screen_text("never", 120s);
    ASSERT_FALSE(never);
    const std::string message = never.message();
    EXPECT_NE(message.find("ended (exited with 4)"), std::string::npos) << message;
    EXPECT_NE(message.find(" 1 |bye"), std::string::npos) << message;
}

// ---------------------------------------------------------------- printer

TEST(PrinterPty, ReceivesExactlyTheBytesWritten) {
    PrinterPty printer;
    const std::string modes = printer.modes();
    TerminalOptions options = shell(
        "printf 'ROW 1\\r\\nROW 2\\r\\n\\nLF only\\033\\001\\377' >\"$FRET_PRINTER\"; echo done");
    options.environment["FRET_PRINTER"] = printer.device_path();
    PtyTerminal terminal(options);
    // With the printer attached, the terminal's own waits read from it as well, so received() is
    // complete once wait_exit() returns.
    terminal.attach(printer);
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    // The bare LF before "LF only" must not gain a CR, and the control and high bytes must pass
    // unchanged.
    EXPECT_EQ(printer.received(), std::string("ROW 1\r\nROW 2\r\n\nLF only\x1b\x01\xff"));
    EXPECT_EQ(printer.modes(), modes);

    // Raw from the start: no output processing, no echo, no signals.
    termios raw{};
    cfmakeraw(&raw);
    // O_NOCTTY keeps this open from making the printer the test process's controlling terminal.
    const int line = open(printer.device_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(line, 0);
    termios now{};
    ASSERT_EQ(tcgetattr(line, &now), 0);
    close(line);
    EXPECT_EQ(now.c_oflag & OPOST, 0u);
    EXPECT_EQ(now.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(now.c_iflag & (ICRNL | IXON), 0u);
}

TEST(PrinterPty, WaitsForBytesOnItsOwn) {
    PrinterPty printer;
    TerminalOptions options = shell("printf '12345' >\"$FRET_PRINTER\"; read line");
    options.environment["FRET_PRINTER"] = printer.device_path();
    PtyTerminal terminal(options);
    // This printer is not attached to the terminal, so wait_for_bytes() has to do the reading
    // itself.
    ASSERT_TRUE(printer.wait_for_bytes(5));
    EXPECT_EQ(printer.received(), "12345");
    const testing::AssertionResult more = printer.wait_for_bytes(6, 200ms);
    EXPECT_FALSE(more);
    EXPECT_NE(std::string(more.message()).find("5 of 6"), std::string::npos) << more.message();
}

TEST(PrinterPty, AStalledPrinterHoldsWritesUntilResumed) {
    PrinterPty printer;
    // Stalled before the child starts, so that its first write is already held back.
    printer.stall();
    {
        // Seen directly: a write that must not block cannot complete.
        const int line = open(printer.device_path().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(line, 0);
        EXPECT_EQ(write(line, "x", 1), -1);
        EXPECT_EQ(errno, EAGAIN);
        close(line);
    }
    TerminalOptions options = shell("printf 'held' >\"$FRET_PRINTER\"; echo written");
    options.environment["FRET_PRINTER"] = printer.device_path();
    PtyTerminal terminal(options);
    terminal.attach(printer);
    // Gives the child time to reach its write. The printer is attached, so bytes that got through
    // would have been collected here.
    terminal.pump(100ms);
    EXPECT_EQ(printer.received(), "");
    printer.resume();
    // The echo comes after the printf in the script, so "written" appears only when the held write
    // has gone through.
    ASSERT_TRUE(terminal.wait_for_screen_text("written"));
    EXPECT_EQ(printer.received(), "held");
}

TEST(PrinterPty, AHungUpPrinterFailsTheNextWrite) {
    PrinterPty printer;
    // Descriptor 3 stays open across the hang-up, so the second printf tests a write on a line
    // already open and not a failed open. Its error text is discarded to keep the rows
    // predictable.
    TerminalOptions options = shell(
        "exec 3>\"$FRET_PRINTER\"; printf 'a' >&3; echo opened; read line;"
        "if printf 'b' >&3 2>/dev/null; then echo wrote; else echo failed; fi;"
        "if [ -e \"$FRET_PRINTER\" ]; then echo present; else echo gone; fi");
    options.environment["FRET_PRINTER"] = printer.device_path();
    PtyTerminal terminal(options);
    terminal.attach(printer);
    ASSERT_TRUE(terminal.wait_for_text(1, 1, "opened"));
    EXPECT_EQ(printer.received(), "a");
    const std::string modes = printer.modes();
    printer.hang_up();
    EXPECT_TRUE(printer.hung_up());
    terminal.send("\n");
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    // Row 1 is "opened" and row 2 holds the echo of the newline sent, so the script's answers
    // start on row 3.
    EXPECT_EQ(terminal.row_text(3), "failed");
    EXPECT_EQ(terminal.row_text(4), "gone");
    EXPECT_EQ(printer.received(), "a");
    // As with the terminal, the received bytes and the last modes can still be read after the
    // hang-up.
    EXPECT_EQ(printer.modes(), modes);
}

TEST(PrinterPty, StoppedReadingKeepsWhatCameBefore) {
    PrinterPty printer;
    TerminalOptions options = shell(
        "printf 'first' >\"$FRET_PRINTER\"; echo one; read line; printf 'second' >\"$FRET_PRINTER\"; echo two");
    options.environment["FRET_PRINTER"] = printer.device_path();
    PtyTerminal terminal(options);
    terminal.attach(printer);
    ASSERT_TRUE(terminal.wait_for_text(1, 1, "one"));
    EXPECT_EQ(printer.received(), "first");
    // Unlike a stalled printer, one that has stopped reading does not hold the child: the six
    // bytes of "second" go into the pty's buffer and the script exits 0, but received() does not
    // grow.
    printer.stop_reading();
    terminal.send("\n");
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_EQ(printer.received(), "first");
}

}  // namespace
}  // namespace fret::e2e
