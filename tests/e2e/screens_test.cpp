// The program's screens as a user sees them in a terminal: every text at its
// place, the colours of every cell, where the cursor waits, the table rows and
// how they scroll, refused answers, other screen modes and terminal sizes.

#include "pty_terminal.h"

#include <gtest/gtest.h>

#include <termios.h>

#include <array>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fret::e2e {
namespace {

// These numbers follow the PC text-mode palette, in which cyan is 3, red 4 and brown 6, not the
// ANSI order, in which 3 is yellow, 4 is blue and 6 is cyan. painted compares them directly with
// the colours of a Cell.
constexpr int cyan = 3;
constexpr int red = 4;
constexpr int brown = 6;

// 55 characters long, so it fits one row of 80 columns but splits after the 40th in a 40-column
// mode, leaving "ND REPAIR SHOPS" for the next row.
const std::string credit = "WRITTEN BY ARNE KORVANTIL FOR LUTHIERS AND REPAIR SHOPS";
// 7 + 28 + 15 = 50 characters, with the name starting at column 36. It therefore fits uncut on the
// 60-column terminal too.
const std::string thanks = "THANKS!" + std::string(28, ' ') + "ARNE KORVANTIL.";
// 69 characters, compared letter by letter with the screen. The 60-column test cuts it after "GIVE
// THE".
const std::string pass_it_on =
    "IF YOU KNOW OTHERS WHO MAY BENFIT FROM THIS PROGRAM GIVE THEM A COPY.";

// The title screen at its wait, in 80 columns.
const std::map<int, std::string> title_screen{{4, "KORVANTIL VERSION 1.0"},
                                              {6, credit},
                                              {8, "DATE: 09-30-92"},
                                              {13, "PRESS ENTER TO CONTINUE."},
                                              {14, "?"}};

// The field texts of a 25.5 scale, fret by fret, worked out apart from the
// program with x87 extended arithmetic and half-up rounding of 16 digits.
constexpr std::array<std::string_view, 200> scale_25_5 = {
    "24.070", "22.721", "21.447", "20.244", "19.109", "18.038", "17.026", "16.072", "15.171", "14.320",
    "13.517", "12.759", "12.044", "11.368", "10.731", "10.129", " 9.561", " 9.025", " 8.519", " 8.042",
    " 7.591", " 7.165", " 6.763", " 6.384", " 6.026", " 5.688", " 5.369", " 5.068", " 4.784", " 4.516",
    " 4.263", " 4.024", " 3.798", " 3.585", " 3.384", " 3.194", " 3.015", " 2.846", " 2.687", " 2.536",
    " 2.394", " 2.260", " 2.133", " 2.013", " 1.900", " 1.794", " 1.693", " 1.598", " 1.509", " 1.424",
    " 1.344", " 1.269", " 1.198", " 1.131", " 1.067", " 1.007", " 0.951", " 0.898", " 0.847", " 0.800",
    " 0.755", " 0.713", " 0.673", " 0.635", " 0.599", " 0.566", " 0.534", " 0.504", " 0.476", " 0.449",
    " 0.424", " 0.400", " 0.378", " 0.357", " 0.337", " 0.318", " 0.300", " 0.283", " 0.267", " 0.252",
    " 0.238", " 0.225", " 0.212", " 0.200", " 0.189", " 0.178", " 0.168", " 0.159", " 0.150", " 0.142",
    " 0.134", " 0.126", " 0.119", " 0.112", " 0.106", " 0.100", " 0.095", " 0.089", " 0.084", " 0.080",
    " 0.075", " 0.071", " 0.067", " 0.063", " 0.060", " 0.056", " 0.053", " 0.050", " 0.047", " 0.045",
    " 0.042", " 0.040", " 0.038", " 0.035", " 0.033", " 0.032", " 0.030", " 0.028", " 0.027", " 0.025",
    " 0.024", " 0.022", " 0.021", " 0.020", " 0.019", " 0.018", " 0.017", " 0.016", " 0.015", " 0.014",
    " 0.013", " 0.013", " 0.012", " 0.011", " 0.011", " 0.010", " 0.009", " 0.009", " 0.008", " 0.008",
    " 0.007", " 0.007", " 0.007", " 0.006", " 0.006", " 0.006", " 0.005", " 0.005", " 0.005", " 0.004",
    " 0.004", " 0.004", " 0.004", " 0.004", " 0.003", " 0.003", " 0.003", " 0.003", " 0.003", " 0.002",
    " 0.002", " 0.002", " 0.002", " 0.002", " 0.002", " 0.002", " 0.002", " 0.002", " 0.001", " 0.001",
    " 0.001", " 0.001", " 0.001", " 0.001", " 0.001", " 0.001", " 0.001", " 0.001", " 0.001", " 0.001",
    " 0.001", " 0.001", " 0.001", " 0.001", " 0.001", " 0.001", " 0.001", " 0.000", " 0.000", " 0.000",
    " 0.000", " 0.000", " 0.000", " 0.000", " 0.000", " 0.000", " 0.000", " 0.000", " 0.000", " 0.000",
};

// The six blanks are fixed and the number is not padded, so the field moves right by one column
// when the fret gains a digit. A field is six characters wide with its own leading blank: fret 17
// gives "FRET NUMBER 17", six blanks, then " 9.561".
std::string table_row(int fret, std::string_view field) {
    return "FRET NUMBER " + std::to_string(fret) + "      " + std::string(field);
}

// Frets count from 1 and the array from 0. Fret 0 or a fret above 200 makes at() throw instead of
// reading past the array. The values are not equal-tempered: fret 12 is 12.759, not half of 25.5,
// so they cannot be regenerated from the twelfth root of 2.
std::string row_of_25_5(int fret) { return table_row(fret, scale_25_5.at(static_cast<std::size_t>(fret - 1))); }

// The table's screen at its wait for a 25.5 scale: frets `first` to `last`
// from row 1 on (none for a first of 0), then the prompt on its row.
std::map<int, std::string> table_of_25_5(int first, int last, int prompt_row) {
    std::map<int, std::string> rows;
    int row = 1;
    // Without this test a call with first and last both 0 would enter the loop once and ask
    // row_of_25_5 for fret 0, which throws.
    if (first > 0)
        for (int fret = first; fret <= last; ++fret) rows[row++] = row_of_25_5(fret);
    // Written without the blank that follows the question mark, because row_text drops trailing
    // blanks. For frets 2 to 24 the table fills rows 1 to 23 and the prompt belongs on row 24; a
    // prompt row inside the table would overwrite a fret's row.
    rows[prompt_row] = "PRESS ENTER TO CONTINUE.?";
    return rows;
}

// The size given here is that of the terminal, not of the program's screen mode. Tests that need
// another mode add FRET_SCREEN to the result themselves.
TerminalOptions fret_options(int columns = 80, int rows = 25) {
    TerminalOptions options;
    options.columns = columns;
    options.rows = rows;
    // Names /dev/null as the printer, where whatever is written is discarded, so a test run needs
    // no printer and leaves no printout behind.
    options.environment["FRET_PRINTER"] = "/dev/null";
    return options;
}

// The modes a pty made with these options has before anything runs in it.
std::string modes_of_a_fresh_terminal(TerminalOptions options) {
    // sleep does not touch the terminal, so the modes read back are those of the pty after the
    // options' initial modes were applied. The options are taken by value, which keeps the
    // replaced command out of the caller's copy.
    options.command = {"/bin/sleep", "1000"};
    PtyTerminal idle(options);
    return idle.termios_of_terminal();
}

// Strips blanks from the right end and leaves leading ones alone. A text that is empty or holds
// nothing but blanks becomes empty.
std::string trimmed(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

// An input statement waiting: the row shows `text` (the prompt, "? " and
// what was typed) and the cursor is shown where typing goes on.
testing::AssertionResult wait_for_input(PtyTerminal& terminal, int row, int column,
                                        std::string_view text) {
    // The expected text is trimmed to match what row_text returns. The lost blank is still checked
    // through the column: "? " is two characters, so its cursor must be at column 3, and "? hello"
    // puts it at column 8.
    const std::string expected = trimmed(text);
    std::ostringstream description;
    description << "\"" << text << "\" on row " << row << " with the cursor shown at column "
                << column;
    return terminal.wait_until(
        [&] {
            // Text, position and visibility must hold in the same look. The prompt's text alone
            // could already be there before the program is ready to read, and a key sent then
            // might not meet the question it was meant for.
            const Cursor at = terminal.cursor();
            return at.visible && at.row == row && at.column == column &&
                   terminal.row_text(row) == expected;
        },
        description.str());
}

// The whole screen: the rows given hold exactly these texts, all others are blank.
testing::AssertionResult shows(const PtyTerminal& terminal, const std::map<int, std::string>& rows) {
    std::ostringstream wrong;
    // The loop ends at the terminal's own last row, so an expected text for a row below that is
    // not compared: on a 24-row terminal an entry for row 25 would go unnoticed.
    for (int row = 1; row <= terminal.rows(); ++row) {
        const auto expected = rows.find(row);
        // A row missing from the map must be blank, which makes leftovers of an earlier screen
        // fail the check just as a wrong text does.
        const std::string want = expected == rows.end() ? std::string() : expected->second;
        const std::string got = terminal.row_text(row);
        // Collects the mismatches instead of stopping at the first, so one failure message shows
        // whether a text is wrong or the whole screen is shifted.
        if (got != want) wrong << "row " << row << ": \"" << got << "\", expected \"" << want << "\"\n";
    }
    if (wrong.str().empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong.str() << terminal.screen_dump();
}

// Rows and columns count from 1 and both ends are included; the two rows come first, then the two
// columns. {25, 25, 1, 80} is the whole of row 25 in 80 columns. All four are plain ints, so a
// swapped order compiles and just checks another area.
struct Area {
    int first_row, last_row, first_column, last_column;
};

// Every cell of the area has this background; every cell showing a glyph
// also this foreground.
testing::AssertionResult painted(const PtyTerminal& terminal, Area area, int foreground,
                                 int background) {
    int bad = 0;
    std::ostringstream wrong;
    for (int row = area.first_row; row <= area.last_row; ++row) {
        for (int column = area.first_column; column <= area.last_column; ++column) {
            const Cell cell = terminal.cell(row, column);
            // A blank cell has no visible foreground, so just its background is compared. This
            // lets border areas without text be checked with any foreground.
            const bool glyph = cell.text != " " && !cell.text.empty();
            if (cell.background == background && (!glyph || cell.foreground == foreground)) continue;
            // Counts each bad cell but describes the first five, since a wrong background on a
            // full screen would otherwise list 2000 cells.
            if (++bad <= 5)
                wrong << "row " << row << ", column " << column << ": \"" << cell.text << "\" in "
                      << cell.foreground << " on " << cell.background << "\n";
        }
    }
    if (bad == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << bad << " cells not in " << foreground << " on "
                                       << background << ", among them\n"
                                       << wrong.str() << terminal.screen_dump();
}

// Checks the program's text area from the top left corner, not the whole terminal. On a larger
// terminal the default 80 by 25 leaves out the border; for a smaller terminal or another screen
// mode the caller has to pass the size.
testing::AssertionResult all_cyan_on_red(const PtyTerminal& terminal, int columns = 80, int rows = 25) {
    return painted(terminal, {1, rows, 1, columns}, cyan, red);
}

// Once the title screen's wait has its Enter: through the information and
// printer screens to the first question.
void from_the_title_to_first_question(PtyTerminal& terminal) {
    // Each wait comes before the Enter it allows, and the prompt rows 12, 9 and 4 differ, so an
    // Enter cannot be taken for an answer to the screen before. A failing ASSERT leaves just this
    // function, so callers that go on afterwards wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(wait_for_input(terminal, 12, 3, "? "));
    terminal.send("\r");
    ASSERT_TRUE(wait_for_input(terminal, 9, 3, "? "));
    terminal.send("\r");
    ASSERT_TRUE(wait_for_input(terminal, 4, 28, "WHAT IS THE SCALE LENGTH?? "));
}

// Enter through the title, information and printer screens to the first question.
void go_to_first_question(PtyTerminal& terminal) {
    // The title's prompt is on row 14 in 80 columns; the 40-column mode puts it on row 15, so this
    // helper does not suit that mode. The nested call comes last, so a failure inside it needs no
    // check here.
    ASSERT_TRUE(wait_for_input(terminal, 14, 3, "? "));
    terminal.send("\r");
    from_the_title_to_first_question(terminal);
}

// Expects the first question on row 4, which puts the second on row 6; after a refused answer the
// rows are lower and this helper does not fit. It returns right after the last Enter without
// waiting for the table, because the prompt's row depends on the number of frets, which the caller
// knows.
void answer_questions(PtyTerminal& terminal, const std::string& scale, const std::string& frets) {
    terminal.send(scale + "\r");
    ASSERT_TRUE(wait_for_input(terminal, 6, 30, "HOW MANY FRETS DO YOU WANT?? "));
    terminal.send(frets + "\r");
}

// From the table's wait to the end of the program.
void finish(PtyTerminal& terminal, int table_prompt_row) {
    // Waiting for the table's prompt first makes this usable straight after answer_questions. The
    // closing screen's prompt is on row 9 whatever the length of the table was.
    ASSERT_TRUE(wait_for_input(terminal, table_prompt_row, 27, "PRESS ENTER TO CONTINUE.? "));
    terminal.send("\r");
    ASSERT_TRUE(wait_for_input(terminal, 9, 22, "PRESS ENTER TO END.? "));
    terminal.send("\r");
    EXPECT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
}

// ---------------------------------------------------------------- the six screens

TEST(DialogueScreens, SixScreensFromStartToEndAsTheUserSeesThem) {
    TerminalOptions options = fret_options();
    // Modes a user may well have; they must come back exactly.
    options.initial_modes = [](termios& modes) {
        // Settings that differ from common defaults, so a program that ended by setting standard
        // modes instead of the saved ones would be caught by the comparison at the end.
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHOK | ECHOCTL);
        modes.c_cc[VERASE] = 8;
        // Outside canonical mode a VMIN of 3 makes a blocking read wait for three bytes, so a
        // program that kept this value for its own key reading could stall on a lone Enter.
        modes.c_cc[VMIN] = 3;
    };
    // Read from a separate pty with the same options. Reading them from the program's own terminal
    // would race with the program, which may already have changed them.
    const std::string modes_before = modes_of_a_fresh_terminal(options);
    PtyTerminal terminal(options);

    // Title screen; what is typed shows after "? ".
    ASSERT_TRUE(wait_for_input(terminal, 14, 3, "? "));
    EXPECT_TRUE(terminal.alternate_screen());
    EXPECT_TRUE(shows(terminal, title_screen));
    EXPECT_TRUE(all_cyan_on_red(terminal));
    EXPECT_EQ(terminal.cursor().shape, CursorShape::underline);
    // Text typed at a wait for Enter is echoed and then accepted as an answer: seven characters
    // with the "? " in front, so the cursor moves to column 8.
    terminal.send("hello");
    ASSERT_TRUE(wait_for_input(terminal, 14, 8, "? hello"));
    EXPECT_TRUE(painted(terminal, {14, 14, 1, 80}, cyan, red));
    terminal.send("\r");

    ASSERT_TRUE(wait_for_input(terminal, 12, 3, "? "));
    EXPECT_TRUE(shows(terminal, {{4, "THIS PROGRAM PROVIDES SIMPLE CALCULATIONS FOR FRETS."},
                                 {6, "THIS VERSION IS PUBLIC DOMAIN."},
                                 {11, "PRESS ENTER TO CONTINUE."},
                                 {12, "?"}}));
    EXPECT_TRUE(all_cyan_on_red(terminal));
    EXPECT_EQ(terminal.cursor().shape, CursorShape::underline);
    terminal.send("\r");

    ASSERT_TRUE(wait_for_input(terminal, 9, 3, "? "));
    EXPECT_TRUE(shows(terminal, {{4, "MAKE SURE PRINTER IS ON LINE."},
                                 {8, "PRESS ENTER TO CONTINUE."},
                                 {9, "?"}}));
    EXPECT_TRUE(all_cyan_on_red(terminal));
    terminal.send("\r");

    ASSERT_TRUE(wait_for_input(terminal, 4, 28, "WHAT IS THE SCALE LENGTH?? "));
    EXPECT_TRUE(shows(terminal, {{4, "WHAT IS THE SCALE LENGTH??"}}));
    EXPECT_TRUE(all_cyan_on_red(terminal));
    EXPECT_EQ(terminal.cursor().shape, CursorShape::underline);
    terminal.send("25.5\r");
    ASSERT_TRUE(wait_for_input(terminal, 6, 30, "HOW MANY FRETS DO YOU WANT?? "));
    // The answered question keeps its typed text on row 4 while the next one appears two rows
    // below, so row 5 must be blank.
    EXPECT_TRUE(shows(terminal, {{4, "WHAT IS THE SCALE LENGTH?? 25.5"},
                                 {6, "HOW MANY FRETS DO YOU WANT??"}}));
    EXPECT_TRUE(all_cyan_on_red(terminal));
    terminal.send("3\r");

    // The worked example, digit for digit.
    ASSERT_TRUE(wait_for_input(terminal, 4, 27, "PRESS ENTER TO CONTINUE.? "));
    // Three frets take rows 1 to 3 and the prompt follows directly on row 4. The second question's
    // text must be gone, since rows 5 and below are expected blank.
    EXPECT_TRUE(shows(terminal, {{1, "FRET NUMBER 1      24.070"},
                                 {2, "FRET NUMBER 2      22.721"},
                                 {3, "FRET NUMBER 3      21.447"},
                                 {4, "PRESS ENTER TO CONTINUE.?"}}));
    EXPECT_TRUE(all_cyan_on_red(terminal));
    EXPECT_EQ(terminal.cursor().shape, CursorShape::underline);
    terminal.send("\r");

    ASSERT_TRUE(wait_for_input(terminal, 9, 22, "PRESS ENTER TO END.? "));
    EXPECT_TRUE(shows(terminal, {{4, "I HOPE THIS PROGRAM HAS PROVIDED YOU SOME ASSISTANCE,"},
                                 {6, pass_it_on},
                                 {8, thanks},
                                 {9, "PRESS ENTER TO END.?"}}));
    EXPECT_TRUE(all_cyan_on_red(terminal));
    EXPECT_TRUE(terminal.alternate_screen());
    terminal.send("\r");

    // The exit is awaited before the checks below, because the normal screen, the cursor and the
    // terminal modes have to be back once the program has ended, not earlier.
    EXPECT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_TRUE(terminal.cursor().visible);
    EXPECT_EQ(terminal.termios_of_terminal(), modes_before);
}

TEST(DialogueScreens, KeyLineAndInsertModeCursorAtAWait) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(wait_for_input(terminal, 14, 3, "? "));

    std::string labels;
    for (int cell = 1; cell <= 10; ++cell) {
        // Ten cells of eight columns fill the 80 columns exactly: "1" gets seven blanks, "10" gets
        // six.
        const std::string number = std::to_string(cell);
        labels += number + std::string(8 - number.size(), ' ');
    }
    terminal.send("\x14");  // Ctrl-T
    ASSERT_TRUE(terminal.wait_for_text(25, 1, labels));
    EXPECT_TRUE(painted(terminal, {25, 25, 1, 80}, cyan, red));
    // Drawing row 25 must not leave the cursor there, so the input position on row 14 is awaited
    // again before more keys are sent.
    ASSERT_TRUE(wait_for_input(terminal, 14, 3, "? "));

    // Insert mode shows a block, overwrite an underline.
    terminal.send("\x1b[2~");  // Ins
    // A change of shape alters no text, so wait_for_input cannot notice it; the shape itself is
    // polled.
    ASSERT_TRUE(terminal.wait_until([&] { return terminal.cursor().shape == CursorShape::block; },
                                    "a block cursor in insert mode"));
    terminal.send("x");
    ASSERT_TRUE(wait_for_input(terminal, 14, 4, "? x"));
    EXPECT_EQ(terminal.cursor().shape, CursorShape::block);
    terminal.send("\x1b[2~");
    ASSERT_TRUE(terminal.wait_until([&] { return terminal.cursor().shape == CursorShape::underline; },
                                    "an underline cursor in overwrite mode"));

    // The next clear redraws the key line; switching it off blanks the row.
    terminal.send("\r");
    ASSERT_TRUE(wait_for_input(terminal, 12, 3, "? "));
    // With false the trailing blanks are kept, so the comparison covers the full 80 columns
    // including those after "10".
    EXPECT_EQ(terminal.row_text(25, false), labels);
    EXPECT_EQ(terminal.row_text(14), "");
    EXPECT_TRUE(all_cyan_on_red(terminal));
    terminal.send("\x14");
    ASSERT_TRUE(terminal.wait_until([&] { return terminal.row_text(25).empty(); },
                                    "row 25 blank again"));
    EXPECT_TRUE(painted(terminal, {25, 25, 1, 80}, cyan, red));
    ASSERT_TRUE(wait_for_input(terminal, 12, 3, "? "));
    terminal.send("\r");
    // The printer screen follows another clear of the screen, and the key line must stay off after
    // it.
    ASSERT_TRUE(wait_for_input(terminal, 9, 3, "? "));
    EXPECT_EQ(terminal.row_text(25), "");
}

// ---------------------------------------------------------------- the table

struct TableCase {
    // Kept as a string because it is typed as it stands, which allows answers such as "-2" and
    // "3.5".
    std::string frets;
    int first_fret_shown;  // 0: none
    int last_fret_shown;
    // One row below the last fret shown: last - first + 2, or 1 when no fret is shown.
    int prompt_row;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TableCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const TableCase& c, std::ostream* out) { *out << c.frets << " frets"; }

class TableScreen : public testing::TestWithParam<TableCase> {};

TEST_P(TableScreen, RowsAndWhereThePromptLands) {
    const TableCase& table = GetParam();
    PtyTerminal terminal(fret_options());
    ASSERT_NO_FATAL_FAILURE(go_to_first_question(terminal));
    ASSERT_NO_FATAL_FAILURE(answer_questions(terminal, "25.5", table.frets));

    ASSERT_TRUE(wait_for_input(terminal, table.prompt_row, 27, "PRESS ENTER TO CONTINUE.? "));
    EXPECT_TRUE(
        shows(terminal, table_of_25_5(table.first_fret_shown, table.last_fret_shown, table.prompt_row)));
    EXPECT_TRUE(all_cyan_on_red(terminal));
    ASSERT_NO_FATAL_FAILURE(finish(terminal, table.prompt_row));
}

// A fraction counts as the frets that fit in it: 3.5 gives three rows and 0.5 none. Up to 23 rows
// fit above the prompt on row 24; beyond that the last 23 remain, so the first fret shown is the
// count minus 22: 2 for 24, 3 for 25 and 178 for 200.
INSTANTIATE_TEST_SUITE_P(
    FretCounts, TableScreen,
    testing::Values(TableCase{"0", 0, 0, 1}, TableCase{"-2", 0, 0, 1}, TableCase{"0.5", 0, 0, 1},
                    TableCase{"1", 1, 1, 2}, TableCase{"3.5", 1, 3, 4}, TableCase{"23", 1, 23, 24},
                    // From the 24th row on the viewport scrolls under the rows.
                    TableCase{"24", 2, 24, 24}, TableCase{"25", 3, 25, 24},
                    TableCase{"200", 178, 200, 24}),
    [](const testing::TestParamInfo<TableCase>& info) {
        // GoogleTest allows just letters, digits and underscores in these names, and they must
        // differ from one another. "-2" becomes frets_m2 and "3.5" becomes frets_3_5.
        std::string name = "frets_" + info.param.frets;
        for (char& c : name)
            if (c == '.') c = '_';
            else if (c == '-') c = 'm';
        return name;
    });

TEST(TableOverflow, ScaleOf150ShowsTheOverflowMarkUntilTheLengthFits) {
    PtyTerminal terminal(fret_options());
    ASSERT_NO_FATAL_FAILURE(go_to_first_question(terminal));
    ASSERT_NO_FATAL_FAILURE(answer_questions(terminal, "150", "9"));
    ASSERT_TRUE(wait_for_input(terminal, 10, 27, "PRESS ENTER TO CONTINUE.? "));
    // A number too wide for the six-character field is written in full behind a percent sign, as
    // BASIC's PRINT USING does. 100.155 needs seven characters and gets the mark, while 94.539
    // fits, so the marks end with fret 7.
    EXPECT_TRUE(shows(terminal, {{1, "FRET NUMBER 1      %141.590"},
                                 {2, "FRET NUMBER 2      %133.651"},
                                 {3, "FRET NUMBER 3      %126.157"},
                                 {4, "FRET NUMBER 4      %119.083"},
                                 {5, "FRET NUMBER 5      %112.406"},
                                 {6, "FRET NUMBER 6      %106.104"},
                                 {7, "FRET NUMBER 7      %100.155"},
                                 {8, "FRET NUMBER 8      94.539"},
                                 {9, "FRET NUMBER 9      89.238"},
                                 {10, "PRESS ENTER TO CONTINUE.?"}}));
    EXPECT_TRUE(all_cyan_on_red(terminal));
}

// A table of many rows must reach the terminal as scrolled rows, not as a
// redrawn screen per row (about 2000 bytes), and the cursor stays hidden
// until the table's wait shows it.
TEST(LongTable, CostsAboutOneRowOfBytesPerRowWithTheCursorHidden) {
    constexpr int frets = 500;
    PtyTerminal terminal(fret_options());
    ASSERT_NO_FATAL_FAILURE(go_to_first_question(terminal));
    // The answers are typed here rather than through answer_questions, so that the echo of "500"
    // can be awaited before Enter is sent.
    terminal.send("25.5\r");
    ASSERT_TRUE(wait_for_input(terminal, 6, 30, "HOW MANY FRETS DO YOU WANT?? "));
    terminal.send(std::to_string(frets));
    ASSERT_TRUE(wait_for_input(terminal, 6, 33, "HOW MANY FRETS DO YOU WANT?? 500"));
    // Taken after the echo has arrived and before Enter, so the difference later on counts the
    // table's bytes and not those of the questions.
    const std::size_t before = terminal.output().size();
    terminal.send("\r");

    int samples = 0;
    std::vector<std::string> shown_while_writing;
    const auto prompt_ready = [&] {
        const Cursor at = terminal.cursor();
        const bool ready = at.visible && at.row == 24 && at.column == 27 &&
                           terminal.row_text(24) == "PRESS ENTER TO CONTINUE.?";
        ++samples;
        // Right after Enter the cursor may still be seen where the answer ended, at column 33
        // behind the 32 characters of row 6. That is no fault of the table, so this place is
        // exempt.
        const bool where_it_waited = at.row == 6 && at.column == 33;
        // The predicate also gathers evidence: a visible cursor that is neither at the old wait
        // nor at the new one is recorded, with three dumps at most. It sees the state at each
        // look, not between looks, which is why the message reports their number.
        if (at.visible && !ready && !where_it_waited && shown_while_writing.size() < 3)
            shown_while_writing.push_back(terminal.screen_dump());
        return ready;
    };
    ASSERT_TRUE(terminal.wait_until(prompt_ready, "the table's wait on row 24"));
    const std::size_t written = terminal.output().size() - before;

    // front() on an empty vector would be undefined, but GoogleTest evaluates the streamed message
    // just when the check fails, and then the vector has an entry.
    EXPECT_TRUE(shown_while_writing.empty())
        << "the cursor was shown while the table was written (" << samples << " looks):\n"
        << shown_while_writing.front();
    // 200 bytes for each of 500 rows allow 100,000 in total; a full redraw of about 2000 bytes per
    // row would come to a million.
    EXPECT_LE(written, 200u * frets) << written << " bytes for " << frets << " rows";
    // Frets 478 to 500 fill rows 1 to 23. They lie beyond the 200 entries of scale_25_5, so the
    // field is given directly; the lengths keep shrinking and already round to 0.000 before fret
    // 200.
    EXPECT_EQ(terminal.row_text(23), table_row(500, " 0.000"));
    EXPECT_EQ(terminal.row_text(1), table_row(478, " 0.000"));
    EXPECT_TRUE(all_cyan_on_red(terminal));
}

// ---------------------------------------------------------------- refused answers

struct RefusalCase {
    // Typed without its Enter, which the test adds, and expected back on row 4 exactly as typed.
    std::string answer;
    std::vector<std::string> message;  // the rows between the empty row and the prompt again
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << '"' << c.answer << '"'; }

class RefusedQuestion : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedQuestion, MessageRowsThenTheQuestionAgain) {
    const RefusalCase& refusal = GetParam();
    PtyTerminal terminal(fret_options());
    ASSERT_NO_FATAL_FAILURE(go_to_first_question(terminal));
    terminal.send(refusal.answer + "\r");

