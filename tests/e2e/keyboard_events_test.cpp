// Break, pause and type-ahead as a user at a terminal meets them: Ctrl-C in
// an answer, SIGINT and the kitty keyboard protocol's Ctrl+Pause,
// Ctrl+ScrollLock and Ctrl+NumLock, during a wait and during a long table.

#include "keyboard_session.h"
#include "printer_pty.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fret::e2e {
namespace {

using namespace std::chrono_literals;

// Long enough that keys sent once its first rows are on the screen arrive
// while it is still being written: the program cannot run further ahead of
// the terminal than the pty holds.
constexpr int long_table = 5000;
// Time enough for the table to come through the terminal.
constexpr Timeout table_timeout{120'000};

// The terminal's modes as the kernel gives them to a new pty, which is how
// every test's terminal starts.
std::string fresh_terminal_modes() {
    // /bin/true leaves the terminal as it finds it, so the modes read after it has exited are the
    // ones the pty began with. Tests compare them with what the program leaves behind on another
    // pty.
    TerminalOptions options;
    options.command = {"/bin/true"};
    PtyTerminal terminal(options);
    terminal.wait_exit();
    return terminal.termios_of_terminal();
}

// The fret number of a table row, if the text is one.
std::optional<int> fret_number(const std::string& text) {
    // The trailing blank belongs to the head, so the digits must start right after it. "FRET
    // NUMBER 12      24.070" reads 1, then 1 * 10 + 2 = 12, and stops at the next blank.
    constexpr std::string_view head = "FRET NUMBER ";
    if (!text.starts_with(head)) return std::nullopt;
    std::size_t at = head.size();
    int number = 0;
    bool any = false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        number = number * 10 + (text[at++] - '0');
        any = true;
    }
    // A row cut off before its number gives no value rather than 0.
    if (!any) return std::nullopt;
    return number;
}

// Takes the largest number on the 24 rows, wherever it stands, and gives nothing while no table
// row is on the screen.
std::optional<int> last_fret_on_screen(const PtyTerminal& terminal) {
    std::optional<int> last;
    for (int row = 1; row <= 24; ++row)
        if (const auto n = fret_number(terminal.row_text(row)); n && (!last || *n > *last)) last = n;
    return last;
}

// Compares the whole row and returns the topmost match, so looking for "*Break*" does not find "?
// hello*Break*".
std::optional<int> row_reading(const PtyTerminal& terminal, std::string_view text) {
    for (int row = 1; row <= terminal.rows(); ++row)
        if (terminal.row_text(row) == text) return row;
    return std::nullopt;
}

// Answers 25.5 and the fret count and waits until the table is under way.
testing::AssertionResult start_table(PtyTerminal& terminal, int frets) {
    if (auto r = reach_frets_question(terminal, "25.5"); !r) return r;
    terminal.send(std::to_string(frets) + "\r");
    // Fifty rows are more than the 24 of the screen, so by then the dialogue has scrolled away, as
    // held_between_rows needs. A fret count below 50 could never meet this condition.
    return terminal.wait_until(
        [&] {
            const auto last = last_fret_on_screen(terminal);
            return last && *last >= 50;
        },
        "the table past its 50th row");
}

// Nothing written for a while, and asleep: paused (or waiting for a key).
testing::AssertionResult wait_until_still(PtyTerminal& terminal) {
    // Going to sleep produces no output, so a wait that looks again only when output arrives could
    // miss it; poll_until also looks at intervals.
    return poll_until(
        terminal,
        [&] {
            // One look at the process is not enough, since it may sleep in poll for a moment and
            // carry on. It has to be asleep before and after 200 ms in which no byte arrived.
            if (!sleeping_in_poll(terminal.pid())) return false;
            const std::size_t before = terminal.output().size();
            terminal.pump(200ms);
            return terminal.output().size() == before && sleeping_in_poll(terminal.pid());
        },
        "the program holding still");
}

// For a program already at rest: bytes still on their way from earlier work would count as going
// on. Send the key or signal first, then call this to see that it had no effect.
testing::AssertionResult stays_still(PtyTerminal& terminal) {
    const std::size_t before = terminal.output().size();
    const std::vector<std::string> screen = terminal.screen_rows();
    terminal.pump(300ms);
    // The byte count also catches output that leaves the screen looking the same, and the last
    // check tells a quiet program from one that has ended.
    if (terminal.output().size() != before || terminal.screen_rows() != screen || !terminal.running())
        return testing::AssertionFailure() << "the program went on:\n" << terminal.screen_dump();
    return testing::AssertionSuccess();
}

// The caller takes output_before ahead of sending the key, so that a quick reaction still counts
// as new output.
testing::AssertionResult goes_on(PtyTerminal& terminal, std::size_t output_before) {
    return terminal.wait_until([&] { return terminal.output().size() > output_before; },
                               "the program writing again");
}

// At a script line: every row a table row in order, the cursor's row blank.
testing::AssertionResult held_between_rows(const PtyTerminal& terminal) {
    // The line end after the newest table row scrolls the screen and leaves the cursor on row 24,
    // so that row is on 23. Text on row 24 would mean a row was stopped halfway.
    const auto last = fret_number(terminal.row_text(23));
    if (!last || terminal.row_text(24) != "")
        return testing::AssertionFailure() << "not held between two rows:\n" << terminal.screen_dump();
    // Counts back from row 23: if that shows fret 60, row 1 must show 60 - 23 + 1 = 38 and row 22
    // must show 59. A row without a number is unequal to any number and fails too.
    for (int row = 1; row <= 23; ++row)
        if (fret_number(terminal.row_text(row)) != *last - 23 + row)
            return testing::AssertionFailure() << "row " << row << " is out of order:\n"
                                               << terminal.screen_dump();
    return testing::AssertionSuccess();
}

// The exit wait: it takes one key once it has thrown away what came before.
void end_the_exit_wait(PtyTerminal& terminal) {
    // A failed ASSERT here returns from this helper only; the calling test carries on with its
    // next statement.
    ASSERT_TRUE(terminal.wait_for_screen_text(exit_wait_text));
    // The text on the screen does not yet mean that a key will count. One sent before the program
    // sleeps in poll could be discarded with the earlier input, and the program would never exit.
    ASSERT_TRUE(wait_until_waiting_for_a_key(terminal));
    terminal.send("x");
    EXPECT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
}

// ---------------------------------------------------------------- Ctrl-C

TEST(BreakInAnAnswer, CtrlCWritesTheRestOfTheLineThenBreak) {
    const std::string modes = fresh_terminal_modes();
    struct Case {
        const char* what;
        bool at_question;
        std::string line;
        std::string first_row_text;
        int break_row;
        std::string break_row_text;
    };
    // The scale prompt takes 27 columns, so 53 of the 60 sevens fit on row 4 and the other 7 wrap
    // to row 5, where the break has to appear.
    const std::vector<Case> cases{
        {"a wait, the cursor at the start", false, "hello", "? hello*Break*", first_wait_row,
         "? hello*Break*"},
        {"a question, a line of two rows", true, std::string(60, '7'),
         std::string(scale_prompt) + std::string(53, '7'), 5, std::string(7, '7') + "*Break*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyTerminal terminal(fret_options());
        ASSERT_TRUE(c.at_question ? reach_scale_question(terminal) : reach_first_wait(terminal));
        const LineStart& start = c.at_question ? scale_question : first_wait;
        terminal.send(c.line);
        // Home moves the cursor away from the end of the line, so the test can tell a break
        // written after the whole line from one written at the cursor. The edit must be on the
        // screen before Ctrl-C goes out.
        terminal.send(keys::home);
        ASSERT_TRUE(wait_for_edit(terminal, start, c.line, 0));
        terminal.send(keys::ctrl_c);
        ASSERT_TRUE(wait_for_row(terminal, c.break_row, c.break_row_text));
        ASSERT_TRUE(wait_for_row(terminal, c.break_row + 1, std::string(exit_wait_text)));
        EXPECT_EQ(terminal.row_text(start.row), c.first_row_text);

        // The break and pause keys do not end the exit wait.
        ASSERT_TRUE(wait_until_waiting_for_a_key(terminal));
        // Sent only once the program sleeps in poll, so that they reach the exit wait itself and
        // not the input it throws away on entry.
        terminal.send(keys::ctrl_pause);
        terminal.send(keys::ctrl_num_lock);
        terminal.send(keys::ctrl_scroll_lock);
        terminal.signal(SIGINT);
        ASSERT_TRUE(stays_still(terminal));

        terminal.send("x");
        ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
        // The rest holds for the terminal after the program has gone: back on the normal screen,
        // with the modes it started with.
        EXPECT_FALSE(terminal.alternate_screen());
        EXPECT_EQ(terminal.termios_of_terminal(), modes);
        // This needs a row with nothing but the word. The rows checked above, such as "?
        // hello*Break*", would not match.
        EXPECT_TRUE(row_reading(terminal, "*Break*")) << terminal.screen_dump();
    }
}

TEST(BreakInAnAnswer, CtrlCInALineEndingInColumn80BreaksOnTheNextRow) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(reach_scale_question(terminal));
    const std::string line(53, '7');  // columns 28 to 80
    terminal.send(line);
    terminal.send(keys::home);
    // Prompt and line make 27 + 53 = 80 characters, exactly one row, so wait_for_edit expects row
    // 5 to be blank and the cursor back at column 28.
    ASSERT_TRUE(wait_for_edit(terminal, scale_question, line, 0));
    terminal.send(keys::ctrl_c);
    ASSERT_TRUE(terminal.wait_for_screen_text(exit_wait_text));
    EXPECT_EQ(terminal.row_text(scale_question_row), std::string(scale_prompt) + line)
        << "the typed line lost its last character";
    // With column 80 taken, the break starts at the left of the next row instead of overwriting
    // the last 7.
    EXPECT_EQ(terminal.row_text(5), "*Break*");
    EXPECT_EQ(terminal.row_text(6), exit_wait_text);
    end_the_exit_wait(terminal);
}

// ---------------------------------------------------------------- SIGINT

TEST(BreakAtAWait, SigintBreaksRightAfterWhatTheWaitShows) {
    const std::string modes = fresh_terminal_modes();
    for (const std::string typed : {"", "abc"}) {
        SCOPED_TRACE("typed \"" + typed + "\"");
        PtyTerminal terminal(fret_options());
        ASSERT_TRUE(reach_first_wait(terminal));
        terminal.send(typed);
        // The cursor must stand just after the typed text: column 3 for the empty line, column 6
        // for "abc".
        ASSERT_TRUE(wait_for_edit(terminal, first_wait, typed, typed.size()));
        terminal.signal(SIGINT);
        ASSERT_TRUE(wait_for_row(terminal, first_wait_row, "? " + typed + "*Break*"));
        ASSERT_TRUE(wait_for_row(terminal, first_wait_row + 1, std::string(exit_wait_text)));
        end_the_exit_wait(terminal);
        // Read after end_the_exit_wait has waited for the exit, so these are the modes the program
        // leaves behind.
        EXPECT_EQ(terminal.termios_of_terminal(), modes);
    }
}

TEST(BreakAtAWait, CtrlBreakAsAKittyTerminalSendsIt) {
    for (std::string_view key : {keys::ctrl_pause, keys::ctrl_scroll_lock}) {
        // Drops the escape character, so that the trace shows the readable rest of the sequence.
        SCOPED_TRACE(key.substr(1));
        PtyTerminal terminal(fret_options());
        ASSERT_TRUE(reach_scale_question(terminal));
        terminal.send("25");
        ASSERT_TRUE(wait_for_edit(terminal, scale_question, "25", 2));
        terminal.send(key);
        ASSERT_TRUE(wait_for_row(terminal, scale_question_row, std::string(scale_prompt) + "25*Break*"));
        ASSERT_TRUE(wait_for_row(terminal, scale_question_row + 1, std::string(exit_wait_text)));
        end_the_exit_wait(terminal);
    }
}

// ---------------------------------------------------------------- the table

TEST(BreakDuringTheTable, TheBreakComesAtTheNextScriptLine) {
    struct Case {
        const char* what;
        std::string_view key;  // empty: SIGINT
    };
    for (const Case& c : {Case{"SIGINT", ""}, Case{"Ctrl+Pause", keys::ctrl_pause},
                          Case{"Ctrl+ScrollLock", keys::ctrl_scroll_lock}}) {
        SCOPED_TRACE(c.what);
        PrinterPty printer;
        TerminalOptions options = fret_options();
        // Replaces the /dev/null of fret_options with a pty, so the test can compare what was
        // printed with what was shown.
        options.environment["FRET_PRINTER"] = printer.device_path();
        PtyTerminal terminal(options);
        terminal.attach(printer);
        ASSERT_TRUE(start_table(terminal, long_table));
        if (c.key.empty())
            terminal.signal(SIGINT);
        else
            terminal.send(c.key);
        ASSERT_TRUE(terminal.wait_for_screen_text(exit_wait_text, table_timeout));

        // "*Break*" on the row after the last table row, which is complete;
        // the exit wait below it.
        const auto break_row = row_reading(terminal, "*Break*");
        ASSERT_TRUE(break_row) << terminal.screen_dump();
        // Guards the reads of the row above, which would otherwise ask for row 0.
        ASSERT_GT(*break_row, 1);
        EXPECT_EQ(terminal.row_text(*break_row + 1), exit_wait_text);
        const auto last = fret_number(terminal.row_text(*break_row - 1));
        ASSERT_TRUE(last) << terminal.screen_dump();
        // A number below the full count shows that the break cut the table short.
        EXPECT_LT(*last, long_table);
        // The length depends only on the digits of the fret number, as the last field is six wide:
        // fret 1234 gives 12 + 4 + 6 + 6 = 28 characters. A shorter row was cut off.
        EXPECT_EQ(terminal.row_text(*break_row - 1).size(), fret_row(*last, " 0.000").size());

        // The printer has every row before it, whole, and at most the row of
        // the last screen row.
        const std::string& received = printer.received();
        ASSERT_TRUE(received.ends_with("\r\n")) << received.substr(received.size() > 80 ? received.size() - 80 : 0);
        const auto rows = static_cast<int>(std::count(received.begin(), received.end(), '\n'));
        // The break may fall between the screen's copy of a row and the printer's. With fret 70
        // last on the screen, 70 or 69 printed rows are both right.
        EXPECT_TRUE(rows == *last || rows == *last - 1) << rows << " printer rows, " << *last << " on screen";
        // Starting at size - 3 skips the final line end and finds the one before it. In
        // "A\r\nB\r\n", six characters, the search from 3 finds 1, so the last row starts at 3.
        // With a single row nothing is found and it starts at 0.
        const std::size_t last_row_start = received.rfind("\r\n", received.size() - 3);
        const std::string printer_last =
            received.substr(last_row_start == std::string::npos ? 0 : last_row_start + 2);
        // The number on the last printed row must equal the count of rows, which a lost or doubled
        // row would upset.
        EXPECT_EQ(fret_number(printer_last), rows);

        end_the_exit_wait(terminal);
    }
}

TEST(TypeAhead, KeysTypedDuringTheTableWaitForTheNextInput) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(start_table(terminal, long_table));
    terminal.send("ab");
    terminal.send(keys::left);
    terminal.send("X");
    // The long table has scrolled the screen, so its wait stands on the bottom row and no blank
    // row is expected below. Left puts the cursor on the b and X overwrites it, which makes "aX"
    // with the cursor at position 2.
    const LineStart table_wait{24, std::string(table_wait_prompt)};
    ASSERT_TRUE(wait_for_edit(terminal, table_wait, "aX", 2, CursorShape::underline, 0, table_timeout));
    EXPECT_EQ(fret_number(terminal.row_text(23)), long_table);

