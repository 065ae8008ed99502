// The line editor as a user at an xterm-like terminal meets it: the keys as
// the terminal sends them, the line and the cursor as the terminal shows
// them, and what the answer becomes.

#include "keyboard_session.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace fret::e2e {
namespace {

using namespace std::chrono_literals;

// Gives an empty string when times is zero or negative, as the loop then never runs.
std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// n characters that show where each one went: "0123456789" over and over.
std::string digits(std::size_t n) {
    // The character at index i is i modulo 10, so digits(78) ends in 7. A line that lost or gained
    // a character in the middle differs from there to its end and cannot pass for the right one.
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('0' + i % 10);
    return text;
}

// The key line in 80 columns, trailing blanks trimmed.
const std::string key_line_labels = "1       2       3       4       5       6       7       8       9       10";

// The worked example: 25.5 and three frets.
testing::AssertionResult shows_worked_example_table(PtyTerminal& terminal) {
    // Returns the first wait that failed, with its message, so the caller's assertion reports the
    // row that was missing. The rows are the program's arithmetic made visible: a scale length
    // other than 25.5 changes all three fields, and a count other than three moves the prompt off
    // row 4.
    if (auto r = wait_for_row(terminal, 1, fret_row(1, "24.070")); !r) return r;
    if (auto r = wait_for_row(terminal, 2, fret_row(2, "22.721")); !r) return r;
    if (auto r = wait_for_row(terminal, 3, fret_row(3, "21.447")); !r) return r;
    // With three fret rows above it the prompt stands on row 4; its 26 characters put the waiting
    // cursor in column 27.
    return wait_for_line(terminal, 4, std::string(table_wait_prompt), 4, 27);
}

// Brings a fresh program to its first wait before each test body. GoogleTest builds a new fixture
// object for each TEST_F, so no typed text, insert mode or bell count carries over from one test
// to the next, and the tests can compare bell_count() with absolute numbers.
class AtTheFirstWait : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so a program that never reached
    // the wait is reported once and not by each later step.
    void SetUp() override { ASSERT_TRUE(reach_first_wait(terminal)); }

    // Empties the line (Ctrl-U) and types a fresh one.
    void retype(const std::string& line) {
        // The empty line is waited for before the new one is typed, so that the old text cannot be
        // mistaken for the new. The underline cursor in that check also shows that insert mode
        // left on by an earlier case is off; otherwise the next case would start in the wrong
        // mode.
        terminal.send(keys::ctrl_u);
        ASSERT_TRUE(wait_for_edit(terminal, first_wait, "", 0, CursorShape::underline, 4));
        // The line is sent in one burst and checked with the edit position at its end, which is
        // where the callers start counting their Left keys.
        terminal.send(line);
        ASSERT_TRUE(wait_for_edit(terminal, first_wait, line, line.size()));
    }

    // Built before SetUp() runs, and gone with the fixture after the test.
    PtyTerminal terminal{fret_options()};
};

// ---------------------------------------------------------------- clearing

TEST(LineEditorClearing, EscAndCtrlUEmptyATwoRowLineAndPutTheCursorAfterThePrompt) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(reach_scale_question(terminal));
    // The prompt takes columns 1 to 27, which leaves 80 - 27 = 53 cells on row 4; the other 70 -
    // 53 = 17 characters go to row 5. A clear that stopped at the end of the cursor's row would
    // leave some of the line on the screen.
    const std::string long_line = digits(70);  // 53 on row 4, 17 on row 5

    terminal.send(long_line);
    // Both rows must be drawn before Ctrl-U goes out; a clear that overtook the drawing would say
    // nothing about a line of two rows.
    ASSERT_TRUE(wait_for_edit(terminal, scale_question, long_line, 70));
    terminal.send(keys::ctrl_u);
    ASSERT_TRUE(wait_for_edit(terminal, scale_question, "", 0, CursorShape::underline, 2));

    // Esc from the middle of the first row, in insert mode: the whole line
    // goes, and so does insert mode.
    terminal.send(long_line);
    ASSERT_TRUE(wait_for_edit(terminal, scale_question, long_line, 70));
    terminal.send(keys::home);
    terminal.send(keys::right);
    terminal.send(keys::insert);
    ASSERT_TRUE(wait_for_edit(terminal, scale_question, long_line, 1, CursorShape::block));
    // At position 1 there is one character before the cursor and 69 after it, so a clear that
    // worked in one direction would leave something behind.
    terminal.send(keys::escape);
    ASSERT_TRUE(wait_for_edit(terminal, scale_question, "", 0, CursorShape::underline, 2));

    // Nothing of the old line is left in the answer.
    terminal.send("25.5");
    ASSERT_TRUE(wait_for_edit(terminal, scale_question, "25.5", 4, CursorShape::underline, 2));
    terminal.send(keys::enter);
    ASSERT_TRUE(wait_for_line(terminal, frets_question_row, std::string(frets_prompt), frets_question_row,
                              frets_column));
    // The screen shows what was drawn, the table what the editor handed over. Digits of the old
    // line kept from position 4 on would turn the answer into 25.54567 and so on, and the rows
    // would no longer be those of 25.5.
    terminal.send("3\r");
    EXPECT_TRUE(shows_worked_example_table(terminal));
}

// ---------------------------------------------------------------- deleting

TEST_F(AtTheFirstWait, BackspaceAtTheStartDeletesTheFirstCharacterAndOnAnEmptyLineNothing) {
    // Sent to the empty line without a wait of its own: any effect would show in the abcd that
    // follows, and a bell in the count at the end.
    terminal.send(keys::backspace);
    terminal.send("abcd");
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "abcd", 4));

    // Left goes from position 4 to 3, so Backspace takes the c before the cursor and the position
    // becomes 2.
    terminal.send(keys::left);
    terminal.send(keys::backspace);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "abd", 2));

    // At position 0 no character stands before the cursor, and the key takes the one under it
    // instead: abd becomes bd, then d, then nothing, with the position staying at 0.
    terminal.send(keys::home);
    terminal.send(keys::backspace);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "bd", 0));
    terminal.send(keys::ctrl_h);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "d", 0));
    terminal.send(keys::backspace);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "", 0));
    terminal.send(keys::backspace);
    terminal.send(keys::ctrl_h);
    // The x shows that the two keys before it have been handled. Had either of them disturbed the
    // empty line, the x would not stand alone at position 0.
    terminal.send("x");
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "x", 1));
    // Bells add up over the test, so this one check covers all the keys above.
    EXPECT_EQ(terminal.bell_count(), 0);
}

