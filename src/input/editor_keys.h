#pragma once

#include <optional>

#include "platform/keystroke.h"

namespace fret {

class KeyboardEvents;
class StandardInput;
class TextScreen;

// Where the line editor's keys come from: the keyboard, or a redirected
// standard input read byte by byte through the same key table.
class EditorKeys {
public:
    virtual ~EditorKeys() = default;
    virtual bool key_waiting() = 0;
    // The next key; nothing once a redirected input has ended.
    virtual std::optional<Key> next_key() = 0;
};

// Keys from the type-ahead buffer; waiting for one runs the break check on
// every pass.
class KeyboardEditorKeys final : public EditorKeys {
public:
    explicit KeyboardEditorKeys(KeyboardEvents& events) : events_(events) {}
    bool key_waiting() override;
    std::optional<Key> next_key() override;

private:
    KeyboardEvents& events_;
};

// Bytes of a redirected standard input. A text line here ends in LF, so CR,
// LF and CR LF each end one line; every other byte goes through the key
// table as it is. The editor runs no break check on it; when the next byte
// is not there yet, the screen is brought up to date before the read waits.
class RedirectedEditorKeys final : public EditorKeys {
public:
    RedirectedEditorKeys(StandardInput& input, TextScreen& screen) : input_(input), screen_(screen) {}
    bool key_waiting() override { return true; }
    std::optional<Key> next_key() override;

private:
    StandardInput& input_;
    TextScreen& screen_;
    bool after_cr_ = false;
};

}  // namespace fret
