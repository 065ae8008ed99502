// The whole program run against fakes of the platform: the screens as they
// stand at every wait for a key, the printer's bytes, the reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/program.h"
#include "platform/arithmetic/extended.h"
#include "support/fakes.h"

namespace fret {
namespace {

using namespace fret::testing;

// A text-mode attribute byte: the high half 4 is the red background, the low half 3 the cyan
// foreground.
constexpr std::uint8_t cyan_on_red = 0x43;
// These keys carry an empty Key, so they can be recognised only by the scan code and the flag.
// Insert differs: its Key is not empty, though it stands for no character.
const Keystroke ctrl_break{Key{}, scan::scroll_lock, true};
const Keystroke ctrl_num_lock{Key{}, scan::num_lock, true};
const Keystroke ctrl_print_screen{Key{}, scan::print_screen, true};
const Keystroke insert_key{Key{0, 0x52}, scan::insert};

// Keeps a copy of the screen at every frame the program presents before it
// waits for a key (not those before printer bytes).
class RecordingDisplay final : public Display {
public:
    explicit RecordingDisplay(const FakeKeySource& keys) : keys_(keys) {}
    // Keeps frames[n] equal to the screen at wait n, counted from zero. With two waits past and
    // three frames stored, another call replaces the third frame; once the third wait is counted,
    // the next call adds a fourth. The model is copied by value, so later output does not change a
    // stored frame.
    void present(ScreenModel& model) override {
        // Only the last frame before each wait counts.
        if (static_cast<int>(frames.size()) > keys_.waits) frames.pop_back();
        frames.push_back(model);
        model.frame_presented();
    }
    void output_progress(ScreenModel&) override {}
    void bell() override { ++bells; }

    std::vector<ScreenModel> frames;
    int bells = 0;

private:
    const FakeKeySource& keys_;
};

// Connects the fakes to one PlatformServices and runs the program on them. A test types its keys
// first, calls run and then looks at the frames, the printer's bytes, the standard output and the
// final screen. The fakes belong to the fixture, so a test that runs the program more than once
// must reset what it compares.
class ProgramTest : public ::testing::Test {
protected:
    // The standard streams are passed as null pointers unless redirected. A test that redirects
    // input must fill the optional first, because it is dereferenced here. The sleep function only
    // counts its calls, so no test spends real time waiting.
    RunResult run(Redirection redirection = {}) {
        PlatformServices platform{
            .screen = model,
            .display = display,
            .keys = keys,
            .printer = printer,
            .redirection = redirection,
            .output = redirection.output ? &output : nullptr,
            .input = redirection.input ? &*input : nullptr,
            .arithmetic = software_arithmetic(),
            .arithmetic_session = nullptr,
            .sleep = [this](std::chrono::milliseconds) { ++sleeps; },
        };
        return run_program(platform);
    }

    // Answers every wait and question, one line per wait.
    void answer(std::vector<std::string> lines) {
        // Each line is typed in a call of its own, which makes it one batch of keys for one wait.
        // The CR ends the answer.
        for (const std::string& line : lines) keys.type(characters(line + "\r"));
    }

    // The frame shown at the wait that is the given input statement's.
    const ScreenModel& screen_at_wait(std::size_t n) const { return display.frames.at(n); }

    static std::vector<std::string> rows(const ScreenModel& screen) {
        std::vector<std::string> texts;
        for (int row = 1; row <= screen.height(); ++row) texts.push_back(row_text(screen, row));
        return texts;
    }

    // Compares the whole screen: a row that is not listed must be empty, so leftovers from an
    // earlier screen fail the test too. Rows are numbered from 1, hence the row - 1 for the index.
    static void expect_rows(const ScreenModel& screen, const std::vector<std::pair<int, std::string>>& expected) {
        std::vector<std::string> want(static_cast<std::size_t>(screen.height()));
        for (const auto& [row, text] : expected) want[static_cast<std::size_t>(row - 1)] = text;
        EXPECT_EQ(rows(screen), want);
    }