// Del takes the character under the cursor and Ctrl-End all from there to the end; neither moves
// the position. From abcdef at position 1, three Dels take b, c and d and leave aef.
TEST_F(AtTheFirstWait, DelAndCtrlEndDeleteFromTheEditPosition) {
    terminal.send("abcdef");
    terminal.send(keys::home);
    terminal.send(keys::right);
    terminal.send(keys::del);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "acdef", 1));
    terminal.send(keys::del);
    terminal.send(keys::del);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "aef", 1));

    // At the end of the line Del has nothing to delete.
    terminal.send(keys::end);
    terminal.send(keys::del);
    terminal.send("g");
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "aefg", 4));

    // Position 1 of aefg: e, f and g go, and the a before the cursor stays.
    terminal.send(keys::home);
    terminal.send(keys::right);
    terminal.send(keys::ctrl_end);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "a", 1));
    // The line is now abcd with position 4; two Lefts lead to 2, so Ctrl-E takes c and d.
    terminal.send("bcd");
    terminal.send(keys::left);
    terminal.send(keys::left);
    terminal.send("\x05");  // Ctrl-E
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "ab", 2));
    EXPECT_EQ(terminal.bell_count(), 0);

    // Deleting in a line of two rows pulls the second row back.
    const std::string line = digits(100);  // 78 on row 14, 22 on row 15
    retype(line);
    terminal.send(keys::home);
    terminal.send(keys::del);
    // 99 characters are left, 78 on row 14 and 21 on row 15. The character at index 78 had to move
    // from column 1 of row 15 to column 80 of row 14, so a redraw of the first row alone would not
    // pass.
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, line.substr(1), 0));
    terminal.send(keys::ctrl_end);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "", 0, std::nullopt, 2));
}

// ---------------------------------------------------------------- Tab

TEST_F(AtTheFirstWait, TabFillsUpToTheNextMultipleOfEight) {
    // One line, the keys sent to it, and what must then be seen. The keys start from the end of
    // the line, where retype() leaves the edit position.
    struct Case {
        const char* what;
        std::string line;
        std::vector<std::string_view> keys;
        std::string after;
        std::size_t position;
        CursorShape shape;
        std::string after_bar;  // and then a "|" typed: the blanks are part of the line
    };
    // The number of blanks is 8 minus the position modulo 8: three at position 5, eight at
    // position 8, so abcde grows to 16. From position 2 it is six. In overwrite mode these replace
    // c to h of abcdefghijkl, while abcdef loses its last four characters and grows by two. In
    // insert mode the same six go in before the c and nothing is lost.
    const std::vector<Case> cases{
        {"at position 5 three blanks, at 8 eight", "abcde", {keys::tab, keys::tab},
         "abcde" + std::string(11, ' '), 16, CursorShape::underline, "abcde" + std::string(11, ' ') + "|"},
        {"overwrite inside the line replaces characters", "abcdefghijkl",
         {keys::home, keys::right, keys::right, keys::tab}, "ab      ijkl", 8, CursorShape::underline,
         "ab      |jkl"},
        {"overwrite near the end replaces and lengthens", "abcdef",
         {keys::home, keys::right, keys::right, keys::tab}, "ab      ", 8, CursorShape::underline,
         "ab      |"},
        {"insert mode inserts the blanks and stays on", "abcdefghijkl",
         {keys::home, keys::right, keys::right, keys::insert, keys::tab}, "ab      cdefghijkl", 8,
         CursorShape::block, "ab      |cdefghijkl"},
        {"Ctrl-I is Tab", "a", {"\x09"}, "a       ", 8, CursorShape::underline, "a       |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        retype(c.line);
        for (std::string_view key : c.keys) terminal.send(key);
        ASSERT_TRUE(wait_for_edit(terminal, first_wait, c.after, c.position, c.shape));
        // Blanks at the end of a line look like an empty screen; a bar behind them does not.
        // Inside the line it tells the mode as well: in overwrite mode it takes the place of the
        // i, in insert mode it goes in before the c.
        terminal.send("|");
        ASSERT_TRUE(wait_for_edit(terminal, first_wait, c.after_bar, c.position + 1, c.shape));
    }
    EXPECT_EQ(terminal.bell_count(), 0);
}

// ---------------------------------------------------------------- insert mode

TEST_F(AtTheFirstWait, InsKeyAndCtrlRSwitchBetweenOverwriteAndInsert) {
    // The cursor's shape stands for the mode, underline for overwrite and block for insert. After
    // a switch a typed letter shows whether the mode really works that way: X replaces the a and
    // the line stays four long, Y goes in before the b and makes it five.
    terminal.send("abcd");
    terminal.send(keys::home);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "abcd", 0, CursorShape::underline));
    terminal.send("X");
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "Xbcd", 1, CursorShape::underline));
    terminal.send(keys::insert);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "Xbcd", 1, CursorShape::block));
    terminal.send("Y");
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "XYbcd", 2, CursorShape::block));
    terminal.send(keys::insert);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "XYbcd", 2, CursorShape::underline));
    terminal.send("Z");
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "XYZcd", 3, CursorShape::underline));
    terminal.send("\x12");  // Ctrl-R
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "XYZcd", 3, CursorShape::block));
    terminal.send("W");
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "XYZWcd", 4, CursorShape::block));
    // Sent without a wait for the shape: the V itself tells, as it replaces the c, where insert
    // mode would have given XYZWVcd.
    terminal.send("\x12");
    terminal.send("V");
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "XYZWVd", 5, CursorShape::underline));
}

