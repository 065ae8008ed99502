// Every way the program ends, in a pty shown on libvterm: reports with
// redirected handles, the end of redirected input, the break, the exit wait,
// and the signals that end it. Whatever the way, the terminal and a serial
// printer get their modes back.

#include "dialogue_driver.h"
#include "printer_pty.h"
#include "pty_terminal.h"
#include "test_descriptors.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fret::e2e {
namespace {

using namespace std::chrono_literals;
using namespace dialogue;

// Nothing wakes the terminal's wait when a file grows: look in short steps.
testing::AssertionResult file_holds(PtyTerminal& terminal, const ScratchFile& file, const std::string& text) {
    // The loop searches the whole file from its start each time, so a text that has already been
    // written matches at once; callers have to wait for texts that are new at that point. It gives
    // up at the deadline, or sooner when the program is no longer running, since nothing would add
    // to the file then.
    const auto deadline = std::chrono::steady_clock::now() + default_timeout;
    while (file.contents().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline || !terminal.running())
            return testing::AssertionFailure() << "no \"" << text << "\" in standard output: \""
                                               << file.contents() << "\"\n" << terminal.screen_dump();
        // Pumping the terminal instead of sleeping keeps its output moving while the file is being
        // watched.
        terminal.pump(20ms);
    }
    return testing::AssertionSuccess();
}

// ---------------------------------------------------------------- redirected handles

TEST(RedirectedEnding, OutputInAFileGetsThePrinterReportAndThereIsNoExitWait) {
    ScratchFile output;
    // Declared ahead of options and terminal so that it outlives both. note_modes is handed the
    // string before the terminal is built from the options, and the final check compares the modes
    // against it.
    std::string terminal_modes;
    // Every write to /dev/full fails with a no-space error, so the first printer row is what ends
    // this run.
    TerminalOptions options = fret_options({{"FRET_PRINTER", "/dev/full"}});
    options.standard_output = output.descriptor();
    note_modes(options, terminal_modes);
    PtyTerminal terminal(options);

    // Each Enter is sent after its prompt has reached the file, so the answers stay in step with
    // the questions.
    for (const char* text : {"PRESS ENTER TO CONTINUE.\r\n? ", "THIS VERSION IS PUBLIC DOMAIN.",
                             "MAKE SURE PRINTER IS ON LINE."}) {
        ASSERT_TRUE(file_holds(terminal, output, text));
        terminal.send("\r");
    }
    ASSERT_TRUE(file_holds(terminal, output, "WHAT IS THE SCALE LENGTH?? "));
    terminal.send("25.5\r");
    ASSERT_TRUE(file_holds(terminal, output, "HOW MANY FRETS DO YOU WANT?? "));
    terminal.send("3\r");

    // No key is pressed: the program must end by itself.
    EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
    // The typed 3 is echoed into the file, then comes the row of fret 1 and, after an empty line,
    // the report. Although three frets were asked for, there is no second row, because printing
    // the first one failed.
    const std::string tail = "HOW MANY FRETS DO YOU WANT?? 3\r\n" + screen_row(1, "24.070") + "\r\n\r\n" +
                             report("Out of paper", 0x21) + "\r\n";
    const std::string written = output.contents();
    // Without this check a shorter file would make the unsigned subtraction below wrap round, and
    // substr would throw instead of the test failing with a message.
    ASSERT_GE(written.size(), tail.size());
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
    EXPECT_EQ(written.find(hit_any_key), std::string::npos);
    EXPECT_EQ(terminal.output().find(hit_any_key), std::string::npos);
    expect_terminal_given_back(terminal, terminal_modes);
    EXPECT_EQ(terminal.screen_rows(), std::vector<std::string>(25)) << "the report went to the terminal too";
}

// An input, with the script line and statement its report must name. One Enter moves the end from
// 0x08 to 0x0F. In "\r\n\r" the CR LF counts as one answer and the last CR as a second, giving
// 0x16. "half an answer" has no line end, so it is reported at 0x08 just like empty input.
struct InputEnd {
    std::string input;
    int script_line;
    // Counts from 1 within the script line. An entry names it when the input runs out at a later
    // statement, as the one for 0x1B does.
    int statement = 1;
};

// Where the input ends decides the statement the report names.
const std::vector<InputEnd> input_ends{
    {"", 0x08},
    {"half an answer", 0x08},
    {"\n", 0x0F},
    {"\r\n\r", 0x16},
    {"\n\n\n25.5\r\n", 0x1B, 2},  // the question after the blank line
    {"\n\n\n25.5\n3\n\n", 0x29},
};