    terminal.send(keys::enter);
    ASSERT_TRUE(wait_for_row(terminal, 8, "THANKS!" + std::string(28, ' ') + "ARNE KORVANTIL."));
    ASSERT_TRUE(wait_for_line(terminal, 9, "PRESS ENTER TO END.? ", 9, 22));
    terminal.send(keys::enter);
    EXPECT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
}

TEST(TypeAhead, AnswersTypedAheadCarryOverFromOneInputToTheNext) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(reach_first_wait(terminal));
    // Three waits, both questions and the wait after the table, in one go.
    terminal.send("\r\r\r25.5\r3\rok");
    // The three rows fit on the screen without scrolling, so they start at row 1 and the wait
    // follows on row 4.
    ASSERT_TRUE(wait_for_row(terminal, 1, fret_row(1, "24.070")));
    ASSERT_TRUE(wait_for_row(terminal, 2, fret_row(2, "22.721")));
    ASSERT_TRUE(wait_for_row(terminal, 3, fret_row(3, "21.447")));
    // "ok" has no Enter after it, so it stays in the line being edited: 26 columns of prompt and 2
    // of text put the cursor at column 29.
    ASSERT_TRUE(wait_for_line(terminal, 4, std::string(table_wait_prompt) + "ok", 4, 29));
    EXPECT_EQ(terminal.row_text(5), "");
}

