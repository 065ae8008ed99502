#pragma once

// Files and pipes a test hands to the program (or to a shell standing in for
// it) as standard handles, and reads back.

#include "pty_terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fret::e2e {

// Bytes for a failure message: CR and control characters spelled out, a
// line break after each LF so a transcript reads as lines.
inline std::string escaped(std::string_view bytes) {
    std::ostringstream out;
    for (const char c : bytes) {
        if (c == '\r') out << "\\r";
        else if (c == '\n') out << "\\n\n";
        else if (static_cast<unsigned char>(c) < 32) out << "\\x" << std::hex << int(c) << std::dec;
        else out << c;
    }
    return out.str();
}

// A named file in /tmp, removed when the test is done with it. It starts
// with `contents` and its descriptor at the start, so it can be standard
// input as it is.
class ScratchFile {
public:
    explicit ScratchFile(std::string_view contents = {}) {
        char name[] = "/tmp/fret-e2e-XXXXXX";
        descriptor_ = ::mkstemp(name);
        if (descriptor_ < 0) throw std::system_error(errno, std::generic_category(), "mkstemp");
        path_ = name;
        if (::write(descriptor_, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size()))
            throw std::system_error(errno, std::generic_category(), "write scratch file");
        ::lseek(descriptor_, 0, SEEK_SET);
    }
    ~ScratchFile() {
        ::close(descriptor_);
        ::unlink(path_.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    int descriptor() const { return descriptor_; }
    const std::string& path() const { return path_; }
    // Everything in the file now, wherever the descriptor stands.
    std::string contents() const {
        std::string text;
        char buffer[4096];
        off_t at = 0;
        ssize_t got;
        while ((got = ::pread(descriptor_, buffer, sizeof buffer, at)) > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
        return text;
    }

private:
    int descriptor_ = -1;
    std::string path_;
};

class Pipe {
public:
    // Inheritable ends are for the harness's own tests: a test's descriptors
    // are not always close-on-exec, and the harness must not pass them on.
    enum class Ends { close_on_exec, inheritable };

    explicit Pipe(Ends ends = Ends::close_on_exec) {
        int both[2];
        if (::pipe2(both, ends == Ends::close_on_exec ? O_CLOEXEC : 0) < 0)
            throw std::system_error(errno, std::generic_category(), "pipe2");
        read_end_ = both[0];
        write_end_ = both[1];
    }
    ~Pipe() {
        close_read_end();
        close_write_end();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int read_end() const { return read_end_; }
    int write_end() const { return write_end_; }
    void close_read_end() {
        if (read_end_ >= 0) ::close(read_end_);
        read_end_ = -1;
    }
    void close_write_end() {
        if (write_end_ >= 0) ::close(write_end_);
        write_end_ = -1;
    }

    void write_all(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t put = ::write(write_end_, bytes.data(), bytes.size());
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) throw std::system_error(errno, std::generic_category(), "write to pipe");
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
    }

    // Reads until every writer has closed, or fails after the timeout.
    testing::AssertionResult read_to_end(std::string& text, Timeout timeout = default_timeout) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        char buffer[4096];
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd watched{read_end_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) == 0)
                return testing::AssertionFailure() << "the pipe did not reach its end; read so far:\n"
                                                   << escaped(text);
            const ssize_t got = ::read(read_end_, buffer, sizeof buffer);
            if (got == 0) return testing::AssertionSuccess();
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return testing::AssertionFailure() << "read: errno " << errno;
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }

private:
    int read_end_ = -1;
    int write_end_ = -1;
};

}  // namespace fret::e2e
