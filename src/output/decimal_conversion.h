#pragma once

#include "output/number_text.h"
#include "platform/arithmetic/extended.h"

namespace fret {

// A single as its sign character, its value rounded to 16 significant digits
// (trailing zeros removed) and the power of ten of the last digit. The digits
// come from the program's own fixed-point procedure, so that a value within
// about one part in 10^19 of a rounding boundary of the 16th digit gives the
// digits the original program gave. Infinities and NaNs never reach a number
// display; should one come, it is shown as the largest single of its sign.
DigitString decimal_conversion(float value, const ArithmeticEngine& arithmetic);

// Cuts the digits to k (k >= 0), half up by the first dropped digit alone; a
// carry out of the first digit gives 10^P, rounding away every digit gives
// zero. Trailing zeros are removed. A negative k changes nothing.
void round_digits(DigitString& digits, int k);

}  // namespace fret
