/*
 * Brings the terminal in line with a screen model by sending only what differs from a shadow copy
 * of what the terminal shows. A frame builds the wanted cells, repeats the model's scrolls on both
 * terminal and shadow, draws the cells that still differ, places the cursor and hands the
 * collected bytes to the sink. Pen, cursor and scroll region are tracked as the terminal's real
 * state, and whatever is unknown is set absolutely before it is relied on. Code that sends bytes
 * must therefore update the shadow and this state to match, or later frames will skip cells that
 * are wrong.
 */
#include "platform/terminal/terminal_renderer.h"

#include <algorithm>
#include <map>

#include "platform/terminal/code_page_437.h"

namespace fret {
namespace {

constexpr std::size_t longest_rewrite = 16;  // cells rewritten instead of a cursor move

int cursor_shape_parameter(CursorShapeControl control, CursorShape shape) {
    // The PC cursor blinks: DECSCUSR 3 is a blinking underline, 1 a
    // blinking block (the nearest a terminal has to the PC's half cell).
    // The Linux console has the half cell itself.
    if (control == CursorShapeControl::linux_console) return shape == CursorShape::half_block ? 4 : 2;
    return shape == CursorShape::half_block ? 1 : 3;
}

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalCapabilities capabilities, ByteSink& sink, TerminalSize size,
                                   Glyphs glyphs)
    : caps_(std::move(capabilities)),
      sink_(sink),
      size_(size),
      depth_(caps_.setaf.empty() || caps_.setab.empty() ? ColourDepth::none : colour_depth(caps_.colors)),
      clock_([] { return std::chrono::steady_clock::now(); }) {
    // Bytes drawn with the same glyph share the id of the first of them, so swapping one for
    // another in the model causes no output.
    std::map<std::string, std::uint8_t> first_of_glyph;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        glyph_[b] = glyphs == Glyphs::utf8 ? std::string(code_page_437::utf8_glyph(byte))
                                           : std::string(1, code_page_437::ascii_glyph(byte));
        glyph_id_[b] = first_of_glyph.try_emplace(glyph_[b], byte).first->second;
        blank_[b] = glyph_[b] == " ";
    }
    // Without automatic margins switched off, a terminal that wraps as soon
    // as its last column is written would scroll at the bottom-right cell.
    skip_bottom_right_ = caps_.am && !caps_.xenl && caps_.rmam.empty();
    shadow_.assign(static_cast<std::size_t>(size_.columns * size_.rows), TerminalCell{});
    rebuild_leave_bytes();
}

// Drops what the terminal cannot show. Otherwise ending a bold that was never visible would still
// cost an sgr0 and the colours after it.
TerminalPen TerminalRenderer::realizable(TerminalPen pen) const {
    if (caps_.bold.empty()) pen.bold = false;
    if (caps_.blink.empty()) pen.blink = false;
    return pen;
}

// Bits 0-3 are the foreground, 4-6 the background and 7 the blink: 0x9E is foreground 14 on
// background 1, blinking.
TerminalPen TerminalRenderer::pen_of(std::uint8_t attribute) const {
    return realizable(pen_for(depth_, attribute & 0x0F, (attribute >> 4) & 0x07, (attribute & 0x80) != 0));
}

bool TerminalRenderer::looks_same(const TerminalCell& shown, const TerminalCell& wanted) const {
    if (!shown.known) return false;
    if (glyph_id_[shown.character] != glyph_id_[wanted.character]) return false;
    if (shown.pen.background != wanted.pen.background) return false;
    // A blank shows only its background.
    return is_blank(wanted.character) || shown.pen == wanted.pen;
}

// Whether the cell could be written without set_pen() sending anything; the test matches that
// method's early return and must stay in step with it.
bool TerminalRenderer::pen_fits(const TerminalCell& wanted) const {
    if (!pen_) return false;
    if (pen_->background != wanted.pen.background) return false;
    return is_blank(wanted.character) || *pen_ == wanted.pen;
}

// Formats each colour's string on first use and keeps it. set_pen() filters out default_colour
// beforehand, as that is not an index setaf or setab can take.
const std::string& TerminalRenderer::colour_string(bool background, std::uint8_t index) {
    std::string& s = background ? background_strings_[index] : foreground_strings_[index];
    if (s.empty()) s = TerminalCapabilities::format(background ? caps_.setab : caps_.setaf, index);
    return s;
}

