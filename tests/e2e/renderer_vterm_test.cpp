// The renderer's bytes fed into libvterm, a real terminal emulator: after
// every frame the emulated screen must show exactly what the model holds.

#include <gtest/gtest.h>
#include <vterm.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>

#include "output/screen_model.h"
#include "platform/terminal/code_page_437.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_renderer.h"

namespace fret {
namespace {

using namespace std::chrono_literals;

// A libvterm screen that the renderer writes to.
class EmulatedTerminal final : public ByteSink {
public:
    // Rows come first here, while TerminalSize takes columns first.
    EmulatedTerminal(int rows, int columns) : vt_(vterm_new(rows, columns)) {
        // Without this libvterm would take each byte of a multi-byte glyph as a character of its
        // own.
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        // libvterm's screen layer keeps one buffer unless this is called, and the switch to the
        // alternate screen would then have no effect.
        vterm_screen_enable_altscreen(screen_, 1);
        callbacks_.settermprop = &EmulatedTerminal::on_property;
        callbacks_.bell = &EmulatedTerminal::on_bell;
        // libvterm keeps both pointers instead of copying the struct, so callbacks_ has to be a
        // member that lives as long as vt_.
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        // libvterm wants a reset before the screen is used. It comes after the callbacks are set,
        // so the starting cursor properties are reported through on_property too.
        vterm_screen_reset(screen_, 1);
    }
    // This frees the screen as well, since screen_ belongs to vt_.
    ~EmulatedTerminal() override { vterm_free(vt_); }
    // libvterm holds the address of this object and of its callbacks_. A copy would share vt_,
    // report into the first object and free the same terminal twice.
    EmulatedTerminal(const EmulatedTerminal&) = delete;
    EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

    // The emulator interprets the bytes during the call, so its cells and the fields below are up
    // to date on return. last_write keeps only the latest call; the tests that search it depend on
    // a frame, or the leaving sequence, arriving in one write.
    void write(std::string_view bytes) override {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        written += bytes.size();
        last_write.assign(bytes);
    }
    // Changes only the emulator. The renderer learns of the new size through its own resized(),
    // which the tests call afterwards.
    void resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }
    int rows() const {
        int r, c;
        vterm_get_size(vt_, &r, &c);
        return r;
    }
    int columns() const {
        int r, c;
        vterm_get_size(vt_, &r, &c);
        return c;
    }
    // Rows and columns count from 1, as in the model, and libvterm counts from 0: cell(1, 1) asks
    // for position 0, 0.
    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell c;
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
        return c;
    }
    // Unlike cell(), this keeps libvterm's counting from 0, so column 80 is col 79.
    VTermPos cursor() const {
        VTermPos p;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
        return p;
    }

    // A running total since construction; tests take the difference around a call to get its cost.
    std::size_t written = 0;
    std::string last_write;
    bool cursor_visible = true;
    bool cursor_blink = false;
    int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;
    bool alternate_screen = false;
    int bells = 0;

private:
    // Copies the properties the tests check into the fields above. It is static because libvterm
    // takes plain C function pointers; `user` is the `this` given in the constructor.
    static int on_property(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<EmulatedTerminal*>(user);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE: self->cursor_visible = value->boolean; break;
        case VTERM_PROP_CURSORBLINK: self->cursor_blink = value->boolean; break;
        case VTERM_PROP_CURSORSHAPE: self->cursor_shape = value->number; break;
        case VTERM_PROP_ALTSCREEN: self->alternate_screen = value->boolean; break;
        default: break;
        }
        // Nonzero accepts the change; on 0 libvterm would treat the property as refused.
        return 1;
    }
    static int on_bell(void* user) {
        ++static_cast<EmulatedTerminal*>(user)->bells;
        return 1;
    }

    VTerm* vt_;
    VTermScreen* screen_;
    // The braces set the other callbacks to null, and libvterm skips those.
    VTermScreenCallbacks callbacks_{};
};

