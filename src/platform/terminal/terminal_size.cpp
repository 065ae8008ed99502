/*
 * Asks the kernel for a descriptor's window size; a failed call or a zero side gives nullopt.
 */
#include "platform/terminal/terminal_size.h"

#include <sys/ioctl.h>

namespace fret {

std::optional<TerminalSize> query_terminal_size(int fd) {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
    return TerminalSize{ws.ws_col, ws.ws_row};
}

}  // namespace fret
