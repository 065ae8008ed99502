/*
 * Sorts keystrokes into typed keys and three events: printer echo, pause and break. The source
 * delivers strokes to keystroke(), which only queues or records them; poll() acts on the events
 * later, and break_check() turns a break into an exception. Reading a key and the script's line
 * hook both go through break_check(), so those are the points where a pause holds the program or a
 * break ends it.
 */
#include "control/keyboard_events.h"

#include "control/runtime_error.h"
#include "output/text_screen.h"

namespace fret {
namespace {

// What Ctrl-PrtSc gives the editor after the hook has seen it.
constexpr Key ctrl_print_screen_key{0, 0x72};

bool is_physical(const Keystroke& stroke, std::uint8_t physical) { return stroke.physical == physical; }

// Keys that neither end a pause nor count as typing while paused.
bool ignored_while_paused(const Keystroke& stroke) {
    switch (stroke.physical) {
        case scan::insert:
        case scan::caps_lock:
        case scan::num_lock:
        case scan::scroll_lock:
        case scan::alt:
        case scan::control:
        case scan::left_shift:
        case scan::right_shift: return true;
        // Insert is also recognised by its key value, for a stroke whose physical code is not one
        // of those above.
        default: return stroke.key == Key{0, scan::insert};
    }
}

bool is_modifier_only(const Keystroke& stroke) { return stroke.key == Key{}; }

}  // namespace

KeyboardEvents::KeyboardEvents(KeySource& source, TextScreen& screen) : source_(source), screen_(screen) {}

// The events are flags, not counts: two keys struck during a pause and collected together toggle
// it once, so the pause ends and does not start again.
void KeyboardEvents::record(bool& event) {
    event = true;
    pending_ = true;
}

void KeyboardEvents::type(Key key) {
    // When the queue is full the new key is lost with a bell, and the older keys are kept.
    if (type_ahead_.size() >= type_ahead_capacity) {
        screen_.bell();
        return;
    }
    type_ahead_.push_back(key);
}

void KeyboardEvents::keystroke(const Keystroke& stroke) {
    const bool ctrl_only = stroke.ctrl && !stroke.alt;
    if (stroke.ctrl && stroke.alt &&
        (is_physical(stroke, scan::scroll_lock) || is_physical(stroke, scan::num_lock))) {
        return;
    }
    if (ctrl_only && is_physical(stroke, scan::scroll_lock)) {
        // During a pause this stroke ends the pause and does not break the program.
        record(paused_ ? pause_event_ : break_event_);
        return;
    }
    if (ctrl_only && is_physical(stroke, scan::num_lock)) {
        // Ctrl-Num Lock starts a pause but cannot end one.
        if (!paused_) record(pause_event_);
        return;
    }
    if (stroke.ctrl && is_physical(stroke, scan::print_screen)) {
        record(echo_event_);
        if (paused_) {
            record(pause_event_);
        } else {
            type(ctrl_print_screen_key);
        }
        return;
    }
    if (paused_) {
        // The key that ends a pause is used up by it and is never typed.
        if (!ignored_while_paused(stroke)) record(pause_event_);
        return;
    }
    if (!is_modifier_only(stroke)) type(stroke.key);
}

void KeyboardEvents::poll() {
    for (;;) {
        source_.collect(*this);
        if (pending_) {
            pending_ = false;
            // One event is handled per pass, in the order echo, pause, break, and pending_ stays
            // set while others remain. With a pause and a break both recorded, the pause starts
            // first and the break then lifts it, so the loop can return.
            if (echo_event_) {
                echo_event_ = false;
                screen_.toggle_printer_echo();
            } else if (pause_event_) {
                pause_event_ = false;
                paused_ = !paused_;
            } else if (break_event_) {
                break_event_ = false;
                break_request_ = true;
                paused_ = false;
            }
            pending_ = echo_event_ || pause_event_ || break_event_;
            continue;
        }
        if (!paused_) return;
        screen_.present();
        source_.wait(*this);
    }
}

void KeyboardEvents::break_check() {
    poll();
    if (break_request_) {
        // Cleared before the throw, so the next check does not raise the same break again.
        break_request_ = false;
        throw RuntimeError(message::break_report);
    }
}

bool KeyboardEvents::key_waiting() {
    source_.collect(*this);
    return !type_ahead_.empty();
}

Key KeyboardEvents::read_key() {
    // The break check runs each time the editor looks for a key and finds
    // none, so keys typed ahead are read before a later event takes effect.
    while (!key_waiting()) {
        break_check();
        // The poll inside break_check may have collected a key; waiting without this test would
        // leave that key unread until another stroke came.
        if (!type_ahead_.empty()) break;
        screen_.present();
        source_.wait(*this);
    }
    const Key key = type_ahead_.front();
    type_ahead_.pop_front();
    return key;
}

// Unlike read_key, this never calls poll, so events recorded meanwhile are not acted on and no
// break is raised.
Key KeyboardEvents::wait_any_key() {
    for (;;) {
        source_.collect(*this);
        if (!type_ahead_.empty()) {
            const Key key = type_ahead_.front();
            type_ahead_.pop_front();
            return key;
        }
        screen_.present();
        source_.wait(*this);
    }
}

// Drops keys only; events already recorded stay set.
void KeyboardEvents::discard_typed() {
    source_.discard_pending();
    type_ahead_.clear();
}

}  // namespace fret