    ScreenModel model{80, 25};
    FakeKeySource keys;
    // Holds a reference to keys, so keys is declared before it and outlives it.
    RecordingDisplay display{keys};
    FakePrinterPort printer;
    FakeStandardOutput output;
    std::optional<FakeStandardInput> input;
    int sleeps = 0;
};

TEST_F(ProgramTest, TheSixScreens) {
    // Seven answers for six screens, because the question screen waits twice, once for the scale
    // length and once for the number of frets.
    answer({"", "", "", "25.5", "3", "", ""});
    const RunResult result = run();
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.report, "");
    ASSERT_EQ(display.frames.size(), 7u);  // one per wait: the keys of each answer come at once

    expect_rows(screen_at_wait(0), {{4, "KORVANTIL VERSION 1.0"},
                                    {6, "WRITTEN BY ARNE KORVANTIL FOR LUTHIERS AND REPAIR SHOPS"},
                                    {8, "DATE: 09-30-92"},
                                    {13, "PRESS ENTER TO CONTINUE."},
                                    {14, "?"}});
    EXPECT_EQ(screen_at_wait(0).hardware_cursor(), (CursorPosition{14, 3}));
    expect_rows(screen_at_wait(1), {{4, "THIS PROGRAM PROVIDES SIMPLE CALCULATIONS FOR FRETS."},
                                    {6, "THIS VERSION IS PUBLIC DOMAIN."},
                                    {11, "PRESS ENTER TO CONTINUE."},
                                    {12, "?"}});
    expect_rows(screen_at_wait(2), {{4, "MAKE SURE PRINTER IS ON LINE."}, {8, "PRESS ENTER TO CONTINUE."}, {9, "?"}});
    expect_rows(screen_at_wait(3), {{4, "WHAT IS THE SCALE LENGTH??"}});
    // The prompt is 26 characters long and is followed by one blank, so typing starts in column
    // 28.
    EXPECT_EQ(screen_at_wait(3).hardware_cursor(), (CursorPosition{4, 28}));
    expect_rows(screen_at_wait(4), {{4, "WHAT IS THE SCALE LENGTH?? 25.5"}, {6, "HOW MANY FRETS DO YOU WANT??"}});
    EXPECT_EQ(screen_at_wait(4).hardware_cursor(), (CursorPosition{6, 30}));
    // The screen rows have six blanks between the number and the length, while the printer rows
    // below have five.
    expect_rows(screen_at_wait(5), {{1, "FRET NUMBER 1      24.070"},
                                    {2, "FRET NUMBER 2      22.721"},
                                    {3, "FRET NUMBER 3      21.447"},
                                    {4, "PRESS ENTER TO CONTINUE.?"}});
    EXPECT_EQ(screen_at_wait(5).hardware_cursor(), (CursorPosition{4, 27}));
    expect_rows(screen_at_wait(6),
                {{4, "I HOPE THIS PROGRAM HAS PROVIDED YOU SOME ASSISTANCE,"},
                 {6, "IF YOU KNOW OTHERS WHO MAY BENFIT FROM THIS PROGRAM GIVE THEM A COPY."},
                 {8, "THANKS!                            ARNE KORVANTIL."},
                 {9, "PRESS ENTER TO END.?"}});
    EXPECT_EQ(screen_at_wait(6).hardware_cursor(), (CursorPosition{9, 22}));

    for (const ScreenModel& frame : display.frames) {
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                // Checked for blank cells as well, so clearing the screen has to fill it with the
                // program's colours and not with a default.
                ASSERT_EQ(frame.cell(row, column).attribute, cyan_on_red) << row << "," << column;
            }
        }
        EXPECT_EQ(frame.border(), 6);
    }
    EXPECT_EQ(printer.bytes,
              "FRET NUMBER 1     24.070\r\nFRET NUMBER 2     22.721\r\nFRET NUMBER 3     21.447\r\n");
    EXPECT_EQ(printer.closes, 1);
    expect_rows(model, {});  // the last clear
    EXPECT_EQ(model.cursor(), (CursorPosition{1, 1}));
}

