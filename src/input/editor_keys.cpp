#include "input/editor_keys.h"

#include "control/keyboard_events.h"
#include "output/text_screen.h"
#include "platform/standard_handles.h"

namespace fret {

bool KeyboardEditorKeys::key_waiting() { return events_.key_waiting(); }

std::optional<Key> KeyboardEditorKeys::next_key() { return events_.read_key(); }

std::optional<Key> RedirectedEditorKeys::next_key() {
    constexpr std::uint8_t cr = 0x0D;
    constexpr std::uint8_t lf = 0x0A;
    for (;;) {
        if (!input_.byte_ready()) screen_.present();
        const std::optional<std::uint8_t> byte = input_.read_byte();
        if (!byte) return std::nullopt;
        const bool follows_cr = after_cr_;
        after_cr_ = *byte == cr;
        if (*byte == lf) {
            if (follows_cr) continue;
            return Key{cr, 0};
        }
        // A NUL byte has no key behind it; as a key with character code 0
        // and no scan code it would read as Ctrl-Break. It is skipped like
        // any key the table ignores.
        if (*byte == 0) continue;
        return Key{*byte, 0};
    }
}

}  // namespace fret
