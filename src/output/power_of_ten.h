#pragma once

#include <span>

#include "platform/arithmetic/extended.h"

namespace fret {

// One constant of the decimal scaling: 10^power rounded to nearest to a
// 64-bit significand.
struct PowerOfTen {
    int power;
    Extended value;
};

// The 38 constants: 10^k and 10^-k for k = 1..7, 10^(8k) and 10^(-8k) for
// k = 1..7, 10^(64k) and 10^(-64k) for k = 1..5, positive powers first.
std::span<const PowerOfTen> powers_of_ten();

// The two constants of the decimal conversion's correction step:
// 1 - 922 x 2^-64 (exact) and 0.1 rounded to nearest.
Extended digit_threshold();
Extended one_tenth();

// value x 10^q as the program computes it: one product with the table entry
// for each non-zero octal digit of |q|, lowest digit first, each product
// rounded to a 64-bit significand. Beyond the table (|q| > 383, which the
// program never asks for) the largest entry is applied as often as needed.
Extended scale_by_power_of_ten(Extended value, int q, const ArithmeticEngine& arithmetic);

}  // namespace fret
