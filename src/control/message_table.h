#pragma once

#include <string_view>

#include "control/runtime_error.h"

namespace fret {

// The text of a message code. A run-time error number without an entry of
// its own gets the text of "Unprintable error"; every returned view is
// backed by a zero-terminated literal.
std::string_view message_text(MessageCode code);

// True when the table holds an entry for exactly this code.
bool has_message(MessageCode code);

}  // namespace fret
