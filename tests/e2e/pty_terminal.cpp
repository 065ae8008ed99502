/*
 * Starts a program on a pseudo-terminal and mirrors what it writes onto a libvterm screen that
 * tests can inspect. The constructor sets up the emulator, then forks and execs the child,
 * learning of a failed exec through a pipe. From then on data moves when a test calls a sending or
 * waiting method, mostly through service(), which polls, reads output into the emulator, writes
 * queued input and reaps the child. The emulator's replies and the test's typed bytes share one
 * queue, pending_input_, so they reach the child in the order they were produced. Rows and columns
 * are 1-based towards tests and 0-based towards libvterm.
 */
#include "pty_terminal.h"

#include "printer_pty.h"

#include <vterm.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <system_error>

#ifndef FRET_BINARY
#error "FRET_BINARY must name the program under test"
#endif

namespace fret::e2e {

namespace {

// Picks the sequence length from the size of the code point, then puts six bits into each
// continuation byte. U+00E9 takes the two-byte branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

TerminalColour colour_of(const VTermColor& colour) {
    TerminalColour result;
    // The default flag has to be tested first: libvterm sets it beside the indexed or RGB bits, so
    // a default colour would otherwise be reported as an explicit one.
    if (colour.type & VTERM_COLOR_DEFAULT_MASK) return result;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        result.kind = TerminalColour::Kind::indexed;
        result.index = colour.indexed.idx;
    } else {
        result.kind = TerminalColour::Kind::rgb;
        result.red = colour.rgb.red;
        result.green = colour.rgb.green;
        result.blue = colour.rgb.blue;
    }
    return result;
}

// Control characters spelled out, so a dump of raw output can be read.
std::string escaped(std::string_view bytes) {
    std::string out;
    // Read as unsigned, so UTF-8 bytes from 0x80 up don't turn negative and fall under the c <
    // 0x20 test; they are copied unchanged.
    for (unsigned char c : bytes) {
        if (c == 0x1B) {
            out += "\\e";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            // Doubled so that a backslash the program really wrote can be told from the escapes
            // made here.
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// For messages: 10000 ms reads "10 s" and 1500 ms reads "1.5 s".
std::string seconds(Timeout timeout) {
    std::ostringstream out;
    out << static_cast<double>(timeout.count()) / 1000.0 << " s";
    return out.str();
}

// Gives the wait in the form poll() takes. A passed deadline gives 0, which polls without
// blocking, and never a negative value, which would block for good.
int milliseconds_until(std::chrono::steady_clock::time_point deadline) {
    const auto now = std::chrono::steady_clock::now();
    if (deadline <= now) return 0;
    // Rounded up: with 0.4 ms left, rounding down would give 0 and the caller would spin through
    // empty polls until the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    return static_cast<int>(std::min<long long>(left, INT_MAX));
}

void set_nonblocking(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0)
        throw std::system_error(errno, std::generic_category(), "fcntl O_NONBLOCK");
}

// A pidfd becomes readable when the process ends, so poll() can wait for the child together with
// its output. On -1, whether the call is unknown at build time or refused at run time, service()
// falls back to short waits.
int open_pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Everything below runs in the forked child before exec: async-signal-safe
// calls only, and every string prepared by the parent.
[[noreturn]] void fail_in_child(int report, int error) {
    // Only an interrupted write is retried. The parent reads this errno value in start() and turns
    // it into the exception it throws.
    while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    _exit(127);
}

// Closes the descriptors from first upward except keep, which must not be below first. With first
// 3 and keep 7 that is 3 to 6, then 8 and up.
void close_descriptors_from(int first, int keep) {
#ifdef SYS_close_range
    // When keep equals first the lower range is empty, and close_range would reject a range whose
    // end lies before its start, so that call is skipped.
    if ((keep == first || syscall(SYS_close_range, first, keep - 1, 0) == 0) &&
        syscall(SYS_close_range, keep + 1, ~0U, 0) == 0)
        return;
#endif
    // Reached when close_range is missing or fails. The loop goes up to the soft descriptor limit,
    // capped at 1048576 to bound its length, or to 1024 if the limit is unknown or infinite.
    rlimit limit{};
    long last = 1024;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        last = static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
    for (long descriptor = first; descriptor < last; ++descriptor)
        if (descriptor != keep) close(static_cast<int>(descriptor));
}

// Turns the forked child into the program under test: default signals, a new session, the three
// standard handles, no other descriptors, then exec. It doesn't return; failures after the first
// step are sent through report.
[[noreturn]] void run_child(int slave, const std::array<int, 3>& handles, bool controlling,
                            int report, char* const* argv, char* const* envp) {
    // With the test's own standard handles closed, any of our descriptors
    // may sit on 0-2; lift each out of the way before placing the handles.
    report = fcntl(report, F_DUPFD_CLOEXEC, 3);
    if (report < 0) _exit(127);
    // Dispositions set to "ignore" and blocked signals survive exec; the
    // program must start as it would from a shell.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard{};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int number = 1; number < NSIG; ++number)
        if (number != SIGKILL && number != SIGSTOP) sigaction(number, &standard, nullptr);

    // The new session makes the child leader of its own session and process group. Taking a
    // controlling terminal below requires a session leader, and the destructor relies on the group
    // to kill by -pid_.
    if (setsid() < 0) fail_in_child(report, errno);
    if (controlling && ioctl(slave, TIOCSCTTY, 0) < 0) fail_in_child(report, errno);

    // Two passes, because a source may itself be 0, 1 or 2. With handles {1, 0, -1}, a direct dup2
    // of 1 onto 0 would destroy the source still needed for handle 1. Copies at 3 or above can't
    // be overwritten by the second pass.
    std::array<int, 3> lifted{};
    for (int handle = 0; handle < 3; ++handle) {
        const int source = handles[handle] >= 0 ? handles[handle] : slave;
        lifted[handle] = fcntl(source, F_DUPFD_CLOEXEC, 3);
        if (lifted[handle] < 0) fail_in_child(report, errno);
    }
    // dup2 doesn't carry over the close-on-exec flag, so 0 to 2 stay open across exec while the
    // lifted copies don't.
    for (int handle = 0; handle < 3; ++handle)
        if (dup2(lifted[handle], handle) < 0) fail_in_child(report, errno);
    // Nothing else of the test's reaches the program: a leaked pipe end would
    // keep its standard input from ever ending.
    close_descriptors_from(3, report);

    // There is no PATH search, so argv[0] must be a usable path. execve returns only on failure;
    // on success the close-on-exec report pipe closes, which tells the parent that the program
    // started.
    execve(argv[0], argv, envp);
    fail_in_child(report, errno);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, CursorShape shape) {
    switch (shape) {
    case CursorShape::block:
        return out << "block";
    case CursorShape::underline:
        return out << "underline";
    case CursorShape::bar:
        return out << "bar";
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
    switch (status.kind) {
    case ExitStatus::Kind::running:
        return out << "still running";
    case ExitStatus::Kind::exited:
        return out << "exited with " << status.code;
    case ExitStatus::Kind::signalled:
        return out << "killed by signal " << status.signal << " (" << strsignal(status.signal)
                   << ")";
    }
    return out;
}

// Joins the four flag words and then the NCCS control characters in hex with colons; an interrupt
// character of Ctrl-C adds ":3". The flag words are 32 bits wide on Linux, so the first part needs
// at most 35 characters of the buffer.
std::string stty_settings(const termios& modes) {
    std::string out;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%lx:%lx:%lx:%lx",
                  static_cast<unsigned long>(modes.c_iflag),
                  static_cast<unsigned long>(modes.c_oflag),
                  static_cast<unsigned long>(modes.c_cflag),
                  static_cast<unsigned long>(modes.c_lflag));
    out += buffer;
    for (std::size_t i = 0; i < NCCS; ++i) {
        std::snprintf(buffer, sizeof buffer, ":%lx", static_cast<unsigned long>(modes.c_cc[i]));
        out += buffer;
    }
    return out;
}

// These functions run inside vterm_input_write(), called from feed(). The user pointer is the
// PtyTerminal itself, so they update its fields directly while output is being parsed.
struct PtyTerminal::Callbacks {
    static PtyTerminal& of(void* user) { return *static_cast<PtyTerminal*>(user); }

    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        PtyTerminal& terminal = of(user);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            terminal.cursor_visible_ = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORBLINK:
            terminal.cursor_blinking_ = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORSHAPE:
            // A shape that is neither underline nor left bar is treated as a block.
            terminal.cursor_shape_ = value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE
                                         ? CursorShape::underline
                                     : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT
                                         ? CursorShape::bar
                                         : CursorShape::block;
            break;
        case VTERM_PROP_ALTSCREEN:
            terminal.alternate_screen_ = value->boolean != 0;
            break;
        case VTERM_PROP_TITLE:
            terminal.title_ = value->string != nullptr ? value->string : "";
            break;
        default:
            break;
        }
        return 1;  // accepted, so libvterm applies it
    }

    static int bell(void* user) {
        ++of(user).bells_;
        return 1;
    }

    static int resize(int, int, void*) { return 1; }

    static int unknown_csi(const char* leader, const long arguments[], int count,
                           const char* intermediates, char command, void* user) {
        PtyTerminal& terminal = of(user);
        // Returning 0 tells libvterm that the sequence wasn't handled.
        if (!terminal.answer_unknown_sequence_) return 0;
        std::string sequence = "\x1b[";
        if (leader != nullptr) sequence += leader;
        for (int i = 0; i < count; ++i) {
            // The flag on the previous argument says whether a sub-parameter follows, so 1 and 2
            // come out as "1:2" with it and "1;2" without. A missing argument leaves its place
            // empty, as in "1;;3", so the callback sees the positions the program sent.
            if (i > 0) sequence += CSI_ARG_HAS_MORE(arguments[i - 1]) ? ':' : ';';
            if (!CSI_ARG_IS_MISSING(arguments[i]))
                sequence += std::to_string(CSI_ARG(arguments[i]));
        }
        if (intermediates != nullptr) sequence += intermediates;
        sequence += command;
        // Only queued here, behind replies already waiting. write_input() sends it after the
        // current output has been read.
        terminal.pending_input_ += terminal.answer_unknown_sequence_(sequence);
        return 1;
    }

    static void output(const char* bytes, std::size_t length, void* user) {
        of(user).pending_input_.append(bytes, length);
    }
};

PtyTerminal::PtyTerminal(TerminalOptions options)
    : columns_(options.columns),
      rows_(options.rows),
      answer_unknown_sequence_(std::move(options.answer_unknown_sequence)) {
    // start() uses the first element as the path and in its error message, so the command must not
    // be empty.
    if (options.command.empty()) options.command.push_back(FRET_BINARY);

    vterm_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, &Callbacks::output, this);
    screen_ = vterm_obtain_screen(vterm_);
    state_ = vterm_obtain_state(vterm_);
    vterm_screen_enable_altscreen(screen_, 1);
    // Static because libvterm keeps the pointer to the table rather than a copy; the same holds
    // for the fallbacks below.
    static const VTermScreenCallbacks screen_callbacks{
        nullptr,                    // damage: cells are read on demand
        nullptr,                    // moverect
        nullptr,                    // movecursor: read from the state
        &Callbacks::settermprop,
        &Callbacks::bell,
        &Callbacks::resize,
        nullptr,                    // sb_pushline
        nullptr,                    // sb_popline
    };
    vterm_screen_set_callbacks(screen_, &screen_callbacks, this);
    static const VTermParserCallbacks fallbacks{
        nullptr, nullptr, nullptr, &Callbacks::unknown_csi, nullptr, nullptr, nullptr,
    };
    vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks, this);
    vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCROLL);
    // Reset after the callbacks are installed, so the properties it sets reach settermprop.
    vterm_screen_reset(screen_, 1);
    vterm_state_set_bold_highbright(state_, options.bold_is_bright ? 1 : 0);

    // The destructor doesn't run when a constructor throws, so what has been opened is released
    // here. pidfd_ needs no mention, since opening it is the last step of start().
    try {
        start(options);
    } catch (...) {
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
        vterm_free(vterm_);
        throw;
    }
}

