#include "platform/posix/file_handles.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace fret {
namespace {
constexpr std::size_t flush_threshold = 1 << 16;
}

FileStandardOutput::~FileStandardOutput() { flush(); }

void FileStandardOutput::write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= flush_threshold) flush();
}

void FileStandardOutput::flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A reader that went away (EPIPE) or a full disk cannot be told
        // anything on a handle that no longer works; the output is dropped.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

std::optional<std::uint8_t> FileStandardInput::read_byte() {
    while (!at_end_) {
        unsigned char byte;
        const ssize_t n = ::read(fd_, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) continue;
        at_end_ = true;
    }
    return std::nullopt;
}

bool FileStandardInput::byte_ready() {
    if (at_end_) return true;
    pollfd ready{fd_, POLLIN, 0};
    return ::poll(&ready, 1, 0) != 0;
}

Redirection detect_redirection() {
    return Redirection{.input = !::isatty(STDIN_FILENO), .output = !::isatty(STDOUT_FILENO)};
}

}  // namespace fret