TEST_F(AtTheFirstWait, MovingKeysSwitchInsertModeOffBackspaceDelAndTabKeepIt) {
    // Each case starts from "abc def" with the edit position on the "e" and
    // insert mode on; then the key, then an X typed.
    struct Case {
        // Each row holds two checks: the state right after the key, and the line after an X, which
        // shows the mode at work and not just the cursor's shape.
        const char* what;
        std::string_view key;
        std::string line_after_key;
        std::size_t position_after_key;
        CursorShape shape;
        std::string line_after_x;
    };
    // Short names for the two shapes, so that the table reads as what became of insert mode.
    const auto off = CursorShape::underline;
    const auto kept = CursorShape::block;
    // Two rows traced: Left goes from 5 to 4 and ends insert mode, so the X replaces the d and
    // gives abc Xef. Backspace deletes that d, also ends at 4 but keeps the mode, so the X goes in
    // before the e and the line is again abc Xef. The lines after the X are equal; the line after
    // the key and the shape tell the two apart.
    const std::vector<Case> cases{
        {"Left", keys::left, "abc def", 4, off, "abc Xef"},
        {"Ctrl-]", "\x1d", "abc def", 4, off, "abc Xef"},
        {"Right", keys::right, "abc def", 6, off, "abc deX"},
        {"Ctrl-\\", "\x1c", "abc def", 6, off, "abc deX"},
        {"Home", keys::home, "abc def", 0, off, "Xbc def"},
        {"Home (application mode)", keys::home_application, "abc def", 0, off, "Xbc def"},
        {"Home (VT220)", "\x1b[1~", "abc def", 0, off, "Xbc def"},
        {"Ctrl-K", "\x0b", "abc def", 0, off, "Xbc def"},
        {"End", keys::end, "abc def", 7, off, "abc defX"},
        {"End (application mode)", keys::end_application, "abc def", 7, off, "abc defX"},
        {"Ctrl-N", "\x0e", "abc def", 7, off, "abc defX"},
        {"Ctrl-Left", keys::ctrl_left, "abc def", 4, off, "abc Xef"},
        {"Ctrl-B", "\x02", "abc def", 4, off, "abc Xef"},
        {"Ctrl-Right", keys::ctrl_right, "abc def", 7, off, "abc defX"},
        {"Ctrl-F", "\x06", "abc def", 7, off, "abc defX"},
        {"Ctrl-End", keys::ctrl_end, "abc d", 5, off, "abc dX"},
        {"Ctrl-E", "\x05", "abc d", 5, off, "abc dX"},
        {"Ctrl-J", "\x0a", "abc def", 5, off, "abc dXf"},
        {"Backspace", keys::backspace, "abc ef", 4, kept, "abc Xef"},
        {"Ctrl-H", keys::ctrl_h, "abc ef", 4, kept, "abc Xef"},
        {"Del", keys::del, "abc df", 5, kept, "abc dXf"},
        {"Tab", keys::tab, "abc d   ef", 8, kept, "abc d   Xef"},
        {"Up (a bell)", keys::up, "abc def", 5, kept, "abc dXef"},
        {"F1 (nothing)", keys::f1, "abc def", 5, kept, "abc dXef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        retype("abc def");
        // Two Lefts lead from position 7 to 5, the e. Ins must come after them, because moving
        // keys switch insert mode off.
        terminal.send(keys::left);
        terminal.send(keys::left);
        terminal.send(keys::insert);
        ASSERT_TRUE(wait_for_edit(terminal, first_wait, "abc def", 5, CursorShape::block));
        terminal.send(c.key);
        ASSERT_TRUE(wait_for_edit(terminal, first_wait, c.line_after_key, c.position_after_key, c.shape));
        terminal.send("X");
        // An X moves the position by one in either mode, so the same sum serves all rows; the text
        // shows whether it replaced or inserted.
        ASSERT_TRUE(
            wait_for_edit(terminal, first_wait, c.line_after_x, c.position_after_key + 1, c.shape));
    }
}

// Follows one program through its prompts and leaves insert mode on at several of them, so that
// the next prompt has something to reset. At each new prompt the cursor's shape is checked before
// anything is typed.
TEST(LineEditorInsertMode, IsOffAtEveryPromptAndAfterARefusal) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(reach_first_wait(terminal));
    terminal.send(keys::insert);
    terminal.send("a");
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "a", 1, CursorShape::block));
    terminal.send(keys::enter);

    const LineStart second_wait{12, "? "};
    ASSERT_TRUE(wait_for_row(terminal, 11, "PRESS ENTER TO CONTINUE."));
    ASSERT_TRUE(wait_for_edit(terminal, second_wait, "", 0, CursorShape::underline));
    // Home and z replace the x and give zy; insert mode left over from the first wait would give
    // zxy.
    terminal.send("xy");
    terminal.send(keys::home);
    terminal.send("z");
    ASSERT_TRUE(wait_for_edit(terminal, second_wait, "zy", 1, CursorShape::underline));
    // On again just before Enter, so that the third wait is also reached from insert mode.
    terminal.send(keys::insert);
    ASSERT_TRUE(wait_for_edit(terminal, second_wait, "zy", 1, CursorShape::block));
    terminal.send(keys::enter);
    ASSERT_TRUE(wait_for_row(terminal, 4, "MAKE SURE PRINTER IS ON LINE."));
    ASSERT_TRUE(wait_for_edit(terminal, LineStart{9, "? "}, "", 0, CursorShape::underline));
    terminal.send(keys::enter);

    // A refused answer typed in insert mode: the question comes again in
    // overwrite mode.
    ASSERT_TRUE(wait_for_edit(terminal, scale_question, "", 0, CursorShape::underline));
    terminal.send(keys::insert);
    terminal.send("abc");
    ASSERT_TRUE(wait_for_edit(terminal, scale_question, "abc", 3, CursorShape::block));
    terminal.send(keys::enter);
    // The refused answer stood on row 4; a blank row follows, then the message on row 6 and the
    // question again on row 7.
    ASSERT_TRUE(wait_for_row(terminal, 6, "Redo from start"));
    const LineStart asked_again{7, std::string(scale_prompt)};
    ASSERT_TRUE(wait_for_edit(terminal, asked_again, "", 0, CursorShape::underline));
    // The 2 must replace the 1 to give 25.5. In insert mode the line would become 215.5, and the
    // table at the end would show other figures.
    terminal.send("15.5");
    terminal.send(keys::home);
    terminal.send("2");
    ASSERT_TRUE(wait_for_edit(terminal, asked_again, "25.5", 1, CursorShape::underline));
    terminal.send(keys::end);
    terminal.send(keys::enter);
    // The answer was on row 7, so the second question comes two rows further down, after a blank
    // one.
    ASSERT_TRUE(wait_for_edit(terminal, LineStart{9, std::string(frets_prompt)}, "", 0,
                              CursorShape::underline));
    terminal.send("3\r");
    EXPECT_TRUE(shows_worked_example_table(terminal));
}

// ---------------------------------------------------------------- moving

TEST_F(AtTheFirstWait, RightAtTheEndOfTheLineAddsABlank) {
    // At the end of the line the key lengthens it by a blank character. The c typed after two such
    // keys lands at position 4, which shows that both blanks belong to the line and are not just a
    // moved cursor.
    terminal.send("ab");
    terminal.send(keys::right);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "ab ", 3));
    terminal.send("\x1c");  // Ctrl-\, the same key
    terminal.send("c");
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "ab  c", 5));
    // Inside the line Right only moves.
    terminal.send(keys::home);
    terminal.send(keys::right);
    terminal.send(keys::right);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "ab  c", 2));
    // Position 2 needs two Lefts to reach 0. The third has nowhere to go: it stays there and does
    // not ring, as the count below shows.
    terminal.send(keys::left);
    terminal.send(keys::left);
    terminal.send(keys::left);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "ab  c", 0));
    EXPECT_EQ(terminal.bell_count(), 0);
}

