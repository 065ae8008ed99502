#pragma once

#include <cstdint>
#include <string>

#include "control/runtime_error.h"

namespace fret {

// Which statement of the program was running: its script line and its place
// within that line. The report shows it as the address, so the same
// statement always gives the same address.
struct StatementLocation {
    std::uint16_t line = 0;
    std::uint16_t statement = 0;
};

inline constexpr char module_name[] = "FRET    ";

// The report line without its line ends, e.g.
// "Device timeout in module FRET     at address 0021:0001". The program has no
// line numbers, so the line part of the location is left out.
std::string error_report_line(MessageCode code, StatementLocation location);

}  // namespace fret