TEST(TypeAhead, CtrlCTypedDuringTheTableBreaksAtTheWaitAfterWhatCameBeforeIt) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(start_table(terminal, long_table));
    terminal.send("ab");
    // Typed, Ctrl-C is a byte that waits its turn behind "ab". Unlike SIGINT it does not stop the
    // table, which runs to its last row before the break.
    terminal.send(keys::ctrl_c);
    ASSERT_TRUE(terminal.wait_for_screen_text(exit_wait_text, table_timeout));
    const auto break_row = row_reading(terminal, std::string(table_wait_prompt) + "ab*Break*");
    ASSERT_TRUE(break_row) << terminal.screen_dump();
    EXPECT_EQ(terminal.row_text(*break_row + 1), exit_wait_text);
    EXPECT_EQ(fret_number(terminal.row_text(*break_row - 1)), long_table);
    end_the_exit_wait(terminal);
}

// ---------------------------------------------------------------- pause

// A terminal that speaks the kitty keyboard protocol says so when asked;
// from then on it sends every key as CSI u.
TerminalOptions kitty_terminal_options() {
    TerminalOptions options = fret_options();
    // Answers the query for the keyboard flags with 0, meaning none are set yet; any other
    // sequence passed here gets an empty answer.
    options.answer_unknown_sequence = [](std::string_view sequence) {
        return sequence == "\x1b[?u" ? std::string("\x1b[?0u") : std::string();
    };
    return options;
}

