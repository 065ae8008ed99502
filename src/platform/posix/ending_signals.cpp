#include "platform/posix/ending_signals.h"

#include <csignal>

namespace fret {
namespace {

struct RestoreStep {
    RestoreFunction function;
    void* context;
};

constexpr int max_steps = 8;
RestoreStep steps[max_steps];
volatile sig_atomic_t step_count = 0;

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void run_restore_steps() noexcept {
    // Taking the count first makes a second signal during the restore skip
    // the steps already started instead of running them twice.
    const int count = step_count;
    step_count = 0;
    for (int i = count - 1; i >= 0; --i) steps[i].function(steps[i].context);
}

void on_ending_signal(int signal_number) {
    run_restore_steps();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal_number);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal_number);
}

}  // namespace

void add_restore_step(RestoreFunction function, void* context) {
    if (step_count == max_steps) return;
    steps[step_count] = RestoreStep{function, context};
    step_count = step_count + 1;
}

void remove_restore_step(RestoreFunction function, void* context) {
    const int count = step_count;
    for (int i = 0; i < count; ++i) {
        if (steps[i].function == function && steps[i].context == context) {
            for (int j = i; j + 1 < count; ++j) steps[j] = steps[j + 1];
            step_count = count - 1;
            return;
        }
    }
}

void install_ending_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : ending_signals) sigaddset(&action.sa_mask, signal_number);
    for (int signal_number : ending_signals) sigaction(signal_number, &action, nullptr);

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace fret