TEST(RedirectedEnding, InputThatEndsIsReportedWhereItEndedWithoutAnExitWait) {
    for (const InputEnd& end : input_ends) {
        SCOPED_TRACE("input \"" + end.input + "\"");
        Pipe input;
        // Nothing reads the pipe yet, so the input has to fit in the pipe's buffer or this write
        // would block.
        input.write_all(end.input);
        // The reader sees the end of input once no write end is open; with this one left open the
        // program would wait for more instead of reporting.
        input.close_write_end();
        std::string terminal_modes;
        TerminalOptions options = fret_options({{"FRET_PRINTER", "/dev/null"}});
        options.standard_input = input.read_end();
        note_modes(options, terminal_modes);
        PtyTerminal terminal(options);
        EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
        expect_terminal_given_back(terminal, terminal_modes);
        // All 25 rows are compared, so the report must stand in the first row and any text left
        // over from the program's own screen fails the test.
        std::vector<std::string> normal_screen(25);
        normal_screen[0] = report("Input past end of file", end.script_line, end.statement);
        EXPECT_EQ(terminal.screen_rows(), normal_screen);
        EXPECT_EQ(terminal.output().find(hit_any_key), std::string::npos);
    }
}

TEST(RedirectedEnding, WithBothHandlesRedirectedTheReportIsInTheFileAndTheTerminalUntouched) {
    // The two extremes, picked by position: entry 0 ends before any answer (0x08), entry 5 after
    // the table (0x29). Reordering input_ends changes what is tested here.
    for (const InputEnd& end : {input_ends[0], input_ends[5]}) {
        SCOPED_TRACE("input \"" + end.input + "\"");
        Pipe input;
        input.write_all(end.input);
        input.close_write_end();
        ScratchFile output;
        std::string terminal_modes;
        TerminalOptions options = fret_options({{"FRET_PRINTER", "/dev/null"}});
        options.standard_input = input.read_end();
        options.standard_output = output.descriptor();
        note_modes(options, terminal_modes);
        PtyTerminal terminal(options);
        EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
        const std::string tail = "\r\n" + report("Input past end of file", end.script_line, end.statement) + "\r\n";
        const std::string written = output.contents();
        ASSERT_GE(written.size(), tail.size());
        EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
        EXPECT_EQ(written.find(hit_any_key), std::string::npos);
        // Not one byte may reach the terminal, so its modes are compared directly with those noted
        // at the start.
        EXPECT_EQ(terminal.output(), "");
        EXPECT_EQ(terminal.termios_of_terminal(), terminal_modes);
    }
}

// ---------------------------------------------------------------- break and the exit wait

// The last fret row above a row of the screen, parsed.
struct ShownRow {
    int fret = 0;
    // Kept as the six characters shown, padding included, so that it can be put into printer_row
    // and compared byte for byte.
    std::string field;
};

// Parses one screen row. The whole row has to match, so a prompt, a message or an empty row gives
// nullopt. "FRET NUMBER 1      24.070" gives fret 1 and field "24.070".
std::optional<ShownRow> fret_row(const PtyTerminal& terminal, int row) {
    static const std::regex shown("FRET NUMBER (\\d+)      ([ 0-9.]{6})");
    std::smatch match;
    // The match results point into this string, so it needs a name and must live until they have
    // been read.
    const std::string text = terminal.row_text(row);
    if (!std::regex_match(text, match, shown)) return std::nullopt;
    return ShownRow{std::stoi(match[1]), match[2]};
}

