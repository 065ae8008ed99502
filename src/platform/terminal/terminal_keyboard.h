#pragma once

#include <chrono>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_source.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_size.h"

namespace fret {

// The keyboard of the terminal on fd, which must be in raw mode
// (TerminalModes) so that reads return at once.
//
// Arriving input raises SIGIO (O_ASYNC), whose handler only sets a flag, so
// that collect() costs no system call while nothing was typed; where the
// terminal cannot signal, collect() polls it with a zero timeout instead.
// wait() sleeps in poll() on the terminal and on a pipe that the signal
// handlers write to, with the Esc delay as its timeout while a sequence is
// incomplete.
//
// SIGINT (nothing in raw mode sends it from a key, but another program can)
// is Ctrl-Break: the next collect() hands the sink Ctrl with the Break key.
// SIGWINCH is passed on to the resize listener at the next collect() or
// wait().
//
// The handlers are the process's own, so only one keyboard exists at a time;
// it installs them at construction and puts the previous ones back in
// finish() or its destructor.
class TerminalKeyboard final : public KeySource {
public:
    // The kitty keyboard protocol flags pushed where the terminal speaks it:
    // 1 every key unambiguous (Esc, Alt and Ctrl with keys as CSI u),
    // 4 the base layout key (Alt and Ctrl letters by their place on other
    //   layouts too),
    // 8 all keys as escape codes, so that NumLock and ScrollLock, which
    //   kitty counts as modifiers, are reported at all,
    // 16 the text of each key, since flag 8 sends no text otherwise.
    static constexpr int keyboard_protocol_flags = 1 | 4 | 8 | 16;
    // How long start() waits for the terminal's answer.
    static constexpr std::chrono::milliseconds reply_timeout{200};

    TerminalKeyboard(int fd, KeyDecoder::Options decoder_options);
    ~TerminalKeyboard() override;
    TerminalKeyboard(const TerminalKeyboard&) = delete;
    TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

    // Asks the terminal whether it speaks the kitty keyboard protocol and
    // pushes its flags if it does. Call once the alternate screen is on (the
    // protocol keeps one stack per screen). Keys typed meanwhile are kept for
    // the first collect().
    bool start();
    bool keyboard_protocol() const { return !leave_.empty(); }
    // The bytes that give the terminal back its keyboard mode (empty when
    // nothing was pushed), for the renderer's leave string
    // (TerminalRenderer::set_keyboard_leave), which also serves the signal
    // handlers. Whoever takes them sends them: finish() then leaves the pop
    // to them, since after the alternate screen is left a pop would go to
    // the main screen's stack.
    std::string_view leave_bytes() {
        leave_handed_over_ = true;
        return leave_;
    }

    // Pops the keyboard protocol unless leave_bytes() handed that over (so
    // call it before the renderer leaves the alternate screen), and puts the
    // file status flags and the signal handlers back.
    void finish();
    // For signal handlers: puts the file status flags back (one fcntl(2)).
    void restore_from_signal() const noexcept;

    void set_resize_listener(TerminalResizeListener* listener) { resize_listener_ = listener; }

    void collect(KeystrokeSink& sink) override;
    void wait(KeystrokeSink& sink) override;
    void discard_pending() override;

private:
    class Queue;
    void read_input(KeystrokeSink& sink);
    bool something_pending() const;

    int fd_;
    KeyDecoder decoder_;
    int saved_flags_ = -1;
    bool signalled_input_ = false;  // O_ASYNC works on this terminal
    bool hung_up_ = false;
    bool finished_ = false;
    int wake_pipe_[2] = {-1, -1};
    struct sigaction previous_io_{}, previous_interrupt_{}, previous_window_change_{};
    std::vector<Keystroke> queued_;
    TerminalResizeListener* resize_listener_ = nullptr;
    std::string leave_;
    bool leave_handed_over_ = false;
};

}  // namespace fret
