#pragma once

#include <cstdint>
#include <string_view>

namespace fret {

// The eight operations a print statement writes through. The screen channel
// and the printer channel each implement them; a print statement holds the
// active one.
class Channel {
public:
    virtual ~Channel() = default;

    // Columns already used on the current line, counted from 0.
    virtual int current_column() const = 0;
    virtual int line_width() const = 0;
    virtual void line_end() = 0;
    virtual void write_char(std::uint8_t c) = 0;
    virtual void write_text(std::string_view text) = 0;

    void write_first(std::string_view text, std::size_t n) { write_text(text.substr(0, n)); }
    void write_run(std::string_view characters) {
        for (char c : characters) write_char(static_cast<std::uint8_t>(c));
    }

    // Ends the current line first when an item of length n does not fit on
    // it; a too long item at the start of a line is left to the channel's
    // own wrapping.
    void fit_check(std::size_t n) {
        const int room = line_width() - current_column();
        const bool fits = n < 256 && static_cast<long>(n) <= room;
        if (!fits && current_column() != 0) line_end();
    }
};

}  // namespace fret
