/*
 * Writes text straight into the screen model at the hardware cursor, or passes it whole to the
 * redirected output when there is one. Rows and columns count from 1, and every character that is
 * not a control handled here fills a cell and moves the cursor on.
 */
#include "control/console_output.h"

#include "output/screen_model.h"

namespace fret {

ConsoleOutput::ConsoleOutput(ScreenModel& model, Display& display, StandardOutput* redirected_output)
    : model_(model), display_(display), redirected_output_(redirected_output) {}

void ConsoleOutput::write(std::string_view text) {
    if (redirected_output_ != nullptr) {
        redirected_output_->write(text);
        return;
    }
    for (char c : text) write_char(static_cast<std::uint8_t>(c));
}

// Keeps the column, so a new line at the left edge needs "\r\n".
void ConsoleOutput::line_feed() {
    CursorPosition at = model_.hardware_cursor();
    if (at.row == model_.height()) {
        // The scrolled-in row takes the colours under the cursor.
        model_.scroll_up(1, model_.height(), model_.cell(at.row, at.column).attribute);
    } else {
        ++at.row;
    }
    model_.set_hardware_cursor(at);
}

void ConsoleOutput::write_char(std::uint8_t c) {
    CursorPosition at = model_.hardware_cursor();
    switch (c) {
        case '\r':
            at.column = 1;
            model_.set_hardware_cursor(at);
            return;
        case '\n': line_feed(); return;
        case '\a': display_.bell(); return;
        case '\b':
            // Backspace only moves the cursor: it erases nothing and stops at column 1.
            if (at.column > 1) --at.column;
            model_.set_hardware_cursor(at);
            return;
        default: break;
    }
    model_.set_cell(at.row, at.column, Cell{c, model_.cell(at.row, at.column).attribute});
    if (at.column < model_.width()) {
        ++at.column;
        model_.set_hardware_cursor(at);
        return;
    }
    // The wrap happens as soon as the last column is filled, so a character in the bottom right
    // corner scrolls the screen at once.
    at.column = 1;
    model_.set_hardware_cursor(at);
    line_feed();
}

}  // namespace fret