// Opens the pty, sets its modes, forks and waits until the child has either executed the program
// or reported why it couldn't. On return the program is running; on an exception no child is left
// behind.
void PtyTerminal::start(const TerminalOptions& options) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) < 0)
        throw std::system_error(errno, std::generic_category(), "openpty");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // read_output() reads until nothing is left, which would block on the last read without this.
    set_nonblocking(master_);
    device_path_ = ttyname(slave_) != nullptr ? ttyname(slave_) : "";

    if (options.initial_modes) {
        termios modes = terminal_modes();
        options.initial_modes(modes);
        // Done before the fork, so the program can't see the earlier modes.
        if (tcsetattr(slave_, TCSANOW, &modes) < 0)
            throw std::system_error(errno, std::generic_category(), "tcsetattr");
    }

    // Built before the fork because the child may not allocate memory. argv and envp hold pointers
    // into these strings, so neither the strings nor the vector may change after the pointers are
    // taken.
    std::vector<std::string> environment;
    for (const auto& [name, value] : options.environment) environment.push_back(name + "=" + value);
    std::vector<char*> argv;
    for (const std::string& argument : options.command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::array<int, 3> handles{options.standard_input, options.standard_output,
                                     options.standard_error};

    int report[2];
    if (pipe2(report, O_CLOEXEC) < 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    pid_ = fork();
    if (pid_ < 0) {
        // Saved first, since the close calls may overwrite errno.
        const int error = errno;
        close(report[0]);
        close(report[1]);
        throw std::system_error(error, std::generic_category(), "fork");
    }
    if (pid_ == 0) {
        close(report[0]);
        run_child(slave_, handles, options.controlling_terminal, report[1], argv.data(),
                  envp.data());
    }
    // The parent's copy of the write end has to go, or the read below would wait forever after a
    // successful exec.
    close(report[1]);

    // The report pipe closes on a successful exec, or carries errno.
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got > 0) {
        // The child exits by itself after reporting, so this blocking wait is short and leaves no
        // zombie.
        reap(true);
        throw std::system_error(error, std::generic_category(),
                                "cannot run " + options.command.front());
    }
    pidfd_ = open_pidfd(pid_);
}

