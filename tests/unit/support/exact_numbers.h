#pragma once

// Exact references for the number tests: powers of ten rounded to 64 bits
// from big integers, the exact decimal expansion of a single, and the
// program's decimal conversion carried out step by step on exact integers,
// so that the tests can say what each digit must be.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "unit/support/big_integer.h"

namespace fret::test {

__extension__ typedef unsigned __int128 Wide128;

// A positive value significand x 2^(exponent - 63), top bit set.
struct Positive {
    int exponent;
    std::uint64_t significand;
    friend bool operator==(const Positive&, const Positive&) = default;
};

inline Positive exact_power_of_ten(int power) {
    const BigUnsigned ten_power = BigUnsigned::power(10, power < 0 ? -power : power);
    const Rounded64 r = power >= 0 ? round_to_64_bits(ten_power, 1) : round_to_64_bits(1, ten_power);
    return {r.exponent, r.significand};
}

// The product rounded to nearest, ties to even; far from the format's limits.
inline Positive multiply_rounded(const Positive& a, const Positive& b) {
    Wide128 product = static_cast<Wide128>(a.significand) * b.significand;
    int exponent = a.exponent + b.exponent + 1;
    if ((product >> 127) == 0) {
        product <<= 1;
        --exponent;
    }
    std::uint64_t kept = static_cast<std::uint64_t>(product >> 64);
    const auto rest = static_cast<std::uint64_t>(product);
    const std::uint64_t half = std::uint64_t{1} << 63;
    if (rest > half || (rest == half && (kept & 1) != 0)) {
        ++kept;
        if (kept == 0) {
            kept = half;
            ++exponent;
        }
    }
    return {exponent, kept};
}

inline std::uint32_t bits_of(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float single_from_bits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A finite non-zero single's magnitude, exactly.
inline Positive magnitude_of(float value) {
    const std::uint32_t bits = bits_of(value) & 0x7FFFFFFF;
    const std::uint32_t field = bits >> 23;
    std::uint64_t m = bits & 0x7FFFFF;
    int e = static_cast<int>(field) - 127 - 23;
    if (field == 0) {
        e = -149;
    } else {
        m |= 0x800000;
    }
    const int lead = std::countl_zero(m);
    return {e + 63 - lead, m << lead};
}

// All significant digits of a single's magnitude and the position of the
// decimal point: the value is 0.digits x 10^point.
struct ExactDecimal {
    std::string digits;
    int point;
};

inline ExactDecimal exact_decimal(float value) {
    const std::uint32_t bits = bits_of(value) & 0x7FFFFFFF;
    const std::uint32_t field = bits >> 23;
    std::uint64_t m = bits & 0x7FFFFF;
    int e = field == 0 ? -149 : static_cast<int>(field) - 150;
    if (field != 0) m |= 0x800000;
    BigUnsigned integer = m;
    int places_after_point = 0;
    if (e >= 0) {
        integer = integer << e;
    } else {
        integer = integer * BigUnsigned::power(5, -e);
        places_after_point = -e;
    }
    std::string digits = integer.decimal();
    int point = static_cast<int>(digits.size()) - places_after_point;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {digits, point};
}

// A digit string with the power of ten of its last digit.
struct Digits {
    std::string digits;
    int exponent;
    friend bool operator==(const Digits&, const Digits&) = default;
};

// The program's decimal conversion of a finite non-zero single, step by step
// with exact integers: the estimate, the products with the exact powers of
// ten rounded to 64 bits, the correction, the 72-bit fraction. in_range, when
// given, tells whether the scaled value plus 922 x 2^-64 lay in [0.1, 1), as
// the procedure needs.
inline Digits literal_conversion(float value, bool* in_range = nullptr) {
    Positive x = magnitude_of(value);
    const int b = x.exponent + 16383;
    const int t = static_cast<int>(x.significand >> 56);
    const std::int64_t w = 19728LL * b + 77LL * (b / 256) + 154LL * t - 0x134312F4LL;
    int q = static_cast<int>(w >= 0 ? w / 65536 : -((-w + 65535) / 65536));
    int size = q < 0 ? -q : q;
    const int sign = q > 0 ? -1 : 1;  // multiply by 10^-q
    Positive y = x;
    for (int place = 1; size != 0; place *= 8, size /= 8) {
        if (size % 8 != 0) y = multiply_rounded(y, exact_power_of_ten(sign * (size % 8) * place));
    }
    const Positive threshold{-1, 0 - std::uint64_t{922}};
    const bool large = y.exponent > threshold.exponent ||
                       (y.exponent == threshold.exponent && y.significand >= threshold.significand);
    if (large) {
        ++q;
        y = multiply_rounded(y, exact_power_of_ten(-1));
    }
    // y x 2^72 = significand x 2^(exponent + 9)
    const Wide128 mask = (static_cast<Wide128>(1) << 72) - 1;
    const bool fraction_fits = y.exponent >= -9 && y.exponent <= -1;
    Wide128 fraction = fraction_fits ? static_cast<Wide128>(y.significand) << (y.exponent + 9) : 0;
    fraction += static_cast<Wide128>(922) << 8;
    if (in_range != nullptr) *in_range = fraction_fits && fraction <= mask && fraction * 10 > mask;
    std::string digits;
    for (int i = 0; i < 16; ++i) {
        fraction = (fraction & mask) * 10;
        digits.push_back(static_cast<char>('0' + static_cast<int>(fraction >> 72)));
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {digits, q - static_cast<int>(digits.size())};
}

// The exact value rounded half up to 16 significant digits, and where the
// dropped part lies: the digits after the 16th as a fraction of a unit of it.
struct RoundedExactly {
    Digits rounded;
    double dropped;
};

inline RoundedExactly round_exactly(float value) {
    const ExactDecimal exact = exact_decimal(value);
    std::string kept = exact.digits.substr(0, 16);
    const std::string dropped = exact.digits.size() > 16 ? exact.digits.substr(16) : "";
    double fraction = 0;
    double unit = 0.1;
    for (std::size_t i = 0; i < dropped.size() && i < 17; ++i, unit /= 10) fraction += (dropped[i] - '0') * unit;
    int point = exact.point;
    if (!dropped.empty() && dropped[0] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            kept = "1" + kept.substr(0, kept.size() - 1);
            ++point;
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    const int exponent = point - static_cast<int>(kept.size());
    int removed = 0;
    while (kept.size() > 1 && kept.back() == '0') {
        kept.pop_back();
        ++removed;
    }
    return {{kept, exponent + removed}, fraction};
}

}  // namespace fret::test
