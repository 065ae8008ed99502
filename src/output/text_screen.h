#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "output/screen_model.h"
#include "platform/display.h"
#include "platform/standard_handles.h"

namespace fret {

class PrinterDevice;

// The colour text screen as the program's statements see it: character and
// text output with the pending wrap, the newline and its scrolling inside the
// text viewport (rows 1 to H-1), the colour and clear statements, the key
// line on the bottom row, the cursor, the bell, and editor mode.
//
// When standard output is redirected, character output outside editor mode
// goes there instead (CR as CR LF) and the current column is counted on it;
// the clear and colour statements still act on the screen.
class TextScreen {
public:
    TextScreen(ScreenModel& model, Display& display, Redirection redirection,
               StandardOutput* redirected_output);

    // The printer that receives the echo of screen output while it is on.
    void set_echo_printer(PrinterDevice* printer) { echo_printer_ = printer; }

    int width() const { return model_.width(); }
    int height() const { return model_.height(); }
    int viewport_bottom() const { return model_.height() - 1; }

    // Character output; CR is the line end.
    void write_char(std::uint8_t c);
    void write_text(std::string_view text);
    // A newline on the screen itself, also when standard output is
    // redirected: the line end after an answer moves the screen too.
    void screen_newline();

    // Columns used on the current output line, counted from 0 (the width
    // while a wrap is pending).
    int current_column() const;

    // The colour statement; an absent value keeps the stored one. Raises
    // "Illegal function call" for a value out of range, changing nothing.
    void colour(std::optional<int> foreground, std::optional<int> background,
                std::optional<int> border);
    void clear();
    std::uint8_t attribute() const { return attribute_; }

    CursorPosition cursor() const { return model_.cursor(); }
    void set_cursor(CursorPosition position) { model_.set_cursor(position); }
    // Shows the display's cursor at the logical cursor, or hides it.
    void show_cursor(CursorShape shape);
    void hide_cursor();
    // Puts the display's cursor where the logical cursor stands, so that a
    // report written straight to the console starts there.
    void sync_hardware_cursor();

    bool key_line_on() const { return key_line_on_; }
    void toggle_key_line();

    void bell();

    void set_editor_mode(bool on);
    bool editor_mode() const { return editor_mode_; }

    bool printer_echo() const { return printer_echo_; }
    void toggle_printer_echo() { printer_echo_ = !printer_echo_; }

    const Redirection& redirection() const { return redirection_; }

    // Frames: the display is brought up to date before the program waits,
    // before a printer byte and before a report.
    void present();

    ScreenModel& model() { return model_; }

private:
    void store_glyph(std::uint8_t c);
    void newline();
    void draw_bottom_row();

    ScreenModel& model_;
    Display& display_;
    Redirection redirection_;
    StandardOutput* redirected_output_;
    PrinterDevice* echo_printer_ = nullptr;

    std::uint8_t attribute_ = 7;
    int stored_foreground_ = 7;
    int stored_background_ = 0;
    int stored_border_ = 0;
    int output_column_ = 0;  // on redirected standard output
    bool key_line_on_ = false;
    bool editor_mode_ = false;
    bool printer_echo_ = false;
    bool held_ff_ = false;
};

}  // namespace fret
