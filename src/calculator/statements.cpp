/*
 * Gives the script its statements by forwarding each to the screen, print or input service, after
 * counting it. line() sets the script line and each statement call raises the count, so location()
 * names the statement running when an error is raised.
 */
#include "calculator/statements.h"

#include "control/keyboard_events.h"
#include "input/input_statement.h"
#include "output/print_statement.h"
#include "output/text_screen.h"

namespace fret {

Statements::Statements(TextScreen& screen, PrintStatement& print, InputStatement& input,
                       KeyboardEvents& keyboard, const ArithmeticEngine& arithmetic)
    : screen_(screen), print_(print), input_(input), keyboard_(keyboard), arithmetic_(arithmetic) {}

// The count restarts at 0, so the first statement on the line becomes 1. The break check may
// throw.
void Statements::line(std::uint16_t script_line) {
    location_ = StatementLocation{script_line, 0};
    keyboard_.break_check();
}

void Statements::colour(int foreground, int background, int border) {
    next_statement();
    screen_.colour(foreground, background, border);
}

void Statements::clear() {
    next_statement();
    screen_.clear();
}

void Statements::print_line(std::string_view text) {
    next_statement();
    print_.text(text, Separator::line_end);
}

PrintStatement& Statements::print() {
    // Counts once, however many items the caller then issues.
    next_statement();
    return print_;
}

std::string Statements::input_text(std::string_view prompt) {
    next_statement();
    constexpr ItemKind items[] = {ItemKind::text};
    // One item is asked for, so front() is the whole answer.
    return std::move(input_.run(prompt, items).front().text);
}

float Statements::input_single(std::string_view prompt) {
    next_statement();
    constexpr ItemKind items[] = {ItemKind::single};
    return input_.run(prompt, items).front().single;
}

}  // namespace fret
