#pragma once

#include <cstddef>
#include <string>

#include "output/screen_model.h"
#include "platform/keystroke.h"

namespace fret {

class EditorKeys;
class TextScreen;

// A finished input line and where the cursor stood when Enter was pressed:
// the input statement's line end goes from that row.
struct EditedLine {
    std::string characters;
    CursorPosition enter_position;
};

// The line editor: reads keys and keeps the screen in step with the line
// after every change. Every screen change is made relative to the cursor, so
// the line follows the screen when the viewport scrolls.
class LineEditor {
public:
    static constexpr std::size_t max_length = 255;
    static constexpr std::size_t group_capacity = 16;

    LineEditor(TextScreen& screen, EditorKeys& keys);

    // Edits one line from empty until Enter has been handled. Raises the
    // break for Ctrl-C (and, through the keyboard, for a break request while
    // waiting) and "Input past end of file" when a redirected input ends.
    EditedLine read_line();

    // Exposed for tests of the editing state.
    const std::string& line() const { return line_; }
    std::size_t position() const { return position_; }
    bool insert_mode() const { return insert_; }

private:
    enum class Action;
    struct Binding;
    static Binding binding_for(Key key);

    void put_group_into_line();
    void put_into_line(std::string_view characters);
    void redraw(std::size_t first, std::size_t old_length);

    // Cursor moves, always one character at a time.
    void draw(std::uint8_t c);
    void step_left();
    void move_cursor_to(std::size_t index);
    void settle();

    void delete_range(std::size_t first, std::size_t last);
    void move_to(std::size_t index);
    void word_left();
    void word_right();
    EditedLine enter();
    void write_rest_of_line();

    TextScreen& screen_;
    EditorKeys& keys_;
    bool draws_;  // false when the screen is not shown at all

    std::string line_;
    std::size_t position_ = 0;
    bool insert_ = false;
    char group_[group_capacity] = {};
    std::size_t group_length_ = 0;
    // Index in the line of the character the screen cursor stands on.
    std::size_t cursor_index_ = 0;
};

}  // namespace fret