TEST_F(ProgramTest, TableRowsAndWherePromptLandsForFretCounts) {
    struct Case {
        std::string fret_count;
        int prompt_row;
        std::string first_row;
        std::string last_row;  // the row above the prompt
    };
    // A fraction is dropped, so 3.5 gives three rows and .9 gives none, like zero and negative
    // counts. With 23 frets the table fills rows 1 to 23 and the prompt stands on row 24. With 24
    // the screen has scrolled by one: fret 1 is gone, fret 24 is on row 23 and the prompt is on
    // row 24 again.
    const Case cases[] = {
        {"0", 1, "PRESS ENTER TO CONTINUE.?", ""},
        {"-2", 1, "PRESS ENTER TO CONTINUE.?", ""},
        {".9", 1, "PRESS ENTER TO CONTINUE.?", ""},
        {"1", 2, "FRET NUMBER 1      24.070", "FRET NUMBER 1      24.070"},
        {"3.5", 4, "FRET NUMBER 1      24.070", "FRET NUMBER 3      21.447"},
        {"23", 24, "FRET NUMBER 1      24.070", "FRET NUMBER 23       6.763"},
        {"24", 24, "FRET NUMBER 2      22.721", "FRET NUMBER 24       6.384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fret_count);
        // The cases share one fixture, so the screen, the frames and the printer's counts start
        // afresh for each.
        model = ScreenModel(80, 25);
        display.frames.clear();
        printer = FakePrinterPort{};
        answer({"", "", "", "25.5", c.fret_count, "", ""});
        run();
        // Counted from the end: the last frame belongs to the closing screen, the one before it to
        // the table.
        const ScreenModel& table = display.frames.at(display.frames.size() - 2);
        EXPECT_EQ(row_text(table, 1), c.first_row);
        EXPECT_EQ(row_text(table, c.prompt_row), "PRESS ENTER TO CONTINUE.?");
        if (c.prompt_row > 1) {
            EXPECT_EQ(row_text(table, c.prompt_row - 1), c.last_row);
        } else {
            // With no rows to print, the printer is never opened, since it opens at its first
            // byte.
            EXPECT_EQ(printer.opens, 0);
        }
        EXPECT_EQ(row_text(table, 25), "");
    }
}

TEST_F(ProgramTest, ARefusedAnswerShowsWhyAndAsksAgain) {
    // "abc" is no number, and 1E39 is one but lies beyond the largest single, about 3.4E38. The
    // second refusal therefore shows "Overflow" before the usual text. Both questions stay on the
    // screen, and the run goes on with 25.5.
    answer({"", "", "", "abc", "1E39", "25.5", "3", "", ""});
    run();
    // The frames at the waits for the second and the third answer.
    const ScreenModel& after_abc = display.frames.at(4);
    expect_rows(after_abc, {{4, "WHAT IS THE SCALE LENGTH?? abc"}, {6, "Redo from start"}, {7, "WHAT IS THE SCALE LENGTH??"}});
    EXPECT_EQ(after_abc.hardware_cursor(), (CursorPosition{7, 28}));
    const ScreenModel& after_overflow = display.frames.at(5);
    expect_rows(after_overflow, {{4, "WHAT IS THE SCALE LENGTH?? abc"},
                                 {6, "Redo from start"},
                                 {7, "WHAT IS THE SCALE LENGTH?? 1E39"},
                                 {9, "Overflow"},
                                 {10, "Redo from start"},
                                 {11, "WHAT IS THE SCALE LENGTH??"}});
    // One printer row is 24 characters and a line end, 26 bytes in all. The value shows that 25.5
    // was the answer used.
    EXPECT_EQ(printer.bytes.substr(0, 26), "FRET NUMBER 1     24.070\r\n");
}

TEST_F(ProgramTest, AWaitRefusesAnAnswerWithACommaAndAsksAgain) {
    // The first answer is the one under test, judged by the frame of the second wait. The others
    // let the run go on, and the zeros ask for no frets, so nothing is printed.
    answer({"a,b", "\"a,b\"", "", "", "0", "0", "", ""});
    run();
    expect_rows(display.frames.at(1), {{4, "KORVANTIL VERSION 1.0"},
                                       {6, "WRITTEN BY ARNE KORVANTIL FOR LUTHIERS AND REPAIR SHOPS"},
                                       {8, "DATE: 09-30-92"},
                                       {13, "PRESS ENTER TO CONTINUE."},
                                       {14, "? a,b"},
                                       {16, "Redo from start"},
                                       {17, "?"}});
}

TEST_F(ProgramTest, APrinterThatIsNotReadyEndsTheRunWithAReportAndTheExitWait) {
    // The port opens but refuses its first byte. The screen row of fret 1 is written before its
    // printer row, so it is still there above the report, and the opened port has to be closed.
    printer.fail_after = 0;
    answer({"", "", "", "25.5", "3"});
    keys.type({character('x')});  // the key that ends the exit wait
    const RunResult result = run();
    // The run ends with exit code 0 even after a run-time error; the trouble shows in the report
    // alone.
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.report, "Device timeout in module FRET     at address 0021:0001");
    const ScreenModel& exit_wait = display.frames.at(display.frames.size() - 2);
    expect_rows(exit_wait, {{1, "FRET NUMBER 1      24.070"},
                            {3, "Device timeout in module FRET     at address 0021:0001"},
                            {5, "Hit any key to return to system"}});
    EXPECT_EQ(model.hardware_cursor(), (CursorPosition{6, 1}));
    EXPECT_EQ(printer.bytes, "");
    EXPECT_EQ(printer.closes, 1);
    EXPECT_EQ(sleeps, 1);
}