TEST_F(AtTheFirstWait, WordKeysStopOnTheFirstCharacterOfAWord) {
    struct Case {
        // A line, the pair of keys to try on it, and the stops expected in each direction. The
        // control characters in one case are other codes for the same two moves.
        const char* what;
        std::string line;  // as typed
        std::string_view word_left, word_right;
        std::vector<std::size_t> lefts;   // positions from the end, one per key
        std::vector<std::size_t> rights;  // positions from 0 on
    };
    // In the first line the words start at 0, 5, 10 and 17 and the length is 19. Going left the
    // stops are 17, 10, 5 and 0, going right 5, 10, 17 and then 19: where no further word starts,
    // the key goes to the end of the line, or to 0 on the way back. Once there another press
    // changes nothing, hence the doubled 0 and 19.
    const std::vector<Case> cases{
        {"punctuation and runs of blanks", "one, two;;three  4x", keys::ctrl_left, keys::ctrl_right,
         {17, 10, 5, 0, 0}, {5, 10, 17, 19, 19}},
        {"underscore and hyphen are not word characters", "a_b-c", keys::ctrl_left, keys::ctrl_right,
         {4, 2, 0}, {2, 4, 5}},
        {"leading and trailing blanks", "  lead  ", "\x02", "\x06", {2, 0}, {2, 8}},
        {"a letter beyond ASCII is not a word character", "ab\xc3\xa9" "cd", keys::ctrl_left,
         keys::ctrl_right, {3, 0}, {3, 5}},
        {"across two rows", repeated("word ", 20), keys::ctrl_left, keys::ctrl_right,
         {95, 90, 85, 80, 75, 70}, {5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        terminal.send(keys::ctrl_u);
        terminal.send(c.line);
        // size() counts bytes, while the editor's positions count characters. The é takes two
        // bytes in UTF-8, so that line has six bytes and five characters. The 5 belongs to this
        // one case; another line with such a letter would need its own length.
        const std::size_t length = c.line.find('\xc3') == std::string::npos ? c.line.size() : 5;
        // Turns an edit position into a screen cell for a line that starts in column 3 of row 14.
        // Position 75 gives offset 77, row 14, column 78; position 80 gives offset 82, row 15,
        // column 3. The step from 80 to 75 is therefore the one that crosses the rows.
        const auto place = [&](std::size_t p) {
            const std::size_t offset = wait_column - 1 + p;
            return std::pair<int, int>{first_wait_row + static_cast<int>(offset / 80),
                                       static_cast<int>(offset % 80) + 1};
        };
        ASSERT_TRUE(wait_for_cursor(terminal, place(length).first, place(length).second));
        // One key, one wait: a stop that was jumped over fails at once, with the position it
        // should have had in the message.
        for (std::size_t p : c.lefts) {
            terminal.send(c.word_left);
            ASSERT_TRUE(wait_for_cursor(terminal, place(p).first, place(p).second)) << "word left to " << p;
        }
        terminal.send(keys::home);
        for (std::size_t p : c.rights) {
            terminal.send(c.word_right);
            ASSERT_TRUE(wait_for_cursor(terminal, place(p).first, place(p).second)) << "word right to " << p;
        }
        // Moving must not have changed the text. The check runs for lines whose byte count is also
        // their character count.
        if (length == c.line.size()) {
            ASSERT_TRUE(wait_for_edit(terminal, first_wait, c.line, c.rights.back()));
        }
    }
    EXPECT_EQ(terminal.bell_count(), 0);
}

// ---------------------------------------------------------------- the 255 limit

TEST_F(AtTheFirstWait, A255CharacterLineTakesNoMoreButStillOverwrites) {
    // The prompt and the line fill 2 + 255 = 257 cells, which is three full rows of 80 and 17
    // cells of a fourth; the cursor comes after them, in column 18.
    const std::string full = digits(255);  // rows 14 to 17, the cursor at row 17, column 18
    terminal.send(full);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, full, 255));
    ASSERT_EQ(terminal.cursor().row, 17);
    ASSERT_EQ(terminal.cursor().column, 18);
    ASSERT_EQ(terminal.bell_count(), 0);

    // Waits for exactly n, so a count already past n does not satisfy it. That is why each refused
    // key is followed by its own wait before the next one is sent.
    const auto bells = [&](int n) {
        return terminal.wait_until([&] { return terminal.bell_count() == n; },
                                   std::to_string(n) + " bells");
    };
    terminal.send("a");
    ASSERT_TRUE(bells(1));
    terminal.send(keys::right);  // the blank it would add counts too
    ASSERT_TRUE(bells(2));
    terminal.send(keys::end);
    // 255 is one short of 256, a multiple of eight, so Tab needs a single blank here and even that
    // one is refused.
    terminal.send(keys::tab);  // one blank would do it
    ASSERT_TRUE(bells(3));
    terminal.send(keys::home);
    terminal.send(keys::insert);
    terminal.send("b");  // inserting
    ASSERT_TRUE(bells(4));
    // Four refusals later the text is unchanged, and the refused insertion has neither moved the
    // position nor switched insert mode off.
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, full, 0, CursorShape::block));

    // Overwriting inside the full line is always possible.
    terminal.send(keys::insert);
    terminal.send("X");
    std::string line = full;
    line[0] = 'X';
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, line, 1, CursorShape::underline));
    // From position 1 the next multiple of eight is seven cells away. In overwrite mode the blanks
    // replace characters 1 to 7 and the length stays 255, so Tab passes here where it rang at the
    // end of the line.
    terminal.send(keys::tab);
    line.replace(1, 7, 7, ' ');
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, line, 8, CursorShape::underline));
    terminal.send(keys::end);
    // Left from 255 leads to 254, the last index. The Y replaces what is there and the position
    // returns to 255 without the line growing.
    terminal.send(keys::left);
    terminal.send("Y");  // the last character
    line.back() = 'Y';
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, line, 255));
    EXPECT_EQ(terminal.bell_count(), 4);

    // Typed faster than drawn, characters go in sixteen at a time: with 250
    // in the line a burst of 20 loses its first 16 whole, with one bell, and
    // the last 4 still fit.
    for (int i = 0; i < 5; ++i) terminal.send(keys::backspace);
    // Characters 250 to 254 go, the Y among them, which leaves room for five more.
    line.resize(250);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, line, 250));
    terminal.send("ABCDEFGHIJKLMNOPQRST");
    // A to P, the first sixteen, would make 266 and are refused together; Q to T bring the line to
    // 254. Taken singly, A to E would have gone in and the other fifteen would have been refused.
    line += "QRST";
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, line, 254));
    EXPECT_EQ(terminal.bell_count(), 5);

    // A wait takes the whole line.
    terminal.send(keys::enter);
    ASSERT_TRUE(wait_for_row(terminal, 4, "THIS PROGRAM PROVIDES SIMPLE CALCULATIONS FOR FRETS."));
}

