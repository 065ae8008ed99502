#include "input/input_statement.h"

#include "control/message_table.h"
#include "input/line_editor.h"
#include "output/text_screen.h"

namespace fret {
namespace {
constexpr std::uint8_t cr = 13;
}

InputStatement::InputStatement(TextScreen& screen, LineEditor& editor, const ArithmeticEngine& arithmetic)
    : screen_(screen), editor_(editor), arithmetic_(arithmetic) {}

std::vector<ItemValue> InputStatement::run(std::string_view prompt, std::span<const ItemKind> items) {
    for (;;) {
        screen_.write_text(prompt);
        screen_.write_text("? ");
        const EditedLine edited = editor_.read_line();

        // The line end goes from the row the cursor stood on at Enter; on a
        // redirected output it goes there and to the screen as well.
        if (!screen_.redirection().both()) screen_.set_cursor(edited.enter_position);
        screen_.write_char(cr);
        if (screen_.redirection().output) screen_.screen_newline();

        // The item trap: a run-time error while the items are read refuses
        // the line instead of ending the program.
        std::optional<std::vector<ItemValue>> values;
        std::optional<MessageCode> error;
        try {
            values = read_items(edited.characters, items, arithmetic_);
        } catch (const RuntimeError& raised) {
            error = raised.code();
        }
        if (values) return std::move(*values);
        refuse(error);
    }
}

void InputStatement::refuse(std::optional<MessageCode> error) {
    screen_.write_char(cr);
    if (error) {
        screen_.write_text(message_text(*error));
        screen_.write_char(cr);
    }
    screen_.write_text(message_text(message::redo_from_start));
    screen_.write_char(cr);
}

}  // namespace fret