    // The refused answer stays on row 4, row 5 is empty and the message starts on row 6. One
    // message row puts the repeated question on row 7, two put it on row 8.
    const int again = 6 + static_cast<int>(refusal.message.size());
    ASSERT_TRUE(wait_for_input(terminal, again, 28, "WHAT IS THE SCALE LENGTH?? "));
    std::map<int, std::string> rows{{4, "WHAT IS THE SCALE LENGTH?? " + refusal.answer}};
    for (std::size_t line = 0; line < refusal.message.size(); ++line)
        rows[6 + static_cast<int>(line)] = refusal.message[line];
    rows[again] = "WHAT IS THE SCALE LENGTH??";
    EXPECT_TRUE(shows(terminal, rows));
    EXPECT_TRUE(all_cyan_on_red(terminal));

    // The dialogue goes on from there, with nothing of the refused answer kept.
    terminal.send("25.5\r");
    // The second question keeps its distance of two rows from the first, wherever the refusal has
    // moved that one.
    ASSERT_TRUE(wait_for_input(terminal, again + 2, 30, "HOW MANY FRETS DO YOU WANT?? "));
    EXPECT_EQ(terminal.row_text(again), "WHAT IS THE SCALE LENGTH?? 25.5");
    EXPECT_EQ(terminal.row_text(again + 1), "");
    terminal.send("1\r");
    // The table starts on a cleared screen, so its rows do not depend on how far the refusal
    // pushed the questions down.
    ASSERT_TRUE(wait_for_input(terminal, 2, 27, "PRESS ENTER TO CONTINUE.? "));
    EXPECT_EQ(terminal.row_text(1), "FRET NUMBER 1      24.070");
}

// 1E39 lies above the single-precision range, which ends near 3.4E38 in IEEE format. The percent
// sign is BASIC's integer mark: "1.5%" puts it behind a fraction, while "12%5" has a digit after
// it, and the two are refused with different messages.
INSTANTIATE_TEST_SUITE_P(Answers, RefusedQuestion,
                         testing::Values(RefusalCase{"abc", {"Redo from start"}},
                                         RefusalCase{"1E39", {"Overflow", "Redo from start"}},
                                         RefusalCase{"12%5", {"Redo from start"}},
                                         RefusalCase{"1.5%", {"Type mismatch", "Redo from start"}}),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             // Numbered instead of named after the answer, since a text like
                             // "1.5%" holds characters a test name may not have.
                             return "case_" + std::to_string(info.index);
                         });

