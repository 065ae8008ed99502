/*
 * Looks up the report text on demand, so the exception carries only its code.
 */
#include "control/runtime_error.h"

#include "control/message_table.h"

namespace fret {

const char* RuntimeError::what() const noexcept { return message_text(code_).data(); }

}  // namespace fret
