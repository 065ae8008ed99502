#pragma once

#include <optional>

namespace fret {

struct TerminalSize {
    int columns = 80;
    int rows = 24;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// Told when the terminal's window changed size (the keyboard hears of it
// through SIGWINCH; the renderer redraws).
class TerminalResizeListener {
public:
    virtual ~TerminalResizeListener() = default;
    virtual void resized(TerminalSize size) = 0;
};

// The window size the terminal reports, if it reports one.
std::optional<TerminalSize> query_terminal_size(int fd);

}  // namespace fret
