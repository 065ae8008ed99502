/*
 * Runs a LineEditor on a TextScreen with a fake display and fake keys, and checks the line handed
 * over, the screen contents, the cursor and the bells. A test queues its keys first and then calls
 * read_line, which takes them until Enter, a break or the end of the keys. press() delivers keys
 * one by one and paste() as one typed-ahead group, a difference that matters at the length limit.
 * The second fixture takes its keys from the bytes of a redirected standard input instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "control/keyboard_events.h"
#include "control/runtime_error.h"
#include "input/editor_keys.h"
#include "input/line_editor.h"
#include "output/printer_device.h"
#include "output/text_screen.h"
#include "support/fakes.h"

namespace fret {
namespace {

using namespace fret::testing;

constexpr Keystroke enter = character('\r');
constexpr std::uint8_t left = 0x4B, right = 0x4D, home = 0x47, end_key = 0x4F, del = 0x53, ins = 0x52;
constexpr std::uint8_t up = 0x48, f1 = 0x3B, ctrl_left = 0x73, ctrl_right = 0x74, ctrl_end = 0x75;

class LineEditorTest : public ::testing::Test {
protected:
    LineEditorTest()
        : screen(model, display, {}, nullptr), keyboard(keys, screen), editor_keys(keyboard), editor(screen, editor_keys) {}

    // Each key arrives on its own, so nothing is typed ahead.
    void press(std::vector<Keystroke> strokes) {
        for (const Keystroke& stroke : strokes) keys.type({stroke});
    }
    void press(Keystroke stroke) { keys.type({stroke}); }
    // All these keys arrive at once, as when pasted.
    void paste(std::vector<Keystroke> strokes) { keys.type(std::move(strokes)); }

    // Starts the line at a chosen cell without a prompt. The keys must be queued before this call,
    // since it returns only when the line is finished.
    EditedLine edit_at(int row, int column) {
        screen.set_cursor({row, column});
        return editor.read_line();
    }

    // The order of these members matters: they are built from top to bottom, and each object that
    // takes others in the constructor needs them declared above it.
    ScreenModel model{80, 25};
    FakeDisplay display;
    TextScreen screen;
    FakeKeySource keys;
    KeyboardEvents keyboard;
    KeyboardEditorKeys editor_keys;
    LineEditor editor;
};

TEST_F(LineEditorTest, TypedCharactersAreShownAndEnterHandsOverTheLine) {
    screen.write_text("? ");
    press(characters("25.5"));
    press(enter);
    const EditedLine line = editor.read_line();
    EXPECT_EQ(line.characters, "25.5");
    // The prompt fills columns 1 and 2 and the four characters 3 to 6, so Enter finds the cursor
    // in column 7.
    EXPECT_EQ(line.enter_position, (CursorPosition{1, 7}));
    EXPECT_EQ(row_text(model, 1), "? 25.5");
    EXPECT_FALSE(screen.editor_mode());
    EXPECT_EQ(model.cursor_shape(), CursorShape::hidden);
}

TEST_F(LineEditorTest, TheCursorIsShownWhileWaitingAsUnderlineOrHalfBlock) {
    // Notes the cursor shape each time the screen is presented, which shows what the user sees
    // during each wait for a key.
    struct ShapeProbe final : Display {
        void present(ScreenModel& m) override { shapes.push_back(m.cursor_shape()); }
        void output_progress(ScreenModel&) override {}
        void bell() override {}
        std::vector<CursorShape> shapes;
    } probe;
    TextScreen probed(model, probe, {}, nullptr);
    KeyboardEvents events(keys, probed);
    KeyboardEditorKeys probed_keys(events);
    LineEditor probed_editor(probed, probed_keys);
    // Three keys are waited for over the two lines: Ins with the underline, the first Enter with
    // the half block and the second Enter with the underline again.
    press({scan_key(ins), enter});
    probed_editor.read_line();
    // Insert mode does not carry over to the next line.
    press(enter);
    probed_editor.read_line();
    EXPECT_EQ(probe.shapes,
              (std::vector{CursorShape::underline, CursorShape::half_block, CursorShape::underline}));
}

TEST_F(LineEditorTest, BackspaceDeletesBeforeTheCursorOrTheFirstCharacterAtTheStart) {
    press(characters("abc"));
    // The first Backspace removes "c". After Home the second one stands at the start and removes
    // the character under the cursor, "a", which leaves "b".
    press({character(8), scan_key(home), character(8), enter});
    EXPECT_EQ(edit_at(1, 3).characters, "b");
    EXPECT_EQ(row_text(model, 1), "  b");

    // On an empty line Backspace has nothing to delete and stays silent.
    press({character(8), enter});
    EXPECT_EQ(edit_at(2, 1).characters, "");
    EXPECT_EQ(display.bells, 0);
}

TEST_F(LineEditorTest, TabFillsToTheNextMultipleOfEight) {
    press(characters("abcde"));
    // Five characters need three blanks to reach 8. The eight characters of the next case already
    // stand on a multiple, so there Tab adds a full eight.
    press({character(9), character('|'), enter});
    EXPECT_EQ(edit_at(1, 1).characters, "abcde   |");

    press(characters("abcdefgh"));
    press({character(9), character('|'), enter});
    EXPECT_EQ(edit_at(2, 1).characters, "abcdefgh        |");

    // In overwrite mode the blanks replace what is there.
    press(characters("abcdefghij"));
    // "x" replaces "a", then Tab writes seven blanks over "bcdefgh" up to position 8. "ij" stays
    // where it is, and the line does not grow.
    press({scan_key(home), character('x'), character(9), enter});
    EXPECT_EQ(edit_at(3, 1).characters, "x       ij");
}

TEST_F(LineEditorTest, InsertModeIsSwitchedByInsAndOffAfterMovesAndAtEveryLine) {
    press(characters("ac"));
    // Insert mode puts "b" before "c", Backspace takes it out again and "B" goes in at the same
    // place, giving "aBc".
    press({scan_key(left), scan_key(ins), character('b')});
    press({character(8), character('B')});  // Backspace keeps insert mode
    press({scan_key(end_key), scan_key(left), character('X'), enter});  // End turns it off: X overwrites
    EXPECT_EQ(edit_at(1, 1).characters, "aBX");

    // Del and Tab keep insert mode too.
    press(characters("xy"));
    // Del removes "x", then Tab inserts eight blanks and "z" before the "y". In overwrite mode the
    // "y" would be lost.
    press({scan_key(home), scan_key(ins), scan_key(del), character(9), character('z'), enter});
    EXPECT_EQ(edit_at(2, 1).characters, "        zy");
}

TEST_F(LineEditorTest, ARightArrowAtTheEndAddsABlank) {
    // The cursor already stands behind the "a", so each of the two arrows lengthens the line by
    // one blank.
    press({character('a'), scan_key(right), scan_key(right), character('b'), enter});
    EXPECT_EQ(edit_at(1, 1).characters, "a  b");
}

TEST_F(LineEditorTest, EscapeClearsTheLineAndPutsTheCursorBackAfterThePrompt) {
    screen.write_text("WHAT IS THE SCALE LENGTH?? ");
    press(characters("12345"));
    press({character(0x1B)});
    // The empty group makes the editor wait once more, after which the fake throws. The test needs
    // this exception to get out of read_line without an Enter, which would finish the line.
    keys.type({});  // one more wait, to look at the screen
    EXPECT_THROW(editor.read_line(), FakeKeySource::NoMoreKeys);
    EXPECT_EQ(row_text(model, 1), "WHAT IS THE SCALE LENGTH??");
    // The prompt has 27 characters, so the line starts in column 28.
    EXPECT_EQ(model.hardware_cursor(), (CursorPosition{1, 28}));
}

TEST_F(LineEditorTest, DelAndCtrlEndDeleteAtAndAfterTheCursor) {
    press(characters("abcdef"));
    // Del leaves "bcdef", the arrow steps behind "b", and Ctrl-End removes the rest.
    press({scan_key(home), scan_key(del), scan_key(right), scan_key(ctrl_end), enter});
    EXPECT_EQ(edit_at(1, 1).characters, "b");
    EXPECT_EQ(row_text(model, 1), "b");
}

// The comma, the blank and the hyphen all separate words, so the line holds "ab", "cd" and "ef".
TEST_F(LineEditorTest, WordKeysStopOnWordStarts) {
    press(characters("ab, cd-ef"));
    press({scan_key(ctrl_left), scan_key(ctrl_left), scan_key(ctrl_left), character('Z')});
    // "Z" has replaced "a", which leaves the cursor on "b". The first jump lands on "cd", where
    // "Y" replaces "c". The next one goes to "ef", and the last one, with no word left, to the end
    // of the line.
    press({scan_key(ctrl_right), character('Y'), scan_key(ctrl_right), scan_key(ctrl_right), character('!'), enter});
    // Three words left from the end is the start; one word right from "b" is "cd".
    EXPECT_EQ(edit_at(1, 1).characters, "Zb, Yd-ef!");
}

TEST_F(LineEditorTest, TheLineLimitRingsAndDropsTheWholeGroup) {
    // 1 + 254 makes 255, the most a line can hold. Each group after that is refused with a single
    // bell, the four digits included, which makes two in all.
    press({character('x')});
    paste(characters(std::string(254, 'a')));
    press({character('y')});  // the 256th character
    paste(characters("0123"));
    press({scan_key(home), character('Z'), enter});
    const EditedLine line = edit_at(1, 1);
    EXPECT_EQ(line.characters.size(), 255u);
    EXPECT_EQ(line.characters.front(), 'Z');  // overwriting inside a full line still works
    EXPECT_EQ(display.bells, 2);
}

TEST_F(LineEditorTest, AGroupThatWouldPassTheLimitIsDroppedWhole) {
    paste(characters(std::string(250, 'a')));
    // Five of the nine would still fit, but a group goes in whole or not at all, and it rings
    // once.
    paste(characters("bcdefghij"));  // 259 in all: none of them goes in
    press(enter);
    EXPECT_EQ(edit_at(1, 1).characters, std::string(250, 'a'));
    EXPECT_EQ(display.bells, 1);
}

TEST_F(LineEditorTest, ALineEndingInTheLastColumnPutsTheCursorOnTheNextRow) {
    screen.write_text("PRESS ENTER TO CONTINUE.? ");
    press(characters(std::string(54, 'k')));  // 26 + 54 = column 80
    press(enter);
    const EditedLine line = editor.read_line();
    EXPECT_EQ(line.enter_position, (CursorPosition{2, 1}));
    EXPECT_EQ(row_text(model, 2), "");
}

TEST_F(LineEditorTest, TheViewportScrollsWhenTheCursorWrapsBelowIt) {
    screen.write_text("ROW ONE");
    screen.set_cursor({24, 1});
    screen.write_text("? ");
    // Prompt and text fill row 24 up to column 80, so the cursor would move to row 25. The
    // viewport ends above that row and scrolls by one: the text is then in row 23 and the cursor
    // in row 24.
    paste(characters(std::string(78, 'k')));
    press(enter);
    const EditedLine line = editor.read_line();
    EXPECT_EQ(line.enter_position, (CursorPosition{24, 1}));
    EXPECT_EQ(row_text(model, 23), "? " + std::string(78, 'k'));
    EXPECT_EQ(row_text(model, 1), "");  // "ROW ONE" scrolled away
}

TEST_F(LineEditorTest, ThePromptEndingInTheLastColumnStartsTheLineOnTheNextRow) {
    // 78 + 2 fills the row, so the first typed character belongs in row 2, column 1.
    screen.write_text(std::string(78, 'p') + "? ");
    press(characters("ab"));
    press(enter);
    const EditedLine line = editor.read_line();
    EXPECT_EQ(row_text(model, 2), "ab");
    EXPECT_EQ(line.enter_position, (CursorPosition{2, 3}));
}

TEST_F(LineEditorTest, StepsBackAcrossRowsAndEnterKeepsTheRowOfTheCursor) {
    screen.write_text("? ");
    // 2 + 90 is 92, which leaves 12 characters for row 2. Home has to go back over the row break,
    // to column 3 behind the prompt.
    paste(characters(std::string(90, 'w')));
    press({scan_key(home), enter});
    const EditedLine line = editor.read_line();
    // The position reported is that of the cursor when Enter was pressed, not that of the end of
    // the line.
    EXPECT_EQ(line.enter_position, (CursorPosition{1, 3}));
    EXPECT_EQ(row_text(model, 2), std::string(12, 'w'));
}

TEST_F(LineEditorTest, KeyLineToggleAndBellKeys) {
    press({character(0x14)});
    // Neither the cursor key, 07h nor F1 leaves anything in the line. Ctrl-A has no editing
    // function and is entered as the character 01h.
    press({scan_key(up), character(7), scan_key(f1), character(1), enter});
    const EditedLine line = edit_at(1, 1);
    EXPECT_EQ(line.characters, "\x01");
    EXPECT_TRUE(screen.key_line_on());
    EXPECT_EQ(display.bells, 2);
    EXPECT_EQ(model.cell(1, 1).character, 0x01);
}

TEST_F(LineEditorTest, IgnoredKeysLeaveTheTypedAheadGroupAlone) {
    // FDh is ignored: the group keeps gathering and goes in whole.
    paste({character('a'), character(static_cast<char>(0xFD)), character('b'), scan_key(0x99), enter});
    EXPECT_EQ(edit_at(1, 1).characters, "ab");
}

TEST_F(LineEditorTest, CtrlCWritesTheRestOfTheLineAndBreaks) {
    screen.write_text("? ");
    press(characters("abc"));
    press({scan_key(home), character(3)});
    // A plain EXPECT_THROW would accept any RuntimeError; catching it allows the check that it is
    // a break.
    try {
        editor.read_line();
        ADD_FAILURE() << "no break";
    } catch (const RuntimeError& error) {
        EXPECT_TRUE(error.is_break());
    }
    // The cursor was on the "a" in column 3 when the break came. It is moved behind the "c", so
    // that what is written next does not cover the line.
    EXPECT_EQ(model.hardware_cursor(), (CursorPosition{1, 6}));
    EXPECT_FALSE(screen.editor_mode());
}

TEST_F(LineEditorTest, CtrlCAfterALineEndingInTheLastColumnPutsTheBreakOnTheNextRow) {
    screen.write_text("WHAT IS THE SCALE LENGTH?? ");
    // The prompt has 27 characters, and 27 + 53 fills the row exactly. The position behind the
    // text is therefore the start of row 2.
    paste(characters(std::string(53, '5')));
    press({scan_key(home), character(3)});
    EXPECT_THROW(editor.read_line(), RuntimeError);
    EXPECT_EQ(model.hardware_cursor(), (CursorPosition{2, 1}));
    EXPECT_EQ(row_text(model, 1), "WHAT IS THE SCALE LENGTH?? " + std::string(53, '5'));
}

TEST_F(LineEditorTest, ABreakRequestWhileWaitingBreaks) {
    screen.write_text("? ");
    press(character('a'));
    // Ctrl with ScrollLock carries an empty key, so it is recognised by its physical key and not
    // as a typed character.
    keys.type({Keystroke{Key{}, scan::scroll_lock, true}});
    try {
        editor.read_line();
        ADD_FAILURE() << "no break";
    } catch (const RuntimeError& error) {
        EXPECT_TRUE(error.is_break());
    }
    EXPECT_EQ(model.hardware_cursor(), (CursorPosition{1, 4}));
}

TEST_F(LineEditorTest, EnterWithThePrinterEchoOnCopiesTheWholeLineOnce) {
    FakePrinterPort port;
    PrinterDevice printer(port);
    screen.set_echo_printer(&printer);
    screen.toggle_printer_echo();
    screen.write_text("? ");
    press(characters("12.5"));
    // Two steps to the left put the cursor in column 5. The printer still gets the line up to its
    // end, prompt included, and nothing twice.
    press({scan_key(left), scan_key(left), enter});
    const EditedLine line = editor.read_line();
    EXPECT_EQ(port.bytes, "? 12.5");
    EXPECT_EQ(line.enter_position, (CursorPosition{1, 5}));
    EXPECT_EQ(row_text(model, 1), "? 12.5");
}

class RedirectedInputEditorTest : public ::testing::Test {
protected:
    // Builds the chain from the input to the editor anew, in this order because each part takes
    // the ones before it. The model and the output are kept, so what an earlier call wrote
    // remains. To read the next line of the same input, call editor->read_line() and not this.
    EditedLine read(std::string_view input_bytes, Redirection redirection = {.input = true, .output = false}) {
        input.emplace(std::string(input_bytes));
        screen.emplace(model, display, redirection, &output);
        keys.emplace(*input, *screen);
        editor.emplace(*screen, *keys);
        return editor->read_line();
    }

    ScreenModel model{80, 25};
    FakeDisplay display;
    FakeStandardOutput output;
    std::optional<FakeStandardInput> input;
    std::optional<TextScreen> screen;
    std::optional<RedirectedEditorKeys> keys;
    std::optional<LineEditor> editor;
};

// If the two bytes of CR LF counted separately, an empty line would come between "a" and "b".
TEST_F(RedirectedInputEditorTest, CrLfAndCrLfEachEndOneLine) {
    EXPECT_EQ(read("a\r\nb\nc\rd").characters, "a");
    EXPECT_EQ(editor->read_line().characters, "b");
    EXPECT_EQ(editor->read_line().characters, "c");
    EXPECT_THROW(editor->read_line(), RuntimeError);
    // Nothing moves the screen between lines here, and the "d" was still in
    // the typed-ahead group when the input ended.
    EXPECT_EQ(row_text(model, 1), "abc");
}

TEST_F(RedirectedInputEditorTest, BytesGoThroughTheKeyTable) {
    // Esc clears all that was entered before it, so only "xy" is left.
    EXPECT_EQ(read("ab\bc\td\x1bxy\n").characters, "xy");
    // The length is given because the string holds a NUL, at which a plain literal would be cut
    // off. The NUL itself adds nothing to the line.
    EXPECT_EQ(read(std::string("ab\0c\n", 5)).characters, "abc");
}

TEST_F(RedirectedInputEditorTest, TheEndOfTheInputIsInputPastEndOfFile) {
    try {
        // The input runs out without a line end, and the characters read so far are not handed
        // over as a line.
        read("12");
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code(), 0x103E);
    }
}

// The characters go to standard output in place of the screen, and the line end that finished the
// input is not among them.
TEST_F(RedirectedInputEditorTest, WithBothHandlesRedirectedTheLineGoesToStandardOutputOnly) {
    const EditedLine line = read("25.5\n", {.input = true, .output = true});
    EXPECT_EQ(line.characters, "25.5");
    EXPECT_EQ(output.written, "25.5");
    EXPECT_EQ(row_text(model, 1), "");
}

}  // namespace
}  // namespace fret