// Shows that the limit and the number rules work together: the text at the limit reaches the
// number reader whole, and the refused character is not part of it.
TEST(LineEditorLimit, AFullLineAtAQuestionIsReadByTheNumberRules) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(reach_scale_question(terminal));

    // 255 ones are far too large for a single.
    const std::string ones(255, '1');
    terminal.send(ones);
    // 27 + 255 = 282 cells: three full rows and 42 cells of row 7. This fixes the rows checked
    // below: blank on 8, the two messages on 9 and 10, the question on 11.
    ASSERT_TRUE(wait_for_edit(terminal, scale_question, ones, 255));  // rows 4 to 7
    terminal.send("9");
    ASSERT_TRUE(terminal.wait_until([&] { return terminal.bell_count() == 1; }, "a bell"));
    terminal.send(keys::enter);
    ASSERT_TRUE(wait_for_row(terminal, 8, ""));
    ASSERT_TRUE(wait_for_row(terminal, 9, "Overflow"));
    ASSERT_TRUE(wait_for_row(terminal, 10, "Redo from start"));
    const LineStart asked_again{11, std::string(scale_prompt)};
    ASSERT_TRUE(wait_for_edit(terminal, asked_again, "", 0, CursorShape::underline));

    // 25.5 and zeros up to the limit; a digit more is refused, the first one
    // is still overwritten: 15.5.
    std::string line = "25.5" + std::string(251, '0');
    terminal.send(line);
    ASSERT_TRUE(wait_for_edit(terminal, asked_again, line, 255));
    terminal.send("7");
    ASSERT_TRUE(terminal.wait_until([&] { return terminal.bell_count() == 2; }, "a second bell"));
    terminal.send(keys::home);
    terminal.send("1");
    line[0] = '1';
    ASSERT_TRUE(wait_for_edit(terminal, asked_again, line, 1));
    // Enter goes on from the cursor's row, not from the line's last one. Without End the cursor
    // would still be on row 11, and the next question would come on row 13, over the zeros.
    terminal.send(keys::end);
    terminal.send(keys::enter);
    // The line covered rows 11 to 14; a blank row, then the question.
    ASSERT_TRUE(wait_for_edit(terminal, LineStart{16, std::string(frets_prompt)}, "", 0));
    terminal.send("1\r");
    // 14.631 is the first row for 15.5; the first fret of 25.5 would be 24.070. The overwritten
    // digit therefore reached the answer and was not just drawn.
    ASSERT_TRUE(wait_for_row(terminal, 1, fret_row(1, "14.631")));
    EXPECT_TRUE(wait_for_line(terminal, 2, std::string(table_wait_prompt), 2, 27));
    EXPECT_EQ(terminal.bell_count(), 2);
}

// ---------------------------------------------------------------- rows

TEST_F(AtTheFirstWait, ALineEndingInColumn80PutsTheCursorOnTheNextRow) {
    const std::string line = digits(78);  // columns 3 to 80
    terminal.send(line);
    // The prompt's two cells and 78 characters fill row 14 exactly. The cursor does not stay on
    // column 80 but already waits where the next character would go.
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, line, 78, CursorShape::underline));
    EXPECT_EQ(terminal.cursor().row, 15);
    EXPECT_EQ(terminal.cursor().column, 1);

    terminal.send(keys::backspace);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, line.substr(0, 77), 77));
    EXPECT_EQ(terminal.cursor().row, 14);
    EXPECT_EQ(terminal.cursor().column, 80);

    // Left from column 1 goes to column 80 of the row above.
    const std::string longer = line.substr(0, 77) + "x" + digits(5);
    terminal.send("x" + digits(5));
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, longer, 83));
    // From 83 to 78, the index of the first digit on row 15; one more Left has to change rows.
    for (int i = 0; i < 5; ++i) terminal.send(keys::left);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, longer, 78));
    EXPECT_EQ(terminal.cursor().row, 15);
    EXPECT_EQ(terminal.cursor().column, 1);
    terminal.send(keys::left);
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, longer, 77));
    EXPECT_EQ(terminal.cursor().row, 14);
    EXPECT_EQ(terminal.cursor().column, 80);
}

TEST(LineEditorRows, ALineEndingInColumn80OnRow24ScrollsTheViewportFirst) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(reach_frets_question(terminal, "25.5"));
    // Each refusal moves the question three rows down: 6, 9, ... 24.
    for (int row = frets_question_row; row < 24; row += 3) {
        terminal.send("x\r");
        ASSERT_TRUE(wait_for_row(terminal, row + 2, "Redo from start"));
        ASSERT_TRUE(wait_for_edit(terminal, LineStart{row + 3, std::string(frets_prompt)}, "", 0));
    }
    // The scale question is the landmark for counting scrolls: on row 4 now, on row 3 after one,
    // on row 2 after two.
    ASSERT_TRUE(wait_for_row(terminal, 4, std::string(scale_prompt) + "25.5"));

    // The prompt has 29 characters, so 80 - 29 = 51 are needed to fill the row: 3, the point and
    // 49 zeros. The value is still 3, which the table at the end relies on.
    const std::string answer = "3." + std::string(49, '0');  // columns 30 to 80
    terminal.send(answer);
    // The position after column 80 of row 24 would be on row 25, which does not scroll. Rows 1 to
    // 24 move up by one instead, which puts the line on row 23 and the cursor on the blank row 24.
    ASSERT_TRUE(wait_for_line(terminal, 23, std::string(frets_prompt) + answer, 24, 1));
    EXPECT_EQ(terminal.row_text(24), "");
    EXPECT_EQ(terminal.row_text(22), "Redo from start");
    EXPECT_EQ(terminal.row_text(3), std::string(scale_prompt) + "25.5");
    EXPECT_EQ(terminal.row_text(25), "");
    // The text of a blank row says nothing about its colour, so the row that scrolled in is
    // checked for its background as well.
    EXPECT_EQ(terminal.cell(24, 1).background, 4);

    // Back onto row 23 and forward again: no second scroll.
    terminal.send(keys::backspace);
    // 50 characters are left, and 29 + 50 = 79 cells put the cursor back on column 80 of row 23.
    ASSERT_TRUE(wait_for_line(terminal, 23, std::string(frets_prompt) + answer.substr(0, 50), 23, 80));
    terminal.send("0");
    ASSERT_TRUE(wait_for_line(terminal, 23, std::string(frets_prompt) + answer, 24, 1));
    // The landmark still on row 3 proves that filling the row again did not scroll; row 24 was
    // already there to take the cursor.
    EXPECT_EQ(terminal.row_text(3), std::string(scale_prompt) + "25.5");

    // The line went up with the screen, and the editor with it.
    const LineStart moved_up{23, std::string(frets_prompt)};
    terminal.send(keys::home);
    terminal.send(keys::insert);
    terminal.send("9");
    // The 9 makes 52 characters, so the last zero wraps onto row 24. Taking it away again must
    // clear that cell too.
    ASSERT_TRUE(wait_for_edit(terminal, moved_up, "9" + answer, 1, CursorShape::block));
    terminal.send(keys::backspace);
    ASSERT_TRUE(wait_for_edit(terminal, moved_up, answer, 0, CursorShape::block));
    terminal.send(keys::escape);
    ASSERT_TRUE(wait_for_edit(terminal, moved_up, "", 0, CursorShape::underline));
    EXPECT_EQ(terminal.row_text(22), "Redo from start");

    // A line over rows 23 and 24 that ends in column 80 scrolls once more,
    // the cursor again on row 24.
    const std::string longer = answer + std::string(80, '0');
    terminal.send(longer);
    ASSERT_TRUE(wait_for_edit(terminal, LineStart{22, std::string(frets_prompt)}, longer, longer.size()));
    EXPECT_EQ(terminal.row_text(2), std::string(scale_prompt) + "25.5");
    EXPECT_EQ(terminal.row_text(21), "Redo from start");
    EXPECT_EQ(terminal.row_text(25), "");

    terminal.send(keys::enter);
    EXPECT_TRUE(shows_worked_example_table(terminal));
}