// For a blank only the background is brought to the target; bold, blink and foreground stay as
// they were. Afterwards pen_ can thus differ from the target, and callers record *pen_ in the
// shadow, not the pen they asked for.
void TerminalRenderer::set_pen(const TerminalPen& target, bool blank) {
    if (pen_ && pen_->background == target.background && (blank || *pen_ == target)) return;
    TerminalPen cur;
    // Bold, blink and a colour can be switched on singly but are taken back only by sgr0, which
    // clears everything. Going from bold 7 on 4 to plain 7 on 4 therefore sends sgr0 and then both
    // colours again.
    const bool reset = !pen_ || (!blank && ((pen_->bold && !target.bold) || (pen_->blink && !target.blink))) ||
                       (target.background == default_colour && pen_->background != default_colour) ||
                       (!blank && target.foreground == default_colour && pen_->foreground != default_colour);
    cur = reset ? TerminalPen{} : *pen_;
    if (reset) emit(caps_.sgr0);
    if (!blank) {
        if (target.bold && !cur.bold) emit(caps_.bold);
        if (target.blink && !cur.blink) emit(caps_.blink);
        cur.bold = target.bold;
        cur.blink = target.blink;
        if (target.foreground != cur.foreground && target.foreground != default_colour) {
            emit(colour_string(false, target.foreground));
            cur.foreground = target.foreground;
        }
    }
    if (target.background != cur.background && target.background != default_colour) {
        emit(colour_string(true, target.background));
        cur.background = target.background;
    }
    pen_ = cur;
}

std::string TerminalRenderer::horizontal_bytes(int row, int from, int to) const {
    // Moves along a row from column `from` to `to`; empty when nowhere to go.
    if (from == to) return {};
    std::string best;
    bool have = false;
    // Keeps the shortest candidate, the earlier one on a tie. An empty string means that the
    // terminal lacks the capability, so it does not count as a free move.
    const auto consider = [&](std::string s) {
        if (!s.empty() && (!have || s.size() < best.size())) {
            best = std::move(s);
            have = true;
        }
    };
    if (to == 1) consider(caps_.cr);
    if (!caps_.hpa.empty()) consider(TerminalCapabilities::format(caps_.hpa, to - 1));
    if (to > from) {
        if (to == from + 1) consider(caps_.cuf1);
        if (!caps_.cuf.empty()) consider(TerminalCapabilities::format(caps_.cuf, to - from));
        if (!caps_.cr.empty() && !caps_.cuf.empty() && to > 1)
            consider(caps_.cr + TerminalCapabilities::format(caps_.cuf, to - 1));
        // Writing the cells in between again, when they already show what they
        // should in the current pen, is often shortest.
        if (pen_ && static_cast<std::size_t>(to - from) <= longest_rewrite) {
            std::string s;
            bool ok = true;
            // Only cells that the shadow already has right are rewritten, so the shadow needs no
            // update. The loop reads desired_, which build_desired() must have filled for this
            // frame.
            for (int c = from; c < to && ok; ++c) {
                const TerminalCell& w = desired_[index(row, c)];
                if (!looks_same(shadow_[index(row, c)], w) || !pen_fits(w)) ok = false;
                else s += glyph_[w.character];
            }
            if (ok) consider(std::move(s));
        }
    } else {
        if (to == from - 1) consider(caps_.cub1);
        if (!caps_.cub.empty()) consider(TerminalCapabilities::format(caps_.cub, from - to));
        if (!caps_.cr.empty() && !caps_.cuf.empty() && to > 1)
            consider(caps_.cr + TerminalCapabilities::format(caps_.cuf, to - 1));
    }
    // An empty result already means that the cursor is in place, so failure needs a mark of its
    // own; move_bytes() rejects any candidate containing it.
    return have ? best : std::string(1, '\0');  // '\0': no way found
}

