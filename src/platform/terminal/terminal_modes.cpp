/*
 * Captures the terminal's settings once, at construction, and later writes back either a raw
 * variant of them or the untouched copy. The raw variant is built from the saved copy, so entering
 * twice gives the same settings.
 */
#include "platform/terminal/terminal_modes.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace fret {
namespace {

// Waiting for output to drain can be interrupted by a signal, so EINTR repeats the call; other
// failures return with errno intact for the caller.
int set_modes(int fd, int when, const struct termios& modes) {
    int r;
    do {
        r = ::tcsetattr(fd, when, &modes);
    } while (r != 0 && errno == EINTR);
    return r;
}

}  // namespace

TerminalModes::TerminalModes(int fd) : fd_(fd), saved_{} {
    if (::tcgetattr(fd, &saved_) != 0) throw std::system_error(errno, std::generic_category(), "tcgetattr");
}

TerminalModes::~TerminalModes() { restore(); }

void TerminalModes::enter_raw() {
    struct termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                          IXOFF | IXANY | INPCK);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (set_modes(fd_, TCSADRAIN, raw) != 0) throw std::system_error(errno, std::generic_category(), "tcsetattr");
    // Set only after success: if the call above throws, restore() has nothing to do.
    raw_ = true;
}

void TerminalModes::restore() {
    if (!raw_) return;
    set_modes(fd_, TCSADRAIN, saved_);
    raw_ = false;
}

void TerminalModes::restore_from_signal() const noexcept {
    // TCSANOW: a terminal that stopped reading must not hold up the exit.
    const int saved_errno = errno;
    ::tcsetattr(fd_, TCSANOW, &saved_);
    errno = saved_errno;
}

}  // namespace fret