TEST(RefusedWait, ACommaOutsideQuotesIsAskedAgain) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(wait_for_input(terminal, 14, 3, "? "));
    terminal.send("a,b\r");
    // The answer stays on row 14, the message comes on row 16 after an empty row, and the new
    // prompt is on row 17. Just the "?" is repeated, not the line asking for Enter.
    ASSERT_TRUE(wait_for_input(terminal, 17, 3, "? "));
    EXPECT_TRUE(shows(terminal, {{4, "KORVANTIL VERSION 1.0"},
                                 {6, credit},
                                 {8, "DATE: 09-30-92"},
                                 {13, "PRESS ENTER TO CONTINUE."},
                                 {14, "? a,b"},
                                 {16, "Redo from start"},
                                 {17, "?"}}));
    EXPECT_TRUE(all_cyan_on_red(terminal));

    // Quoted, the comma is part of the answer.
    terminal.send("\"a,b\"\r");
    // The information screen's wait on row 12 shows that the quoted answer was accepted, and row 4
    // that it is really that screen.
    ASSERT_TRUE(wait_for_input(terminal, 12, 3, "? "));
    EXPECT_EQ(terminal.row_text(4), "THIS PROGRAM PROVIDES SIMPLE CALCULATIONS FOR FRETS.");
}

