#pragma once

#include <csignal>

#include "platform/key_source.h"

namespace fret {

// The keyboard of a run without a terminal: no key ever arrives, but SIGINT
// is still Ctrl-Break, acted on at the next break check.
class InterruptKeySource final : public KeySource {
public:
    InterruptKeySource();
    ~InterruptKeySource() override;
    InterruptKeySource(const InterruptKeySource&) = delete;
    InterruptKeySource& operator=(const InterruptKeySource&) = delete;

    void collect(KeystrokeSink& sink) override;
    // Nothing can end a wait here but a signal.
    void wait(KeystrokeSink& sink) override;
    void discard_pending() override {}

private:
    struct sigaction previous_{};
};

}  // namespace fret
