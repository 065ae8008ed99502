/*
 * Stores the screen's cells and cursors and gathers what a view needs for its next frame: a
 * changed flag and a merged list of scrolls. Cell writes, blanking and scrolling set the flag
 * unconditionally, while the hardware cursor, shape and border set it only for a new value. A view
 * calls frame_presented() once it has drawn, which starts the next round.
 */
#include "output/screen_model.h"

#include <algorithm>

namespace fret {

ScreenModel::ScreenModel(int width, int height)
    : width_(width), height_(height), cells_(static_cast<std::size_t>(width * height)) {
    scrolls_.reserve(scroll_log_capacity);
}

void ScreenModel::set_cell(int row, int column, Cell cell) {
    cells_[index(row, column)] = cell;
    changed_ = true;
}

void ScreenModel::blank_rows(int first, int last, std::uint8_t attribute) {
    // Rows and columns count from 1, and the + 1 turns the last cell into the exclusive end the
    // algorithm expects.
    std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(index(first, 1)),
              cells_.begin() + static_cast<std::ptrdiff_t>(index(last, width_) + 1),
              Cell{' ', attribute});
    // Replaying scrolls of rows that are blank now would only cost bytes.
    std::erase_if(scrolls_, [&](const Scroll& s) { return s.top >= first && s.bottom <= last; });
    changed_ = true;
}

void ScreenModel::scroll_up(int top, int bottom, std::uint8_t fill_attribute) {
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(top, 1));
    const auto last = cells_.begin() + static_cast<std::ptrdiff_t>(index(bottom, width_) + 1);
    // Source and destination overlap; a forward copy is right because the destination starts
    // first.
    std::copy(first + width_, last, first);
    std::fill(last - width_, last, Cell{' ', fill_attribute});
    record_scroll(top, bottom, fill_attribute);
    changed_ = true;
}

void ScreenModel::record_scroll(int top, int bottom, std::uint8_t fill_attribute) {
    // After an overflow nothing is logged until the next frame, as a list with a gap would replay
    // wrongly.
    if (scroll_log_overflowed_) return;
    if (!scrolls_.empty()) {
        Scroll& last = scrolls_.back();
        // Five scrolls in a row of the same region and fill become one entry with count 5, so a
        // long listing takes a single slot.
        if (last.top == top && last.bottom == bottom && last.fill_attribute == fill_attribute) {
            ++last.count;
            return;
        }
    }
    if (scrolls_.size() == scroll_log_capacity) {
        scrolls_.clear();
        scroll_log_overflowed_ = true;
        return;
    }
    scrolls_.push_back(Scroll{top, bottom, 1, fill_attribute});
}

// The logical cursor is not shown by itself, so moving it changes no frame.
void ScreenModel::set_cursor(CursorPosition position) { cursor_ = position; }

void ScreenModel::set_hardware_cursor(CursorPosition position) {
    if (position == hardware_cursor_) return;
    hardware_cursor_ = position;
    changed_ = true;
}

void ScreenModel::set_cursor_shape(CursorShape shape) {
    if (shape == cursor_shape_) return;
    cursor_shape_ = shape;
    changed_ = true;
}

void ScreenModel::set_border(std::uint8_t colour) {
    if (colour == border_) return;
    border_ = colour;
    changed_ = true;
}

void ScreenModel::frame_presented() {
    changed_ = false;
    scrolls_.clear();
    scroll_log_overflowed_ = false;
}

}  // namespace fret