// What the terminal must show for a PC colour, by the terminal's colours.
enum class Colours { none, eight, sixteen, xterm_256 };
// Indexed by PC colour, 0 to 15. No entry is below 16, so the expected colours stay clear of the
// sixteen basic ones that terminals let their users change.
constexpr int xterm_256_of_pc[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
// PC colours have blue in bit 0 and red in bit 2, ANSI colours the other way round, so those two
// bits swap: 1 becomes 4, and 6 becomes 3. Bit 3, the brightness, stays in place: 9 becomes 12.
constexpr int ansi_of_pc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Colours as colour_index reports them, so the two can be compared directly.
struct Expected {
    int foreground;  // -1: the terminal's default
    int background;
    bool bold;
};

// Takes colours from 0 to 15; a larger value would read past the sixteen-colour tables.
Expected expected_colours(Colours colours, int foreground, int background) {
    switch (colours) {
    case Colours::none: return {-1, -1, false};
    // With eight colours, bold stands for a bright foreground, and a bright background loses its
    // brightness. Foreground 11 has low bits 3, giving ANSI 6 with bold; background 12 has low
    // bits 4, giving ANSI 1.
    case Colours::eight: return {ansi_of_pc[foreground & 7], ansi_of_pc[background & 7], (foreground & 8) != 0};
    case Colours::sixteen: return {ansi_of_pc[foreground], ansi_of_pc[background], false};
    case Colours::xterm_256: return {xterm_256_of_pc[foreground], xterm_256_of_pc[background], false};
    }
    return {};
}

int colour_index(const VTermColor& c, bool foreground) {
    // Asked first, because a default colour in libvterm also carries a colour value of its own and
    // could be taken for one the renderer chose.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    // Expected values are -1 or a palette index, so -2 matches none of them and the check fails.
    return -2;  // an RGB colour: never sent
}

// A set of capabilities together with what the emulator must show when the renderer works by them.
// `colours` has to fit the number of colours in `caps`, or the expectations are wrong.
struct TerminalKind {
    const char* name;
    TerminalCapabilities caps;
    Colours colours;
    TerminalRenderer::Glyphs glyphs = TerminalRenderer::Glyphs::utf8;
    bool cursor_shapes = true;  // libvterm follows DECSCUSR only
};

// Checks every cell of the emulated screen against the model, and the cursor.
::testing::AssertionResult shows_model(const EmulatedTerminal& term, const ScreenModel& model, const TerminalKind& setup) {
    // Goes over the terminal's cells, not the model's. On a larger terminal this includes the
    // border around the picture; on a smaller one the model's cells outside the window are left
    // out.
    for (int r = 1; r <= term.rows(); ++r) {
        for (int c = 1; c <= term.columns(); ++c) {
            const bool inside = r <= model.height() && c <= model.width();
            const Cell m = inside ? model.cell(r, c) : Cell{' ', static_cast<std::uint8_t>((model.border() & 7) << 4)};
            // A cell has three bits of background, because bit 7 of its attribute is blink: 0xC3
            // gives background 4. The border has four bits, so a border of 12 stays 12 and becomes
            // ANSI 9 on a sixteen-colour terminal. That is why this does not come from the
            // attribute made up for border cells above.
            const int background = inside ? (m.attribute >> 4) & 7 : model.border() & 15;
            const Expected want = expected_colours(setup.colours, m.attribute & 15, background);
            const char32_t glyph = setup.glyphs == TerminalRenderer::Glyphs::utf8
                                       ? code_page_437::code_point(m.character)
                                       : static_cast<char32_t>(code_page_437::ascii_glyph(m.character));
            const VTermScreenCell shown = term.cell(r, c);
            // libvterm gives 0 for a cell that is erased or was not written, which looks the same
            // as a blank.
            const char32_t got = shown.chars[0] == 0 ? U' ' : shown.chars[0];
            // A lambda, so the text is built only when a check fails and not for each of the
            // thousands of cells in a frame.
            auto where = [&] {
                return "row " + std::to_string(r) + " column " + std::to_string(c) +
                       (inside ? "" : " (border)") + " of a " + std::to_string(term.columns()) + "x" +
                       std::to_string(term.rows()) + " terminal: ";
            };
            if (got != glyph)
                return ::testing::AssertionFailure() << where() << "shows U+" << std::hex << unsigned(got)
                                                     << ", the model has U+" << unsigned(glyph);
            if (colour_index(shown.bg, false) != want.background)
                return ::testing::AssertionFailure() << where() << "background " << colour_index(shown.bg, false)
                                                     << ", wanted " << want.background;
            if (glyph == U' ') continue;  // a blank shows only its background
            if (colour_index(shown.fg, true) != want.foreground)
                return ::testing::AssertionFailure() << where() << "foreground " << colour_index(shown.fg, true)
                                                     << ", wanted " << want.foreground;
            if (bool(shown.attrs.bold) != want.bold)
                return ::testing::AssertionFailure() << where() << "bold " << shown.attrs.bold;
            // Blink is expected only if the terminal has a sequence for it. Otherwise the
            // attribute's bit 7 must have no visible effect, not even as a bright background.
            const bool blink = inside && (m.attribute & 0x80) && !setup.caps.blink.empty();
            if (bool(shown.attrs.blink) != blink)
                return ::testing::AssertionFailure() << where() << "blink " << shown.attrs.blink;
        }
    }
    const CursorPosition hw = model.hardware_cursor();
    // The model's cursor may be one past the last column while a wrap is pending; it shows in the
    // last column, so 81 becomes 80.
    const int column = std::min(hw.column, model.width());
    // A cursor position cut off by a smaller window must be hidden instead of appearing at the
    // edge.
    const bool visible = model.cursor_shape() != CursorShape::hidden && hw.row <= term.rows() && column <= term.columns();
    // A terminal without civis cannot hide its cursor.
    if (term.cursor_visible != visible && !(term.cursor_visible && setup.caps.civis.empty()))
        return ::testing::AssertionFailure() << "cursor visible " << term.cursor_visible << ", wanted " << visible;
    // Position and shape count only while the cursor shows; a hidden one may be anywhere.
    if (visible) {
        const VTermPos p = term.cursor();
        if (p.row != hw.row - 1 || p.col != column - 1)
            return ::testing::AssertionFailure() << "cursor at " << p.row + 1 << "," << p.col + 1 << ", wanted "
                                                 << hw.row << "," << column;
        if (setup.cursor_shapes) {
            // The two visible shapes are underline and half block. The half block has no match
            // among the terminal's shapes and is expected as a full block.
            const int shape = model.cursor_shape() == CursorShape::underline ? VTERM_PROP_CURSORSHAPE_UNDERLINE
                                                                             : VTERM_PROP_CURSORSHAPE_BLOCK;
            // Both visible shapes must blink.
            if (term.cursor_shape != shape || !term.cursor_blink)
                return ::testing::AssertionFailure() << "cursor shape " << term.cursor_shape << " blink "
                                                     << term.cursor_blink;
        }
    }
    return ::testing::AssertionSuccess();
}

// The type is named in the call, so a test does not depend on the terminal it is started from. The
// entries come from the terminfo database of the machine that runs the tests.
TerminalCapabilities terminfo(const char* type) { return TerminalCapabilities::load(-1, type); }

// Real terminal types first, then copies of xterm-256color with some capabilities removed. The
// emulator still understands the removed sequences, so these cases exercise the renderer's other
// ways to the same picture and not a weaker terminal.
std::vector<TerminalKind> setups() {
    std::vector<TerminalKind> s;
    s.push_back({"xterm-256color", terminfo("xterm-256color"), Colours::xterm_256});
    s.push_back({"xterm, 8 colours", terminfo("xterm"), Colours::eight});
    {
        TerminalCapabilities c = terminfo("xterm-256color");
        // Only the number of colours changes, so the renderer has to choose the sixteen basic
        // colours although the entry is that of a 256-colour terminal.
        c.colors = 16;
        s.push_back({"16 colours", c, Colours::sixteen});
    }
    s.push_back({"tmux", terminfo("tmux-256color"), Colours::xterm_256});
    s.push_back({"linux console", terminfo("linux"), Colours::eight, TerminalRenderer::Glyphs::utf8, false});
    s.push_back({"screen", terminfo("screen"), Colours::eight, TerminalRenderer::Glyphs::utf8, false});
    {
        // Automatic margins that cannot be switched off: the last column
        // leaves a wrap pending, which must never turn into a wrap.
        TerminalCapabilities c = terminfo("xterm-256color");
        c.rmam.clear();
        c.smam.clear();
        s.push_back({"no rmam", c, Colours::xterm_256});
    }
    {
        // Neither bce nor the shorter cursor moves: repeats and plain cup.
        TerminalCapabilities c = terminfo("xterm-256color");
        c.bce = false;
        c.hpa.clear();
        c.cuf.clear();
        c.cub.clear();
        c.cud1.clear();
        c.cud.clear();
        c.cuu.clear();
        c.vpa.clear();
        c.indn.clear();
        s.push_back({"no bce, cup only", c, Colours::xterm_256});
    }
    {
        TerminalCapabilities c = terminfo("xterm-256color");
        // Without rep, runs of one character have to be written out; without bce, an erase cannot
        // be relied on to paint the background colour.
        c.rep.clear();
        c.bce = false;
        c.csr.clear();  // whole-screen scrolls only
        s.push_back({"no scroll region", c, Colours::xterm_256});
    }
    // The model stays the same; shows_model then expects the ASCII replacement for each character.
    s.push_back({"ASCII glyphs", terminfo("xterm-256color"), Colours::xterm_256, TerminalRenderer::Glyphs::ascii});
    // With no colours, each cell must keep the terminal's default foreground and background.
    s.push_back({"vt100, no colours", terminfo("vt100"), Colours::none, TerminalRenderer::Glyphs::utf8, false});
    return s;
}

// Random screen work in the program's manner and beyond it.
class ScreenWork {
public:
    // Keeps a reference, so the model must outlive this object. The same seed repeats the same
    // work, which makes a failure repeatable.
    ScreenWork(ScreenModel& model, unsigned seed) : m_(model), rng_(seed) {}

    // Does one random change to the model; the renderer is not told until the test presents.
    void step() {
        // The bounds below are running totals in percent: 30 for text, 25 for table rows, 5 for
        // blanking, 4 for the border, 10 for the cursor, 6 for bursts of scrolls, 5 for other
        // scroll regions and the last 15 for single cells.
        const int what = pick(0, 99);
        if (what < 30) write_text(pick(1, m_.height()), pick(1, m_.width()));
        else if (what < 55) print_row();
        else if (what < 60) m_.blank_rows(1, pick(0, 1) ? m_.height() - 1 : m_.height(), attribute());
        else if (what < 64) m_.set_border(static_cast<std::uint8_t>(pick(0, 15)));
        else if (what < 74) {
            // The column may be one past the width, the position the model uses for a pending
            // wrap.
            m_.set_hardware_cursor(CursorPosition{pick(1, m_.height()), pick(1, m_.width() + 1)});
            m_.set_cursor_shape(static_cast<CursorShape>(pick(0, 2)));
        } else if (what < 80) {
            // Scrolls with changing fill colours, enough to overflow the log.
            for (int i = pick(1, 12); i > 0; --i) m_.scroll_up(1, m_.height() - 1, attribute());
        } else if (what < 85) {
            // Keeps at least two rows in the region. With 25 rows the top is 1 to 23 and the
            // bottom goes up to 25, so the last row, which print_row leaves alone, scrolls here
            // too.
            const int top = pick(1, m_.height() - 2);
            m_.scroll_up(top, pick(top + 1, m_.height()), attribute());
        } else {
            m_.set_cell(pick(1, m_.height()), pick(1, m_.width()), Cell{character(), attribute()});
        }
    }

    // Prints as the fret table does: rows 1 to height - 1 move up by one and the new text goes
    // into the row that became free, while the bottom row stays.
    void print_row() {
        // The colours change about once in ten rows, so most neighbouring scrolls share a fill
        // attribute and some do not.
        attribute_ = pick(0, 9) == 0 ? attribute() : attribute_;
        m_.scroll_up(1, m_.height() - 1, attribute_);
        const std::string row = "FRET NUMBER " + std::to_string(pick(1, 99)) + "      24.070";
        // Clips the text at the model's width instead of wrapping it.
        for (std::size_t i = 0; i < row.size() && int(i) < m_.width(); ++i)
            m_.set_cell(m_.height() - 1, int(i) + 1, Cell{static_cast<std::uint8_t>(row[i]), attribute_});
    }

    // Both ends are included. The tests draw from it too, so frame lengths and window sizes belong
    // to the same repeatable sequence.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

private:
    void write_text(int row, int column) {
        const std::uint8_t a = attribute();
        // The random length is cut at the right margin: 20 characters from column 75 of 80 write
        // the six cells 75 to 80.
        for (int c = column, n = pick(1, m_.width()); c <= m_.width() && n > 0; ++c, --n)
            m_.set_cell(row, c, Cell{character(), a});
    }
    // Out of twenty draws on average, ten are capital letters, three blanks, three from the upper
    // half of the code page, two from the control range and two from the rest of ASCII.
    std::uint8_t character() {
        const int k = pick(0, 19);
        if (k < 10) return static_cast<std::uint8_t>(pick('A', 'Z'));
        if (k < 13) return ' ';
        if (k < 16) return static_cast<std::uint8_t>(pick(0x80, 0xFF));
        // In code page 437 these codes have glyphs of their own. Sent as raw bytes they would act
        // as control characters and move the cursor, so they test that the renderer translates
        // them.
        if (k < 18) return static_cast<std::uint8_t>(pick(0x00, 0x1F));
        return static_cast<std::uint8_t>(pick(0x21, 0x7F));
    }
    std::uint8_t attribute() {
        constexpr std::uint8_t common[] = {0x43, 0x07, 0x1F, 0x4E, 0xC3, 0x70, 0x0F, 0x8C};
        // Three draws in four take a common attribute, so that neighbouring cells often agree and
        // the renderer can join them. 0xC3 and 0x8C have the blink bit set.
        if (pick(0, 3) > 0) return common[pick(0, 7)];
        return static_cast<std::uint8_t>(pick(0, 255));
    }

    ScreenModel& m_;
    std::mt19937 rng_;
    // Foreground 3 on background 4, the same value the tests use to fill the screen.
    std::uint8_t attribute_ = 0x43;
};

TEST(RendererOnEmulatedTerminal, RandomWorkShowsTheModelAfterEveryFrame) {
    for (const TerminalKind& setup : setups()) {
        SCOPED_TRACE(setup.name);
        for (const auto& [width, height] : {std::pair{80, 25}, std::pair{40, 25}, std::pair{80, 43}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            // The emulator takes rows first and TerminalSize columns first; `width` and `height`
            // are swapped between these two calls on purpose.
            EmulatedTerminal term(height, width);
            TerminalRenderer renderer(setup.caps, term, TerminalSize{width, height}, setup.glyphs);
            ScreenModel model(width, height);
            // Gives 10505, 5265 and 10523 for the three sizes. The seed does not depend on the
            // setup, so all terminal kinds go through the same work and a failure in one can be
            // compared with the others.
            ScreenWork work(model, static_cast<unsigned>(width * 131 + height));
            renderer.enter();
            for (int frame = 0; frame < 120; ++frame) {
                // Up to six changes gather before a frame, so the renderer has to combine scrolls,
                // text and cursor moves in one update.
                for (int n = work.pick(1, 6); n > 0; --n) work.step();
                // True at frames 24, 49, 74 and 99, which leaves many ordinary frames after each
                // resize.
                if (frame % 25 == 24) {
                    // Resize the window: smaller (clipped), or larger (border).
                    const int rows = work.pick(height - 6, height + 5);
                    const int columns = work.pick(width - 10, width + 20);
                    // The emulator goes first, because resized() may draw at once and its bytes
                    // are meant for the new size.
                    term.resize(rows, columns);
                    renderer.resized(TerminalSize{columns, rows});
                }
                renderer.present(model);
                ASSERT_TRUE(shows_model(term, model, setup)) << "after frame " << frame;
                // Presenting must also clear the model's flag.
                ASSERT_FALSE(model.changed());
            }
        }
    }
}

TEST(RendererOnEmulatedTerminal, AScrolledRowCostsAboutOneRowOfBytes) {
    const TerminalKind kinds[] = {{"xterm-256color", terminfo("xterm-256color"), Colours::xterm_256},
                           {"xterm", terminfo("xterm"), Colours::eight},
                           {"linux", terminfo("linux"), Colours::eight, TerminalRenderer::Glyphs::utf8, false}};
    for (const TerminalKind& setup : kinds) {
        SCOPED_TRACE(setup.name);
        EmulatedTerminal term(25, 80);
        TerminalRenderer renderer(setup.caps, term, TerminalSize{80, 25});
        ScreenModel model(80, 25);
        ScreenWork work(model, 7);
        renderer.enter();
        model.blank_rows(1, 25, 0x43);
        // More rows than the 24 that scroll, so the viewport is full of text before the measuring
        // starts and each later row moves a whole screen.
        for (int i = 0; i < 30; ++i) work.print_row();
        renderer.present(model);
        for (int i = 0; i < 20; ++i) {
            const std::size_t before = term.written;
            work.print_row();
            renderer.present(model);
            // A redraw of the viewport would cost 24 rows; the new row and its
            // scroll are at most twice the row's 25 characters.
            EXPECT_LE(term.written - before, 50u) << "row " << i;
            // A low byte count is worth nothing if the picture is wrong, so the picture is checked
            // for each row as well.
            ASSERT_TRUE(shows_model(term, model, setup));
        }
    }
}

TEST(RendererOnEmulatedTerminal, NothingChangedSendsNothing) {
    EmulatedTerminal term(25, 80);
    TerminalRenderer renderer(terminfo("xterm-256color"), term, TerminalSize{80, 25});
    ScreenModel model(80, 25);
    renderer.enter();
    // The first frame draws everything; only what comes after it is measured.
    renderer.present(model);
    const std::size_t before = term.written;
    renderer.present(model);
    EXPECT_EQ(term.written, before);
    // Rewriting a cell with what it already holds changes the model's flag but
    // not the picture.
    model.set_cell(3, 3, model.cell(3, 3));
    renderer.present(model);
    EXPECT_EQ(term.written, before);
}

TEST(RendererOnEmulatedTerminal, TheCursorShowsInTheEditorShapesAndHidesWhileWriting) {
    EmulatedTerminal term(25, 80);
    const TerminalKind setup{"xterm-256color", terminfo("xterm-256color"), Colours::xterm_256};
    TerminalRenderer renderer(setup.caps, term, TerminalSize{80, 25});
    ScreenModel model(80, 25);
    renderer.enter();
    renderer.present(model);
    // A new model has its cursor hidden, and the first frame must carry that over to the terminal.
    EXPECT_FALSE(term.cursor_visible);

    model.set_hardware_cursor(CursorPosition{5, 28});
    model.set_cursor_shape(CursorShape::underline);
    renderer.present(model);
    EXPECT_TRUE(shows_model(term, model, setup));
    EXPECT_EQ(term.cursor_shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);

    model.set_cursor_shape(CursorShape::half_block);
    renderer.present(model);
    EXPECT_EQ(term.cursor_shape, VTERM_PROP_CURSORSHAPE_BLOCK);

    // A pending wrap shows the cursor in the last column.
    model.set_hardware_cursor(CursorPosition{6, 81});
    renderer.present(model);
    EXPECT_TRUE(shows_model(term, model, setup));
    // Counted from 0, so this is column 80.
    EXPECT_EQ(term.cursor().col, 79);

    // Typing: the frame that writes hides the cursor first.
    model.set_cell(6, 80, Cell{'X', 0x43});
    renderer.present(model);
    // A reference into the sink: it holds this frame until the next write, so the searches come
    // before the next present.
    const std::string& frame = term.last_write;
    // The sequence that hides the cursor. It must be present, and before the new character, or the
    // cursor would be seen moving over the screen while the frame is drawn.
    ASSERT_NE(frame.find("\x1b[?25l"), std::string::npos);
    EXPECT_LT(frame.find("\x1b[?25l"), frame.find('X'));
    EXPECT_TRUE(shows_model(term, model, setup));

    model.set_cursor_shape(CursorShape::hidden);
    renderer.present(model);
    EXPECT_FALSE(term.cursor_visible);
}

TEST(RendererOnEmulatedTerminal, LeavingGivesTheTerminalBack) {
    EmulatedTerminal term(25, 80);
    TerminalRenderer renderer(terminfo("xterm-256color"), term, TerminalSize{80, 25});
    ScreenModel model(80, 25);
    model.blank_rows(1, 25, 0x43);
    model.set_cursor_shape(CursorShape::half_block);
    // Given before enter(), so that leaving can undo the keyboard setting whenever it happens.
    renderer.set_keyboard_leave("\x1b[<u");
    renderer.enter();
    EXPECT_TRUE(term.alternate_screen);
    renderer.present(model);
    renderer.leave();
    EXPECT_FALSE(term.alternate_screen);
    EXPECT_TRUE(term.cursor_visible);
    // The main screen was never written: no colour leaks onto it.
    EXPECT_EQ(colour_index(term.cell(1, 1).bg, false), -1);
    const std::string_view leave = renderer.leave_bytes();
    // What leave() sent is exactly leave_bytes(), so the checks on this string below hold for the
    // terminal too.
    EXPECT_EQ(term.last_write, leave);
    EXPECT_TRUE(leave.starts_with("\x1b[<u")) << "the keyboard protocol is popped on the alternate screen";
    EXPECT_NE(leave.find("\x1b[1;25r"), std::string_view::npos) << "scroll region reset";
    EXPECT_NE(leave.find("\x1b[2 q"), std::string_view::npos) << "cursor shape reset";
    EXPECT_NE(leave.find("\x1b[?7h"), std::string_view::npos) << "automatic margins back on";
    // find gives npos, the largest value, when there is no match, so this only asks that the
    // sequence is there.
    EXPECT_LT(leave.find("\x1b[?1049l"), leave.size());
    // A scroll in the emulator after leaving covers the whole screen again.
    term.write("\x1b[25;1HA\nB");
    EXPECT_EQ(term.cell(24, 1).chars[0], U'A');
}

TEST(RendererOnEmulatedTerminal, AResizeRedrawsAtOnceWhileTheProgramWaits) {
    const TerminalKind setup{"xterm-256color", terminfo("xterm-256color"), Colours::xterm_256};
    EmulatedTerminal term(25, 80);
    TerminalRenderer renderer(setup.caps, term, TerminalSize{80, 25});
    ScreenModel model(80, 25);
    model.blank_rows(1, 25, 0x43);
    model.set_border(6);
    model.set_cell(4, 1, Cell{'W', 0x43});
    model.set_hardware_cursor(CursorPosition{4, 2});
    model.set_cursor_shape(CursorShape::underline);
    renderer.enter();
    renderer.present(model);
    // Nothing changes in the model; only the window does.
    term.resize(30, 100);
    // No model is passed here, so the renderer has to draw from what it was last given. The larger
    // window leaves 20 columns and 5 rows outside the 80x25 picture, which must show border colour
    // 6.
    renderer.resized(TerminalSize{100, 30});
    EXPECT_TRUE(shows_model(term, model, setup));
    term.resize(20, 50);
    // Now the picture is clipped to 50 columns and 20 rows. The cursor at row 4, column 2 is still
    // inside and must stay visible.
    renderer.resized(TerminalSize{50, 20});
    EXPECT_TRUE(shows_model(term, model, setup));
    renderer.leave();
    // After the end no frame is drawn any more.
    const std::size_t before = term.written;
    renderer.resized(TerminalSize{80, 25});
    EXPECT_EQ(term.written, before);
}

TEST(RendererOnEmulatedTerminal, TheBellIsTheTerminalsBell) {
    EmulatedTerminal term(25, 80);
    TerminalRenderer renderer(terminfo("xterm-256color"), term, TerminalSize{80, 25});
    // Works without enter() and without a frame.
    renderer.bell();
    EXPECT_EQ(term.bells, 1);
}

TEST(RendererOnEmulatedTerminal, OutputProgressPresentsOnlyWhenTheLastFrameIsOldEnough) {
    EmulatedTerminal term(25, 80);
    TerminalRenderer renderer(terminfo("xterm-256color"), term, TerminalSize{80, 25});
    // A clock moved by hand, so the test does not sleep and does not depend on the machine's
    // speed.
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    // Captured by reference: adding to `now` below moves the renderer's clock.
    renderer.set_clock([&] { return now; });
    ScreenModel model(80, 25);
    renderer.enter();
    renderer.present(model);
    model.set_cell(1, 1, Cell{'A', 0x43});
    // One millisecond short of the interval since the last frame.
    now += TerminalRenderer::frame_interval - 1ms;
    renderer.output_progress(model);
    EXPECT_TRUE(model.changed()) << "too soon for a frame";
    // Now exactly the interval has passed, and that is already enough for a frame.
    now += 1ms;
    renderer.output_progress(model);
    EXPECT_FALSE(model.changed());
    EXPECT_EQ(term.cell(1, 1).chars[0], U'A');
}

TEST(RendererOnEmulatedTerminal, TheBottomRightCellOfASmallerTerminalNeverScrollsIt) {
    // 80x25 model on an 80x24 terminal: row 25 is not shown, row 24 reaches
    // the terminal's last cell.
    for (bool with_rmam : {true, false}) {
        SCOPED_TRACE(with_rmam ? "margins off" : "margins on");
        TerminalCapabilities caps = terminfo("xterm-256color");
        // Without rmam the renderer cannot switch automatic margins off, so writing the terminal's
        // last cell leaves a wrap pending that must not be followed by more text.
        if (!with_rmam) caps.rmam.clear();
        EmulatedTerminal term(24, 80);
        TerminalRenderer renderer(caps, term, TerminalSize{80, 24});
        ScreenModel model(80, 25);
        renderer.enter();
        // Fills the model without blanks, and the letter changes with row and column, so a picture
        // shifted by a single row or column is noticed.
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                model.set_cell(r, c, Cell{static_cast<std::uint8_t>('A' + (r + c) % 26), 0x43});
        renderer.present(model);
        EXPECT_TRUE(shows_model(term, model, {"", caps, Colours::xterm_256}));
        // Row 1, column 1 holds 'A' + 2, which is C. After one unwanted scroll the second row
        // would be at the top and show D.
        EXPECT_EQ(term.cell(1, 1).chars[0], U'C') << "the first row is still at the top";
    }
}

}  // namespace
}  // namespace fret