TEST(BreakEnding, SigintDuringALongTableBreaksBeforeTheNextStatement) {
    PrinterPty printer;
    std::string terminal_modes;
    TerminalOptions options = fret_options({{"FRET_PRINTER", printer.device_path()}});
    note_modes(options, terminal_modes);
    PtyTerminal terminal(options);
    terminal.attach(printer);
    ASSERT_TRUE(to_questions(terminal));
    // A million frets keep the table running far longer than the test needs, so the signal is sure
    // to land in the middle of it.
    ASSERT_TRUE(answer(terminal, "99", "1000000"));
    ASSERT_TRUE(terminal.wait_until([&] { return printer.received().size() >= 2000; }, "75 printer rows"));
    terminal.signal(SIGINT);

    ASSERT_TRUE(terminal.wait_for_screen_text(std::string(hit_any_key)));
    const int break_row = row_starting_with(terminal, "*Break*");
    // The break message needs at least one row above it, because the last fret row is read from
    // there.
    ASSERT_GT(break_row, 1) << terminal.screen_dump();
    EXPECT_EQ(terminal.row_text(break_row), "*Break*");
    EXPECT_EQ(terminal.row_text(break_row + 1), hit_any_key);
    const std::optional<ShownRow> last = fret_row(terminal, break_row - 1);
    ASSERT_TRUE(last) << terminal.screen_dump();

    // On paper: whole rows only, up to the last fret on the screen or the
    // one before it (when the break came between its two rows).
    const std::string paper = printer.received();
    std::vector<std::string> rows;
    // Cuts the paper into rows, each keeping its CR LF so that it compares equal to printer_row.
    // Bytes after the last CR LF would be a row cut short by the break, and fail the test.
    for (std::size_t at = 0; at < paper.size();) {
        const std::size_t end = paper.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a cut row on paper: \"" << paper.substr(at) << '"';
        rows.push_back(paper.substr(at, end - at + 2));
        at = end + 2;
    }
    const int on_paper = static_cast<int>(rows.size());
    // A fret goes to the screen before it goes to the printer. With fret 80 last on the screen,
    // the paper holds 80 rows, or 79 if the break came before fret 80 was printed.
    EXPECT_TRUE(on_paper == last->fret || on_paper == last->fret - 1)
        << on_paper << " rows on paper, fret " << last->fret << " last on the screen";
    // Walks up from the break message and stops at the first row that is not a fret row. A fret
    // shown but not yet printed is skipped; the others are found at index fret - 1, since fret 1
    // is rows[0].
    for (int row = break_row - 1; row >= 1; --row) {
        const std::optional<ShownRow> shown = fret_row(terminal, row);
        if (!shown) break;
        if (shown->fret > on_paper) continue;
        EXPECT_EQ(rows[static_cast<std::size_t>(shown->fret - 1)], printer_row(shown->fret, shown->field));
    }

    press_key_at_exit_wait(terminal);
    EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
    // The paper was copied while the program stood at its exit wait, so a row still sent while it
    // was ending would show up here.
    EXPECT_EQ(printer.received(), paper) << "printer bytes after the break";
    expect_terminal_given_back(terminal, terminal_modes);
    // After the end the message stands in row 1, wherever it was on the screen while the program
    // ran.
    EXPECT_EQ(terminal.row_text(1), "*Break*");
}

// A break while the printer holds the program in the middle of a row is
// acted on at the next script line: the row is finished first once the
// printer takes bytes again, and no further row follows.
TEST(BreakEnding, SigintWhileThePrinterIsStalledLetsTheRowFinishFirst) {
    PrinterPty printer;
    // Stalled before the program starts, so that even the first row cannot get through.
    printer.stall();
    TerminalOptions options =
        fret_options({{"FRET_PRINTER", printer.device_path()}, {"FRET_PRINTER_TIMEOUT", "120"}});
    PtyTerminal terminal(options);
    terminal.attach(printer);
    ASSERT_TRUE(to_questions(terminal));
    ASSERT_TRUE(answer(terminal, "25.5", "3"));
    // Fret 1 on the screen means the program has come to its printer row, which is where the
    // signal has to find it.
    ASSERT_TRUE(terminal.wait_for_text(1, 1, screen_row(1, "24.070")));
    terminal.signal(SIGINT);
    // Leaves time for a break that is acted on too early to show itself before the checks below.
    terminal.pump(300ms);
    EXPECT_TRUE(terminal.running());
    EXPECT_EQ(terminal.row_text(2), "") << "the break cut into the printer row";
    EXPECT_EQ(printer.received(), "");

    printer.resume();
    ASSERT_TRUE(terminal.wait_for_text(3, 1, hit_any_key));
    EXPECT_EQ(terminal.row_text(1), screen_row(1, "24.070"));
    EXPECT_EQ(terminal.row_text(2), "*Break*");
    // Exactly one whole row is on paper: the held one was finished, and fret 2 was never begun.
    EXPECT_EQ(printer.received(), printer_row(1, "24.070"));
    press_key_at_exit_wait(terminal);
    EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
    EXPECT_EQ(printer.received(), printer_row(1, "24.070"));
}

// One way into the exit wait, what is thrown at it there, and the key that must finally end it.
struct ExitWaitRoute {
    std::string name;
    std::string printer;
    bool break_at_first_wait;  // else a printer failure at the first row
    // Sent while the program waits; none of them may end the wait or change the screen.
    std::vector<std::string> ignored_keys;
    bool interrupt_during_wait;
    std::string ending_key;
};

