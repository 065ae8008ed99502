#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace fret {

// A terminal the program cannot draw its screen on: unknown to the terminal
// database, or without a way to put the cursor anywhere. The message says
// which and can be shown to the user as it is.
class UnusableTerminal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the terminal takes a cursor shape, if at all.
enum class CursorShapeControl : unsigned char {
    none,
    // DECSCUSR (CSI Ps SP q): from the terminal database's Ss and Se, or
    // assumed for terminal types known to take it.
    decscusr,
    // The Linux console's own CSI ? n c, which even has the PC's half block.
    linux_console,
};

// The strings and numbers of the terminal database that the renderer and
// the key decoder use, by their terminfo names. A string the terminal does
// not have is empty. Strings with parameters are kept as templates and
// filled in by format().
struct TerminalCapabilities {
    std::string terminal_type;

    // cursor motion and scrolling
    std::string cup, hpa, vpa, cuf, cub, cuu, cud, cuf1, cub1, cud1, cr;
    std::string csr, ind, indn, ri;
    // erasing and repeating
    std::string el, ech, clear, rep;
    // modes
    std::string smcup, rmcup, smkx, rmkx, smam, rmam, civis, cnorm;
    // attributes
    std::string sgr0, setaf, setab, blink, bold;
    std::string bel;
    // cursor shape: templates for the shape (Ss) and the reset (Se)
    std::string cursor_shape, cursor_shape_reset;
    CursorShapeControl cursor_shape_control = CursorShapeControl::none;

    int colors = 0;
    bool bce = false;   // erasing fills with the current background
    bool am = false;    // writing the last column wraps
    bool xenl = false;  // ... but only at the next character
    int database_columns = 0;
    int database_lines = 0;

    // The escape sequences of the keys, for the key decoder.
    std::vector<KeyBinding> keys;

    // Loads the entry of terminal_type ($TERM when empty) from the terminal
    // database. Throws UnusableTerminal for an unknown type or one that
    // cannot address the cursor.
    static TerminalCapabilities load(int fd, std::string_view terminal_type = {});

    // A capability with its parameters filled in, padding removed.
    static std::string format(const std::string& capability, int p1 = 0, int p2 = 0);
};

}  // namespace fret