// ---------------------------------------------------------------- screen modes and sizes

TEST(ScreenModes, FortyColumnsWrapLongTextsAndShowFiveKeyCells) {
    // An 80-column terminal around a 40-column mode: the rest is border.
    TerminalOptions options = fret_options();
    options.environment["FRET_SCREEN"] = "40x25";
    PtyTerminal terminal(options);

    // One row lower than in 80 columns, because the 55-character credit line takes rows 6 and 7
    // here.
    ASSERT_TRUE(wait_for_input(terminal, 15, 3, "? "));
    EXPECT_TRUE(shows(terminal, {{4, "KORVANTIL VERSION 1.0"},
                                 {6, credit.substr(0, 40)},
                                 {7, credit.substr(40)},
                                 {9, "DATE: 09-30-92"},
                                 {14, "PRESS ENTER TO CONTINUE."},
                                 {15, "?"}}));
    EXPECT_TRUE(all_cyan_on_red(terminal, 40, 25));
    // The mode uses the left half of the terminal, so columns 41 to 80 are border. They hold no
    // text, which leaves their background as the thing tested.
    EXPECT_TRUE(painted(terminal, {1, 25, 41, 80}, cyan, brown));

    terminal.send("\x14");
    const std::string labels = "1       2       3       4       5       ";
    ASSERT_TRUE(terminal.wait_for_text(25, 1, labels));
    // row_text reads the full terminal row, so equality with the five labels also shows that no
    // sixth cell has spilled into the border.
    EXPECT_EQ(terminal.row_text(25), trimmed(labels));
    EXPECT_TRUE(painted(terminal, {25, 25, 1, 40}, cyan, red));
    EXPECT_TRUE(painted(terminal, {25, 25, 41, 80}, cyan, brown));
    ASSERT_TRUE(wait_for_input(terminal, 15, 3, "? "));
    terminal.send("\x14\r");
    ASSERT_TRUE(wait_for_input(terminal, 13, 3, "? "));  // the first text takes two rows
    EXPECT_EQ(terminal.row_text(25), "");
}