PtyTerminal::~PtyTerminal() {
    // Skipped once the child is reaped, because the kernel may then have given its pid to another
    // process. SIGKILL can't be caught or blocked, so the blocking reap comes to an end.
    if (!reaped_) {
        // The child leads its own process group: take anything it started too.
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        reap(true);
    }
    if (pidfd_ >= 0) close(pidfd_);
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    vterm_free(vterm_);
}

// Collects the exit status once; later calls do nothing. Without blocking, waitpid gives 0 for a
// child that still runs, so reaped_ stays false and status_ stays running.
void PtyTerminal::reap(bool block) {
    if (reaped_) return;
    int raw = 0;
    pid_t got;
    while ((got = waitpid(pid_, &raw, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (got != pid_) return;
    reaped_ = true;
    if (WIFEXITED(raw))
        status_ = ExitStatus::exited_with(WEXITSTATUS(raw));
    else if (WIFSIGNALED(raw))
        status_ = ExitStatus::killed_by(WTERMSIG(raw));
}

// Keeps the raw bytes for wait_for_output() and the dump, and hands the same bytes to the
// emulator. The callbacks fire during the write, so this can also add replies to pending_input_.
void PtyTerminal::feed(const char* bytes, std::size_t length) {
    output_.append(bytes, length);
    vterm_input_write(vterm_, bytes, length);
    vterm_screen_flush_damage(screen_);
}

void PtyTerminal::read_output() {
    if (master_ < 0) return;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got > 0) {
            feed(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return;  // EAGAIN: all read; EIO cannot happen while we hold the slave
    }
}

void PtyTerminal::write_input() {
    while (master_ >= 0 && !pending_input_.empty()) {
        const ssize_t put = write(master_, pending_input_.data(), pending_input_.size());
        if (put > 0) {
            // The kernel may take only part of the queue; the rest stays at the front for the next
            // attempt.
            pending_input_.erase(0, static_cast<std::size_t>(put));
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // the child is not reading; poll says when it is
        }
    }
}

void PtyTerminal::drain_printers() {
    for (PrinterPty* printer : printers_) printer->drain();
}

// One round: wait until something is readable (or writable, or the child
// ends), then handle all of it.
void PtyTerminal::service(Clock::time_point deadline) {
    std::vector<pollfd> watched;
    if (master_ >= 0)
        watched.push_back(
            {master_, static_cast<short>(POLLIN | (pending_input_.empty() ? 0 : POLLOUT)), 0});
    // Dropped after reaping, since the pidfd of an ended process stays readable and would wake
    // each later poll.
    if (!reaped_ && pidfd_ >= 0) watched.push_back({pidfd_, POLLIN, 0});
    for (PrinterPty* printer : printers_)
        if (printer->readable_descriptor() >= 0)
            watched.push_back({printer->readable_descriptor(), POLLIN, 0});

    int wait = milliseconds_until(deadline);
    // Without a pidfd nothing wakes us when the child ends; look again soon.
    if (!reaped_ && pidfd_ < 0) wait = std::min(wait, 20);
    if (poll(watched.data(), watched.size(), wait) < 0 && errno != EINTR)
        throw std::system_error(errno, std::generic_category(), "poll");

    // Reading comes before writing so that replies the emulator makes to this output go out in the
    // same round.
    read_output();
    write_input();
    drain_printers();
    if (!reaped_) {
        // The child may write and end between the read above and this check, which is why a second
        // read follows once it is reaped.
        reap(false);
        if (reaped_) {
            // Whatever the child wrote before it ended is in the pty by now.
            read_output();
            drain_printers();
        }
    }
}

// Returns when the kernel has accepted the bytes, which doesn't mean the program has read them.
// Output is read meanwhile, so a program blocked on writing can get back to its input.
void PtyTerminal::send(std::string_view bytes, Timeout timeout) {
    pending_input_.append(bytes);
    const auto deadline = Clock::now() + timeout;
    write_input();
    while (!pending_input_.empty()) {
        if (Clock::now() >= deadline) {
            ADD_FAILURE() << failure("the program did not take its input (" +
                                     std::to_string(pending_input_.size()) +
                                     " bytes left) within " + seconds(timeout));
            // Dropped so that the remainder can't run into the input of a later send.
            pending_input_.clear();
            return;
        }
        service(deadline);
    }
}

void PtyTerminal::pump(Timeout duration) {
    const auto deadline = Clock::now() + duration;
    // At least one round runs, even for a duration of zero.
    do {
        service(deadline);
    } while (!finished() && Clock::now() < deadline);
}

testing::AssertionResult PtyTerminal::wait_until(const std::function<bool()>& condition,
                                                 std::string_view description, Timeout timeout) {
    const auto deadline = Clock::now() + timeout;
    service(Clock::now());
    for (;;) {
        // Tested before the end of the child and before the deadline, so a condition met by the
        // program's last output still succeeds. service() has read that output by the time
        // finished() is true.
        if (condition()) return testing::AssertionSuccess();
        if (finished())
            return failure("the program ended (" + [this] {
                std::ostringstream out;
                out << status_;
                return out.str();
            }() + ") while waiting for " + std::string(description));
        if (Clock::now() >= deadline)
            return failure("timed out after " + seconds(timeout) + " waiting for " +
                           std::string(description));
        service(deadline);
    }
}

testing::AssertionResult PtyTerminal::wait_for_text(int row, int column, std::string_view text,
                                                    Timeout timeout) {
    auto shows = [&] {
        // cell() would throw for such a position; here it counts as not shown, so the wait ends
        // with a screen dump instead.
        if (row < 1 || row > rows_ || column < 1 || column > columns_) return false;
        std::string from_column;
        // Sizes are in bytes, not cells: "é" needs two bytes but one column. The last cell may
        // bring more bytes than needed, such as a combining mark, so only the prefix is compared.
        for (int c = column; c <= columns_ && from_column.size() < text.size(); ++c)
            from_column += cell(row, c).text;
        return from_column.compare(0, text.size(), text) == 0;
    };
    std::ostringstream description;
    description << '"' << text << "\" at row " << row << ", column " << column;
    return wait_until(shows, description.str(), timeout);
}

testing::AssertionResult PtyTerminal::wait_for_screen_text(std::string_view text,
                                                           Timeout timeout) {
    auto shows = [&] {
        // Rows are searched one at a time, so text that wraps onto the next row isn't found.
        // Trailing blanks are kept so that text ending in spaces can match.
        for (int row = 1; row <= rows_; ++row)
            if (row_text(row, false).find(text) != std::string::npos) return true;
        return false;
    };
    return wait_until(shows, '"' + std::string(text) + "\" anywhere on the screen", timeout);
}

testing::AssertionResult PtyTerminal::wait_for_output(std::string_view bytes, Timeout timeout) {
    // Searches the output since the program started, so bytes written before the call match at
    // once.
    auto written = [&] { return output_.find(bytes) != std::string::npos; };
    return wait_until(written, "the bytes \"" + escaped(bytes) + "\" in the output", timeout);
}

Cell PtyTerminal::cell(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_)
        throw std::out_of_range("no cell at row " + std::to_string(row) + ", column " +
                                std::to_string(column) + " of a " + std::to_string(columns_) +
                                "x" + std::to_string(rows_) + " terminal");
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);

    // A cell with no character keeps the defaults of Cell, a blank of width 1, but still gets its
    // colours and attributes below.
    Cell result;
    if (raw.chars[0] == static_cast<uint32_t>(-1)) {  // right half of a wide character
        result.code_point = 0;
        result.text.clear();
        result.width = 0;
    } else if (raw.chars[0] != 0) {
        result.code_point = raw.chars[0];
        result.text.clear();
        // The first element is the base character and the rest are combining marks: e followed by
        // U+0301 becomes the bytes 65 CC 81, while code_point holds only the e.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i)
            append_utf8(result.text, raw.chars[i]);
        result.width = raw.width;
    }
    result.raw_foreground = colour_of(raw.fg);
    result.raw_background = colour_of(raw.bg);
    result.blink = raw.attrs.blink != 0;
    result.bold = raw.attrs.bold != 0;
    result.underline = raw.attrs.underline != 0;
    result.reverse = raw.attrs.reverse != 0;
    // Reverse swaps what is seen, not the raw colours. With a default foreground on an indexed
    // background, reverse makes default_background true and default_foreground false.
    const TerminalColour& shown_foreground =
        result.reverse ? result.raw_background : result.raw_foreground;
    const TerminalColour& shown_background =
        result.reverse ? result.raw_foreground : result.raw_background;
    result.default_foreground = shown_foreground.kind == TerminalColour::Kind::terminal_default;
    result.default_background = shown_background.kind == TerminalColour::Kind::terminal_default;
    result.foreground = vga_colour_of(shown_foreground);
    result.background = vga_colour_of(shown_background);
    return result;
}

std::string PtyTerminal::row_text(int row, bool trim_trailing_blanks) const {
    std::string text;
    // A wide character adds its text once and its covered half adds nothing, so positions in the
    // string can differ from columns.
    for (int column = 1; column <= columns_; ++column) text += cell(row, column).text;
    // For a row of blanks the search gives npos, and npos + 1 wraps to 0, which erases the whole
    // string. For "AB  " it gives 1, so erasing starts at 2.
    if (trim_trailing_blanks) text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> PtyTerminal::screen_rows(bool trim_trailing_blanks) const {
    std::vector<std::string> text;
    for (int row = 1; row <= rows_; ++row) text.push_back(row_text(row, trim_trailing_blanks));
    return text;
}

// The position is asked of libvterm now; visibility, shape and blinking are the last values
// settermprop stored.
Cursor PtyTerminal::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(state_, &position);
    return Cursor{position.row + 1, position.col + 1, cursor_visible_, cursor_shape_,
                  cursor_blinking_};
}

std::string PtyTerminal::screen_dump() const {
    std::ostringstream out;
    const Cursor at = cursor();
    out << "terminal " << columns_ << "x" << rows_ << ", cursor at row " << at.row
        << ", column " << at.column << " (" << (at.visible ? "shown" : "hidden") << ", "
        << at.shape << "), " << (alternate_screen_ ? "alternate" : "normal") << " screen, "
        << bells_ << " bells, program " << status_ << "\n";
    const std::string rule = "   +" + std::string(static_cast<std::size_t>(columns_), '-') + "+\n";
    out << rule;
    for (int row = 1; row <= rows_; ++row) {
        char number[16];
        std::snprintf(number, sizeof number, "%2d |", row);
        out << number << row_text(row, false) << "|\n";
    }
    out << rule;
    constexpr std::size_t tail = 400;
    // With 1000 bytes written, from is 600 and the last 400 are shown. The limit counts raw bytes,
    // so the escaped text can be longer, and the cut may fall inside a control sequence.
    const std::size_t from = output_.size() > tail ? output_.size() - tail : 0;
    out << output_.size() << " bytes written; " << (from > 0 ? "the last " : "all ")
        << output_.size() - from << ": \"" << escaped(std::string_view(output_).substr(from))
        << "\"\n";
    return out.str();
}

testing::AssertionResult PtyTerminal::failure(std::string_view what) const {
    return testing::AssertionFailure() << what << "\n" << screen_dump();
}

// Output not yet read is laid out at the new size, so pump first if the old layout matters. After
// hang_up() only the emulator changes size.
void PtyTerminal::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(vterm_, rows, columns);
    vterm_screen_flush_damage(screen_);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (master_ >= 0 && ioctl(master_, TIOCSWINSZ, &size) < 0)
        throw std::system_error(errno, std::generic_category(), "TIOCSWINSZ");
}

