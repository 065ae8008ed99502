// The printer as the program drives it: real devices stand in for the
// printer (a pty for a serial printer, /dev/full, a missing path, a regular
// file), and the program runs in a pty shown on libvterm.

#include "dialogue_driver.h"
#include "printer_pty.h"
#include "pty_terminal.h"
#include "test_descriptors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

namespace fret::e2e {
namespace {

using namespace std::chrono_literals;
using namespace dialogue;

// A printer path where nothing is, and where the program must make nothing.
const std::string missing_printer = "/tmp/fret-e2e-no-printer-" + std::to_string(::getpid());

// From the table's prompt through the closing screen to the end.
testing::AssertionResult finish_normally(PtyTerminal& terminal, int prompt_row) {
    if (auto shown = terminal.wait_for_text(prompt_row, 1, table_prompt); !shown) return shown;
    terminal.send("\r");
    if (auto shown = terminal.wait_for_text(9, 1, "PRESS ENTER TO END.? "); !shown) return shown;
    terminal.send("\r");
    return testing::AssertionSuccess();
}

bool path_exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Rows 1 to `count` hold `rows`, then a blank row, the report, a blank
// row, the exit wait's text, and nothing below.
void expect_exit_wait_layout(const PtyTerminal& terminal, const std::vector<std::string>& rows,
                             const std::string& report) {
    std::vector<std::string> expected = rows;
    expected.insert(expected.end(), {"", report, "", std::string(hit_any_key)});
    expected.resize(static_cast<std::size_t>(terminal.rows()));
    EXPECT_EQ(terminal.screen_rows(), expected) << terminal.screen_dump();
}

// ---------------------------------------------------------------- rows

TEST(PrinterRows, ThreeFretsReachAPrinterLineAsExactlyThreeRowsAndItsModesComeBack) {
    PrinterPty printer;
    cook_output(printer);
    const std::string printer_modes = printer.modes();
    std::string terminal_modes;
    TerminalOptions options = fret_options({{"FRET_PRINTER", printer.device_path()}});
    note_modes(options, terminal_modes);
    PtyTerminal terminal(options);
    terminal.attach(printer);

    ASSERT_TRUE(to_questions(terminal));
    ASSERT_TRUE(answer(terminal, "25.5", "3"));
    ASSERT_TRUE(terminal.wait_for_text(4, 1, table_prompt));
    EXPECT_EQ(top_rows(terminal, 4),
              (std::vector<std::string>{screen_row(1, "24.070"), screen_row(2, "22.721"),
                                        screen_row(3, "21.447"), "PRESS ENTER TO CONTINUE.?"}));
    ASSERT_TRUE(terminal.wait_until([&] { return printer.received().size() >= three_frets_on_paper.size(); },
                                    "three printer rows"));
    EXPECT_EQ(printer.received(), three_frets_on_paper);
    EXPECT_FALSE(printer_processes_output(printer)) << "the printer line still translates output";

    ASSERT_TRUE(finish_normally(terminal, 4));
    EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
    EXPECT_EQ(printer.received(), three_frets_on_paper) << "more bytes after the table";
    EXPECT_EQ(printer.modes(), printer_modes);
    expect_terminal_given_back(terminal, terminal_modes);
    EXPECT_EQ(terminal.screen_rows(), std::vector<std::string>(25)) << "the normal screen was written";
}

TEST(PrinterRows, NoFretsNeverOpensTheMissingPrinter) {
    for (const char* frets : {"0", "-2", ".5"}) {
        SCOPED_TRACE(std::string("fret count ") + frets);
        PtyTerminal terminal(fret_options({{"FRET_PRINTER", missing_printer}}));
        ASSERT_TRUE(to_questions(terminal));
        ASSERT_TRUE(answer(terminal, "25.5", frets));
        ASSERT_TRUE(terminal.wait_for_text(1, 1, table_prompt));
        EXPECT_EQ(terminal.row_text(2), "");
        ASSERT_TRUE(finish_normally(terminal, 1));
        EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
        EXPECT_EQ(terminal.output().find("Device"), std::string::npos) << terminal.screen_dump();
        EXPECT_EQ(terminal.output().find(hit_any_key), std::string::npos);
        EXPECT_FALSE(path_exists(missing_printer));
    }
}

// Step by step, holding the program with the pause key after each printer
// row and the printer with flow control before it: each fret's screen row
// is there while nothing of its printer row has gone out.
TEST(PrinterRows, EachScreenRowIsShownBeforeItsPrinterRowIsSent) {
    PrinterPty printer;
    printer.stall();
    TerminalOptions options =
        fret_options({{"FRET_PRINTER", printer.device_path()}, {"FRET_PRINTER_TIMEOUT", "120"}});
    PtyTerminal terminal(options);
    terminal.attach(printer);
    ASSERT_TRUE(to_questions(terminal));
    ASSERT_TRUE(answer(terminal, "25.5", "3"));

    const std::vector<std::string> fields{"24.070", "22.721", "21.447"};
    std::string sent;
    for (int fret = 1; fret <= 3; ++fret) {
        SCOPED_TRACE("fret " + std::to_string(fret));
        ASSERT_TRUE(terminal.wait_for_text(fret, 1, screen_row(fret, fields[fret - 1])));
        terminal.pump(200ms);
        EXPECT_EQ(printer.received(), sent) << "printer bytes of this fret before its screen row";
        EXPECT_EQ(terminal.row_text(fret + 1), "") << "the program went on with a stalled printer";

        // Held at the next script line once this row has gone out.
        terminal.send(ctrl_num_lock);
        terminal.pump(200ms);
        printer.resume();
        sent += printer_row(fret, fields[fret - 1]);
        ASSERT_TRUE(terminal.wait_until([&] { return printer.received().size() >= sent.size(); },
                                        "the printer row of fret " + std::to_string(fret)));
        EXPECT_EQ(printer.received(), sent);
        terminal.pump(300ms);
        EXPECT_EQ(terminal.row_text(fret + 1), "") << "the pause did not hold the program";
        printer.stall();
        terminal.send("z");  // ends the pause and is never typed
    }
    ASSERT_TRUE(terminal.wait_for_text(4, 1, table_prompt));
    printer.resume();
    terminal.pump(200ms);
    EXPECT_EQ(terminal.row_text(4), "PRESS ENTER TO CONTINUE.?") << "a key that ended the pause was typed";
    EXPECT_EQ(printer.received(), three_frets_on_paper);
    ASSERT_TRUE(finish_normally(terminal, 4));
    EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
    EXPECT_EQ(printer.received(), three_frets_on_paper);
}

// ---------------------------------------------------------------- failures

struct FirstRowFailure {
    std::string name;
    std::string message;
    // Sets the printer up and returns the value for FRET_PRINTER.
    std::function<std::string()> prepare;
    // Looks at the printer once the program has ended.
    std::function<void()> check_after = [] {};
    std::string timeout = "30";
};

TEST(PrinterFailures, AtTheFirstRowTheReportEndsTheRunAfterOneKey) {
    PrinterPty stalled;
    cook_output(stalled);
    const std::string stalled_modes = stalled.modes();
    const ScratchFile regular("already here\n");
    const std::string fifo = "/tmp/fret-e2e-printer-pipe-" + std::to_string(::getpid());
    int fifo_reader = -1;

    const std::vector<FirstRowFailure> cases{
        {"/dev/full", "Out of paper", [] { return std::string("/dev/full"); }},
        {"a stalled printer line",
         "Device timeout",
         [&] {
             stalled.stall();
             return stalled.device_path();
         },
         [&] {
             EXPECT_EQ(stalled.modes(), stalled_modes) << "the printer line's modes";
             stalled.resume();
             EXPECT_FALSE(stalled.wait_for_bytes(1, 300ms)) << "a byte was left pending";
         },
         "1"},
        {"a missing path",
         "Device unavailable",
         [&] { return missing_printer; },
         [&] { EXPECT_FALSE(path_exists(missing_printer)) << "the printer was created"; }},
        {"a regular file",
         "Device unavailable",
         [&] { return regular.path(); },
         [&] { EXPECT_EQ(regular.contents(), "already here\n"); }},
        {"a directory", "Device unavailable", [] { return std::string("/tmp"); }},
        {"a named pipe with a reader", "Device unavailable",
         [&] {
             ::unlink(fifo.c_str());
             if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::system_error(errno, std::generic_category(), "mkfifo");
             fifo_reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             return fifo;
         },
         [&] {
             char byte;
             EXPECT_LE(::read(fifo_reader, &byte, 1), 0) << "a byte went into the pipe";
             ::close(fifo_reader);
             ::unlink(fifo.c_str());
         }},
    };
    for (const FirstRowFailure& failure : cases) {
        SCOPED_TRACE("printer: " + failure.name);
        std::string terminal_modes;
        TerminalOptions options =
            fret_options({{"FRET_PRINTER", failure.prepare()}, {"FRET_PRINTER_TIMEOUT", failure.timeout}});
        note_modes(options, terminal_modes);
        PtyTerminal terminal(options);
        terminal.attach(stalled);
        ASSERT_TRUE(to_questions(terminal));
        ASSERT_TRUE(answer(terminal, "25.5", "3"));

        const std::string report = dialogue::report(failure.message, 0x21);
        ASSERT_TRUE(terminal.wait_for_text(5, 1, hit_any_key));
        terminal.pump(300ms);
        EXPECT_TRUE(terminal.running()) << "the exit wait did not wait";
        expect_exit_wait_layout(terminal, {screen_row(1, "24.070")}, report);
        EXPECT_TRUE(terminal.alternate_screen());

        press_key_at_exit_wait(terminal);
        EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
        expect_terminal_given_back(terminal, terminal_modes);
        // The report once more where the user still sees it, and only it.
        std::vector<std::string> normal_screen(25);
        normal_screen[0] = report;
        EXPECT_EQ(terminal.screen_rows(), normal_screen);
        EXPECT_EQ(stalled.received(), "");
        failure.check_after();
    }
}

// What the shell had on the terminal stays; a normal end adds nothing to it,
// an end after a report adds the report line where the shell left off.
TEST(PrinterFailures, TheReportFollowsWhatTheNormalScreenHeldBefore) {
    for (const char* printer : {"/dev/null", "/dev/full"}) {
        SCOPED_TRACE(std::string("printer ") + printer);
        const bool fails = std::string(printer) == "/dev/full";
        TerminalOptions options = fret_options({{"FRET_PRINTER", printer}});
        options.command = {"/bin/sh", "-c", "printf '$ first\\n$ fret\\n'; exec \"$0\"", FRET_BINARY};
        PtyTerminal terminal(options);
        ASSERT_TRUE(to_questions(terminal));
        ASSERT_TRUE(answer(terminal, "25.5", "3"));
        if (fails) {
            ASSERT_TRUE(terminal.wait_for_text(5, 1, hit_any_key));
            press_key_at_exit_wait(terminal);
        } else {
            ASSERT_TRUE(finish_normally(terminal, 4));
        }
        EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
        std::vector<std::string> normal_screen(25);
        normal_screen[0] = "$ first";
        normal_screen[1] = "$ fret";
        if (fails) normal_screen[2] = report("Out of paper", 0x21);
        EXPECT_EQ(terminal.screen_rows(), normal_screen);
        EXPECT_EQ(terminal.cursor().row, fails ? 4 : 3);
        EXPECT_EQ(terminal.cursor().column, 1);
    }
}

// The program is held (pause key) after the first printer row; the printer
// hangs up; going on, the second row fails at its first byte.
TEST(PrinterFailures, APrinterThatHungUpAfterTheFirstRowIsAnIoError) {
    PrinterPty printer;
    cook_output(printer);
    printer.stall();
    std::string terminal_modes;
    TerminalOptions options =
        fret_options({{"FRET_PRINTER", printer.device_path()}, {"FRET_PRINTER_TIMEOUT", "120"}});
    note_modes(options, terminal_modes);
    PtyTerminal terminal(options);
    terminal.attach(printer);
    ASSERT_TRUE(to_questions(terminal));
    ASSERT_TRUE(answer(terminal, "25.5", "3"));
    ASSERT_TRUE(terminal.wait_for_text(1, 1, screen_row(1, "24.070")));
    terminal.send(ctrl_num_lock);
    terminal.pump(200ms);
    printer.resume();
    ASSERT_TRUE(terminal.wait_until(
        [&] { return printer.received().size() >= printer_row(1, "24.070").size(); }, "the first printer row"));
    terminal.pump(300ms);
    ASSERT_EQ(printer.received(), printer_row(1, "24.070"));
    ASSERT_EQ(terminal.row_text(2), "") << "the pause did not hold the program";
    EXPECT_FALSE(printer_processes_output(printer));

    printer.hang_up();
    terminal.send("z");
    const std::string report = dialogue::report("Device I/O error", 0x21);
    ASSERT_TRUE(terminal.wait_for_text(6, 1, hit_any_key));
    expect_exit_wait_layout(terminal, {screen_row(1, "24.070"), screen_row(2, "22.721")}, report);
    press_key_at_exit_wait(terminal);
    EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
    expect_terminal_given_back(terminal, terminal_modes);
    EXPECT_EQ(terminal.row_text(1), report);
    EXPECT_EQ(printer.received(), printer_row(1, "24.070"));
}

// A printer that stops taking bytes somewhere in a long table: every row
// before is on paper whole, the failing row up to the byte that did not go,
// and that fret's screen row is the last one on the screen.
TEST(PrinterFailures, AStallInTheMiddleOfALongTableCutsTheRowAtTheFailingByte) {
    PrinterPty printer;
    cook_output(printer);
    const std::string printer_modes = printer.modes();
    std::string terminal_modes;
    TerminalOptions options =
        fret_options({{"FRET_PRINTER", printer.device_path()}, {"FRET_PRINTER_TIMEOUT", "1"}});
    note_modes(options, terminal_modes);
    PtyTerminal terminal(options);
    terminal.attach(printer);
    ASSERT_TRUE(to_questions(terminal));
    ASSERT_TRUE(answer(terminal, "99", "100000"));
    ASSERT_TRUE(terminal.wait_until([&] { return printer.received().size() >= 1500; }, "40 printer rows"));
    printer.stall();

    const std::string report = dialogue::report("Device timeout", 0x21);
    ASSERT_TRUE(terminal.wait_for_screen_text(std::string(hit_any_key)));
    const int report_row = row_starting_with(terminal, report);
    ASSERT_GT(report_row, 2) << terminal.screen_dump();
    EXPECT_EQ(terminal.row_text(report_row - 1), "");
    EXPECT_EQ(terminal.row_text(report_row + 1), "");
    EXPECT_EQ(terminal.row_text(report_row + 2), hit_any_key);

    // The rows on paper: whole rows 1 to n - 1, then the start of row n.
    const std::string paper = printer.received();
    const std::regex whole_row("FRET NUMBER (\\d+)     ([ 0-9.]{6})\r\n");
    std::map<int, std::string> field_of;
    std::size_t at = 0;
    int fret = 0;
    for (std::smatch row; std::regex_search(paper.begin() + static_cast<long>(at), paper.end(), row, whole_row,
                                            std::regex_constants::match_continuous);) {
        ++fret;
        ASSERT_EQ(std::stoi(row[1]), fret) << "at byte " << at;
        field_of[fret] = row[2];
        at += static_cast<std::size_t>(row.length(0));
    }
    const std::string cut_row = paper.substr(at);
    ASSERT_GT(fret, 40);

    // The screen, from the bottom up: the failing fret's screen row, then
    // the rows before it, each the same as on paper.
    const std::regex shown_row("FRET NUMBER (\\d+)      ([ 0-9.]{6})");
    std::smatch last;
    const std::string last_text = terminal.row_text(report_row - 2);
    ASSERT_TRUE(std::regex_match(last_text, last, shown_row)) << terminal.screen_dump();
    const int failing = std::stoi(last[1]);
    EXPECT_EQ(failing, fret + 1) << "the failing fret is not the one after the last row on paper";
    const std::string failing_on_paper = printer_row(failing, last.str(2));
    EXPECT_LT(cut_row.size(), failing_on_paper.size());
    EXPECT_EQ(failing_on_paper.substr(0, cut_row.size()), cut_row) << "the cut row is not the failing one";
    int checked = 0;
    for (int row = report_row - 3; row >= 1; --row) {
        std::smatch shown;
        const std::string text = terminal.row_text(row);
        if (!std::regex_match(text, shown, shown_row)) break;
        const int number = std::stoi(shown[1]);
        EXPECT_EQ(number, failing - (report_row - 2 - row));
        EXPECT_EQ(field_of[number], shown.str(2)) << "fret " << number << " on paper and on screen";
        ++checked;
    }
    EXPECT_GE(checked, 18) << terminal.screen_dump();

    press_key_at_exit_wait(terminal);
    EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
    expect_terminal_given_back(terminal, terminal_modes);
    EXPECT_EQ(terminal.row_text(1), report);
    EXPECT_EQ(printer.modes(), printer_modes);
    printer.resume();
    EXPECT_FALSE(printer.wait_for_bytes(paper.size() + 1, 300ms)) << "a byte was left pending";
}

// ---------------------------------------------------------------- echo

// What the printer gets from the echo, from the question screen to the end
// of a run with scale 25.5 and three frets.
std::string echo_from_the_questions_on() {
    std::string paper = "\r\n\r\n\r\n";
    paper += "WHAT IS THE SCALE LENGTH?? 25.5\r\n";
    paper += "\r\nHOW MANY FRETS DO YOU WANT?? 3\r\n";
    const char* fields[] = {"24.070", "22.721", "21.447"};
    for (int fret = 1; fret <= 3; ++fret)
        paper += screen_row(fret, fields[fret - 1]) + "\r\n" + printer_row(fret, fields[fret - 1]);
    return paper;
}

const std::string closing_screen_echo =
    "\r\n\r\n\r\nI HOPE THIS PROGRAM HAS PROVIDED YOU SOME ASSISTANCE,\r\n"
    "\r\nIF YOU KNOW OTHERS WHO MAY BENFIT FROM THIS PROGRAM GIVE THEM A COPY.\r\n"
    "\r\nTHANKS!" + std::string(28, ' ') + "ARNE KORVANTIL.\r\n"
    "PRESS ENTER TO END.? \r\n";

// To the printer reminder's wait, then the echo is switched on there; the
// typed answer shows once the key before it has been taken.
testing::AssertionResult echo_on_at_the_printer_reminder(PtyTerminal& terminal, const std::string& typed = "x") {
    if (auto shown = terminal.wait_for_text(14, 1, "? "); !shown) return shown;
    terminal.send("\r");
    if (auto shown = terminal.wait_for_text(12, 1, "? "); !shown) return shown;
    terminal.send("\r");
    if (auto shown = terminal.wait_for_text(9, 1, "? "); !shown) return shown;
    terminal.send(std::string(ctrl_print_screen) + typed);
    // The answer's end, wherever it wrapped to.
    const std::size_t on_row = (2 + typed.size() - 1) / 80;
    const std::size_t column = (2 + typed.size() - 1) % 80 + 1;
    if (auto shown = terminal.wait_for_text(9 + static_cast<int>(on_row), static_cast<int>(column),
                                            typed.substr(typed.size() - 1));
        !shown)
        return shown;
    terminal.send("\r");
    return terminal.wait_for_text(4, 1, "WHAT IS THE SCALE LENGTH?? ");
}

TEST(PrinterEcho, CopiesPromptsAnswersAndScreenRowsSoEachFretIsPrintedTwice) {
    PrinterPty printer;
    PtyTerminal terminal(fret_options({{"FRET_PRINTER", printer.device_path()}}));
    terminal.attach(printer);
    ASSERT_TRUE(echo_on_at_the_printer_reminder(terminal));
    const std::string to_first_question = "x\r\n\r\n\r\n\r\nWHAT IS THE SCALE LENGTH?? ";
    ASSERT_TRUE(printer.wait_for_bytes(to_first_question.size()));
    EXPECT_EQ(printer.received(), to_first_question) << "the typed key went out before Enter or twice";

    // Typed keys are not copied; the answer is, once, at Enter.
    terminal.send("25.5");
    ASSERT_TRUE(terminal.wait_for_text(4, 28, "25.5"));
    terminal.pump(200ms);
    EXPECT_EQ(printer.received().find("25.5"), std::string::npos) << "typed keys reached the printer";
    terminal.send("\r");
    ASSERT_TRUE(terminal.wait_for_text(6, 1, "HOW MANY FRETS DO YOU WANT?? "));
    terminal.send("3\r");

    const std::string through_table = "x\r\n" + echo_from_the_questions_on() + table_prompt;
    ASSERT_TRUE(terminal.wait_for_text(4, 1, table_prompt));
    ASSERT_TRUE(terminal.wait_until([&] { return printer.received().size() >= through_table.size(); },
                                    "the echo of the table screen"));
    EXPECT_EQ(printer.received(), through_table);
    ASSERT_TRUE(finish_normally(terminal, 4));
    EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
    EXPECT_EQ(printer.received(), through_table + "\r\n" + closing_screen_echo);
}

// The printer's own line width: after the 80th character on paper comes a
// line end of its own, whatever the screen shows; the answer's line end
// then gives a line end of its own too.
TEST(PrinterEcho, LongLinesAreEndedOnPaperAfterEightyCharacters) {
    struct Case {
        std::size_t length;
        std::string on_paper;
    };
    const std::string eighty(80, 'L');
    for (const Case& c : std::vector<Case>{
             {79, std::string(79, 'L') + "\r\n"},
             {80, eighty + "\r\n\r\n"},
             {170, eighty + "\r\n" + eighty + "\r\n" + std::string(10, 'L') + "\r\n"},
         }) {
        SCOPED_TRACE("an answer of " + std::to_string(c.length) + " characters");
        PrinterPty printer;
        PtyTerminal terminal(fret_options({{"FRET_PRINTER", printer.device_path()}}));
        terminal.attach(printer);
        ASSERT_TRUE(echo_on_at_the_printer_reminder(terminal, std::string(c.length, 'L')));
        const std::string expected = c.on_paper + "\r\n\r\n\r\nWHAT IS THE SCALE LENGTH?? ";
        ASSERT_TRUE(printer.wait_for_bytes(expected.size()));
        terminal.pump(100ms);
        EXPECT_EQ(printer.received(), expected);
    }
}

TEST(PrinterEcho, BreakAndTheExitWaitNeverReachThePrinter) {
    PrinterPty printer;
    PtyTerminal terminal(fret_options({{"FRET_PRINTER", printer.device_path()}}));
    terminal.attach(printer);
    ASSERT_TRUE(echo_on_at_the_printer_reminder(terminal));
    ASSERT_TRUE(answer(terminal, "25.5", "3"));
    ASSERT_TRUE(terminal.wait_for_text(4, 1, table_prompt));
    terminal.send(ctrl_pause);
    ASSERT_TRUE(terminal.wait_for_text(4, 1, table_prompt + "*Break*"));
    ASSERT_TRUE(terminal.wait_for_text(5, 1, hit_any_key));
    press_key_at_exit_wait(terminal);
    EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
    EXPECT_EQ(printer.received(), "x\r\n" + echo_from_the_questions_on() + table_prompt);
}

// Answers from a pipe, keys from the terminal: the echo is on from the
// information screen, and the input ends at its wait.
TEST(PrinterEcho, AnErrorReportNeverReachesThePrinter) {
    PrinterPty printer;
    Pipe input;
    TerminalOptions options = fret_options({{"FRET_PRINTER", printer.device_path()}});
    options.standard_input = input.read_end();
    PtyTerminal terminal(options);
    terminal.attach(printer);
    input.close_read_end();
    // The program is at the first wait, reading the pipe.
    ASSERT_TRUE(terminal.wait_for_output("\x1b[?1049h"));
    terminal.pump(300ms);
    terminal.send(ctrl_print_screen);
    terminal.pump(200ms);
    input.write_all("\r");
    ASSERT_TRUE(terminal.wait_for_text(12, 1, "? "));
    input.close_write_end();

    const std::string report = dialogue::report("Input past end of file", 0x0F);
    ASSERT_TRUE(terminal.wait_for_screen_text(report));
    EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
    EXPECT_EQ(printer.received(),
              "\r\n\r\n\r\nTHIS PROGRAM PROVIDES SIMPLE CALCULATIONS FOR FRETS.\r\n\r\n"
              "THIS VERSION IS PUBLIC DOMAIN.\r\n\r\n\r\n\r\n\r\nPRESS ENTER TO CONTINUE.\r\n? ");
}

TEST(PrinterEcho, WithoutAPrinterTheNextScreenCharacterIsDeviceUnavailable) {
    std::string terminal_modes;
    TerminalOptions options = fret_options({{"FRET_PRINTER", missing_printer}});
    note_modes(options, terminal_modes);
    PtyTerminal terminal(options);
    ASSERT_TRUE(terminal.wait_for_text(14, 1, "? "));
    terminal.send(std::string(ctrl_print_screen) + "x");
    ASSERT_TRUE(terminal.wait_for_text(14, 1, "? x"));
    terminal.pump(200ms);
    EXPECT_EQ(terminal.output().find("Device"), std::string::npos) << "the echo failed before a character";
    terminal.send("\r");

    // The first character written with the echo on is the answer, at Enter.
    const std::string report = dialogue::report("Device unavailable", 0x08);
    ASSERT_TRUE(terminal.wait_for_text(17, 1, hit_any_key));
    EXPECT_EQ(terminal.row_text(14), "? x");
    EXPECT_EQ(terminal.row_text(15), report);
    EXPECT_EQ(terminal.row_text(16), "");
    press_key_at_exit_wait(terminal);
    EXPECT_EQ(ended(terminal), ExitStatus::exited_with(0));
    expect_terminal_given_back(terminal, terminal_modes);
    EXPECT_EQ(terminal.row_text(1), report);
    EXPECT_FALSE(path_exists(missing_printer));
}

}  // namespace
}  // namespace fret::e2e