// The absolute cup is the yardstick, and the only choice while the cursor is unknown. Rows and
// columns count from 1 here but from 0 in the capability: row 5, column 10 is sent as 4, 9.
std::string TerminalRenderer::move_bytes(int row, int column) const {
    std::string best = TerminalCapabilities::format(caps_.cup, row - 1, column - 1);
    if (!cursor_.known) return best;
    if (cursor_.row == row && cursor_.column == column) return {};
    const auto consider = [&](const std::string& s) {
        if (s.find('\0') == std::string::npos && s.size() < best.size()) best = s;
    };
    if (cursor_.row == row) {
        consider(horizontal_bytes(row, cursor_.column, column));
        return best;
    }
    // A vertical move keeps the column, so the rest of the way is worked out along the target row
    // from the old column.
    const auto then_along = [&](std::string vertical) {
        if (!vertical.empty()) consider(vertical + horizontal_bytes(row, cursor_.column, column));
    };
    then_along(TerminalCapabilities::format(caps_.vpa, row - 1));
    // Relative moves stop at the scroll region's margins, and a line feed
    // on the bottom margin (or the last row) scrolls: only moves that cross
    // no margin are taken.
    if (!region_) return best;
    const auto [top, bottom] = *region_;
    // With a region of rows 5 to 20, going from 10 to 15 qualifies and from 10 to 22 does not,
    // since the move would stop at 20. From 21 to 23 qualifies again, as the cursor is already
    // below the region.
    if (row > cursor_.row && (row <= bottom || cursor_.row > bottom)) {
        // cud1 is commonly a line feed, which keeps the column only because raw mode switches
        // output processing off.
        if (row == cursor_.row + 1 && cursor_.row != bottom && cursor_.row < size_.rows) then_along(caps_.cud1);
        then_along(TerminalCapabilities::format(caps_.cud, row - cursor_.row));
    }
    if (row < cursor_.row && (row >= top || cursor_.row < top))
        then_along(TerminalCapabilities::format(caps_.cuu, cursor_.row - row));
    return best;
}

void TerminalRenderer::move_to(int row, int column) {
    emit(move_bytes(row, column));
    cursor_ = CursorState{true, row, column};
}

// The cursor must already be at this cell; draw_row() calls move_to() just before.
void TerminalRenderer::put(int row, int column) {
    const TerminalCell& w = wanted(row, column);
    set_pen(w.pen, is_blank(w.character));
    emit(glyph_[w.character]);
    // The pen really in force is stored, because for a blank set_pen() may have left another
    // foreground or bold on.
    shown(row, column) = TerminalCell{w.character, *pen_, true};
    // After the last column the terminal's cursor is in a state of its own
    // (pending wrap, or stuck at the margin); the next write moves first.
    if (column == size_.columns) cursor_.known = false;
    else cursor_.column = column + 1;
}

void TerminalRenderer::set_region(int top, int bottom) {
    if (region_ && region_->first == top && region_->second == bottom) return;
    emit(TerminalCapabilities::format(caps_.csr, top - 1, bottom - 1));
    region_ = std::make_pair(top, bottom);
    cursor_.known = false;  // setting the region homes the cursor
}

// Cells beyond the model become blanks in the border colour: an 80 by 25 model on a 100 by 30
// terminal leaves columns 81 to 100 and rows 26 to 30 to the border.
void TerminalRenderer::build_desired(const ScreenModel& model) {
    desired_.resize(shadow_.size());
    const TerminalCell border{' ', realizable(pen_for(depth_, 7, model.border() & 0x0F, false)), true};
    const int rows = std::min(model.height(), size_.rows);
    const int columns = std::min(model.width(), size_.columns);
    for (int r = 1; r <= size_.rows; ++r) {
        for (int c = 1; c <= size_.columns; ++c) {
            TerminalCell& d = desired_[index(r, c)];
            if (r <= rows && c <= columns) {
                const Cell& m = model.cell(r, c);
                d = TerminalCell{m.character, pen_of(m.attribute), true};
            } else {
                d = border;
            }
        }
    }
}

