/*
 * Holds both ends of a pty: the slave end carries the line's modes and flow control, the master
 * end yields what was written to the line. No thread reads in the background, so bytes move into
 * received_ only when drain() runs, either directly or through received(), wait_for_bytes(),
 * stop_reading() or hang_up(). A descriptor of -1 marks a closed end, and the other methods test
 * for it.
 */
#include "printer_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <system_error>

namespace fret::e2e {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PrinterPty::PrinterPty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) fail("posix_openpt");
    // The slave cannot be opened until unlockpt() has released it.
    if (grantpt(master_) < 0 || unlockpt(master_) < 0) {
        close(master_);
        fail("grantpt");
    }
    const char* name = ptsname(master_);
    if (name == nullptr) {
        close(master_);
        fail("ptsname");
    }
    // Copied because ptsname() returns a static buffer that a later call may overwrite.
    device_path_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) {
        close(master_);
        fail("open printer pty");
    }
    termios raw{};
    if (tcgetattr(slave_, &raw) < 0) fail("tcgetattr");
    cfmakeraw(&raw);
    if (tcsetattr(slave_, TCSANOW, &raw) < 0) fail("tcsetattr");
}

PrinterPty::~PrinterPty() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

// Relies on O_NONBLOCK on the master: once nothing is waiting, read() fails with EAGAIN and the
// loop ends instead of blocking.
void PrinterPty::drain() {
    if (!reading_ || master_ < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got > 0) {
            received_.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return;
    }
}

const std::string& PrinterPty::received() {
    drain();
    return received_;
}

testing::AssertionResult PrinterPty::wait_for_bytes(std::size_t count, Timeout timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        drain();
        if (received_.size() >= count) return testing::AssertionSuccess();
        const auto now = std::chrono::steady_clock::now();
        // With no descriptor to read, no more bytes can come, so it fails at once rather than
        // sitting out the timeout.
        if (now >= deadline || readable_descriptor() < 0)
            return testing::AssertionFailure()
                   << "the printer received " << received_.size() << " of " << count
                   << " bytes" << (readable_descriptor() < 0 ? " and is no longer read" : "")
                   << ": \"" << received_ << "\"";
        // Rounded up so that a remainder of 0.4 ms polls for 1 ms; rounded down it would be 0 and
        // the loop would spin until the deadline.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        pollfd watched{master_, POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(std::min<long long>(left, INT_MAX))) < 0 &&
            errno != EINTR)
            fail("poll");
    }
}

void PrinterPty::stop_reading() {
    // Must come before the flag is cleared, since drain() does nothing afterwards.
    drain();
    reading_ = false;
}

void PrinterPty::stall() {
    if (slave_ >= 0 && tcflow(slave_, TCOOFF) < 0) fail("tcflow TCOOFF");
}

void PrinterPty::resume() {
    if (slave_ >= 0 && tcflow(slave_, TCOON) < 0) fail("tcflow TCOON");
}

void PrinterPty::hang_up() {
    if (master_ < 0) return;
    // Bytes still waiting and the modes are both taken before the closes, which put them out of
    // reach.
    drain();
    if (tcgetattr(slave_, &modes_at_hang_up_) < 0) fail("tcgetattr");
    close(slave_);
    slave_ = -1;
    close(master_);
    master_ = -1;
}

std::string PrinterPty::modes() const {
    if (slave_ < 0) return stty_settings(modes_at_hang_up_);
    termios now{};
    if (tcgetattr(slave_, &now) < 0) fail("tcgetattr");
    return stty_settings(now);
}

}  // namespace fret::e2e