TEST(ScreenModes, FiftyRowsScrollTheTableAtRow49) {
    TerminalOptions options = fret_options(80, 50);
    options.environment["FRET_SCREEN"] = "80x50";
    PtyTerminal terminal(options);
    ASSERT_NO_FATAL_FAILURE(go_to_first_question(terminal));
    EXPECT_TRUE(all_cyan_on_red(terminal, 80, 50));
    ASSERT_NO_FATAL_FAILURE(answer_questions(terminal, "25.5", "60"));

    // With 50 rows the table has rows 1 to 48 and the prompt row 49, leaving row 50 for the key
    // line. Of 60 frets the last 48 remain, 13 to 60.
    ASSERT_TRUE(wait_for_input(terminal, 49, 27, "PRESS ENTER TO CONTINUE.? "));
    EXPECT_TRUE(shows(terminal, table_of_25_5(13, 60, 49)));
    EXPECT_TRUE(all_cyan_on_red(terminal, 80, 50));
    ASSERT_NO_FATAL_FAILURE(finish(terminal, 49));
}

TEST(TerminalSizes, ATerminalOfTwentyFourRowsDoesNotShowRow25) {
    PtyTerminal terminal(fret_options(80, 24));
    ASSERT_TRUE(wait_for_input(terminal, 14, 3, "? "));
    EXPECT_TRUE(shows(terminal, title_screen));
    EXPECT_TRUE(all_cyan_on_red(terminal, 80, 24));

    // The key line lives on the row the terminal lacks: nothing scrolls.
    terminal.send("\x14");
    // Keys are handled in order, so once "ok" is echoed the Ctrl-T before it has been dealt with.
    // Otherwise the checks on rows 4 and 24 could pass before anything had happened.
    terminal.send("ok");
    ASSERT_TRUE(wait_for_input(terminal, 14, 5, "? ok"));
    EXPECT_EQ(terminal.row_text(4), "KORVANTIL VERSION 1.0");
    EXPECT_EQ(terminal.row_text(24), "");
    // Switches the key line off again and answers the title, which is why the helper that starts
    // after the title's Enter follows.
    terminal.send("\x14\r");

    ASSERT_NO_FATAL_FAILURE(from_the_title_to_first_question(terminal));
    ASSERT_NO_FATAL_FAILURE(answer_questions(terminal, "25.5", "24"));
    ASSERT_TRUE(wait_for_input(terminal, 24, 27, "PRESS ENTER TO CONTINUE.? "));
    // The same picture as on 25 rows: the table and its prompt end at row 24, so the missing row
    // changes nothing in the scrolling.
    EXPECT_TRUE(shows(terminal, table_of_25_5(2, 24, 24)));
    EXPECT_TRUE(all_cyan_on_red(terminal, 80, 24));
    ASSERT_NO_FATAL_FAILURE(finish(terminal, 24));
    EXPECT_FALSE(terminal.alternate_screen());
}

