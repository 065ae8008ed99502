#pragma once

#include <cstddef>
#include <string_view>

#include "platform/arithmetic/extended.h"

namespace fret {

// Reads the number of a single item starting at `position`: the blanks before
// it, a decimal number text (blanks inside it skipped, sign, mantissa with at
// most one point, exponent by "E" or "D") or a hexadecimal or octal constant
// after "&", and its type mark ("!", "#", "%", "&"). Leaves `position` on the
// first character after them. The value is computed as the program always
// did: 18 significant digits times a power of ten in extended precision,
// rounded to binary64 and then to single.
//
// Raises the run-time error "Type mismatch" for a "%" or "&" mark the number
// does not qualify for, then "Overflow" for a number too large for binary64
// or for a single, or for a constant whose digits do not fit in 32 bits.
// Allocates nothing.
float read_single(std::string_view line, std::size_t& position, const ArithmeticEngine& arithmetic);

}  // namespace fret
