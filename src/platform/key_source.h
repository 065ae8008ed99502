#pragma once

#include "platform/keystroke.h"

namespace fret {

// Whatever receives decoded keys: the keyboard hook.
class KeystrokeSink {
public:
    virtual ~KeystrokeSink() = default;
    virtual void keystroke(const Keystroke& stroke) = 0;
};

// The keyboard of the terminal. Keys arrive asynchronously; they are handed
// to the sink only inside these calls, so the program sees them between
// statements and while it waits.
class KeySource {
public:
    virtual ~KeySource() = default;

    // Hands every key that has arrived to the sink. Costs no system call when
    // nothing has arrived.
    virtual void collect(KeystrokeSink& sink) = 0;
    // Sleeps until a key or a signal arrives (never spinning), then collects.
    virtual void wait(KeystrokeSink& sink) = 0;
    // Throws away whatever the terminal has sent and not yet been collected.
    virtual void discard_pending() = 0;
};

// The keyboard of a program without a terminal: no key ever arrives.
class NoKeySource final : public KeySource {
public:
    void collect(KeystrokeSink&) override {}
    void wait(KeystrokeSink&) override {}
    void discard_pending() override {}
};

}  // namespace fret
