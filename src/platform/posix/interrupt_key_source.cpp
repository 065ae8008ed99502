#include "platform/posix/interrupt_key_source.h"

#include <unistd.h>

namespace fret {
namespace {

volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int) { interrupted = 1; }

}  // namespace

InterruptKeySource::InterruptKeySource() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous_);
}

InterruptKeySource::~InterruptKeySource() { sigaction(SIGINT, &previous_, nullptr); }

void InterruptKeySource::collect(KeystrokeSink& sink) {
    if (!interrupted) return;
    interrupted = 0;
    sink.keystroke(Keystroke{Key{}, scan::scroll_lock, true});
}

void InterruptKeySource::wait(KeystrokeSink& sink) {
    sigset_t interrupt_only;
    sigset_t previous;
    sigemptyset(&interrupt_only);
    sigaddset(&interrupt_only, SIGINT);
    // Blocking SIGINT around the test closes the gap in which it could come
    // and leave sigsuspend waiting for ever.
    sigprocmask(SIG_BLOCK, &interrupt_only, &previous);
    while (!interrupted) sigsuspend(&previous);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    collect(sink);
}

}  // namespace fret