TEST(LineEditorRows, EnterAfterALineEndingInColumn80GoesOnBelowTheCursorsRow) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(reach_scale_question(terminal));
    // 4 + 49 = 53 characters fill row 4 behind the 27 of the prompt, so the cursor waits on row 5
    // with nothing of the line there.
    const std::string line = "25.5" + std::string(49, '0');  // columns 28 to 80
    terminal.send(line);
    ASSERT_TRUE(wait_for_edit(terminal, scale_question, line, 53));
    // The rows expected after Enter are counted from here, so a cursor elsewhere must end the test
    // now.
    ASSERT_EQ(terminal.cursor().row, 5);
    terminal.send(keys::enter);
    // The cursor stood on row 5: its line end goes to row 6, the blank line
    // to row 7.
    ASSERT_TRUE(wait_for_edit(terminal, LineStart{7, std::string(frets_prompt)}, "", 0));
    EXPECT_EQ(terminal.row_text(4), std::string(scale_prompt) + line);
    EXPECT_EQ(terminal.row_text(5), "");
    EXPECT_EQ(terminal.row_text(6), "");
    terminal.send("3\r");
    EXPECT_TRUE(shows_worked_example_table(terminal));
}

// The counterpart of the test above: the rows after Enter depend on where the cursor stands and
// not on how far the line reaches. A line's second row may then stay on the screen between the two
// questions.
TEST(LineEditorRows, EnterWithTheCursorOnTheLinesFirstRowGoesOnFromTheRowBelowIt) {
    struct Case {
        const char* what;
        std::string line;
        std::string_view key;
        int times;
    };
    const std::string two_rows = "25.5" + std::string(60, '0');  // 53 on row 4, 11 on row 5
    const std::string one_full_row = "25.5" + std::string(49, '0');  // columns 28 to 80
    // Twelve Lefts lead from 64 to 52, and 27 + 52 = 79 cells put the cursor on column 80 of row
    // 4. Eleven would stop at 53, in column 1 of row 5, and would test something else.
    for (const Case& c : {Case{"Home in a line of two rows", two_rows, keys::home, 1},
                          Case{"Left onto column 80 in a line of two rows", two_rows, keys::left, 12},
                          Case{"Home in a line ending in column 80", one_full_row, keys::home, 1}}) {
        SCOPED_TRACE(c.what);
        // A new program for each case, as Enter leaves the question for good.
        PtyTerminal terminal(fret_options());
        ASSERT_TRUE(reach_scale_question(terminal));
        terminal.send(c.line);
        ASSERT_TRUE(wait_for_edit(terminal, scale_question, c.line, c.line.size()));
        for (int i = 0; i < c.times; ++i) terminal.send(c.key);
        // Enter must meet the cursor on row 4, so the moves have to be seen on the screen first.
        ASSERT_TRUE(terminal.wait_until([&] { return terminal.cursor().row == 4; }, "the cursor on row 4"));
        terminal.send(keys::enter);

        // The line end goes to row 5, the blank line before the second
        // question to row 6, leaving whatever the line had on row 5.
        ASSERT_TRUE(wait_for_edit(terminal, LineStart{6, std::string(frets_prompt)}, "", 0));
        EXPECT_EQ(terminal.row_text(4), std::string(scale_prompt) + c.line.substr(0, 53));
        // The lines of 64 characters leave their last eleven here; the one of 53 ends with row 4
        // and leaves nothing.
        EXPECT_EQ(terminal.row_text(5), c.line.size() > 53 ? c.line.substr(53) : "");
        EXPECT_EQ(terminal.row_text(7), "");
        // The cursor's place decides the rows alone: even with the position at 0 Enter hands over
        // the whole line, and the table is that of 25.5.
        terminal.send("3\r");
        EXPECT_TRUE(shows_worked_example_table(terminal));
    }
}

// ---------------------------------------------------------------- key line

