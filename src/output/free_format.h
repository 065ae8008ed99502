#pragma once

#include "output/number_text.h"
#include "platform/arithmetic/extended.h"

namespace fret {

// The text of a number item with no picture in force: the sign character
// (blank or "-"), the value rounded to 7 significant digits in fixed form
// (below 10^7, no digit beyond the seventh decimal place) or exponent form
// ("1.234568E+07"), and one blank. 3 to 14 characters.
NumberText free_format(float value, const ArithmeticEngine& arithmetic);

}  // namespace fret
