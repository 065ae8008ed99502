#pragma once

namespace fret {

// What must be given back before the process goes, however it goes: each
// function must be async-signal-safe, since a signal handler may run it.
using RestoreFunction = void (*)(void* context) noexcept;

// Registers a restore step; the steps run in reverse order of registration.
// At most a handful are ever needed (terminal screen, terminal modes,
// printer modes).
void add_restore_step(RestoreFunction function, void* context);
void remove_restore_step(RestoreFunction function, void* context);

// SIGTERM, SIGHUP, SIGQUIT and the fatal signals (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) run the restore steps, then end the process by the same
// signal, so its parent sees 128+N. SIGPIPE is ignored: output to a reader
// that went away is dropped.
void install_ending_signal_handlers();

}  // namespace fret