TEST_F(AtTheFirstWait, CtrlTShowsAndHidesTheKeyLineAndTheClearKeepsIt) {
    // The key line is off when the program starts, so the first Ctrl-T shows it.
    ASSERT_EQ(terminal.row_text(25), "");
    terminal.send("ab");
    terminal.send(keys::left);
    terminal.send(keys::ctrl_t);
    ASSERT_TRUE(wait_for_row(terminal, 25, key_line_labels));
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "ab", 1));
    // Read without trimming: the labels have 74 characters, nine cells of 8 and the two digits of
    // 10, and six blanks fill the row to 80.
    EXPECT_EQ(terminal.row_text(25, false), key_line_labels + "      ");
    // The cells start in columns 1, 9 and so on up to 73; the last label has two digits and takes
    // 73 and 74.
    for (int column : {1, 9, 73, 74}) EXPECT_EQ(terminal.cell(25, column).foreground, 3) << "column " << column;
    for (int column : {1, 2, 74, 80}) EXPECT_EQ(terminal.cell(25, column).background, 4) << "column " << column;
    // The line and the mode are left alone.
    terminal.send("X");
    // The X replaces the b, as it should in overwrite mode at position 1. A key line that moved
    // the cursor or switched the mode would change this.
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "aX", 2));

    terminal.send(keys::ctrl_t);
    ASSERT_TRUE(wait_for_row(terminal, 25, ""));
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, "aX", 2));
    // Hiding the line must leave row 25 blank in the screen's background, at both ends.
    EXPECT_EQ(terminal.cell(25, 1).background, 4);
    EXPECT_EQ(terminal.cell(25, 80).background, 4);

    // On at Enter: the next screen's clear draws it again.
    terminal.send(keys::ctrl_t);
    ASSERT_TRUE(wait_for_row(terminal, 25, key_line_labels));
    terminal.send(keys::enter);
    ASSERT_TRUE(wait_for_row(terminal, 4, "THIS PROGRAM PROVIDES SIMPLE CALCULATIONS FOR FRETS."));
    // The wait for the cursor comes last, as the new screen is complete once it asks again; row 25
    // can then be read without a wait of its own.
    ASSERT_TRUE(wait_for_cursor(terminal, 12, wait_column));
    EXPECT_EQ(terminal.row_text(25), key_line_labels);
    EXPECT_EQ(terminal.cell(25, 1).background, 4);

    // Off at Enter: the next clear leaves row 25 blank.
    terminal.send(keys::ctrl_t);
    ASSERT_TRUE(wait_for_row(terminal, 25, ""));
    terminal.send(keys::enter);
    ASSERT_TRUE(wait_for_row(terminal, 4, "MAKE SURE PRINTER IS ON LINE."));
    ASSERT_TRUE(wait_for_cursor(terminal, 9, wait_column));
    EXPECT_EQ(terminal.row_text(25), "");
    EXPECT_EQ(terminal.bell_count(), 0);
}

TEST(LineEditorKeyLine, StaysOnRow25WhileTheTableScrolls) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(reach_scale_question(terminal));
    terminal.send(keys::ctrl_t);
    ASSERT_TRUE(wait_for_row(terminal, 25, key_line_labels));
    // Both answers go out at once and the second waits until it is asked for. Thirty rows and the
    // prompt need 31 rows where 24 scroll, so seven go off the top: row 1 shows fret 8 and row 23
    // fret 30. The blank after each number keeps 8 from matching 80.
    terminal.send("25.5\r30\r");
    ASSERT_TRUE(wait_for_line(terminal, 24, std::string(table_wait_prompt), 24, 27));
    EXPECT_TRUE(terminal.row_text(1).starts_with("FRET NUMBER 8 "));
    EXPECT_TRUE(terminal.row_text(23).starts_with("FRET NUMBER 30 "));
    EXPECT_EQ(terminal.row_text(25), key_line_labels);
}

TEST(LineEditorKeyLine, FortyColumnsWrapTheLineAtColumn40AndHaveFiveKeyCells) {
    TerminalOptions options = fret_options();
    // The width is chosen through the environment, so it must be set before the terminal is built
    // with these options.
    options.environment["FRET_SCREEN"] = "40x25";
    PtyTerminal terminal(options);
    // The credit line takes two rows here, so the wait is on row 15.
    const LineStart wait{15, "? "};
    ASSERT_TRUE(wait_for_row(terminal, 14, "PRESS ENTER TO CONTINUE."));
    ASSERT_TRUE(wait_for_cursor(terminal, 15, 3));
    terminal.send(keys::ctrl_t);
    // Five cells of eight columns fill the 40; the labels 6 to 10 have no room.
    ASSERT_TRUE(wait_for_row(terminal, 25, "1       2       3       4       5"));

    // 2 + 38 = 40 cells fill row 15, so the cursor goes to column 1 of row 16, the same rule as at
    // column 80.
    terminal.send(digits(38));  // columns 3 to 40
    ASSERT_TRUE(wait_for_line(terminal, 15, "? " + digits(38), 16, 1));
    EXPECT_EQ(terminal.row_text(16), "");
    terminal.send("x");
    ASSERT_TRUE(wait_for_line(terminal, 16, "x", 16, 2));
    // The first takes the x and returns the cursor to column 1 of row 16, the second takes the
    // character in column 40 of the row above.
    terminal.send(keys::backspace);
    terminal.send(keys::backspace);
    ASSERT_TRUE(wait_for_line(terminal, 15, "? " + digits(37), 15, 40));
    EXPECT_EQ(terminal.row_text(16), "");
}

// ---------------------------------------------------------------- other keys

TEST_F(AtTheFirstWait, ControlCharactersAreTypedAndShownAsTheirGlyphs) {
    // Ctrl-A, D, O, P, Q, S, V, W, X, Y, Z: none of them moves or clears.
    terminal.send("a\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a" "b");
    // Looks at the screen directly, because the glyphs shown are not the characters typed. The a,
    // eleven glyphs and the b take 13 cells after the prompt's two, which puts the cursor in
    // column 16.
    ASSERT_TRUE(terminal.wait_until(
        [&] {
            return terminal.row_text(14) ==
                       "? a\u263a\u2666\u263c\u25ba\u25c4\u203c\u25ac\u21a8\u2191\u2193\u2192b" &&
                   terminal.cursor().visible && terminal.cursor().column == 16;
        },
        "the glyphs of the control characters"));
    EXPECT_EQ(terminal.cell(14, 4).code_point, U'\u263a');
    EXPECT_EQ(terminal.cell(14, 4).background, 4);
    EXPECT_EQ(terminal.bell_count(), 0);

    // Ctrl-Backspace (as a kitty terminal sends it) types 7Fh.
    terminal.send(keys::ctrl_u);
    // In the CSI u form the first number is the key's code, 127, and the 5 means Ctrl.
    terminal.send("\x1b[127;5u");
    ASSERT_TRUE(terminal.wait_until(
        [&] { return terminal.row_text(14) == "? \u2302" && terminal.cursor().column == 4; },
        "the glyph of 7Fh"));

    // A character of the code page beyond ASCII goes in as itself; the
    // glyph of FDh is ignored.
    terminal.send(keys::ctrl_u);
    terminal.send("\xc3\xa9\xc2\xb2" "z");  // é (82h), ² (FDh)
    // Column 5 is the prompt's two cells, é and z, so the ignored character took no cell; the bell
    // count below shows that it did not ring either.
    ASSERT_TRUE(terminal.wait_until(
        [&] { return terminal.row_text(14) == "? \u00e9z" && terminal.cursor().column == 5; },
        "é and z, nothing for ²"));
    EXPECT_EQ(terminal.bell_count(), 0);
}