termios PtyTerminal::terminal_modes() const {
    if (master_ < 0) return modes_at_hang_up_;  // a hung-up line answers nothing
    termios modes{};
    if (tcgetattr(slave_, &modes) < 0)
        throw std::system_error(errno, std::generic_category(), "tcgetattr");
    return modes;
}

// Signals the child alone, not its process group. Once it is reaped its pid may belong to another
// process, so the call then records a test failure instead.
void PtyTerminal::signal(int number) {
    if (reaped_) {
        ADD_FAILURE() << "cannot send signal " << number << ": the program has ended ("
                      << status_ << ")";
        return;
    }
    if (kill(pid_, number) < 0)
        throw std::system_error(errno, std::generic_category(), "kill");
}

void PtyTerminal::hang_up() {
    // Output still in the pty is lost when the master closes, so it is read first.
    read_output();
    if (master_ < 0) return;
    // Must come before master_ becomes -1, because from then on terminal_modes() returns this
    // saved copy.
    modes_at_hang_up_ = terminal_modes();
    close(master_);
    master_ = -1;
    pending_input_.clear();
}

ExitStatus PtyTerminal::wait_exit(Timeout timeout) {
    const auto deadline = Clock::now() + timeout;
    // A first round without waiting notices a child that has already ended, even with a timeout of
    // zero.
    service(Clock::now());
    while (!reaped_) {
        if (Clock::now() >= deadline) {
            // A non-fatal failure: the test goes on and the child keeps running until it ends or
            // the destructor kills it.
            ADD_FAILURE() << failure("the program did not end within " + seconds(timeout));
            return status_;
        }
        service(deadline);
    }
    return status_;
}

void PtyTerminal::attach(PrinterPty& printer) {
    // Attaching the same printer twice has no further effect, so it is polled and drained once per
    // pass.
    if (std::find(printers_.begin(), printers_.end(), &printer) == printers_.end())
        printers_.push_back(&printer);
}

}  // namespace fret::e2e
