/*
 * Splits the size of a decimal exponent into octal digits and multiplies by one table constant for
 * each non-zero digit, and gives callers the table and the two correction constants.
 */
#include "output/power_of_ten.h"

#include "output/power_of_ten_table.h"

namespace fret {
namespace {

// Each half of the table: 10^1..10^7, 10^8..10^56, 10^64..10^320.
constexpr int entries_per_sign = 19;
static_assert(std::size(detail::power_of_ten_table) == 2 * entries_per_sign);

// The entry for digit (1..7) at octal place 0, 1 or 2 (digit 1..5 there).
const Extended& entry(bool negative_power, int place, int digit) {
    // Place 1, digit 3 gives index 7 + 2 = 9, which is 10^24; the negative half adds 19, index 28
    // for 10^-24.
    return detail::power_of_ten_table[(negative_power ? entries_per_sign : 0) + place * 7 + digit - 1].value;
}

}  // namespace

std::span<const PowerOfTen> powers_of_ten() { return detail::power_of_ten_table; }

Extended digit_threshold() { return detail::digit_threshold; }
Extended one_tenth() { return detail::one_tenth; }

Extended scale_by_power_of_ten(Extended value, int q, const ArithmeticEngine& arithmetic) {
    const bool negative_power = q < 0;
    // Widened before the sign change, since the smallest int has no positive counterpart in int.
    long long size = negative_power ? -static_cast<long long>(q) : q;
    for (int place = 0; place < 2; ++place) {
        const int digit = static_cast<int>(size & 7);
        if (digit != 0) value = arithmetic.multiply(value, entry(negative_power, place, digit));
        size >>= 3;
    }
    // For |q| = 400 the size left here is 6: one product with 10^320, then one with 10^64.
    for (; size > 5; size -= 5) value = arithmetic.multiply(value, entry(negative_power, 2, 5));
    if (size != 0) value = arithmetic.multiply(value, entry(negative_power, 2, static_cast<int>(size)));
    return value;
}

}  // namespace fret
