#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/screen_model.h"
#include "platform/display.h"
#include "platform/terminal/byte_sink.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_palette.h"
#include "platform/terminal/terminal_size.h"

namespace fret {

// The screen model drawn on a real terminal with the strings of its
// database entry.
//
// It keeps the picture it last sent. A frame replays the scrolls the model
// made since then as real scrolls of the terminal (scroll region, then index
// or CSI S), then writes only the cells that still differ, with as few
// attribute changes and cursor moves as it can find. A table that scrolls
// therefore costs the terminal about one row of bytes per row.
//
// The model sits at the terminal's top-left; terminal cells beyond it show
// the border colour; a terminal smaller than the model shows what fits and
// nothing ever wraps. The terminal's palette is never changed: colours are
// the nearest of the xterm 256-colour palette, the ANSI colours in PC order,
// or those with bold for the bright foregrounds, as far as the terminal
// goes.
class TerminalRenderer final : public Display, public TerminalResizeListener {
public:
    // During long output a frame at most every 16 ms: about a display's
    // refresh, so nothing is drawn that could not be seen, while a frame
    // collects a dozen rows of a fast table and scrolls them in one go.
    static constexpr std::chrono::milliseconds frame_interval{16};

    enum class Glyphs : std::uint8_t { utf8, ascii };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    TerminalRenderer(TerminalCapabilities capabilities, ByteSink& sink, TerminalSize size,
                     Glyphs glyphs = Glyphs::utf8);

    // Takes the terminal over: alternate screen, keypad transmit mode, no
    // automatic margins, cursor hidden. The next frame draws everything.
    void enter();
    // Gives the terminal back as it was (writes leave_bytes()).
    void leave();
    // What leave() writes, prepared in advance so that a signal handler can
    // write(2) it without allocating. Valid until the next resize.
    std::string_view leave_bytes() const noexcept;
    // Bytes that must go out before the alternate screen is left, such as
    // the keyboard protocol's pop; they become part of leave_bytes().
    void set_keyboard_leave(std::string_view bytes);

    void present(ScreenModel& model) override;
    void output_progress(ScreenModel& model) override;
    void bell() override;
    // The window changed size: everything is drawn again at once, from the
    // model of the last frame (the program may be waiting for a key, with
    // nothing changed in the model to bring a frame about).
    void resized(TerminalSize size) override;

    TerminalSize size() const { return pending_size_.value_or(size_); }
    void set_clock(Clock clock) { clock_ = std::move(clock); }

private:
    struct TerminalCell {
        std::uint8_t character = ' ';
        TerminalPen pen;
        bool known = false;
    };
    struct CursorState {
        bool known = false;
        int row = 0;
        int column = 0;
    };

    void build_desired(const ScreenModel& model);
    TerminalPen realizable(TerminalPen pen) const;
    TerminalPen pen_of(std::uint8_t attribute) const;
    bool is_blank(std::uint8_t c) const { return blank_[c]; }
    bool looks_same(const TerminalCell& shown, const TerminalCell& wanted) const;
    bool pen_fits(const TerminalCell& wanted) const;
    TerminalCell& shown(int row, int column) { return shadow_[index(row, column)]; }
    const TerminalCell& wanted(int row, int column) const { return desired_[index(row, column)]; }
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(size_.columns) +
               static_cast<std::size_t>(column - 1);
    }
    bool skipped(int row, int column) const {
        return skip_bottom_right_ && row == size_.rows && column == size_.columns;
    }

    void emit(std::string_view bytes) { out_.append(bytes); }
    void set_pen(const TerminalPen& target, bool blank);
    std::string move_bytes(int row, int column) const;
    std::string horizontal_bytes(int row, int from, int to) const;
    void move_to(int row, int column);
    void put(int row, int column);
    void set_region(int top, int bottom);

    void replay_scrolls(const ScreenModel& model);
    void redraw_by_clearing();
    void draw_differences();
    void draw_row(int row);
    void show_cursor(const ScreenModel& model);
    void rebuild_leave_bytes();
    const std::string& colour_string(bool background, std::uint8_t index);

    TerminalCapabilities caps_;
    ByteSink& sink_;
    TerminalSize size_;
    std::optional<TerminalSize> pending_size_;
    ColourDepth depth_;
    Clock clock_;

    std::array<std::string, 256> glyph_;
    std::array<std::uint8_t, 256> glyph_id_{};
    std::array<bool, 256> blank_{};
    std::array<std::string, 256> foreground_strings_;
    std::array<std::string, 256> background_strings_;

    std::vector<TerminalCell> shadow_;
    std::vector<TerminalCell> desired_;
    CursorState cursor_;
    std::optional<TerminalPen> pen_;
    std::optional<std::pair<int, int>> region_;
    bool cursor_visible_ = false;
    std::optional<CursorShape> shape_sent_;
    bool shape_ever_set_ = false;
    bool entered_ = false;
    bool auto_margins_off_ = false;
    bool skip_bottom_right_ = false;
    bool full_redraw_ = true;
    std::chrono::steady_clock::time_point last_frame_{};
    ScreenModel* last_model_ = nullptr;
    std::string out_;

    std::string keyboard_leave_;
    std::array<std::string, 2> leave_{};
    std::atomic<int> active_leave_{0};
};

}  // namespace fret
