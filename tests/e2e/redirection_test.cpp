// The program with its standard input or output (or both) redirected to
// pipes and files: what goes to standard output, what the terminal shows,
// and that a pipeline leaves the terminal alone.

#include "pty_terminal.h"
#include "redirected_run.h"
#include "test_descriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fret::e2e {
namespace {

// Each line end expected on standard output is this pair, even where the input ends its lines with
// a lone LF or CR.
const std::string crlf = "\r\n";

// A count of zero or less gives an empty string.
std::string times(int count, std::string_view text) {
    std::string all;
    for (int i = 0; i < count; ++i) all += text;
    return all;
}

// What is typed at each of the seven reads, without line ends. The same object serves both sides
// of a test: input_of turns it into standard input, and transcript places each answer after its
// prompt.
struct Answers {
    std::string title_wait, information_wait, printer_wait;
    std::string scale, frets;
    std::string table_wait, last_wait;

    // The order is the order in which the program reads. A swap here would, for example, give the
    // scale length to a wait and leave a question with the wrong answer.
    std::vector<std::string> lines() const {
        return {title_wait, information_wait, printer_wait, scale, frets, table_wait, last_wait};
    }
};

// Stops right after the "? ", where the program waits, with no line end. transcript goes on with
// the answer, the end-of-input test with a line end and the report.
std::string title_screen_until_its_wait() {
    // Counted in rows: three line ends put the version on row 4, the next texts come on rows 6 and
    // 8, and the date's line end with four more leads to the prompt on row 13. The tests that look
    // at the terminal use the same rows.
    return times(3, crlf) + "KORVANTIL VERSION 1.0" + crlf + crlf +
           "WRITTEN BY ARNE KORVANTIL FOR LUTHIERS AND REPAIR SHOPS" + crlf + crlf +
           "DATE: 09-30-92" + crlf + times(4, crlf) + "PRESS ENTER TO CONTINUE." + crlf + "? ";
}

// Everything the six screens write, as standard output receives it.
std::string transcript(const Answers& answers, const std::vector<std::string>& table_rows) {
    // The answers are part of the output: the program echoes each one and ends it with CR LF,
    // whatever line end the input had.
    std::string text = title_screen_until_its_wait() + answers.title_wait + crlf;
    text += times(3, crlf) + "THIS PROGRAM PROVIDES SIMPLE CALCULATIONS FOR FRETS." + crlf + crlf +
            "THIS VERSION IS PUBLIC DOMAIN." + crlf + times(4, crlf) + "PRESS ENTER TO CONTINUE." +
            crlf + "? " + answers.information_wait + crlf;
    text += times(3, crlf) + "MAKE SURE PRINTER IS ON LINE." + crlf + times(3, crlf) +
            "PRESS ENTER TO CONTINUE." + crlf + "? " + answers.printer_wait + crlf;
    // The scale question is on row 4 of its screen. The answer's line end and one blank line bring
    // the second question to row 6.
    text += times(3, crlf) + "WHAT IS THE SCALE LENGTH?? " + answers.scale + crlf + crlf +
            "HOW MANY FRETS DO YOU WANT?? " + answers.frets + crlf;
    // The table has no blank lines before it, so three rows put the next prompt on row 4.
    for (const std::string& row : table_rows) text += row + crlf;
    // Here the "? " follows the prompt on the same line, unlike the first three waits, where it
    // has a line of its own.
    text += "PRESS ENTER TO CONTINUE.? " + answers.table_wait + crlf;
    text += times(3, crlf) + "I HOPE THIS PROGRAM HAS PROVIDED YOU SOME ASSISTANCE," + crlf + crlf +
            "IF YOU KNOW OTHERS WHO MAY BENFIT FROM THIS PROGRAM GIVE THEM A COPY." + crlf + crlf +
            "THANKS!" + std::string(28, ' ') + "ARNE KORVANTIL." + crlf + "PRESS ENTER TO END.? " +
            answers.last_wait + crlf;
    return text;
}

// Some waits get text and some get only a line end, so both kinds are covered. The text at a wait
// is echoed but changes nothing else in the transcript.
const Answers typical{"go", "on", "", "25.5", "3", "x", ""};
const std::vector<std::string> worked_example{"FRET NUMBER 1      24.070", "FRET NUMBER 2      22.721",
                                              "FRET NUMBER 3      21.447"};

// The report for input that ends at the first wait. The address depends on where the input ran
// out: at the third wait it reads 0016:0001. The run of spaces after FRET is part of the compared
// text.
const std::string end_of_input_report =
    "Input past end of file in module FRET     at address 0008:0001";

// The common start for the tests here; each adds its own descriptors. Anything written to
// /dev/null is discarded, so no test leaves printer output behind.
TerminalOptions fret_options() {
    TerminalOptions options;
    options.environment["FRET_PRINTER"] = "/dev/null";
    return options;
}

// Gives the baseline for the checks that the program restored its terminal. It starts a second pty
// with the same options but with a command that does not touch terminal modes, so the result is
// what a pty has before any program changes it. The options are a copy, and the caller's command
// and descriptors stay as they were.
std::string modes_of_a_fresh_terminal(TerminalOptions options) {
    options.command = {"/bin/sleep", "1000"};
    options.standard_input = options.standard_output = options.standard_error = -1;
    PtyTerminal idle(options);
    // Read while sleep is still running; 1000 seconds is far longer than this call takes.
    return idle.termios_of_terminal();
}

// The last answer gets a line end too, so the input has seven. With "\n" the typical answers
// become "go\non\n\n25.5\n3\nx\n\n"; an empty answer adds only its line end.
std::string input_of(const Answers& answers, std::string_view line_end) {
    std::string input;
    for (const std::string& line : answers.lines()) input += line + std::string(line_end);
    return input;
}

// Compares whole strings and, on failure, names the first byte that differs, counted from 0. If
// one string is the start of the other, that is the shorter one's length: "ab" against "abc"
// differ from byte 2.
testing::AssertionResult same_bytes(const std::string& got, const std::string& expected) {
    if (got == expected) return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    return testing::AssertionFailure() << "they differ from byte " << at << "; got:\n"
                                       << escaped(got) << "\nexpected:\n"
                                       << escaped(expected);
}

// For conditions that also look at a file: the terminal's own waits wake only
// when the terminal gets output, so look again every few milliseconds.
testing::AssertionResult until_both_show(PtyTerminal& terminal, const std::function<bool()>& condition,
                                         const std::string& description) {
    // Set once before the loop, so many short pumps cannot stretch the total wait beyond the
    // default timeout.
    const auto deadline = std::chrono::steady_clock::now() + default_timeout;
    while (!condition()) {
        // Once the program has ended, nothing more will arrive, so the wait fails at once instead
        // of running to the deadline.
        if (!terminal.running() || std::chrono::steady_clock::now() >= deadline)
            return testing::AssertionFailure() << "no " << description << "\n" << terminal.screen_dump();
        terminal.pump(std::chrono::milliseconds(10));
    }
    return testing::AssertionSuccess();
}

// ---------------------------------------------------------------- both redirected

struct BothRedirected {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    std::string name;
    // Ends each answer in the input; the expected output does not depend on it.
    std::string line_end;
    bool input_from_file;
    bool output_to_file;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the struct's raw bytes.
void PrintTo(const BothRedirected& c, std::ostream* out) { *out << c.name; }

class BothHandlesRedirected : public testing::TestWithParam<BothRedirected> {};

TEST_P(BothHandlesRedirected, TheTranscriptGoesToStandardOutputAndTheTerminalIsLeftAlone) {
    const BothRedirected& setup = GetParam();
    const std::string input = input_of(typical, setup.line_end);
    ScratchFile input_file(input);
    ScratchFile output_file;
    Pipe input_pipe, output_pipe;

    TerminalOptions options = fret_options();
    // Taken from a separate pty before the program starts, to compare with the program's own
    // terminal after its exit.
    const std::string modes_before = modes_of_a_fresh_terminal(options);
    options.standard_input = setup.input_from_file ? input_file.descriptor() : input_pipe.read_end();
    options.standard_output = setup.output_to_file ? output_file.descriptor() : output_pipe.write_end();
    PtyTerminal terminal(options);
    // The program has its own copies by now, so these can go, but not before the terminal is
    // constructed. If the write end of the output pipe stayed open here, read_to_end would wait
    // for an end of file that does not come.
    input_pipe.close_read_end();
    output_pipe.close_write_end();
    if (!setup.input_from_file) {
        // All the input goes in before any output is read. It is at most 24 bytes, ten of answers
        // and seven CR LF pairs, so it fits in the pipe's buffer and this write does not wait for
        // the program.
        input_pipe.write_all(input);
        input_pipe.close_write_end();
    }

    std::string output;
    if (!setup.output_to_file) {
        // The pipe is drained before waiting for the exit, because a program blocked on a full
        // pipe would not end.
        ASSERT_TRUE(output_pipe.read_to_end(output));
    }
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    // A file is read only after the exit, when the program can add nothing more.
    if (setup.output_to_file) output = output_file.contents();

    EXPECT_TRUE(same_bytes(output, transcript(typical, worked_example)));
    EXPECT_EQ(terminal.output(), "") << "the program wrote to its terminal";
    EXPECT_EQ(terminal.termios_of_terminal(), modes_before);
    EXPECT_FALSE(terminal.alternate_screen());
}

// All cases expect the same transcript, which also shows that CR LF counts as one line end. If it
// counted as two, "go\r\n" would answer the title wait and also give the information wait an empty
// answer, and the rest would shift.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, BothHandlesRedirected,
    testing::Values(BothRedirected{"lf_pipes", "\n", false, false},
                    BothRedirected{"cr_pipes", "\r", false, false},
                    BothRedirected{"crlf_pipes", "\r\n", false, false},
                    BothRedirected{"lf_files", "\n", true, true},
                    BothRedirected{"crlf_file_to_pipe", "\r\n", true, false}),
    [](const testing::TestParamInfo<BothRedirected>& info) { return info.param.name; });

TEST(Pipeline, TheNo87TextAndItsLineEndComeFirst) {
    TerminalOptions options = fret_options();
    // The value starts with two spaces, but the expected output starts with the S.
    options.environment["NO87"] = "  SOFTWARE";
    RedirectedRun run(input_of(typical, "\n"), options);
    ASSERT_EQ(run.terminal.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_TRUE(same_bytes(run.output.contents(), "SOFTWARE" + crlf + transcript(typical, worked_example)));
    EXPECT_EQ(run.terminal.output(), "");
}

// An input that ends before its line does: the report goes to standard
// output, with no exit wait, and the program still ends with 0.
TEST(Pipeline, InputEndingBeforeALineEndIsReported) {
    // One input is empty and one has text without its line end. The expected output is the same
    // for both, so the unfinished "ab" is not echoed.
    for (const std::string unfinished : {"", "ab"}) {
        SCOPED_TRACE("input \"" + unfinished + "\"");
        const std::string modes_before = modes_of_a_fresh_terminal(fret_options());
        RedirectedRun run(unfinished, fret_options());
        ASSERT_EQ(run.terminal.wait_exit(), ExitStatus::exited_with(0));
        EXPECT_TRUE(same_bytes(run.output.contents(),
                               title_screen_until_its_wait() + crlf + end_of_input_report + crlf));
        EXPECT_EQ(run.terminal.output(), "");
        EXPECT_EQ(run.terminal.termios_of_terminal(), modes_before);
    }
}

// ---------------------------------------------------------------- only standard output

TEST(StandardOutputRedirected, TheTerminalShowsTheTypingAndTheFileGetsTheTexts) {
    ScratchFile output;
    TerminalOptions options = fret_options();
    const std::string modes_before = modes_of_a_fresh_terminal(options);
    options.standard_output = output.descriptor();
    PtyTerminal terminal(options);

    // Each wait starts once standard output holds everything before it.
    std::string expected_so_far;
    // Adds the new text to all that came before and waits until the file equals the whole, so
    // surplus output fails as well as missing output. The cursor is expected in column 1 because
    // the prompt itself goes to the file and leaves the terminal's row empty.
    const auto wait_at = [&](const std::string& written, int row) {
        expected_so_far += written;
        return until_both_show(
            terminal,
            [&] {
                const Cursor at = terminal.cursor();
                return output.contents() == expected_so_far && at.visible && at.row == row &&
                       at.column == 1;
            },
            "standard output to end in \"" + escaped(written.substr(written.size() > 30 ? written.size() - 30 : 0)) +
                "\" and the cursor shown at column 1 of row " + std::to_string(row));
    };
    const std::string everything = transcript(typical, worked_example);
    // Cuts the transcript from the end of expected_so_far through the next occurrence of `until`,
    // which must exist in the rest. After the first wait the piece starts with the echoed
    // "go\r\n". As an argument it is evaluated before wait_at extends expected_so_far, so both
    // work from the same position.
    const auto part = [&](std::string_view until) {
        const std::size_t end = everything.find(until, expected_so_far.size()) + until.size();
        return everything.substr(expected_so_far.size(), end - expected_so_far.size());
    };

    ASSERT_TRUE(wait_at(part("PRESS ENTER TO CONTINUE.\r\n? "), 1));
    EXPECT_TRUE(terminal.alternate_screen());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(terminal.row_text(row), "") << "row " << row;
    // Two opposite corners show that the screen's background was painted even though no text came
    // to the terminal.
    EXPECT_EQ(terminal.cell(25, 80).background, 4);
    EXPECT_EQ(terminal.cell(1, 1).background, 4);
    terminal.send("go");
    // Two characters typed from column 1 leave the cursor in column 3. The wait comes first
    // because the echo arrives some time after the send.
    ASSERT_TRUE(terminal.wait_until([&] { return terminal.cursor().column == 3; }, "the typing"));
    EXPECT_EQ(terminal.row_text(1), "go");
    EXPECT_EQ(terminal.cell(1, 1).foreground, 3);
    terminal.send("\r");

    ASSERT_TRUE(wait_at(part("PRESS ENTER TO CONTINUE.\r\n? "), 1));
    EXPECT_EQ(terminal.row_text(1), "") << "each screen still starts with a clear";
    terminal.send("on\r");
    ASSERT_TRUE(wait_at(part("PRESS ENTER TO CONTINUE.\r\n? "), 1));
    terminal.send("\r");

    // The answer's line end moves the terminal's cursor; the blank line
    // between the questions goes to the file only.
    ASSERT_TRUE(wait_at(part("LENGTH?? "), 1));
    terminal.send("25.5\r");
    ASSERT_TRUE(wait_at(part("WANT?? "), 2));
    EXPECT_EQ(terminal.row_text(1), "25.5");
    terminal.send("3\r");
    // Back on row 1, because the table's screen starts with a clear.
    ASSERT_TRUE(wait_at(part("CONTINUE.? "), 1));
    EXPECT_EQ(terminal.row_text(1), "") << "the table goes to the file only";
    terminal.send("x\r");
    ASSERT_TRUE(wait_at(part("END.? "), 1));
    terminal.send("\r");

    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    // This also covers the echo and line end of the last answer, which come after the last
    // wait_at.
    EXPECT_TRUE(same_bytes(output.contents(), everything));
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_EQ(terminal.termios_of_terminal(), modes_before);
}

// ---------------------------------------------------------------- only standard input

TEST(StandardInputRedirected, TheScreensShowTheAnswersAsTheyArrive) {
    Pipe input;
    TerminalOptions options = fret_options();
    const std::string modes_before = modes_of_a_fresh_terminal(options);
    options.standard_input = input.read_end();
    PtyTerminal terminal(options);
    input.close_read_end();

    ASSERT_TRUE(terminal.wait_for_text(13, 1, "PRESS ENTER TO CONTINUE."));
    EXPECT_EQ(terminal.row_text(4), "KORVANTIL VERSION 1.0");
    // The prompt writes "? ", but row_text gives the row without its trailing blank.
    EXPECT_EQ(terminal.row_text(14), "?");
    EXPECT_TRUE(terminal.alternate_screen());

    // One write answers the title, information and printer waits and then the scale question, so
    // the program runs on to the second question without further input.
    input.write_all("go\n\n\n25.5\n");
    ASSERT_TRUE(terminal.wait_for_text(6, 1, "HOW MANY FRETS DO YOU WANT?? "));
    EXPECT_EQ(terminal.row_text(4), "WHAT IS THE SCALE LENGTH?? 25.5");
    EXPECT_EQ(terminal.cell(4, 1).background, 4);
    EXPECT_EQ(terminal.cell(4, 1).foreground, 3);

    // Three frets fill rows 1 to 3, which puts the prompt on row 4.
    input.write_all("3\n");
    ASSERT_TRUE(terminal.wait_for_text(4, 1, "PRESS ENTER TO CONTINUE.? "));
    EXPECT_EQ(terminal.row_text(1), "FRET NUMBER 1      24.070");
    EXPECT_EQ(terminal.row_text(2), "FRET NUMBER 2      22.721");
    EXPECT_EQ(terminal.row_text(3), "FRET NUMBER 3      21.447");

    input.write_all("x\n");
    // Three blank rows, then texts on rows 4, 6 and 8, put this prompt on row 9.
    ASSERT_TRUE(terminal.wait_for_text(9, 1, "PRESS ENTER TO END.? "));
    EXPECT_EQ(terminal.row_text(4), "I HOPE THIS PROGRAM HAS PROVIDED YOU SOME ASSISTANCE,");
    input.write_all("\n");
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_EQ(terminal.termios_of_terminal(), modes_before);
}

TEST(StandardInputRedirected, AllAnswersAtOnceRunThroughWithoutWaiting) {
    ScratchFile input(input_of(typical, "\n"));
    TerminalOptions options = fret_options();
    const std::string modes_before = modes_of_a_fresh_terminal(options);
    options.standard_input = input.descriptor();
    PtyTerminal terminal(options);
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_EQ(terminal.termios_of_terminal(), modes_before);
    // Nothing was left on the normal screen.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(terminal.row_text(row), "") << "row " << row;
}

TEST(StandardInputRedirected, InputEndingBeforeALineEndIsReportedOnTheNormalScreenToo) {
    // The two lines answer the title and information waits, and the third wait finds the end of
    // the input.
    ScratchFile input("go\n\n");  // ends at the printer screen's wait
    TerminalOptions options = fret_options();
    const std::string modes_before = modes_of_a_fresh_terminal(options);
    options.standard_input = input.descriptor();
    PtyTerminal terminal(options);
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_EQ(terminal.termios_of_terminal(), modes_before);

    // The report's row is not fixed, but it must appear exactly once with all other rows empty, so
    // nothing of the screens may stay behind.
    int found = 0;
    for (int row = 1; row <= 25; ++row) {
        const std::string text = terminal.row_text(row);
        if (text == "Input past end of file in module FRET     at address 0016:0001") ++found;
        else EXPECT_EQ(text, "") << "row " << row << "\n" << terminal.screen_dump();
    }
    EXPECT_EQ(found, 1) << terminal.screen_dump();
}

TEST(StandardInputRedirected, InputEndingAtTheFirstWaitNamesItsAddress) {
    ScratchFile input("");
    TerminalOptions options = fret_options();
    options.standard_input = input.descriptor();
    PtyTerminal terminal(options);
    ASSERT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    // The report must be a whole row by itself; which row does not matter.
    const std::vector<std::string> rows = terminal.screen_rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), end_of_input_report), rows.end())
        << terminal.screen_dump();
}

}  // namespace
}  // namespace fret::e2e