void TerminalRenderer::replay_scrolls(const ScreenModel& model) {
    // Without a complete log nothing is scrolled and the shadow stays true to the terminal, so
    // draw_differences() simply redraws the moved text.
    if (model.scroll_log_overflowed()) return;
    for (const ScreenModel::Scroll& s : model.scrolls()) {
        const int top = s.top;
        // On a terminal with fewer rows than the model the scroll is cut at the last visible row.
        // Text that moves up from below that edge is not on the terminal yet and is drawn later as
        // a difference.
        const int bottom = std::min(s.bottom, size_.rows);
        const int height = bottom - top + 1;
        // A scroll that replaces every visible row is no cheaper than drawing.
        if (top > size_.rows || height < 2 || s.count >= height) continue;
        const bool whole_screen = top == 1 && bottom == size_.rows;
        // Without a settable region the terminal can only scroll as a whole.
        if (caps_.csr.empty() && !whole_screen) continue;
        if (caps_.ind.empty() && caps_.indn.empty()) continue;
        if (!caps_.csr.empty()) set_region(top, bottom);

        const TerminalPen fill = pen_of(s.fill_attribute);
        // With bce the new lines take the current background, so the pen has to be set before the
        // scroll.
        if (caps_.bce) set_pen(fill, true);

        // ind scrolls only from the bottom margin, so the move there is part of its price. For
        // three lines a one-byte ind costs three bytes, and a four-byte indn wins only if that
        // move takes at least two.
        std::string by_index;
        if (!caps_.ind.empty()) {
            if (!cursor_.known || cursor_.row != bottom)
                by_index = move_bytes(bottom, cursor_.known ? cursor_.column : 1);
            for (int i = 0; i < s.count; ++i) by_index += caps_.ind;
        }
        const std::string by_count = TerminalCapabilities::format(caps_.indn, s.count);
        if (!by_count.empty() && (caps_.ind.empty() || by_count.size() < by_index.size())) {
            emit(by_count);
        } else {
            if (!cursor_.known || cursor_.row != bottom) move_to(bottom, cursor_.known ? cursor_.column : 1);
            for (int i = 0; i < s.count; ++i) emit(caps_.ind);
        }

        // Rows are copied from the top down, so each is read before it is overwritten. Scrolling
        // rows 1 to 5 by 2 moves 3, 4 and 5 to 1, 2 and 3 and leaves 4 and 5 blank.
        for (int r = top; r <= bottom - s.count; ++r)
            std::copy_n(shadow_.begin() + static_cast<std::ptrdiff_t>(index(r + s.count, 1)), size_.columns,
                        shadow_.begin() + static_cast<std::ptrdiff_t>(index(r, 1)));
        // Without bce the background of the new lines is not certain, so they are marked unknown
        // and get drawn.
        const TerminalCell blank{' ', pen_ ? *pen_ : TerminalPen{}, caps_.bce && pen_.has_value()};
        for (int r = bottom - s.count + 1; r <= bottom; ++r)
            std::fill_n(shadow_.begin() + static_cast<std::ptrdiff_t>(index(r, 1)), size_.columns, blank);
    }
}

