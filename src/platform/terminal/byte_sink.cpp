/*
 * Pushes a whole buffer through a descriptor that may be non-blocking, retrying after signals and
 * waiting in poll() while the output queue is full.
 */
#include "platform/terminal/byte_sink.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace fret {

void FileDescriptorSink::write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            // There is no time limit here. After EINTR revents is still 0, so the loop simply
            // tries the write again.
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) return;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return;
            continue;
        }
        return;
    }
}

}  // namespace fret
