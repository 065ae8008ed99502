/*
 * Turns character output into cell changes on the model, or into bytes on redirected standard
 * output, and keeps the colours, key line and cursors that go with it. write_char() picks the
 * path: editor mode first, then redirection, then the screen with its optional printer echo.
 * Glyphs go through store_glyph() and line ends through newline(), both working from the model's
 * logical cursor. The display is brought up to date by present(), apart from the progress call
 * after a line end and the bell.
 */
#include "output/text_screen.h"

#include "control/runtime_error.h"
#include "output/printer_device.h"

namespace fret {

// The pointer is kept only when output is redirected, so the other methods can test it alone to
// choose the path.
TextScreen::TextScreen(ScreenModel& model, Display& display, Redirection redirection,
                       StandardOutput* redirected_output)
    : model_(model),
      display_(display),
      redirection_(redirection),
      redirected_output_(redirection.output ? redirected_output : nullptr) {}

void TextScreen::write_char(std::uint8_t c) {
    constexpr std::uint8_t cr = 13;
    if (editor_mode_) {
        // With both handles redirected the editor has no screen to draw on.
        if (redirection_.both()) return;
        if (c == cr) {
            newline();
            return;
        }
        // FFh is the console's escape for a literal FFh: alone it shows
        // nothing, doubled it shows its glyph once.
        if (c == 0xFF && !held_ff_) {
            held_ff_ = true;
            return;
        }
        // Any character that follows a held FFh releases it: FFh then A shows just A.
        held_ff_ = false;
        store_glyph(c);
        return;
    }
    if (redirected_output_ != nullptr) {
        if (c == cr) {
            redirected_output_->write("\r\n");
            output_column_ = 0;
        } else {
            const char byte = static_cast<char>(c);
            redirected_output_->write({&byte, 1});
            if (c >= 0x20) ++output_column_;
        }
        return;
    }
    if (c == cr) {
        newline();
        display_.output_progress(model_);
    } else {
        // Only the rewritten answer line carries control characters here;
        // they show as the glyphs the editor drew for them.
        store_glyph(c);
    }
    // Reached only for unredirected output outside editor mode. CR is passed on alone because the
    // printer's byte path adds the LF.
    if (printer_echo_ && echo_printer_ != nullptr) echo_printer_->send(c);
}

void TextScreen::write_text(std::string_view text) {
    for (char c : text) write_char(static_cast<std::uint8_t>(c));
}

void TextScreen::store_glyph(std::uint8_t c) {
    CursorPosition at = model_.cursor();
    // The wrap waits for the next glyph. On an 80 column screen the 80th glyph leaves the column
    // at 81, and a CR then moves down one row, not two.
    if (at.column > width()) {
        newline();
        at = model_.cursor();
    }
    model_.set_cell(at.row, at.column, Cell{c, attribute_});
    ++at.column;
    model_.set_cursor(at);
}

void TextScreen::newline() {
    CursorPosition at = model_.cursor();
    at.column = 1;
    // The region stops above the bottom row, so the key line stays in place while the text
    // scrolls.
    if (at.row >= viewport_bottom()) {
        model_.scroll_up(1, viewport_bottom(), attribute_);
        at.row = viewport_bottom();
    } else {
        ++at.row;
    }
    model_.set_cursor(at);
    model_.set_hardware_cursor(at);
}

void TextScreen::screen_newline() {
    if (!redirection_.both()) newline();
}

int TextScreen::current_column() const {
    if (redirected_output_ != nullptr) return output_column_;
    return model_.cursor().column - 1;
}

void TextScreen::colour(std::optional<int> foreground, std::optional<int> background,
                        std::optional<int> border) {
    const auto out_of_range = [](std::optional<int> value, int limit) {
        return value && (*value < 0 || *value > 255 || *value > limit);
    };
    if (!foreground && !background && !border) raise(ErrorNumber::illegal_function_call);
    // All three values are checked before any is stored, so a bad border cannot leave a new
    // foreground behind.
    if (out_of_range(foreground, 31) || out_of_range(background, 15) || out_of_range(border, 15)) {
        raise(ErrorNumber::illegal_function_call);
    }
    stored_foreground_ = foreground.value_or(stored_foreground_);
    stored_background_ = background.value_or(stored_background_);
    stored_border_ = border.value_or(stored_border_);
    // Foreground 16 to 31 is colour 0 to 15 with blink, and the background loses its eighth bit
    // value: foreground 20 on background 9 gives 16 + 4 + 128 = 148.
    attribute_ = static_cast<std::uint8_t>((stored_background_ % 8) * 16 + stored_foreground_ % 16 +
                                           (stored_foreground_ >= 16 ? 128 : 0));
    model_.set_border(static_cast<std::uint8_t>(stored_border_));
}

void TextScreen::clear() {
    model_.blank_rows(1, viewport_bottom(), attribute_);
    draw_bottom_row();
    model_.set_cursor(CursorPosition{1, 1});
    model_.set_hardware_cursor(CursorPosition{1, 1});
}

void TextScreen::draw_bottom_row() {
    const int row = height();
    model_.blank_rows(row, row, attribute_);
    if (!key_line_on_) return;
    constexpr int cell_width = 8;
    // One label for each full 8 columns: a width of 80 gives 1 to 10, the last starting at column
    // 73.
    for (int k = 1; k * cell_width <= width(); ++k) {
        const int column = (k - 1) * cell_width + 1;
        if (k >= 10) {
            model_.set_cell(row, column, Cell{static_cast<std::uint8_t>('0' + k / 10), attribute_});
            model_.set_cell(row, column + 1, Cell{static_cast<std::uint8_t>('0' + k % 10), attribute_});
        } else {
            model_.set_cell(row, column, Cell{static_cast<std::uint8_t>('0' + k), attribute_});
        }
    }
}

void TextScreen::toggle_key_line() {
    key_line_on_ = !key_line_on_;
    draw_bottom_row();
}

void TextScreen::show_cursor(CursorShape shape) {
    // store_glyph() moves only the logical cursor, so the display's cursor may lag behind and is
    // placed before it is shown.
    sync_hardware_cursor();
    model_.set_cursor_shape(shape);
}

void TextScreen::hide_cursor() { model_.set_cursor_shape(CursorShape::hidden); }

void TextScreen::sync_hardware_cursor() {
    CursorPosition at = model_.cursor();
    // A pending wrap stands one column past the edge, where the display has no cell.
    if (at.column > width()) at.column = width();
    model_.set_hardware_cursor(at);
}

void TextScreen::bell() {
    // The bell goes through the console output, which is standard output
    // when that is redirected.
    if (redirected_output_ != nullptr) {
        redirected_output_->write("\a");
    } else {
        display_.bell();
    }
}

void TextScreen::set_editor_mode(bool on) {
    editor_mode_ = on;
    // An FFh held in one mode must not pair with one that arrives after the switch.
    held_ff_ = false;
}

void TextScreen::present() {
    if (redirected_output_ != nullptr) redirected_output_->flush();
    if (model_.changed()) display_.present(model_);
}

}  // namespace fret
