#include "platform/terminal/terminal_keyboard.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace fret {
namespace {

volatile std::sig_atomic_t input_arrived = 0;
volatile std::sig_atomic_t interrupt_arrived = 0;
volatile std::sig_atomic_t window_changed = 0;
volatile int wake_fd = -1;
const TerminalKeyboard* active_keyboard = nullptr;

void wake() {
    const int saved_errno = errno;
    const int fd = wake_fd;
    if (fd >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved_errno;
}

extern "C" void on_input(int) { input_arrived = 1; }
extern "C" void on_interrupt(int) {
    interrupt_arrived = 1;
    wake();
}
extern "C" void on_window_change(int) {
    window_changed = 1;
    wake();
}

void install(int signal, void (*handler)(int), struct sigaction& previous) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(signal, &sa, &previous);
}

constexpr Keystroke ctrl_break{Key{}, scan::scroll_lock, true, false, false};

}  // namespace

// Keeps keys that arrive while start() waits for the terminal's answer.
class TerminalKeyboard::Queue final : public KeystrokeSink {
public:
    explicit Queue(std::vector<Keystroke>& keys) : keys_(keys) {}
    void keystroke(const Keystroke& stroke) override { keys_.push_back(stroke); }

private:
    std::vector<Keystroke>& keys_;
};

TerminalKeyboard::TerminalKeyboard(int fd, KeyDecoder::Options decoder_options)
    : fd_(fd), decoder_(std::move(decoder_options)) {
    if (active_keyboard) throw std::logic_error("only one terminal keyboard at a time");
    active_keyboard = this;
    if (::pipe2(wake_pipe_, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe_[0] = wake_pipe_[1] = -1;
    wake_fd = wake_pipe_[1];
    interrupt_arrived = 0;
    window_changed = 0;
    // Whatever is there already raised no signal: read it at the first look.
    input_arrived = 1;
    install(SIGINT, on_interrupt, previous_interrupt_);
    install(SIGWINCH, on_window_change, previous_window_change_);
    // The handler must be in place before O_ASYNC, or the first key would
    // kill the program (SIGIO's default action).
    install(SIGIO, on_input, previous_io_);
    saved_flags_ = ::fcntl(fd_, F_GETFL);
    signalled_input_ = saved_flags_ >= 0 && ::fcntl(fd_, F_SETOWN, ::getpid()) == 0 &&
                       ::fcntl(fd_, F_SETFL, saved_flags_ | O_ASYNC) == 0;
}

TerminalKeyboard::~TerminalKeyboard() { finish(); }

void TerminalKeyboard::finish() {
    if (finished_) return;
    finished_ = true;
    if (!leave_.empty() && !leave_handed_over_) {
        [[maybe_unused]] const ssize_t n = ::write(fd_, leave_.data(), leave_.size());
    }
    if (signalled_input_) ::fcntl(fd_, F_SETFL, saved_flags_);
    ::sigaction(SIGIO, &previous_io_, nullptr);
    ::sigaction(SIGINT, &previous_interrupt_, nullptr);
    ::sigaction(SIGWINCH, &previous_window_change_, nullptr);
    wake_fd = -1;
    for (int& p : wake_pipe_) {
        if (p >= 0) ::close(p);
        p = -1;
    }
    active_keyboard = nullptr;
}

void TerminalKeyboard::restore_from_signal() const noexcept {
    if (!signalled_input_ || finished_) return;
    const int saved_errno = errno;
    ::fcntl(fd_, F_SETFL, saved_flags_);
    errno = saved_errno;
}

bool TerminalKeyboard::start() {
    constexpr std::string_view question = "\x1b[?u\x1b[c";
    if (::write(fd_, question.data(), question.size()) != static_cast<ssize_t>(question.size())) return false;
    Queue queue(queued_);
    const int answers_before = decoder_.replies().device_attributes;
    const auto give_up = KeyClock::now() + reply_timeout;
    // Every terminal answers the device attributes; one that speaks the
    // protocol has answered the flags question before it.
    while (decoder_.replies().device_attributes == answers_before) {
        const auto now = KeyClock::now();
        if (now >= give_up) break;
        pollfd p{fd_, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - now).count() + 1;
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno != EINTR) break;
        if (r > 0 && (p.revents & POLLIN)) read_input(queue);
        if (r > 0 && !(p.revents & POLLIN)) break;  // hung up
    }
    if (!decoder_.replies().keyboard_flags) return false;
    const std::string push = "\x1b[>" + std::to_string(keyboard_protocol_flags) + "u";
    if (::write(fd_, push.data(), push.size()) != static_cast<ssize_t>(push.size())) return false;
    leave_ = "\x1b[<u";
    return true;
}

void TerminalKeyboard::read_input(KeystrokeSink& sink) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), KeyClock::now(), sink);
            if (static_cast<std::size_t>(n) < sizeof buffer) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;  // nothing more now (raw mode returns 0), or the terminal is gone
    }
}

bool TerminalKeyboard::something_pending() const {
    return !queued_.empty() || interrupt_arrived || window_changed || (signalled_input_ && input_arrived);
}

void TerminalKeyboard::collect(KeystrokeSink& sink) {
    if (!queued_.empty()) {
        std::vector<Keystroke> keys;
        keys.swap(queued_);
        for (const Keystroke& k : keys) sink.keystroke(k);
    }
    if (interrupt_arrived) {
        interrupt_arrived = 0;
        sink.keystroke(ctrl_break);
    }
    if (window_changed) {
        window_changed = 0;
        if (resize_listener_)
            if (const auto size = query_terminal_size(fd_)) resize_listener_->resized(*size);
    }
    bool ready = false;
    if (signalled_input_) {
        ready = input_arrived != 0;
    } else if (!hung_up_) {
        pollfd p{fd_, POLLIN, 0};
        ready = ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }
    if (ready) {
        // Cleared before reading: input arriving during the read sets it
        // again and is read at the next look.
        input_arrived = 0;
        read_input(sink);
    }
    if (decoder_.deadline()) decoder_.tick(KeyClock::now(), sink);
}

void TerminalKeyboard::wait(KeystrokeSink& sink) {
    if (!something_pending()) {
        int timeout = -1;
        if (const auto deadline = decoder_.deadline()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - KeyClock::now()).count();
            timeout = left < 0 ? 0 : static_cast<int>(left);
        }
        // After a hang-up there is no more input; sleep on the signals only,
        // waking now and then so that nothing hangs for ever.
        if (hung_up_ && timeout < 0) timeout = 1000;
        pollfd fds[2] = {{hung_up_ ? -1 : fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
        const int r = ::poll(fds, 2, timeout);
        if (r > 0) {
            if (fds[1].revents & POLLIN) {
                char drain[64];
                while (::read(wake_pipe_[0], drain, sizeof drain) > 0) {
                }
            }
            if (fds[0].revents & POLLIN) {
                input_arrived = 1;
            } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                // The terminal went away: the program ends as on a hang-up.
                hung_up_ = true;
                ::raise(SIGHUP);
            }
        }
    }
    collect(sink);
}

void TerminalKeyboard::discard_pending() {
    ::tcflush(fd_, TCIFLUSH);
    decoder_.reset();
    queued_.clear();
    // Something may have come between the flush and now.
    input_arrived = 1;
}

}  // namespace fret
