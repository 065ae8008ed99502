#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fret {

// The PC's built-in character set, code page 437, as a terminal can show it.
//
// Every byte has a glyph: the control codes 01h-1Fh and 7Fh show their
// picture symbols (smileys, card suits, arrows), 00h shows as a blank and
// FFh as a no-break space. Terminals in a locale other than UTF-8 get a
// plain ASCII look-alike for each byte instead.
namespace code_page_437 {

// The Unicode code point of the glyph of a byte.
char32_t code_point(std::uint8_t byte);

// The glyph of a byte as UTF-8 (one to three bytes).
std::string_view utf8_glyph(std::uint8_t byte);

// A printable ASCII character that looks most like the glyph, for terminals
// that cannot show UTF-8.
char ascii_glyph(std::uint8_t byte);

// The byte whose glyph is the given code point; nothing for a code point the
// code page does not have. A few look-alikes map too (Greek small beta to
// the sharp s that stands in for it, for example), so that typed text
// reaches the program.
std::optional<std::uint8_t> from_code_point(char32_t code_point);

}  // namespace code_page_437
}  // namespace fret