TEST(LineEditorKeys, CtrlAGoesIntoTheAnswer) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(reach_scale_question(terminal));
    // The literal is in two parts because 5 is a hexadecimal digit and would otherwise be read as
    // part of the escape.
    terminal.send("2\x01" "5");
    ASSERT_TRUE(wait_for_row(terminal, 4, std::string(scale_prompt) + "2\u263a5"));
    terminal.send(keys::enter);
    // A Ctrl-A that was shown but dropped from the answer would leave 25, which is accepted. The
    // refusal shows that the character was handed over.
    EXPECT_TRUE(wait_for_row(terminal, 6, "Redo from start"));
    EXPECT_TRUE(wait_for_edit(terminal, LineStart{7, std::string(scale_prompt)}, "", 0));
}

TEST_F(AtTheFirstWait, KeysWithoutAnEditingActionRingOrDoNothing) {
    struct Case {
        const char* what;
        std::string_view key;
        // Whether the key rings; in neither case may it change the line, the position or the mode.
        bool bell;
    };
    // In the sequences with a modifier the number after the semicolon is 1 plus 1 for Shift, 2 for
    // Alt and 4 for Ctrl, so 2 is Shift, 3 Alt and 5 Ctrl. Ctrl-2 sends a NUL, which would end an
    // ordinary string, hence the view with its length given.
    const std::vector<Case> cases{
        {"F1", keys::f1, false},
        {"F1 (VT220)", "\x1b[11~", false},
        {"F5", keys::f5, false},
        {"F10", keys::f10, false},
        {"F12", keys::f12, false},
        {"Up", keys::up, true},
        {"Down", keys::down, true},
        {"Up (application mode)", "\x1bOA", true},
        {"PgUp", keys::page_up, true},
        {"PgDn", keys::page_down, true},
        {"Ctrl-Home", keys::ctrl_home, true},
        {"Ctrl-PgUp", "\x1b[5;5~", true},
        {"Ctrl-PgDn", "\x1b[6;5~", true},
        {"Shift-Tab", keys::shift_tab, true},
        {"Shift-F1", keys::shift_f1, true},
        {"Ctrl-F5", keys::ctrl_f5, true},
        {"Alt-F12", keys::alt_f12, true},
        {"Alt-A", "\x1b" "a", true},
        {"Alt-Z (shifted)", "\x1b" "Z", true},
        {"Alt-M", "\x1b" "m", true},
        {"Alt-1", "\x1b" "1", true},
        {"Alt-=", "\x1b" "=", true},
        {"Alt-A (kitty)", "\x1b[97;3u", true},
        {"Ctrl-G", "\x07", true},
        {"Ctrl-L", "\x0c", true},
        {"Ctrl-^", "\x1e", true},
        {"Ctrl-_", "\x1f", true},
        {"Ctrl-2", std::string_view("\0", 1), true},
        {"Ctrl-Enter (kitty)", "\x1b[13;5u", false},
        {"F11", "\x1b[23~", false},
        // Keys with only a scan code that the table does not name.
        {"Ctrl-Up", "\x1b[1;5A", false},
        {"Ctrl-Down", "\x1b[1;5B", false},
        {"Alt-Left", "\x1b[1;3D", false},
        {"Ctrl-Ins", "\x1b[2;5~", false},
        {"Ctrl-Del", "\x1b[3;5~", false},
        {"keypad 5", "\x1b[E", false},
        {"Alt-Backspace", "\x1b\x7f", false},
        {"Alt-Enter", "\x1b\r", false},
        {"Ctrl-Tab (kitty)", "\x1b[9;5u", false},
        {"PrtSc alone (kitty)", "\x1b[57361u", false},
        {"Shift-Up, which is Up", "\x1b[1;2A", true},
    };
    // Rings expected so far, as the terminal's count runs on through all the cases.
    int bells = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        retype("ab");
        terminal.send(c.key);
        // The c proves two things once it shows: the key before it has been read to its last byte,
        // with none of the sequence typed into the line, and the position and overwrite mode are
        // as they were.
        terminal.send("c");
        ASSERT_TRUE(wait_for_edit(terminal, first_wait, "abc", 3, CursorShape::underline));
        if (c.bell) {
            ++bells;
            // The bell is waited for separately from the text. At least as many will do here; the
            // comparison below then rejects one too many, and also a ring from a key that should
            // be silent.
            ASSERT_TRUE(terminal.wait_until([&] { return terminal.bell_count() >= bells; }, "the bell"));
        }
        EXPECT_EQ(terminal.bell_count(), bells);
        // Takes over the actual count, so that a key that rang wrongly fails its own case and not
        // all the later ones.
        bells = terminal.bell_count();
    }
}

// ---------------------------------------------------------------- pasting

TEST(LineEditorPaste, APastedAnswerIsTakenWhole) {
    PtyTerminal terminal(fret_options());
    ASSERT_TRUE(reach_scale_question(terminal));
    // 27 + 200 = 227 cells are two full rows and 67 cells of a third, which is the run of zeros
    // checked on row 6.
    const std::string answer = "25.5" + std::string(196, '0');  // rows 4 to 6
    terminal.send(answer);
    ASSERT_TRUE(wait_for_edit(terminal, scale_question, answer, 200));
    EXPECT_EQ(terminal.row_text(6), std::string(67, '0'));
    terminal.send(keys::enter);
    // The line ended on row 6, so row 7 is blank and the second question is on row 8.
    ASSERT_TRUE(wait_for_edit(terminal, LineStart{8, std::string(frets_prompt)}, "", 0));
    terminal.send("3\r");
    EXPECT_TRUE(shows_worked_example_table(terminal));
    // Nothing of the burst was refused; it stays below the limit of 255.
    EXPECT_EQ(terminal.bell_count(), 0);
}

TEST_F(AtTheFirstWait, APastedLineWithEditingKeysInItIsEditedInOrder) {
    // 200 characters with a Home, overwriting and an insert among them, all
    // in one write.
    const std::string first = digits(150);
    // Step by step: Home and AB replace the 0 and the 1, Ins and CD go in before the 2 and make
    // 152 characters. End ends insert mode, 23 pairs bring the line to 198, and after Left the Z
    // replaces the last y. Handled out of order, these keys would give another line.
    terminal.send(first + std::string(keys::home) + "AB" + std::string(keys::insert) + "CD" +
                  std::string(keys::end) + repeated("xy", 23) + std::string(keys::left) + "Z");
    const std::string line = "ABCD" + first.substr(2) + repeated("xy", 22) + "xZ";
    ASSERT_TRUE(wait_for_edit(terminal, first_wait, line, line.size(), CursorShape::underline));
    ASSERT_EQ(line.size(), 198u);
    EXPECT_EQ(terminal.bell_count(), 0);
}

}  // namespace
}  // namespace fret::e2e