TEST(TerminalSizes, ANarrowTerminalClipsInsteadOfWrapping) {
    PtyTerminal terminal(fret_options(60, 20));
    ASSERT_NO_FATAL_FAILURE(go_to_first_question(terminal));
    ASSERT_NO_FATAL_FAILURE(answer_questions(terminal, "25.5", "3"));
    ASSERT_TRUE(wait_for_input(terminal, 4, 27, "PRESS ENTER TO CONTINUE.? "));
    terminal.send("\r");
    ASSERT_TRUE(wait_for_input(terminal, 9, 22, "PRESS ENTER TO END.? "));
    // The 69-character line must lose its last nine characters. Had the terminal wrapped it, "M A
    // COPY." would stand on row 7, which is expected blank.
    EXPECT_TRUE(shows(terminal, {{4, "I HOPE THIS PROGRAM HAS PROVIDED YOU SOME ASSISTANCE,"},
                                 {6, pass_it_on.substr(0, 60)},
                                 {8, thanks},
                                 {9, "PRESS ENTER TO END.?"}}));
    EXPECT_TRUE(all_cyan_on_red(terminal, 60, 20));
    terminal.send("\r");
    EXPECT_EQ(terminal.wait_exit(), ExitStatus::exited_with(0));
}

TEST(TerminalSizes, CellsBeyondTheTextAreaShowTheBorderColour) {
    PtyTerminal terminal(fret_options(100, 30));
    ASSERT_TRUE(wait_for_input(terminal, 14, 3, "? "));
    EXPECT_TRUE(all_cyan_on_red(terminal));
    // The text area stays at 80 by 25 in the top left corner. The strip to its right and the five
    // full rows below it make up the border.
    EXPECT_TRUE(painted(terminal, {1, 25, 81, 100}, cyan, brown));
    EXPECT_TRUE(painted(terminal, {26, 30, 1, 100}, cyan, brown));
    EXPECT_EQ(terminal.row_text(13), "PRESS ENTER TO CONTINUE.");
    terminal.send("\r");
    ASSERT_TRUE(wait_for_input(terminal, 12, 3, "? "));
    // Checked again because the change of screen clears the text area, and that clear must neither
    // scroll nor recolour the border.
    EXPECT_TRUE(painted(terminal, {26, 30, 1, 100}, cyan, brown));
    EXPECT_TRUE(painted(terminal, {1, 25, 81, 100}, cyan, brown));
}