TEST(BreakEnding, TheExitWaitEndsOnlyWithAnOrdinaryKey) {
    const std::vector<ExitWaitRoute> routes{
        {"break at the first wait, then Ctrl-Break and pause", "/dev/null", true,
         {std::string(ctrl_pause), std::string(ctrl_num_lock)}, true, "x"},
        {"out of paper, ended by Enter", "/dev/full", false, {}, true, "\r"},
        {"out of paper, ended by Ctrl-PrtSc", "/dev/full", false, {std::string(ctrl_num_lock)}, false,
         std::string(ctrl_print_screen)},
    };
    for (const ExitWaitRoute& route : routes) {
        SCOPED_TRACE(route.name);
        std::string terminal_modes;
        TerminalOptions options = fret_options({{"FRET_PRINTER", route.printer}});
        note_modes(options, terminal_modes);
        PtyTerminal terminal(options);
        int wait_row;
        if (route.break_at_first_wait) {
            ASSERT_TRUE(terminal.wait_for_text(14, 1, "? "));
            terminal.signal(SIGINT);
            // The break message follows the prompt on the same row, which puts the exit wait's
            // text on row 15.
            ASSERT_TRUE(terminal.wait_for_text(14, 1, "? *Break*"));
            wait_row = 15;
        } else {
            ASSERT_TRUE(to_questions(terminal));
            ASSERT_TRUE(answer(terminal, "25.5", "1"));
            wait_row = 5;
        }
        ASSERT_TRUE(terminal.wait_for_text(wait_row, 1, hit_any_key));
        // Lets late drawing settle before the screen is copied, so that a later difference comes
        // from the keys or the signal.
        terminal.pump(1200ms);
        const std::vector<std::string> waiting = terminal.screen_rows();
        for (const std::string& key : route.ignored_keys) terminal.send(key);
        if (route.interrupt_during_wait) terminal.signal(SIGINT);
        terminal.pump(1000ms);
        ASSERT_TRUE(terminal.running()) << "the exit wait ended without an ordinary key";
        // An interrupt during the wait must not print a second break message either.
        EXPECT_EQ(terminal.screen_rows(), waiting);

        terminal.send(route.ending_key);
        EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
        expect_terminal_given_back(terminal, terminal_modes);
        EXPECT_EQ(terminal.row_text(1), route.break_at_first_wait ? "*Break*" : report("Out of paper", 0x21));
        EXPECT_EQ(terminal.row_text(2), "");
    }
}

// Keys typed while the printer held the program were typed before the
// exit wait: they are thrown away, and the wait takes a key of its own.
TEST(BreakEnding, TheExitWaitDiscardsKeysTypedBeforeIt) {
    PrinterPty printer;
    printer.stall();
    // With a two second timeout the stalled printer itself leads to the report and the exit wait;
    // it is never resumed.
    PtyTerminal terminal(
        fret_options({{"FRET_PRINTER", printer.device_path()}, {"FRET_PRINTER_TIMEOUT", "2"}}));
    terminal.attach(printer);
    ASSERT_TRUE(to_questions(terminal));
    ASSERT_TRUE(answer(terminal, "25.5", "3"));
    ASSERT_TRUE(terminal.wait_for_text(1, 1, screen_row(1, "24.070")));
    // Sent while the printer still holds the first row. The CR matters: Enter is a key that ends
    // the exit wait, so keeping it would end the program at once.
    terminal.send("abc\r");
    ASSERT_TRUE(terminal.wait_for_text(5, 1, hit_any_key));
    EXPECT_EQ(terminal.row_text(3), report("Device timeout", 0x21));
    terminal.pump(1200ms);
    EXPECT_TRUE(terminal.running()) << "a key typed before the exit wait ended it";
    press_key_at_exit_wait(terminal);
    EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
}

// ---------------------------------------------------------------- signals

enum class Moment { table_wait, long_table, stalled_printer, exit_wait };

struct EndingSignal {
    // The signal the process must die by. With by_hang_up it is not sent by the test but has to
    // result from closing the terminal.
    int signal;
    Moment moment;
    bool by_hang_up = false;  // the terminal closed, rather than a kill
};

// Names a case for the test trace: {SIGHUP, Moment::exit_wait, true} becomes "HUP by hang-up at
// the exit wait".
std::string describe(const EndingSignal& ending) {
    // Indexed by the value of Moment, so the texts must stay in the order of the enumerators.
    const char* moments[] = {" at the table's wait", " during a long table",
                             " while a stalled printer holds the first row", " at the exit wait"};
    // sigabbrev_np returns null for a number that is no signal, and a std::string cannot be built
    // from that; the table has to hold real signals.
    return std::string(sigabbrev_np(ending.signal)) + (ending.by_hang_up ? " by hang-up" : " by kill") +
           moments[static_cast<int>(ending.moment)];
}