TEST_F(ProgramTest, NoPrinterAtAllIsDeviceUnavailable) {
    printer.open_fault = PrinterFault::unavailable;
    answer({"", "", "", "25.5", "3"});
    keys.type({character(' ')});
    const RunResult result = run();
    EXPECT_EQ(result.report, "Device unavailable in module FRET     at address 0021:0001");
    // The opening itself failed, so there is nothing to close, unlike a port that opened and then
    // refused a byte.
    EXPECT_EQ(printer.closes, 0);
}

TEST_F(ProgramTest, CtrlBreakAtAWaitEndsWithBreakAfterThePrompt) {
    keys.type({ctrl_break});
    keys.type({character('x')});
    const RunResult result = run();
    // A break is reported without a module or an address.
    EXPECT_EQ(result.report, "*Break*");
    const ScreenModel& exit_wait = display.frames.back();
    // The report follows the prompt on the same row, without a line end in between.
    EXPECT_EQ(row_text(exit_wait, 14), "? *Break*");
    EXPECT_EQ(row_text(exit_wait, 15), "Hit any key to return to system");
    EXPECT_EQ(keys.discards, 2);  // by the break, then by the exit wait
}

TEST_F(ProgramTest, CtrlCTypedAheadBreaksAtTheNextWaitAfterWhatCameBeforeIt) {
    answer({"", "", "", "25.5"});
    // All of this comes in one batch at the fret question. "3" and the CR answer it, and "ab" and
    // Ctrl-C stay in the queue while the table is written. Unlike Ctrl-Break, the Ctrl-C does not
    // stop the table: it is found at the next wait, after "ab" has been echoed.
    keys.type(characters("3\rab\x03"));  // typed on while the table is written
    keys.type({character('x')});
    const RunResult result = run();
    EXPECT_EQ(result.report, "*Break*");
    const ScreenModel& exit_wait = display.frames.back();
    EXPECT_EQ(row_text(exit_wait, 4), "PRESS ENTER TO CONTINUE.? ab*Break*");
    // All three printer rows of 26 bytes were sent before the break took effect.
    EXPECT_EQ(printer.bytes.size(), 3u * 26u);
}