void TerminalRenderer::redraw_by_clearing() {
    // Most of the screen changes (a clear statement, a new window): clear the
    // terminal in the commonest background and draw the rest.
    std::map<std::uint8_t, int> backgrounds;
    for (const TerminalCell& d : desired_) ++backgrounds[d.pen.background];
    // On equal counts the lowest background index wins. desired_ must not be empty; the caller has
    // found differing cells by then.
    const auto most = std::max_element(backgrounds.begin(), backgrounds.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    TerminalPen pen;
    pen.background = most->first;
    set_pen(pen, true);
    emit(caps_.clear);
    const TerminalCell blank{' ', *pen_, true};
    std::fill(shadow_.begin(), shadow_.end(), blank);
    // Clearing also homes the cursor.
    cursor_ = CursorState{true, 1, 1};
}

// Goes from left to right and, at each cell that differs, tries erasing a run of blanks, then
// repeating a character, then writing the single cell. Each way updates the shadow, so the loop
// can go on behind it.
void TerminalRenderer::draw_row(int row) {
    const int columns = size_.columns;
    int c = 1;
    while (c <= columns) {
        if (skipped(row, c) || looks_same(shown(row, c), wanted(row, c))) {
            ++c;
            continue;
        }
        const TerminalCell& w = wanted(row, c);
        if (is_blank(w.character) && caps_.bce && w.pen.background != default_colour) {
            // A run of blanks in one background: erase it rather than write it.
            int end = c;
            int differing = 0;
            // Cells that are already right may lie inside the run, but only the differing ones
            // count towards the gain. The bottom-right cell needs no exception here, since erasing
            // does not advance the cursor and so cannot scroll.
            while (end <= columns && is_blank(wanted(row, end).character) &&
                   wanted(row, end).pen.background == w.pen.background) {
                if (!looks_same(shown(row, end), wanted(row, end))) ++differing;
                ++end;
            }
            const int length = end - c;
            // With a three-byte el, 3 / 2 is 1, so two differing cells are enough.
            if (end > columns && !caps_.el.empty() && differing > static_cast<int>(caps_.el.size()) / 2) {
                move_to(row, c);
                set_pen(w.pen, true);
                emit(caps_.el);
                for (int k = c; k <= columns; ++k) shown(row, k) = TerminalCell{' ', *pen_, true};
                break;
            }
            // ech does not move the cursor, so cursor_ stays at the start of the run and the next
            // write moves from there. With a five-byte string at least eight cells must differ.
            const std::string erase = TerminalCapabilities::format(caps_.ech, length);
            if (!erase.empty() && differing > static_cast<int>(erase.size()) + 2) {
                move_to(row, c);
                set_pen(w.pen, true);
                emit(erase);
                for (int k = c; k < end; ++k) shown(row, k) = TerminalCell{' ', *pen_, true};
                c = end;
                continue;
            }
        }
        // The capability takes the character as one byte, which rules out glyphs encoded in
        // several.
        if (!caps_.rep.empty() && static_cast<unsigned char>(glyph_[w.character][0]) < 0x80 &&
            glyph_[w.character].size() == 1) {
            // A run of one character in one pen: write it once and repeat it.
            int end = c + 1;
            // Repeating really writes the cells, so unlike erasing it must stop before a cell that
            // would scroll the screen.
            while (end <= columns && !skipped(row, end) && glyph_id_[wanted(row, end).character] == glyph_id_[w.character] &&
                   (is_blank(w.character) ? wanted(row, end).pen.background == w.pen.background
                                          : wanted(row, end).pen == w.pen))
                ++end;
            const int length = end - c;
            const std::string repeat = TerminalCapabilities::format(caps_.rep, glyph_[w.character][0], length);
            // Twenty equal cells are repeated if the string is under twenty bytes; runs of four or
            // fewer are written out.
            if (length > 4 && !repeat.empty() && repeat.size() < static_cast<std::size_t>(length)) {
                move_to(row, c);
                set_pen(w.pen, is_blank(w.character));
                emit(repeat);
                for (int k = c; k < end; ++k) shown(row, k) = TerminalCell{w.character, *pen_, true};
                // The run filled the last column, where the cursor's state is uncertain, as in
                // put().
                if (end > columns) cursor_.known = false;
                else cursor_.column = end;
                c = end;
                continue;
            }
        }
        move_to(row, c);
        put(row, c);
        ++c;
    }
}

void TerminalRenderer::draw_differences() {
    std::size_t differing = 0;
    for (int r = 1; r <= size_.rows; ++r)
        for (int c = 1; c <= size_.columns; ++c)
            if (!skipped(r, c) && !looks_same(shown(r, c), wanted(r, c))) ++differing;
    if (differing == 0) return;
    // On 80 by 25, 2000 cells, clearing starts at 1001 differing ones. Without bce the clear would
    // not fill the screen in the chosen background and the shadow would be wrong.
    if (caps_.bce && !caps_.clear.empty() && depth_ != ColourDepth::none && differing * 2 > desired_.size())
        redraw_by_clearing();
    // After a clear the shadow holds blanks, so this pass draws just what stands out from them.
    for (int r = 1; r <= size_.rows; ++r) draw_row(r);
}

void TerminalRenderer::show_cursor(const ScreenModel& model) {
    const CursorShape shape = model.cursor_shape();
    const CursorPosition at = model.hardware_cursor();
    // Column W + 1 (a wrap pending) shows in column W.
    const int row = at.row;
    const int column = std::min(at.column, model.width());
    const bool want = shape != CursorShape::hidden && row >= 1 && column >= 1 && row <= size_.rows &&
                      column <= size_.columns;
    if (!want) {
        if (cursor_visible_) emit(caps_.civis);
        cursor_visible_ = false;
        return;
    }
    move_to(row, column);
    if (!cursor_visible_) {
        emit(caps_.cnorm);
        cursor_visible_ = true;
        shape_sent_.reset();  // cnorm may reset the shape (the Linux console's does)
    }
    // After a reset shape_sent_ is empty and unequal to every shape, so the shape is sent again.
    if (caps_.cursor_shape_control != CursorShapeControl::none && shape_sent_ != shape) {
        emit(TerminalCapabilities::format(caps_.cursor_shape,
                                          cursor_shape_parameter(caps_.cursor_shape_control, shape)));
        shape_sent_ = shape;
        // From now on the leave string must also put the cursor shape back; until a shape has been
        // sent it leaves the user's alone.
        if (!shape_ever_set_) {
            shape_ever_set_ = true;
            rebuild_leave_bytes();
        }
    }
}

void TerminalRenderer::present(ScreenModel& model) {
    // A new size takes effect only here, between frames, so that size_, the shadow and the desired
    // cells agree throughout one frame. What the terminal shows after a resize is not known, hence
    // the full redraw.
    if (pending_size_) {
        size_ = *pending_size_;
        pending_size_.reset();
        shadow_.assign(static_cast<std::size_t>(size_.columns * size_.rows), TerminalCell{});
        cursor_.known = false;
        region_.reset();
        full_redraw_ = true;
    }
    last_frame_ = clock_();
    // Kept for resized(), so the model has to live until leave() or until another model is
    // presented.
    last_model_ = &model;
    if (!model.changed() && !full_redraw_) return;
    out_.clear();
    build_desired(model);

    // Decides only whether to hide the cursor while drawing: a frame that just moves the cursor
    // keeps it visible.
    bool writing = full_redraw_ || !model.scrolls().empty() || model.scroll_log_overflowed();
    for (std::size_t i = 0; i < desired_.size() && !writing; ++i)
        writing = !looks_same(shadow_[i], desired_[i]);
    if (writing && cursor_visible_) {
        emit(caps_.civis);
        cursor_visible_ = false;
    }
    if (full_redraw_) {
        if (!caps_.csr.empty()) set_region(1, size_.rows);
        // With pen and cursor forgotten, the first cell drawn sends sgr0 and an absolute move,
        // whatever state the terminal was in.
        pen_.reset();
        cursor_.known = false;
    } else {
        replay_scrolls(model);
    }
    draw_differences();
    show_cursor(model);

    if (!out_.empty()) sink_.write(out_);
    model.frame_presented();
    full_redraw_ = false;
}

// Limits how often running output is drawn. A change that comes too soon after the last frame is
// not drawn here but waits for a later call or for present().
void TerminalRenderer::output_progress(ScreenModel& model) {
    if (!model.changed() && !pending_size_) return;
    if (clock_() - last_frame_ >= frame_interval) present(model);
}

void TerminalRenderer::bell() { sink_.write(caps_.bel.empty() ? std::string_view("\a") : caps_.bel); }

// Sizes below one are ignored. The redraw happens at once only between enter() and leave() and
// after a first frame; otherwise the size waits for the next present().
void TerminalRenderer::resized(TerminalSize size) {
    if (size.columns < 1 || size.rows < 1) return;
    pending_size_ = size;
    rebuild_leave_bytes();
    if (entered_ && last_model_) present(*last_model_);
}

void TerminalRenderer::enter() {
    std::string s = caps_.smcup + caps_.smkx;
    if (!caps_.rmam.empty()) {
        s += caps_.rmam;
        auto_margins_off_ = true;
        // With wrapping off, writing the bottom-right cell no longer scrolls, so it can be drawn.
        skip_bottom_right_ = false;
    }
    s += caps_.civis;
    s += caps_.sgr0;
    if (!caps_.csr.empty()) s += TerminalCapabilities::format(caps_.csr, 0, size().rows - 1);
    sink_.write(s);
    entered_ = true;
    cursor_visible_ = false;
    shape_sent_.reset();
    pen_.reset();
    cursor_.known = false;
    // Recorded even if the terminal has no csr: the whole screen is then the region, and
    // move_bytes() takes relative moves only when it knows one.
    region_ = std::make_pair(1, size().rows);
    full_redraw_ = true;
    rebuild_leave_bytes();
}

void TerminalRenderer::leave() {
    if (!entered_) return;
    sink_.write(leave_bytes());
    entered_ = false;
    // Keeps a later resized() from drawing a model that may be gone.
    last_model_ = nullptr;
}

void TerminalRenderer::set_keyboard_leave(std::string_view bytes) {
    keyboard_leave_ = bytes;
    rebuild_leave_bytes();
}

void TerminalRenderer::rebuild_leave_bytes() {
    // Built in the buffer not in use, then switched to, so a signal handler
    // reading leave_bytes() meanwhile sees one whole string or the other.
    const int next = 1 - active_leave_.load();
    std::string& s = leave_[static_cast<std::size_t>(next)];
    // The keyboard's bytes must come before rmcup, because its mode belongs to the alternate
    // screen's own stack.
    s = keyboard_leave_;
    s += caps_.sgr0;
    if (!caps_.csr.empty()) s += TerminalCapabilities::format(caps_.csr, 0, size().rows - 1);
    if (shape_ever_set_) s += caps_.cursor_shape_reset;
    s += caps_.cnorm;
    // Automatic margins are switched on again only if enter() switched them off.
    if (auto_margins_off_) s += caps_.smam;
    s += caps_.rmkx;
    s += caps_.rmcup;
    active_leave_.store(next);
}

// The view survives one rebuild, which fills the other buffer; the second rebuild overwrites it,
// so it should not be kept for long.
std::string_view TerminalRenderer::leave_bytes() const noexcept {
    return leave_[static_cast<std::size_t>(active_leave_.load())];
}

}  // namespace fret