TEST(Pause, CtrlNumLockHoldsTheTableUntilAKeyThatIsNotTyped) {
    struct Case {
        const char* what;
        bool kitty_protocol;
        std::string_view pause;
        std::string_view resume;
        std::string_view a, b, enter;
    };
    // In the last case the ordinary keys come as CSI u too, as key code, empty modifiers and text:
    // 97;;97 is "a", and 13 alone is Enter.
    const std::vector<Case> cases{
        {"Ctrl+NumLock", false, keys::ctrl_num_lock, "x", "a", "b", "\r"},
        {"Pause, which is Ctrl+NumLock on the PC", false, "\x1b[57362u", "x", "a", "b", "\r"},
        {"the protocol negotiated", true, keys::ctrl_num_lock, "\x1b[120;;120u", "\x1b[97;;97u",
         "\x1b[98;;98u", "\x1b[13u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyTerminal terminal(c.kitty_protocol ? kitty_terminal_options() : fret_options());
        ASSERT_TRUE(start_table(terminal, long_table));
        if (c.kitty_protocol) {
            EXPECT_NE(terminal.output().find("\x1b[>"), std::string::npos) << "no keyboard protocol pushed";
        }

        terminal.send(c.pause);
        ASSERT_TRUE(wait_until_still(terminal));
        EXPECT_TRUE(held_between_rows(terminal));
        EXPECT_FALSE(terminal.cursor().visible);
        const auto held_at = fret_number(terminal.row_text(23));
        // An empty optional compares as less than any number, so value_or makes a missing row
        // number fail the check instead of passing it.
        EXPECT_LT(held_at.value_or(long_table), long_table);

        // Neither the lock keys, nor Ins, nor the modifiers alone end it, and
        // Ctrl+NumLock again does nothing.
        for (std::string_view key : {keys::insert, keys::caps_lock, keys::num_lock, keys::scroll_lock,
                                     keys::left_shift, keys::left_control, keys::left_alt,
                                     keys::ctrl_num_lock}) {
            SCOPED_TRACE(key.substr(1));
            terminal.send(key);
            ASSERT_TRUE(stays_still(terminal));
        }
        // The same number as at the start of the pause: none of the keys let even one row through.
        EXPECT_EQ(fret_number(terminal.row_text(23)), held_at);

        // Any other key does, and is not typed.
        const std::size_t before = terminal.output().size();
        terminal.send(c.resume);
        ASSERT_TRUE(goes_on(terminal, before));
        const LineStart table_wait{24, std::string(table_wait_prompt)};
        // An empty line with the cursor at its start shows that the resuming key was swallowed and
        // not kept as type-ahead for this wait.
        ASSERT_TRUE(wait_for_edit(terminal, table_wait, "", 0, CursorShape::underline, 0, table_timeout));
        EXPECT_EQ(fret_number(terminal.row_text(23)), long_table);
        terminal.send(c.a);
        terminal.send(c.b);
        ASSERT_TRUE(wait_for_edit(terminal, table_wait, "ab", 2, CursorShape::underline, 0));
        terminal.send(c.enter);
        ASSERT_TRUE(wait_for_line(terminal, 9, "PRESS ENTER TO END.? ", 9, 22));
        terminal.send(c.enter);
        EXPECT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
        if (c.kitty_protocol) {
            const std::size_t pushed = terminal.output().find("\x1b[>");
            // Searches from the push onwards, so the sequence that pops the keyboard mode has to
            // come after the one that pushed it.
            EXPECT_NE(terminal.output().find("\x1b[<u", pushed), std::string::npos)
                << "the keyboard protocol was not given back";
        }
    }
}

TEST(Pause, CtrlBreakWhilePausedOnlyResumes) {
    // One run serves all four pauses, so the table must still be going when the last one begins;
    // long_table leaves room for that.
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(start_table(terminal, long_table));
    struct Resume {
        const char* what;
        std::string_view key;  // empty: SIGINT
    };
    for (const Resume& resume : {Resume{"Ctrl+Pause", keys::ctrl_pause},
                                 Resume{"Ctrl+ScrollLock", keys::ctrl_scroll_lock}, Resume{"SIGINT", ""},
                                 Resume{"Ctrl+PrintScreen", "\x1b[57361;5u"}}) {
        SCOPED_TRACE(resume.what);
        terminal.send(keys::ctrl_num_lock);
        ASSERT_TRUE(wait_until_still(terminal));
        ASSERT_TRUE(held_between_rows(terminal));
        // Measured while the program is held, so anything beyond it was written after the resuming
        // key or signal.
        const std::size_t before = terminal.output().size();
        if (resume.key.empty())
            terminal.signal(SIGINT);
        else
            terminal.send(resume.key);
        ASSERT_TRUE(goes_on(terminal, before));
    }
    const LineStart table_wait{24, std::string(table_wait_prompt)};
    // The table's own wait, reached with nothing typed, shows that none of the four break keys or
    // signals was kept for later and acted on there.
    ASSERT_TRUE(wait_for_edit(terminal, table_wait, "", 0, CursorShape::underline, 0, table_timeout));
    EXPECT_EQ(fret_number(terminal.row_text(23)), long_table);
    EXPECT_FALSE(row_reading(terminal, "*Break*"));
    EXPECT_TRUE(terminal.running());
}

}  // namespace
}  // namespace fret::e2e
