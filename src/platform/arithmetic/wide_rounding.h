#pragma once

// Rounding of a wide significand to the binary formats the program uses:
// to nearest with ties to even, with gradual underflow. The software
// arithmetic is built on it.

#include <bit>
#include <cstdint>

namespace fret::detail {

__extension__ typedef unsigned __int128 u128;

struct Format {
    int precision;      // significand bits, the integer bit included
    int min_exponent;   // of the smallest normal value
    int max_exponent;   // of the largest finite value
    int fraction_bits;  // of the IEEE encoding (the integer bit is implicit)
    int exponent_bits;
    int bias;
};

inline constexpr Format extended_format{64, -16382, 16383, 63, 15, 16383};
inline constexpr Format double_format{53, -1022, 1023, 52, 11, 1023};
inline constexpr Format single_format{24, -126, 127, 23, 8, 127};

// value = significand x 2^(exponent - 127); the significand has bit 127 set
// once normalised. Bit 0 may carry the sticky bit of lost lower bits.
struct Unpacked {
    bool negative;
    int exponent;
    u128 significand;
};

// value = significand x 2^(exponent - precision + 1) for a normal result, or
// significand x 2^(min_exponent - precision + 1) for a subnormal one.
struct Rounded {
    std::uint64_t significand;
    int exponent;
    bool subnormal;
    bool overflow;
};

inline int leading_zeros(u128 x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    if (high != 0) return std::countl_zero(high);
    return 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// Shifts right, folding every bit shifted out into bit 0.
inline u128 shift_right_sticky(u128 x, int count) {
    if (count <= 0) return x;
    if (count >= 128) return x != 0 ? 1 : 0;
    const bool lost = (x << (128 - count)) != 0;
    return (x >> count) | (lost ? 1 : 0);
}

// Moves the top set bit to bit 127; the value must not be zero.
inline void normalise(Unpacked& u) {
    const int lead = leading_zeros(u.significand);
    u.significand <<= lead;
    u.exponent -= lead;
}

// Rounds a normalised non-zero significand to the format.
inline Rounded round_to_format(u128 significand, int exponent, const Format& format) {
    long long drop = 128 - format.precision;
    int unit_exponent = exponent;
    if (exponent < format.min_exponent) {
        drop += static_cast<long long>(format.min_exponent) - exponent;
        unit_exponent = format.min_exponent;
    }
    u128 kept = 0;
    bool half = false;
    bool below_half = false;
    if (drop > 128) {
        below_half = true;  // smaller than half the smallest subnormal
    } else {
        const int d = static_cast<int>(drop);
        kept = d == 128 ? 0 : significand >> d;
        half = ((significand >> (d - 1)) & 1) != 0;
        below_half = d > 1 && (significand << (129 - d)) != 0;
    }
    if (half && (below_half || (kept & 1) != 0)) ++kept;

    const u128 carry = u128{1} << format.precision;
    if (kept == carry) {
        kept >>= 1;
        ++unit_exponent;
    }
    Rounded r{};
    r.significand = static_cast<std::uint64_t>(kept);
    r.exponent = unit_exponent;
    r.subnormal = kept < (u128{1} << (format.precision - 1));
    r.overflow = !r.subnormal && unit_exponent > format.max_exponent;
    return r;
}

}  // namespace fret::detail