// The program holds the printer (a serial line in raw mode) and the terminal
// when the signal comes; it gives both back and dies by that signal.
TEST(SignalEnding, TheTerminalAndThePrinterAreGivenBackAndTheSignalEndsTheProcess) {
    const std::vector<EndingSignal> endings{
        {SIGTERM, Moment::table_wait},         {SIGTERM, Moment::long_table},
        {SIGHUP, Moment::table_wait},          {SIGHUP, Moment::long_table},
        {SIGHUP, Moment::table_wait, true},    {SIGHUP, Moment::long_table, true},
        {SIGSEGV, Moment::table_wait},         {SIGSEGV, Moment::long_table},
        {SIGABRT, Moment::table_wait},         {SIGQUIT, Moment::table_wait},
        {SIGTERM, Moment::stalled_printer},    {SIGHUP, Moment::stalled_printer, true},
        {SIGTERM, Moment::exit_wait},          {SIGHUP, Moment::exit_wait, true},
    };
    for (const EndingSignal& ending : endings) {
        SCOPED_TRACE(describe(ending));
        PrinterPty printer;
        // Output processing is switched on before the modes are noted, so that the program's raw
        // mode is a visible change and giving the modes back can be told from never having touched
        // them.
        cook_output(printer);
        const std::string printer_modes = printer.modes();
        std::string terminal_modes;
        // The exit wait comes after a printer that timed out.
        if (ending.moment == Moment::exit_wait || ending.moment == Moment::stalled_printer) printer.stall();
        // One second lets the stall run out, so the exit wait is reached quickly; 120 seconds keep
        // the program held at the first row until the signal arrives.
        TerminalOptions options = fret_options(
            {{"FRET_PRINTER", printer.device_path()},
             {"FRET_PRINTER_TIMEOUT", ending.moment == Moment::exit_wait ? "1" : "120"}});
        note_modes(options, terminal_modes);
        PtyTerminal terminal(options);
        terminal.attach(printer);
        ASSERT_TRUE(to_questions(terminal));
        if (ending.moment == Moment::exit_wait) {
            ASSERT_TRUE(answer(terminal, "25.5", "3"));
            ASSERT_TRUE(terminal.wait_for_text(5, 1, hit_any_key));
            terminal.pump(300ms);
        } else if (ending.moment == Moment::stalled_printer) {
            ASSERT_TRUE(answer(terminal, "25.5", "3"));
            ASSERT_TRUE(terminal.wait_for_text(1, 1, screen_row(1, "24.070")));
            terminal.pump(200ms);
        } else if (ending.moment == Moment::table_wait) {
            ASSERT_TRUE(answer(terminal, "25.5", "3"));
            ASSERT_TRUE(terminal.wait_for_text(4, 1, table_prompt));
            // The prompt and the paper arrive over separate ptys, so seeing one does not prove the
            // other; both are awaited before the signal.
            ASSERT_TRUE(terminal.wait_until(
                [&] { return printer.received().size() >= three_frets_on_paper.size(); }, "three printer rows"));
        } else {
            ASSERT_TRUE(answer(terminal, "99", "1000000"));
            ASSERT_TRUE(terminal.wait_until([&] { return printer.received().size() >= 1000; }, "40 printer rows"));
        }
        if (ending.moment != Moment::exit_wait) {
            // Shows that the program really holds the line in raw mode; otherwise the comparison
            // of the modes at the end would prove nothing.
            ASSERT_FALSE(printer_processes_output(printer));
        }
        ASSERT_NE(terminal.termios_of_terminal(), terminal_modes) << "the terminal was never taken over";

        if (ending.by_hang_up)
            terminal.hang_up();
        else
            terminal.signal(ending.signal);
        // The status must be death by the signal itself. A program that tidied up and then exited
        // with a code would fail here.
        EXPECT_EQ(ended(terminal, ending.signal), ExitStatus::killed_by(ending.signal));
        EXPECT_EQ(printer.modes(), printer_modes) << "the printer line's modes";
        // A terminal that hung up has no modes left to look at.
        if (!ending.by_hang_up) expect_terminal_given_back(terminal, terminal_modes);
    }
}

}  // namespace
}  // namespace fret::e2e