TEST(TerminalSizes, AResizeDuringAQuestionRedrawsTheScreen) {
    PtyTerminal terminal(fret_options());
    ASSERT_NO_FATAL_FAILURE(go_to_first_question(terminal));
    // Half an answer is left standing across the three resizes and completed with ".5" afterwards,
    // so the test also shows that the input typed so far survives.
    terminal.send("25");
    ASSERT_TRUE(wait_for_input(terminal, 4, 30, "WHAT IS THE SCALE LENGTH?? 25"));
    const std::map<int, std::string> question{{4, "WHAT IS THE SCALE LENGTH?? 25"}};

    terminal.resize(100, 30);
    // The program learns of a new size asynchronously, so the result is polled. The cells outside
    // 80 by 25 are new and must be painted before this can hold.
    ASSERT_TRUE(terminal.wait_until(
        [&] {
            return painted(terminal, {1, 30, 81, 100}, cyan, brown) &&
                   painted(terminal, {26, 30, 1, 80}, cyan, brown);
        },
        "the new cells in the border colour"));
    ASSERT_TRUE(wait_for_input(terminal, 4, 30, "WHAT IS THE SCALE LENGTH?? 25"));
    EXPECT_TRUE(shows(terminal, question));
    EXPECT_TRUE(all_cyan_on_red(terminal));

    terminal.resize(50, 20);
    // Shrinking brings no new cells to wait for, and the checks below could already hold on the
    // old contents. The pause gives a redraw time to arrive and be taken in before they run.
    terminal.pump(std::chrono::milliseconds(200));
    ASSERT_TRUE(wait_for_input(terminal, 4, 30, "WHAT IS THE SCALE LENGTH?? 25"));
    EXPECT_TRUE(shows(terminal, question));
    EXPECT_TRUE(all_cyan_on_red(terminal, 50, 20));

    // Back to the full size, the rows and columns that came back are painted again.
    terminal.resize(80, 25);
    ASSERT_TRUE(terminal.wait_until([&] { return static_cast<bool>(all_cyan_on_red(terminal)); },
                                    "the whole 80x25 screen cyan on red again"));
    ASSERT_TRUE(wait_for_input(terminal, 4, 30, "WHAT IS THE SCALE LENGTH?? 25"));
    EXPECT_TRUE(shows(terminal, question));

    terminal.send(".5\r");
    ASSERT_TRUE(wait_for_input(terminal, 6, 30, "HOW MANY FRETS DO YOU WANT?? "));
    EXPECT_EQ(terminal.row_text(4), "WHAT IS THE SCALE LENGTH?? 25.5");
    // The two rows below match a scale of 25.5, so the program calculated with both halves of the
    // answer, not just displayed them.
    terminal.send("2\r");
    ASSERT_TRUE(wait_for_input(terminal, 3, 27, "PRESS ENTER TO CONTINUE.? "));
    EXPECT_TRUE(shows(terminal, {{1, "FRET NUMBER 1      24.070"},
                                 {2, "FRET NUMBER 2      22.721"},
                                 {3, "PRESS ENTER TO CONTINUE.?"}}));
}

