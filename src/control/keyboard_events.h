#pragma once

#include <cstddef>
#include <deque>

#include "platform/key_source.h"

namespace fret {

class TextScreen;

// The keyboard hook and what it feeds: every key from the terminal passes the
// hook's table first, which records the break, pause and printer-echo events
// and swallows their keys; the other keys wait in the program's own
// type-ahead buffer until an input statement reads them. The events take
// effect only at a break check.
class KeyboardEvents final : public KeystrokeSink {
public:
    // More keys than this typed ahead are refused with the bell, as a full
    // keyboard buffer does; a pasted answer is far shorter.
    static constexpr std::size_t type_ahead_capacity = 1 << 16;

    KeyboardEvents(KeySource& source, TextScreen& screen);

    void keystroke(const Keystroke& stroke) override;

    // Acts on the recorded events; holds here while paused; raises the break
    // when one was requested.
    void break_check();

    bool key_waiting();
    // The next typed key, waiting for one (with a break check on every pass).
    Key read_key();
    // The key that ends the exit wait: the hook stays in place, but no event
    // is acted on.
    Key wait_any_key();
    // Forgets everything typed so far.
    void discard_typed();

    bool paused() const { return paused_; }

private:
    void poll();
    void record(bool& event);
    void type(Key key);

    KeySource& source_;
    TextScreen& screen_;
    std::deque<Key> type_ahead_;

    // Events recorded by the hook, taken one at a time by the poll.
    bool pending_ = false;
    bool break_event_ = false;
    bool pause_event_ = false;
    bool echo_event_ = false;

    bool break_request_ = false;
    bool paused_ = false;
};

}  // namespace fret