TEST_F(ProgramTest, CtrlBreakDuringTheTableStopsBeforeThatFretsPrinterRow) {
    answer({"", "", "", "25.5"});
    keys.type(characters("3\r"));
    keys.type({character('x')});
    // Arrives while fret 2's screen row is written: the break is acted on at
    // the next script line, the printer row.
    int lines = 0;
    // Plays a user who presses Ctrl-Break while output is running. RecordingDisplay cannot do
    // this, as it ignores output_progress, so the test builds its own PlatformServices around this
    // display.
    struct BreakAtRow final : Display {
        explicit BreakAtRow(FakeKeySource& k, int& n) : keys(k), rows(n) {}
        void present(ScreenModel& m) override { m.frame_presented(); }
        void output_progress(ScreenModel& m) override {
            // Output can be reported again while the row is still on the screen. The counter goes
            // up only when the row matches, so the break is typed once, at the first match.
            // type_now makes the key available without a wait.
            if (row_text(m, 2).starts_with("FRET NUMBER 2") && rows++ == 0) keys.type_now({ctrl_break});
        }
        void bell() override {}
        FakeKeySource& keys;
        int& rows;
    } breaking(keys, lines);
    PlatformServices platform{.screen = model,
                              .display = breaking,
                              .keys = keys,
                              .printer = printer,
                              .redirection = {},
                              .arithmetic = software_arithmetic(),
                              .sleep = {}};
    const RunResult result = run_program(platform);
    EXPECT_EQ(result.report, "*Break*");
    // Fret 2 is on the screen but not on paper, which shows that the break came between its two
    // rows.
    EXPECT_EQ(printer.bytes, "FRET NUMBER 1     24.070\r\n");
    EXPECT_EQ(row_text(model, 3), "*Break*");
}

TEST_F(ProgramTest, PauseHoldsAtTheNextLineAndTheKeyThatEndsItIsNotTyped) {
    answer({"", "", "", "25.5"});
    // Ctrl-NumLock arrives in the same batch as the CR, so it is already pending when the program
    // goes on from the question to the table.
    keys.type({character('3'), character('\r'), ctrl_num_lock});
    keys.type({insert_key});                       // does not resume
    keys.type({Keystroke{Key{}, scan::caps_lock}});  // nor does CapsLock
    keys.type({ctrl_break});                        // while paused only resumes
    keys.type({character('\r')});                  // the wait after the table
    keys.type({character('\r')});
    run();
    // Paused at the line before the table screen's clear: the screen still
    // shows the questions while the program waits out the three keys.
    EXPECT_EQ(row_text(display.frames.at(5), 6), "HOW MANY FRETS DO YOU WANT?? 3");
    // Five waits for the answers up to the fret count, three during the pause for Insert, CapsLock
    // and Ctrl-Break, and two for the Enter keys after it.
    EXPECT_EQ(keys.waits, 10);
    // The key that ended the pause was not typed into the next answer.
    const ScreenModel& table = display.frames.at(display.frames.size() - 2);
    EXPECT_EQ(row_text(table, 4), "PRESS ENTER TO CONTINUE.?");
    EXPECT_EQ(row_text(table, 3), "FRET NUMBER 3      21.447");
}

