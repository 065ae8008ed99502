#pragma once

#include <cstdint>
#include <exception>

namespace fret {

// A message code is the key of the message table: 1000h + N for run-time
// error N, 8000h and above for report pieces and the break report.
using MessageCode = std::uint16_t;

enum class ErrorNumber : std::uint8_t {
    illegal_function_call = 5,
    overflow = 6,
    type_mismatch = 13,
    device_timeout = 24,
    device_fault = 25,
    out_of_paper = 27,
    device_io_error = 57,
    input_past_end = 62,
    device_unavailable = 68,
    permission_denied = 70,
    disk_not_ready = 71,
    disk_media_error = 72,
};

namespace message {
inline constexpr MessageCode first_error = 0x1000;
inline constexpr MessageCode unprintable_error = 0x10FF;
inline constexpr MessageCode redo_from_start = 0x8000;
inline constexpr MessageCode hit_any_key = 0x8007;
inline constexpr MessageCode in = 0x8008;
inline constexpr MessageCode of = 0x8009;
inline constexpr MessageCode line = 0x800A;
inline constexpr MessageCode module = 0x800B;
inline constexpr MessageCode at_address = 0x800C;
inline constexpr MessageCode break_report = 0x800D;
inline constexpr MessageCode no_line_number = 0x9400;
inline constexpr MessageCode requires_dos_2_10 = 0x9800;
}  // namespace message

constexpr MessageCode code_of(ErrorNumber number) {
    return static_cast<MessageCode>(message::first_error + static_cast<std::uint8_t>(number));
}

// Raised by any service that fails; never returns to the raiser. Caught only
// by the input statement's item trap and by the program's top level, which
// writes the report and ends the run. The break travels the same way with
// the code of the break report.
class RuntimeError : public std::exception {
public:
    explicit RuntimeError(MessageCode code) noexcept : code_(code) {}
    explicit RuntimeError(ErrorNumber number) noexcept : code_(code_of(number)) {}

    MessageCode code() const noexcept { return code_; }
    bool is_break() const noexcept { return code_ == message::break_report; }
    const char* what() const noexcept override;

private:
    MessageCode code_;
};

[[noreturn]] inline void raise(ErrorNumber number) { throw RuntimeError(number); }

}  // namespace fret
