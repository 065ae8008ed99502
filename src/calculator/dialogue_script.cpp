/*
 * Plays a fixed sequence of screens by calling Statements, with no branches of its own: each
 * screen is cleared, printed and held until a line is entered. The two numbers asked for on the
 * question screen pass on to run_fret_table. s.line has to come first on each script line, because
 * it restarts the statement count that error reports use and is where a break is raised as an
 * exception. Nothing here catches that exception, so it ends the dialogue at once.
 */
#include "calculator/dialogue_script.h"

#include <string>

#include "calculator/fret_table.h"
#include "calculator/script_texts.h"
#include "calculator/statements.h"

namespace fret {
namespace {

void blank_lines(Statements& s, int count) {
    for (int i = 0; i < count; ++i) s.print_line();
}

void colours(Statements& s) { s.colour(3, 4, 6); }

}  // namespace

void run_dialogue(Statements& s) {
    std::string answer;  // every wait's line; never read
    float scale_length = 0;
    float fret_count = 0;

    // Title screen.
    s.line(1); colours(s);
    s.line(2); s.clear();
    s.line(3); blank_lines(s, 3);
    s.line(4); s.print_line(texts::title);
    s.line(5); s.print_line(); s.print_line(texts::credit);
    s.line(6); s.print_line(); s.print_line(texts::date);
    s.line(7); blank_lines(s, 4); s.print_line(texts::press_enter_to_continue);
    s.line(8); answer = s.input_text("");

    // Information screen.
    s.line(9); s.clear();
    s.line(10); colours(s);
    s.line(11); blank_lines(s, 3);
    s.line(12); s.print_line(texts::purpose); s.print_line();
    s.line(13); s.print_line(texts::public_domain);
    s.line(14); blank_lines(s, 4); s.print_line(texts::press_enter_to_continue);
    s.line(15); answer = s.input_text("");

    // Printer reminder screen.
    s.line(16); s.clear();
    s.line(17); colours(s);
    s.line(18); blank_lines(s, 3);
    s.line(19); s.print_line(texts::printer_on_line);
    s.line(20); blank_lines(s, 3);
    s.line(21); s.print_line(texts::press_enter_to_continue);
    s.line(22); answer = s.input_text("");

    // Question screen.
    s.line(23); s.clear();
    s.line(24); colours(s);
    s.line(25); blank_lines(s, 3);
    s.line(26); scale_length = s.input_single(texts::scale_length_question);
    s.line(27); s.print_line(); fret_count = s.input_single(texts::fret_count_question);

    // Table screen.
    s.line(28); s.clear();
    s.line(29); colours(s);
    run_fret_table(s, scale_length, fret_count);
    s.line(35); answer = s.input_text(texts::press_enter_to_continue);

    // Closing screen.
    s.line(36); s.clear();
    s.line(37); colours(s);
    s.line(38); blank_lines(s, 3); s.print_line(texts::hope);
    s.line(39); s.print_line(); s.print_line(texts::pass_it_on);
    s.line(40); s.print_line(); s.print_line(texts::thanks);
    s.line(41); answer = s.input_text(texts::press_enter_to_end);

    // The end follows the clear with no line hook between them.
    s.line(42); s.clear();
}

}  // namespace fret
