/*
 * Turns a single into decimal digits by scaling its magnitude to a fraction y with value y x 10^q,
 * then taking the digits off a fixed-point copy of y one at a time. round_digits shortens such a
 * result in place for the number layouts, keeping the exponent in step with the digits dropped.
 */
#include "output/decimal_conversion.h"

#include <cstring>
#include <limits>

#include "output/power_of_ten.h"

namespace fret {
namespace {

// Holds 72 fraction bits with room above them: a fraction times ten needs at most 76 bits.
__extension__ typedef unsigned __int128 Fraction72;

constexpr int fraction_bits = 72;
constexpr Fraction72 fraction_mask = (Fraction72{1} << fraction_bits) - 1;
// 922 x 2^-64, just under half a unit of the 16th digit, in the 72-bit fraction.
constexpr Fraction72 half_unit = Fraction72{922} << (fraction_bits - 64);

// The estimate of the decimal exponent, in 32-bit arithmetic as it always was.
int estimate_exponent(const Extended& magnitude) {
    const std::uint32_t b = magnitude.exponent;
    const std::uint32_t t = static_cast<std::uint32_t>(magnitude.significand >> 56);
    // The estimate sits in the upper 16 bits, and the signed cast lets it be negative. For 1.0, b
    // is 16383 and t is 128, so w is 65519 and the estimate 0.
    const std::uint32_t w = 0x4D10u * b + 0x4Du * (b >> 8) + 0x9Au * t - 0x134312F4u;
    return static_cast<std::int32_t>(w) >> 16;
}

// y as a fixed-point fraction with 72 bits after the point.
Fraction72 to_fraction(const Extended& y) {
    // For y = 0.5 the shift is 8, which puts the significand 2^63 at 2^71, half of 2^72.
    const int shift = static_cast<int>(y.exponent) - Extended::bias - 63 + fraction_bits;
    const Fraction72 significand = y.significand;
    if (shift >= 0) return shift >= 64 ? fraction_mask : significand << shift;
    return -shift >= 64 ? 0 : significand >> -shift;
}

}  // namespace

DigitString decimal_conversion(float value, const ArithmeticEngine& arithmetic) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    DigitString result;
    // Both zeros leave here with the default result, so minus zero shows no sign.
    if ((bits & 0x7FFFFFFF) == 0) return result;
    const bool negative = (bits >> 31) != 0;
    result.sign = negative ? '-' : ' ';
    float size = negative ? -value : value;
    // Written as a negation so that a NaN, which fails every ordered comparison, is caught along
    // with infinity.
    if (!(size <= std::numeric_limits<float>::max())) size = std::numeric_limits<float>::max();

    const Extended magnitude = arithmetic.from_single(size);
    int q = estimate_exponent(magnitude);
    Extended y = scale_by_power_of_ten(magnitude, -q, arithmetic);
    if (arithmetic.compare(y, digit_threshold()) >= 0) {
        ++q;
        y = arithmetic.multiply(y, one_tenth());
    }

    Fraction72 fraction = to_fraction(y) + half_unit;
    for (int i = 0; i < 16; ++i) {
        // The mask drops the digit already taken; the product's part above bit 72 is the next one.
        // From 0.25 come 2, then 5.
        fraction = (fraction & fraction_mask) * 10;
        result.digits[i] = static_cast<char>('0' + static_cast<int>(fraction >> fraction_bits));
    }
    int count = 16;
    while (count > 1 && result.digits[count - 1] == '0') --count;
    result.count = static_cast<std::uint8_t>(count);
    // 2.5 has q = 1 and two digits, giving 25 x 10^-1.
    result.exponent = q - count;
    return result;
}

void round_digits(DigitString& d, int k) {
    const int n = d.count;
    if (k < 0 || k >= n) return;
    const int point = d.point_position();
    const bool up = d.digits[k] >= '5';
    d.exponent += n - k;
    int count = k;
    if (up) {
        // A 9 that is rounded up becomes a dropped zero: 1296 cut to 3 digits becomes 13 x 10^2.
        while (count > 0 && d.digits[count - 1] == '9') {
            --count;
            ++d.exponent;
        }
        if (count == 0) {
            d.digits[0] = '1';
            d.count = 1;
            d.exponent = point;
            return;
        }
        ++d.digits[count - 1];
    } else if (count == 0) {
        d.digits[0] = '0';
        d.count = 1;
        d.exponent = 0;
        return;
    }
    while (count > 1 && d.digits[count - 1] == '0') {
        --count;
        ++d.exponent;
    }
    d.count = static_cast<std::uint8_t>(count);
}

}  // namespace fret
