#include "input/line_editor.h"

#include <algorithm>

#include "control/runtime_error.h"
#include "input/editor_keys.h"
#include "output/text_screen.h"

namespace fret {

enum class LineEditor::Action {
    typed,
    ignored,
    nothing,
    bell,
    enter,
    backspace,
    del,
    tab,
    insert,
    left,
    right,
    home,
    end,
    word_left,
    word_right,
    delete_to_end,
    escape,
    key_line,
    break_key,
};

enum class InsertEffect { kept, off, switched };

struct LineEditor::Binding {
    Action action;
    InsertEffect insert = InsertEffect::kept;
};

// The key table. Keys with a character code are looked up by it; keys with
// character code 0 by their scan code.
LineEditor::Binding LineEditor::binding_for(Key key) {
    using enum Action;
    constexpr InsertEffect off = InsertEffect::off;
    if (key.character != 0) {
        switch (key.character) {
            case 0x0D: return {enter, off};
            case 0x08: return {backspace};
            case 0x09: return {tab};
            case 0x12: return {insert, InsertEffect::switched};
            case 0x1D: return {left, off};
            case 0x1C: return {right, off};
            case 0x0B: return {home, off};
            case 0x0E: return {end, off};
            case 0x02: return {word_left, off};
            case 0x06: return {word_right, off};
            case 0x05: return {delete_to_end, off};
            case 0x1B:
            case 0x15: return {escape, off};
            case 0x0A: return {nothing, off};
            case 0x14: return {key_line};
            case 0x03: return {break_key};
            case 0x07:
            case 0x0C:
            case 0x1E:
            case 0x1F: return {bell};
            case 0xFD: return {ignored};
            default: return {typed};
        }
    }
    const std::uint8_t s = key.scan;
    switch (s) {
        case 0x00: return {break_key};  // Ctrl-Break as the keyboard service reports it
        case 0x53: return {del};
        case 0x52: return {insert, InsertEffect::switched};
        case 0x4B: return {left, off};
        case 0x4D: return {right, off};
        case 0x47: return {home, off};
        case 0x4F: return {end, off};
        case 0x73: return {word_left, off};
        case 0x74: return {word_right, off};
        case 0x75: return {delete_to_end, off};
        case 0x48:
        case 0x50:
        case 0x77:
        case 0x76:
        case 0x49:
        case 0x51:
        case 0x0F:
        case 0x84:
        case 0x03: return {bell};
        case 0x85:
        case 0x86: return {nothing};
        default: break;
    }
    const auto in = [s](int first, int last) { return s >= first && s <= last; };
    if (in(0x78, 0x83) || in(0x10, 0x19) || in(0x1E, 0x26) || in(0x2C, 0x32) || in(0x54, 0x71) ||
        in(0x87, 0x8C)) {
        return {bell};
    }
    if (in(0x3B, 0x44)) return {nothing};
    return {ignored};
}

LineEditor::LineEditor(TextScreen& screen, EditorKeys& keys)
    : screen_(screen), keys_(keys), draws_(!screen.redirection().both()) {}

EditedLine LineEditor::read_line() {
    line_.clear();
    position_ = 0;
    insert_ = false;
    group_length_ = 0;
    cursor_index_ = 0;

    struct EditorMode {
        TextScreen& screen;
        explicit EditorMode(TextScreen& s) : screen(s) { screen.set_editor_mode(true); }
        ~EditorMode() {
            screen.hide_cursor();
            screen.set_editor_mode(false);
        }
    } editor_mode(screen_);

    // A prompt that ended in the last column leaves a pending wrap; the line
    // starts on the next row.
    if (draws_ && screen_.cursor().column > screen_.width()) {
        draw(' ');
        step_left();
    }

    for (;;) {
        if (!keys_.key_waiting()) put_group_into_line();
        screen_.show_cursor(insert_ ? CursorShape::half_block : CursorShape::underline);
        const std::optional<Key> key = keys_.next_key();
        screen_.hide_cursor();
        if (!key) {
            write_rest_of_line();
            raise(ErrorNumber::input_past_end);
        }
        const Binding binding = binding_for(*key);
        if (binding.action == Action::ignored) continue;
        if (binding.action == Action::typed) {
            if (group_length_ == group_capacity) put_group_into_line();
            group_[group_length_++] = static_cast<char>(key->character);
            continue;
        }
        put_group_into_line();
        if (binding.insert == InsertEffect::off) insert_ = false;
        if (binding.insert == InsertEffect::switched) insert_ = !insert_;

        switch (binding.action) {
            case Action::enter: return enter();
            case Action::backspace:
                if (position_ > 0) {
                    delete_range(position_ - 1, position_);
                } else if (!line_.empty()) {
                    delete_range(0, 1);
                }
                break;
            case Action::del:
                if (position_ < line_.size()) delete_range(position_, position_ + 1);
                break;
            case Action::tab: put_into_line(std::string(8 - position_ % 8, ' ')); break;
            case Action::left:
                if (position_ > 0) move_to(position_ - 1);
                break;
            case Action::right:
                if (position_ < line_.size()) {
                    move_to(position_ + 1);
                } else {
                    put_into_line(" ");
                }
                break;
            case Action::home: move_to(0); break;
            case Action::end: move_to(line_.size()); break;
            case Action::word_left: word_left(); break;
            case Action::word_right: word_right(); break;
            case Action::delete_to_end: delete_range(position_, line_.size()); break;
            case Action::escape: delete_range(0, line_.size()); break;
            case Action::key_line: screen_.toggle_key_line(); break;
            case Action::bell: screen_.bell(); break;
            case Action::break_key:
                write_rest_of_line();
                throw RuntimeError(message::break_report);
            case Action::insert:
            case Action::nothing:
            case Action::typed:
            case Action::ignored: break;
        }
    }
}

void LineEditor::put_group_into_line() {
    if (group_length_ == 0) return;
    const std::string_view group(group_, group_length_);
    group_length_ = 0;
    put_into_line(group);
}

void LineEditor::put_into_line(std::string_view characters) {
    const std::size_t old_length = line_.size();
    const std::size_t start = position_;
    if (insert_) {
        if (old_length + characters.size() > max_length) {
            screen_.bell();
            return;
        }
        line_.insert(start, characters);
    } else {
        const std::size_t new_length = std::max(old_length, start + characters.size());
        if (new_length > max_length) {
            screen_.bell();
            return;
        }
        line_.resize(new_length);
        line_.replace(start, characters.size(), characters);
    }
    position_ = start + characters.size();
    redraw(start, old_length);
}

void LineEditor::delete_range(std::size_t first, std::size_t last) {
    if (first >= last) return;
    const std::size_t old_length = line_.size();
    line_.erase(first, last - first);
    position_ = first;
    redraw(first, old_length);
}

// The characters from the first changed one to the end are written again,
// blanks cover what the line lost, and the cursor steps back to the edit
// position one character at a time.
void LineEditor::redraw(std::size_t first, std::size_t old_length) {
    move_cursor_to(first);
    while (cursor_index_ < line_.size()) draw(static_cast<std::uint8_t>(line_[cursor_index_]));
    for (std::size_t lost = old_length > line_.size() ? old_length - line_.size() : 0; lost > 0; --lost) {
        draw(' ');
    }
    while (cursor_index_ > position_) step_left();
    settle();
}

void LineEditor::draw(std::uint8_t c) {
    if (draws_) {
        // FFh needs doubling to show as a glyph in editor mode.
        if (c == 0xFF) screen_.write_char(c);
        screen_.write_char(c);
    }
    ++cursor_index_;
}

void LineEditor::step_left() {
    if (draws_) {
        CursorPosition at = screen_.cursor();
        if (at.column > screen_.width()) {
            at.column = screen_.width();
        } else if (at.column > 1) {
            --at.column;
        } else if (at.row > 1) {
            --at.row;
            at.column = screen_.width();
        }
        screen_.set_cursor(at);
    }
    --cursor_index_;
}

void LineEditor::move_cursor_to(std::size_t index) {
    while (cursor_index_ > index) step_left();
    while (cursor_index_ < index) {
        draw(cursor_index_ < line_.size() ? static_cast<std::uint8_t>(line_[cursor_index_]) : ' ');
    }
}

// The cursor is never left past the last column: the character under the
// edit position (or a blank at the end) is written once more to wrap it.
void LineEditor::settle() {
    if (!draws_ || screen_.cursor().column <= screen_.width()) return;
    draw(position_ < line_.size() ? static_cast<std::uint8_t>(line_[position_]) : ' ');
    step_left();
}

void LineEditor::move_to(std::size_t index) {
    position_ = index;
    move_cursor_to(index);
    settle();
}

namespace {
bool is_word_character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}  // namespace

void LineEditor::word_left() {
    std::size_t p = position_;
    while (p > 0 && !is_word_character(line_[p - 1])) --p;
    while (p > 0 && is_word_character(line_[p - 1])) --p;
    move_to(p);
}

void LineEditor::word_right() {
    std::size_t p = position_;
    while (p < line_.size() && is_word_character(line_[p])) ++p;
    while (p < line_.size() && !is_word_character(line_[p])) ++p;
    move_to(p);
}

// What the cursor passes over at Ctrl-C and at the end of a redirected input,
// so that the report that follows starts after the line (on the next row
// when the line ends in the last column).
void LineEditor::write_rest_of_line() {
    position_ = line_.size();
    move_to(position_);
    if (draws_) screen_.sync_hardware_cursor();
}

EditedLine LineEditor::enter() {
    const CursorPosition enter_position = screen_.cursor();
    // The copy of the line for the printer echo or the redirected output
    // starts from the line's beginning, so the cursor goes back there first.
    if (screen_.printer_echo() || screen_.redirection().output) {
        move_cursor_to(line_.size());
        while (cursor_index_ > 0) step_left();
        position_ = 0;
    }
    // From here on the output is no longer the editor's: it is copied.
    screen_.set_editor_mode(false);
    for (std::size_t i = position_; i < line_.size(); ++i) {
        screen_.write_char(static_cast<std::uint8_t>(line_[i]));
    }
    position_ = line_.size();
    return EditedLine{line_, enter_position};
}

}  // namespace fret
