#pragma once

#include <cstdint>
#include <vector>

namespace fret {

// One character cell of the text screen: a code page 437 character and its
// attribute (foreground in bits 0-3, background in bits 4-6, blink in bit 7).
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 7;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct CursorPosition {
    int row = 1;     // 1 to H
    int column = 1;  // 1 to W + 1; W + 1 is the pending wrap state
    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

enum class CursorShape : std::uint8_t { hidden, underline, half_block };

// The only copy of what the screen shows: the cells, the cursor the program
// keeps, the cursor the display shows and the border colour. Every visible
// effect goes through here; a terminal (or nothing at all) is a view of it.
//
// The model also keeps a short log of the scrolls made since the last frame,
// so that a view can replay them as real scrolls instead of redrawing. The
// log is a hint only: a view that ignores it and compares cells still shows
// the right picture.
class ScreenModel {
public:
    struct Scroll {
        int top;     // first row of the scrolled region
        int bottom;  // last row of the scrolled region
        int count;   // rows moved up
        std::uint8_t fill_attribute;
    };
    static constexpr int scroll_log_capacity = 8;

    ScreenModel(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
    void set_cell(int row, int column, Cell cell);
    // Rows first..last (inclusive) become blanks in the given attribute.
    void blank_rows(int first, int last, std::uint8_t attribute);
    // Rows top..bottom move up by one; the bottom row becomes blank.
    void scroll_up(int top, int bottom, std::uint8_t fill_attribute);

    // The cursor the program keeps.
    const CursorPosition& cursor() const { return cursor_; }
    void set_cursor(CursorPosition position);

    // Where the display's own cursor stands; reports written straight to the
    // console start here.
    const CursorPosition& hardware_cursor() const { return hardware_cursor_; }
    void set_hardware_cursor(CursorPosition position);

    CursorShape cursor_shape() const { return cursor_shape_; }
    void set_cursor_shape(CursorShape shape);

    std::uint8_t border() const { return border_; }
    void set_border(std::uint8_t colour);

    // For views: whether anything changed since the last frame, and the
    // scrolls made since then (empty when the log overflowed).
    bool changed() const { return changed_; }
    const std::vector<Scroll>& scrolls() const { return scrolls_; }
    bool scroll_log_overflowed() const { return scroll_log_overflowed_; }
    void frame_presented();

private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(column - 1);
    }
    void record_scroll(int top, int bottom, std::uint8_t fill_attribute);

    int width_;
    int height_;
    std::vector<Cell> cells_;
    CursorPosition cursor_;
    CursorPosition hardware_cursor_;
    CursorShape cursor_shape_ = CursorShape::hidden;
    std::uint8_t border_ = 0;
    bool changed_ = true;
    std::vector<Scroll> scrolls_;
    bool scroll_log_overflowed_ = false;
};

}  // namespace fret
