// The composition root: reads the settings, sets up the platform (terminal,
// standard handles, printer device, arithmetic, signals) and runs the
// program once.

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "calculator/program.h"
#include "output/screen_model.h"
#include "platform/arithmetic/extended.h"
#include "platform/display.h"
#include "platform/posix/ending_signals.h"
#include "platform/posix/file_handles.h"
#include "platform/posix/interrupt_key_source.h"
#include "platform/posix/printer_device_file.h"
#include "platform/posix/settings.h"
#include "platform/terminal/byte_sink.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_renderer.h"
#include "platform/terminal/terminal_size.h"

// POSIX leaves the declaration of environ to the program. It stays outside the namespace, where it
// would name a different variable from the C library's.
extern char** environ;

namespace fret {
namespace {

// A null pointer from hardware_arithmetic() selects the software engine, as does the no87 setting
// even when hardware is present.
const ArithmeticEngine& choose_arithmetic(const Settings& settings) {
    const ArithmeticEngine* hardware = hardware_arithmetic();
    if (settings.no87 || hardware == nullptr) return software_arithmetic();
    return *hardware;
}

// The terminal the screen is drawn on: the controlling terminal, or failing
// that a standard handle that is one. -1 when there is none to use.
int open_terminal(Redirection redirection) {
    // With both handles redirected, /dev/tty is not even tried, and -1 sends run() to
    // run_in_memory.
    if (redirection.both()) return -1;
    // O_NOCTTY keeps the open from giving the process a controlling terminal it did not have.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) return tty;
    for (int fd : {STDOUT_FILENO, STDIN_FILENO}) {
        // A duplicate numbered 3 or above is returned instead of the standard handle itself,
        // because run() closes the descriptor it gets and must not close stdin or stdout with it.
        if (::isatty(fd)) return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    }
    return -1;
}

// nl_langinfo reports the codeset of the locale in force, so setlocale has to come first.
bool utf8_locale() {
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Continues after a short write with the bytes left over, and gives up silently on an error or a
// zero count. restore_screen calls this when a signal ends the process, so it must stay free of
// allocation, locks and exceptions.
void write_all(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// What a run needs besides the terminal.
struct Run {
    explicit Run(const Settings& settings)
        : redirection(detect_redirection()),
          model(settings.screen_width, settings.screen_height),
          printer(settings.printer, settings.printer_timeout),
          arithmetic(choose_arithmetic(settings)) {}

    // The platform structure lives only for this call and refers to members of Run and to the
    // caller's display and keys, so all of them must outlive run_program. Output and input are
    // null unless the matching handle is redirected.
    RunResult run(Display& display, KeySource& keys, std::string_view start_text) {
        PlatformServices platform{
            .screen = model,
            .display = display,
            .keys = keys,
            .printer = printer,
            .redirection = redirection,
            .output = redirection.output ? &output : nullptr,
            .input = redirection.input ? &input : nullptr,
            .arithmetic = arithmetic,
            .arithmetic_session = &arithmetic_session,
            .sleep = [](std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); },
        };
        return run_program(platform, start_text);
    }

    Redirection redirection;
    ArithmeticSession arithmetic_session;
    ScreenModel model;
    PrinterDeviceFile printer;
    FileStandardOutput output{STDOUT_FILENO};
    FileStandardInput input{STDIN_FILENO};
    // Holds a reference to the engine that choose_arithmetic picked, so Run does not own it.
    const ArithmeticEngine& arithmetic;
};

// Everything of the terminal that the program takes over, given back in
// reverse order by the destructor, or by a signal handler if the process is
// ended by a signal.
class FullScreen {
public:
    explicit FullScreen(int fd)
        : fd_(fd),
          utf8_(utf8_locale()),
          modes_(fd),
          capabilities_(TerminalCapabilities::load(fd)),
          sink_(fd),
          renderer_(capabilities_, sink_, size_of(fd, capabilities_),
                    utf8_ ? TerminalRenderer::Glyphs::utf8 : TerminalRenderer::Glyphs::ascii),
          keyboard_(fd, KeyDecoder::Options{.utf8 = utf8_, .bindings = capabilities_.keys}) {
        // The modes and keyboard steps are registered ahead of the changes they undo (enter_raw
        // and keyboard_.start), so a signal landing in between still finds them. Their restore
        // functions must therefore cope with being called before the change was made.
        add_restore_step(restore_modes, this);
        modes_.enter_raw();
        add_restore_step(restore_keyboard, this);
        renderer_.enter();
        add_restore_step(restore_screen, this);
        keyboard_.start();
        renderer_.set_keyboard_leave(keyboard_.leave_bytes());
        keyboard_.set_resize_listener(&renderer_);
    }

    ~FullScreen() {
        // The keyboard holds a pointer to the renderer, so it is detached before the renderer
        // starts to leave the screen.
        keyboard_.set_resize_listener(nullptr);
        renderer_.leave();
        // Each step is removed only after the normal restoration is done. A signal during leave()
        // still finds the step, at the price that the same restoration may run twice.
        remove_restore_step(restore_screen, this);
        keyboard_.finish();
        remove_restore_step(restore_keyboard, this);
        modes_.restore();
        remove_restore_step(restore_modes, this);
    }

    // The restore steps hold the address of this object, so it must neither be copied nor moved.
    // The std::optional in run_full_screen builds it in place.
    FullScreen(const FullScreen&) = delete;
    FullScreen& operator=(const FullScreen&) = delete;

    Display& display() { return renderer_; }
    KeySource& keys() { return keyboard_; }

private:
    // Used in the constructor's initialiser list, hence static. When the query fails, each
    // dimension falls back on its own: 132 database columns with 0 lines give 132 by 24.
    static TerminalSize size_of(int fd, const TerminalCapabilities& capabilities) {
        if (const auto size = query_terminal_size(fd)) return *size;
        return TerminalSize{capabilities.database_columns > 0 ? capabilities.database_columns : 80,
                            capabilities.database_lines > 0 ? capabilities.database_lines : 24};
    }

    static void restore_modes(void* self) noexcept { static_cast<FullScreen*>(self)->modes_.restore_from_signal(); }
    static void restore_keyboard(void* self) noexcept {
        static_cast<FullScreen*>(self)->keyboard_.restore_from_signal();
    }
    static void restore_screen(void* self) noexcept {
        auto* screen = static_cast<FullScreen*>(self);
        // Goes straight to the descriptor and bypasses sink_, since the interrupted code may have
        // been in the middle of using it.
        write_all(screen->fd_, screen->renderer_.leave_bytes());
    }

    // Members are initialised in this order. renderer_ is built from utf8_, capabilities_ and
    // sink_, and keyboard_ from utf8_ and capabilities_, so those must stay above them.
    int fd_;
    bool utf8_;
    TerminalModes modes_;
    TerminalCapabilities capabilities_;
    FileDescriptorSink sink_;
    TerminalRenderer renderer_;
    TerminalKeyboard keyboard_;
};

void restore_printer(void* printer) noexcept { static_cast<PrinterDeviceFile*>(printer)->restore_from_signal(); }

int run_in_memory(Run& run, const Settings& settings) {
    NoDisplay no_display;
    InterruptKeySource interrupt_only;
    return run.run(no_display, interrupt_only, settings.no87_text).exit_code;
}

int run_full_screen(Run& run, const Settings& settings, int tty) {
    // An optional lets the terminal be given back before the function ends, which the report below
    // depends on.
    std::optional<FullScreen> screen;
    try {
        // An UnusableTerminal ends the run with exit code 1 before the program has started.
        screen.emplace(tty);
    } catch (const UnusableTerminal& unusable) {
        std::fprintf(stderr, "fret: %s\n", unusable.what());
        return 1;
    }
    const RunResult result = run.run(screen->display(), screen->keys(), settings.no87_text);
    screen.reset();
    // The report was on the alternate screen, which is gone once the terminal
    // is given back; the user still sees why the program ended.
    if (!result.report.empty() && !run.redirection.output) write_all(tty, result.report + "\n");
    return result.exit_code;
}

int run(const Settings& settings) {
    install_ending_signal_handlers();
    Run run(settings);
    // The step takes the address of run.printer, so it can be added only once Run exists, and it
    // is removed below before Run is destroyed.
    add_restore_step(restore_printer, &run.printer);
    const int tty = open_terminal(run.redirection);
    // A pipeline never takes over the user's terminal: the screen then exists
    // in memory only.
    const int exit_code = tty < 0 ? run_in_memory(run, settings) : run_full_screen(run, settings, tty);
    // By now run_full_screen has destroyed its FullScreen, so nothing still draws on or restores
    // through this descriptor.
    if (tty >= 0) ::close(tty);
    remove_restore_step(restore_printer, &run.printer);
    return exit_code;
}

}  // namespace
}  // namespace fret

int main() {
    const fret::Settings settings = fret::read_settings(environ);
    // Problems in the settings are reported but do not stop the run.
    for (const std::string& problem : settings.problems) std::fprintf(stderr, "fret: %s\n", problem.c_str());
    return fret::run(settings);
}
