/*
 * Checks the table of powers of ten, two correction constants and the scaling built on the table.
 * Expected values come from the exact arithmetic in the test support, rounded to 64 bits, and not
 * from the table itself. Results are compared bit for bit, so an error in the last place fails.
 */
#include <gtest/gtest.h>

#include <vector>

#include "output/power_of_ten.h"
#include "unit/support/exact_numbers.h"

namespace fret {
namespace {

using test::exact_power_of_ten;
using test::Positive;

// Takes the bias off the exponent and drops the sign, which is why the table test checks negative
// separately.
Positive as_positive(const Extended& x) { return {static_cast<int>(x.exponent) - Extended::bias, x.significand}; }

TEST(PowerOfTen, TableHoldsTheThirtyEightPowersInOrder) {
    // One sign contributes 1 to 7, then 8 to 56 in steps of 8, then 64 to 320 in steps of 64. That
    // is 19 entries, and 38 with the negative powers after them.
    std::vector<int> expected;
    for (int sign : {1, -1}) {
        for (int k = 1; k <= 7; ++k) expected.push_back(sign * k);
        for (int k = 1; k <= 7; ++k) expected.push_back(sign * 8 * k);
        for (int k = 1; k <= 5; ++k) expected.push_back(sign * 64 * k);
    }
    std::vector<int> powers;
    for (const PowerOfTen& entry : powers_of_ten()) powers.push_back(entry.power);
    EXPECT_EQ(powers, expected);
}

TEST(PowerOfTen, EveryConstantIsTheExactPowerRoundedToNearest) {
    for (const PowerOfTen& entry : powers_of_ten()) {
        EXPECT_FALSE(entry.value.negative) << entry.power;
        EXPECT_EQ(as_positive(entry.value), exact_power_of_ten(entry.power)) << "10^" << entry.power;
    }
}

TEST(PowerOfTen, CorrectionConstants) {
    const test::Rounded64 tenth = test::round_to_64_bits(1, 10);
    EXPECT_EQ(as_positive(one_tenth()), (Positive{tenth.exponent, tenth.significand}));
    // 1 - 922 x 2^-64 needs no rounding: (2^64 - 922) x 2^-64.
    EXPECT_EQ(as_positive(digit_threshold()), (Positive{-1, 0 - std::uint64_t{922}}));
}

// The scaling multiplies by the entries for the octal digits of |q|, lowest
// first, each product rounded: checked against the same products on exact
// constants, for every exponent either caller can ask for.
TEST(PowerOfTen, ScalingFollowsTheOctalDigitsLowestFirst) {
    const ArithmeticEngine& arithmetic = software_arithmetic();
    const Extended start = arithmetic.from_integer(123456789012345678);
    for (int q = -346; q <= 314; ++q) {
        Positive expected = as_positive(start);
        const int size = q < 0 ? -q : q;
        // For q = -346 the octal digits are 5, 3 and 2, so the factors are 10^-2, 10^-24 and
        // 10^-320 in that order. Each product is rounded, so another order could change the last
        // bit.
        for (int place = 1, rest = size; rest != 0; place *= 8, rest /= 8) {
            if (rest % 8 != 0) expected = test::multiply_rounded(expected, exact_power_of_ten((q < 0 ? -1 : 1) * (rest % 8) * place));
        }
        const Extended scaled = scale_by_power_of_ten(start, q, arithmetic);
        EXPECT_EQ(as_positive(scaled), expected) << "q = " << q;
        // The hardware engine may be absent, and then the pointer is null and just the software
        // result is checked.
        if (const ArithmeticEngine* x87 = hardware_arithmetic()) {
            ArithmeticSession session;
            EXPECT_EQ(scale_by_power_of_ten(start, q, *x87), scaled) << "q = " << q;
        }
    }
}

TEST(PowerOfTen, ScalingBeyondTheTableRepeatsTheLargestEntry) {
    const ArithmeticEngine& arithmetic = software_arithmetic();
    const Extended one = arithmetic.from_integer(1);
    // 10^1000 = 10^(1000 mod 64) x 10^(64 x 15): the top octal digit 15
    // becomes three factors of 10^320.
    Extended expected = scale_by_power_of_ten(one, 1000 % 64, arithmetic);
    // Three separate multiplications, because a single one by 10^960 would round once instead of
    // three times.
    for (int i = 0; i < 3; ++i) expected = scale_by_power_of_ten(expected, 320, arithmetic);
    EXPECT_EQ(scale_by_power_of_ten(one, 1000, arithmetic), expected);
    EXPECT_EQ(scale_by_power_of_ten(one, 0, arithmetic), one);
}

}  // namespace
}  // namespace fret