TEST_F(ProgramTest, PrinterEchoCopiesPromptsAnswersAndScreenRows) {
    answer({"", ""});
    // Ctrl-PrtSc switches the echo on here, and the second one further down switches it off. The
    // first two screens therefore leave nothing on the printer.
    keys.type({ctrl_print_screen});  // at the printer reminder
    answer({"", "25.5", "2"});
    keys.type({ctrl_print_screen});  // at the wait after the table
    answer({"", ""});
    run();
    // The reminder's line end, the question screen's blank lines, the
    // prompts with their answers, and every fret twice.
    EXPECT_EQ(printer.bytes,
              "\r\n\r\n\r\n\r\n"
              "WHAT IS THE SCALE LENGTH?? 25.5\r\n"
              "\r\n"
              "HOW MANY FRETS DO YOU WANT?? 2\r\n"
              "FRET NUMBER 1      24.070\r\n"
              "FRET NUMBER 1     24.070\r\n"
              "FRET NUMBER 2      22.721\r\n"
              "FRET NUMBER 2     22.721\r\n"
              "PRESS ENTER TO CONTINUE.? ");
}

TEST_F(ProgramTest, TheExitWaitSwallowsBreakAndPauseAndEndsOnAnyOtherKey) {
    // This first break ends the program at its opening wait; the keys after it meet the exit wait.
    keys.type({ctrl_break});
    keys.type({ctrl_break});
    keys.type({ctrl_num_lock});
    keys.type({ctrl_print_screen});
    run();
    // One wait for the break that ended the run and three in the exit wait. The second break and
    // the pause key did not end it, Ctrl-PrtSc did. A lower count would mean that one of the
    // swallowed keys had been taken as the final one.
    EXPECT_EQ(keys.waits, 4);
}

TEST_F(ProgramTest, RedirectedOutputGetsEverythingAndNoExitWait) {
    printer.open_fault = PrinterFault::unavailable;
    // No further key is typed, because with redirected output the program must end without asking
    // for one.
    answer({"", "", "", "25.5", "3"});
    const RunResult result = run({.input = false, .output = true});
    EXPECT_EQ(result.report, "Device unavailable in module FRET     at address 0021:0001");
    EXPECT_TRUE(output.written.ends_with("\r\nWHAT IS THE SCALE LENGTH?? 25.5\r\n\r\n"
                                         "HOW MANY FRETS DO YOU WANT?? 3\r\n"
                                         "FRET NUMBER 1      24.070\r\n"
                                         "\r\nDevice unavailable in module FRET     at address 0021:0001\r\n"))
        << output.written;
    EXPECT_EQ(sleeps, 0);
    // The answers were echoed on the screen as typed.
    EXPECT_EQ(row_text(display.frames.at(4), 1), "25.5");
}

TEST_F(ProgramTest, BothRedirectedEndOfInputReportsWhereItStopped) {
    // Two empty lines answer the first two waits, and the third meets the end of the input. The
    // report names a different address from the printer errors, as the run stopped at another
    // statement.
    input.emplace("\n\n");
    const RunResult result = run({.input = true, .output = true});
    EXPECT_EQ(result.report, "Input past end of file in module FRET     at address 0016:0001");
    EXPECT_TRUE(output.written.ends_with("PRESS ENTER TO CONTINUE.\r\n? \r\n"
                                         "Input past end of file in module FRET     at address 0016:0001\r\n"));
    EXPECT_EQ(keys.waits, 0);
    // With both streams redirected, no key is waited for and no text reaches the screen.
    expect_rows(model, {});
}

TEST_F(ProgramTest, StartTextComesFirst) {
    // One line for each of the seven waits: three for the opening screens, a scale length of 1, no
    // frets, and two to finish.
    input.emplace("\n\n\n1\n0\n\n\n");
    // Built by hand because run passes no start text.
    PlatformServices platform{.screen = model,
                              .display = display,
                              .keys = keys,
                              .printer = printer,
                              .redirection = {.input = true, .output = true},
                              .output = &output,
                              .input = &*input,
                              .arithmetic = software_arithmetic(),
                              .sleep = {}};
    run_program(platform, "from NO87");
    // The start text gets a line of its own, and the three blank lines of the first screen follow
    // before its title on row 4.
    EXPECT_TRUE(output.written.starts_with("from NO87\r\n\r\n\r\n\r\nKORVANTIL VERSION 1.0\r\n"));
}

}  // namespace
}  // namespace fret