// ---------------------------------------------------------------- NO87

class SoftwareArithmetic : public testing::TestWithParam<std::string> {};

TEST_P(SoftwareArithmetic, SameTableAndNoTextLeftOnTheTitleScreen) {
    TerminalOptions options = fret_options();
    options.environment["NO87"] = GetParam();
    PtyTerminal terminal(options);
    ASSERT_TRUE(wait_for_input(terminal, 14, 3, "? "));
    // The title screen must match completely, so any text written before it has to be gone by the
    // time of this wait.
    EXPECT_TRUE(shows(terminal, title_screen));
    EXPECT_TRUE(all_cyan_on_red(terminal));
    terminal.send("\r");
    ASSERT_NO_FATAL_FAILURE(from_the_title_to_first_question(terminal));
    ASSERT_NO_FATAL_FAILURE(answer_questions(terminal, "25.5", "23"));

    ASSERT_TRUE(wait_for_input(terminal, 24, 27, "PRESS ENTER TO CONTINUE.? "));
    // Compared with the same expected digits as the runs without NO87, so the table must not
    // depend on how the arithmetic is done.
    EXPECT_TRUE(shows(terminal, table_of_25_5(1, 23, 24)));
    ASSERT_NO_FATAL_FAILURE(finish(terminal, 24));
}

INSTANTIATE_TEST_SUITE_P(NO87, SoftwareArithmetic, testing::Values("", "  SOFTWARE"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // The value itself cannot serve as a test name, because blanks are
                             // not allowed there.
                             return info.param.empty() ? std::string("empty") : std::string("text");
                         });

TEST(SoftwareArithmeticText, IsWrittenBeforeTheTitleScreen) {
    TerminalOptions options = fret_options();
    options.environment["NO87"] = "  SOFTWARE";
    PtyTerminal terminal(options);
    ASSERT_TRUE(wait_for_input(terminal, 14, 3, "? "));
    // Searches the raw bytes received from the program, since the title screen has already
    // replaced the text on the visible screen.
    const std::size_t text = terminal.output().find("SOFTWARE");
    ASSERT_NE(text, std::string::npos) << terminal.screen_dump();
    // The first KORVANTIL of the whole output must also be the first one after the text, which
    // means that none came before it.
    EXPECT_EQ(terminal.output().find("KORVANTIL"), terminal.output().find("KORVANTIL", text));
    // A second occurrence would mean that the text was written again, for example by a redraw.
    EXPECT_EQ(terminal.output().find("SOFTWARE", text + 1), std::string::npos);
}

}  // namespace
}  // namespace fret::e2e
