#include "platform/posix/printer_device_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fret {

PrinterFault fault_from_line_status(int status) {
    if (status & LP_POUTPA) return PrinterFault::out_of_paper;
    if (!(status & LP_PSELECD)) return PrinterFault::not_ready;
    if (!(status & LP_PERRORP)) return PrinterFault::write_fault;
    return PrinterFault::not_ready;
}

PrinterFault fault_from_write_error(int error, std::optional<int> line_status) {
    switch (error) {
        case ENOSPC: return PrinterFault::out_of_paper;
        case ENODEV:
        case ENXIO: return PrinterFault::unavailable;
        case EACCES:
        case EPERM: return PrinterFault::permission_denied;
        case ETIMEDOUT: return PrinterFault::not_ready;
        case EIO: return line_status ? fault_from_line_status(*line_status) : PrinterFault::io_error;
        default: return PrinterFault::io_error;
    }
}

PrinterDeviceFile::PrinterDeviceFile(std::string path, std::chrono::milliseconds timeout)
    : path_(std::move(path)), timeout_(timeout) {}

PrinterDeviceFile::~PrinterDeviceFile() { close(); }

PrinterFault PrinterDeviceFile::open() {
    // Non-blocking, so that a printer that does not take a byte is noticed
    // within the timeout instead of holding the program for ever.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return PrinterFault::unavailable;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
        ::close(fd);
        return PrinterFault::unavailable;
    }
    int status = 0;
    is_line_printer_ = ::ioctl(fd, LPGETSTATUS, &status) == 0;
    if (::isatty(fd) && ::tcgetattr(fd, &saved_modes_) == 0) {
        termios raw = saved_modes_;
        raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        if (::tcsetattr(fd, TCSANOW, &raw) == 0) modes_saved_ = true;
    }
    fd_ = fd;
    return PrinterFault::none;
}

PrinterFault PrinterDeviceFile::write(std::uint8_t byte) {
    using clock = std::chrono::steady_clock;
    const clock::time_point deadline = clock::now() + timeout_;
    bool said_ready = false;
    for (;;) {
        const ssize_t n = ::write(fd_, &byte, 1);
        if (n == 1) return PrinterFault::none;
        const int error = n < 0 ? errno : EAGAIN;
        if (error == EINTR) continue;
        if (error != EAGAIN && error != EWOULDBLOCK)
            return fault_from_write_error(error, error == EIO ? line_status() : std::nullopt);

        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0) {
            if (const std::optional<int> status = line_status()) return fault_from_line_status(*status);
            return is_line_printer_ ? PrinterFault::io_error : PrinterFault::not_ready;
        }
        // Some drivers call a busy printer writable; then wait a little
        // between tries rather than spin.
        if (said_ready) ::usleep(static_cast<useconds_t>(std::min<long>(10, left.count()) * 1000));
        pollfd ready{fd_, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno != EINTR) return PrinterFault::io_error;
        said_ready = polled > 0;
    }
}

std::optional<int> PrinterDeviceFile::line_status() const {
    int status = 0;
    if (!is_line_printer_ || ::ioctl(fd_, LPGETSTATUS, &status) != 0) return std::nullopt;
    return status;
}

void PrinterDeviceFile::close() {
    if (fd_ < 0) return;
    // Not waiting for the output to drain: a printer that stopped taking
    // bytes would hold the end of the program for ever.
    if (modes_saved_) ::tcsetattr(fd_, TCSANOW, &saved_modes_);
    modes_saved_ = false;
    ::close(fd_);
    fd_ = -1;
}

void PrinterDeviceFile::restore_from_signal() const noexcept {
    if (fd_ >= 0 && modes_saved_) ::tcsetattr(fd_, TCSANOW, &saved_modes_);
}

}  // namespace fret
