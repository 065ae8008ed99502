#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fret {

// Which standard handles are not the terminal, as found at start.
struct Redirection {
    bool input = false;
    bool output = false;
    bool both() const { return input && output; }
};

// Standard output when it is redirected: bytes as they are, buffered until a
// wait or the end.
class StandardOutput {
public:
    virtual ~StandardOutput() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual void flush() = 0;
};

// Standard input when it is redirected, read one byte at a time.
class StandardInput {
public:
    virtual ~StandardInput() = default;
    // The next byte, or nothing at the end of the input.
    virtual std::optional<std::uint8_t> read_byte() = 0;
    // Whether read_byte() would return at once (a byte or the end is there).
    virtual bool byte_ready() { return true; }
};

}  // namespace fret
