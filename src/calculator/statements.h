#pragma once

#include <string>
#include <string_view>

#include "control/error_report.h"

namespace fret {

class ArithmeticEngine;
class InputStatement;
class KeyboardEvents;
class PrintStatement;
class TextScreen;

// The statements the dialogue script is written in. Each call is one
// statement; the location of the one running names it in an error report.
class Statements {
public:
    Statements(TextScreen& screen, PrintStatement& print, InputStatement& input, KeyboardEvents& keyboard,
               const ArithmeticEngine& arithmetic);

    // The line hook, at the start of every script line: acts on the keyboard
    // events (pause holds here, a break ends the program).
    void line(std::uint16_t script_line);

    void colour(int foreground, int background, int border);
    void clear();
    // A print statement of one text item and a line end (an empty text for
    // a blank line).
    void print_line(std::string_view text = {});
    // Any other print statement: the caller issues its items on the result.
    PrintStatement& print();
    std::string input_text(std::string_view prompt);
    float input_single(std::string_view prompt);

    const ArithmeticEngine& arithmetic() const { return arithmetic_; }
    StatementLocation location() const { return location_; }

private:
    void next_statement() { ++location_.statement; }

    TextScreen& screen_;
    PrintStatement& print_;
    InputStatement& input_;
    KeyboardEvents& keyboard_;
    const ArithmeticEngine& arithmetic_;
    StatementLocation location_;
};

}  // namespace fret
