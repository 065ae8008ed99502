// The arithmetic carried out in integers, for machines without an x87 unit
// and for runs with NO87 set. It must give the x87 unit's bits for every
// operand, so it follows the unit's rules to the last case: rounding to
// nearest with ties to even at every precision, gradual underflow, overflow
// to infinity, and the unit's choice of NaN.

#include <bit>
#include <cstring>
#include <utility>

#include "platform/arithmetic/extended.h"
#include "platform/arithmetic/wide_rounding.h"

namespace fret {
namespace {

using detail::Format;
using detail::Rounded;
using detail::Unpacked;
using detail::u128;

// Bit 62, the highest fraction bit below the integer bit; in a NaN it is set for a quiet one and
// clear for a signalling one.
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

// The x87 unit's answer to an invalid operation with the exception masked.
constexpr Extended default_nan{true, Extended::infinity_exponent, Extended::integer_bit | quiet_bit};

constexpr Extended infinity(bool negative) {
    return {negative, Extended::infinity_exponent, Extended::integer_bit};
}

constexpr Extended zero(bool negative) { return {negative, 0, 0}; }

bool is_signalling(const Extended& x) { return x.is_nan() && (x.significand & quiet_bit) == 0; }

Extended quieted(Extended x) {
    x.significand |= quiet_bit;
    return x;
}

// One NaN operand comes back made quiet; of two, a quiet one wins over a
// signalling one, otherwise the larger significand (the positive one when
// the significands are equal).
Extended propagate_nan(const Extended& a, const Extended& b) {
    // At least one operand must be a NaN; callers test this first, so if b is not one, a is.
    if (!b.is_nan()) return quieted(a);
    if (!a.is_nan()) return quieted(b);
    const bool a_signalling = is_signalling(a);
    const bool b_signalling = is_signalling(b);
    // The operand that wins here is the quiet one, so it needs no change.
    if (a_signalling != b_signalling) return a_signalling ? b : a;
    if (a.significand != b.significand) return quieted(a.significand > b.significand ? a : b);
    return quieted(a.negative ? b : a);
}

// A finite non-zero value as significand (bit 127 set) and the exponent of
// bit 127; denormals come out normalised.
Unpacked unpack(const Extended& x) {
    // Zero must not get here: its 64 leading zeros would make the shift below as wide as the type,
    // which is undefined.
    const int lead = std::countl_zero(x.significand);
    // Exponent field 0 has the same scale as field 1. A denormal with 3 leading zeros gets 1 -
    // 16383 - 3 = -16385, while 1.0 (field 16383) gets 0.
    const int exponent = (x.exponent == 0 ? 1 : x.exponent) - Extended::bias - lead;
    return {x.negative, exponent, u128{x.significand << lead} << 64};
}

Extended pack(bool negative, const Rounded& r) {
    if (r.overflow) return infinity(negative);
    if (r.significand == 0) return zero(negative);
    // A subnormal result is marked by field 0, whatever exponent the rounding reports.
    const auto field = r.subnormal ? 0 : r.exponent + Extended::bias;
    return {negative, static_cast<std::uint16_t>(field), static_cast<std::uint64_t>(r.significand)};
}

Extended round_extended(const Unpacked& u) {
    return pack(u.negative, detail::round_to_format(u.significand, u.exponent, detail::extended_format));
}

// |a| >= |b| for finite non-zero values.
bool magnitude_not_less(const Unpacked& a, const Unpacked& b) {
    // Both significands have bit 127 set, so a larger exponent alone decides.
    if (a.exponent != b.exponent) return a.exponent > b.exponent;
    return a.significand >= b.significand;
}

// Adds two signed values; subtraction comes here too with its second operand negated. NaNs,
// infinities and zeros are settled first because unpack() takes only finite non-zero values.
Extended add_signed(const Extended& a, const Extended& b) {
    if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
    if (!a.is_finite() || !b.is_finite()) {
        if (a.is_finite()) return b;
        if (b.is_finite()) return a;
        // Infinities of opposite sign have no meaningful sum, so this is an invalid operation.
        return a.negative == b.negative ? a : default_nan;
    }
    // Two zeros give -0 only when both are negative; +0 and -0 give +0.
    if (a.is_zero() && b.is_zero()) return zero(a.negative && b.negative);
    if (a.is_zero()) return b;
    if (b.is_zero()) return a;

    Unpacked x = unpack(a);
    Unpacked y = unpack(b);
    // With the larger magnitude in x, the shift distance and the difference below cannot be
    // negative, and x's sign is the sign of the result.
    if (!magnitude_not_less(x, y)) std::swap(x, y);
    // One bit of headroom for the carry of a sum.
    const u128 larger = x.significand >> 1;
    const u128 smaller = detail::shift_right_sticky(y.significand >> 1, x.exponent - y.exponent);
    // Halving both significands is made good by the + 1. For 1.0 + 1.0 each half is 2^126, the sum
    // has bit 127 set, and exponent 0 + 1 makes it 2.0. For 1.5 - 1.0 the difference is 2^125,
    // which normalising moves up two places to exponent -1, or 0.5.
    Unpacked result{x.negative, x.exponent + 1, 0};
    if (x.negative == y.negative) {
        result.significand = larger + smaller;
    } else {
        result.significand = larger - smaller;
        // An exact cancellation is +0 when rounding to nearest.
        if (result.significand == 0) return zero(false);
    }
    detail::normalise(result);
    return round_extended(result);
}

// Stateless engine working on integers alone. Each arithmetic operation settles the special
// operands, unpacks the rest into 128-bit significands and rounds once at the end, so no result
// suffers a double rounding. The conversions take floats and doubles apart by their bits, without
// using the machine's floating point.
class SoftwareArithmetic final : public ArithmeticEngine {
public:
    const char* name() const override { return "software"; }

    Extended from_single(float value) const override {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return widen(bits >> 31, (bits >> 23) & 0xFF, bits & 0x7FFFFF, 23, 127, 0xFF);
    }

    Extended from_double(double value) const override {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return widen(bits >> 63, (bits >> 52) & 0x7FF, bits & ((std::uint64_t{1} << 52) - 1), 52, 1023, 0x7FF);
    }

    Extended from_integer(std::int64_t value) const override {
        if (value == 0) return zero(false);
        const bool negative = value < 0;
        // Negating as unsigned also covers the smallest 64-bit integer, whose size 2^63 does not
        // fit the signed type.
        const std::uint64_t size = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        const int lead = std::countl_zero(size);
        // The value is exact, as 64 bits hold any such integer. For 5 there are 61 leading zeros,
        // so the exponent is bias + 2 and the significand 101 in binary at the very top.
        return {negative, static_cast<std::uint16_t>(Extended::bias + 63 - lead), size << lead};
    }

    Extended add(const Extended& a, const Extended& b) const override { return add_signed(a, b); }

    Extended subtract(const Extended& a, const Extended& b) const override {
        // The unit makes a NaN subtrahend quiet without changing its sign.
        return add_signed(a, b.is_nan() ? b : b.negated());
    }

    Extended multiply(const Extended& a, const Extended& b) const override {
        if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
        const bool negative = a.negative != b.negative;
        if (!a.is_finite() || !b.is_finite()) {
            // Infinity times zero is invalid; times anything else it stays an infinity.
            if (a.is_zero() || b.is_zero()) return default_nan;
            return infinity(negative);
        }
        if (a.is_zero() || b.is_zero()) return zero(negative);
        const Unpacked x = unpack(a);
        const Unpacked y = unpack(b);
        // Unpacked significands occupy only the upper 64 bits, so the full product fits in 128
        // bits and nothing is lost before rounding.
        const u128 product = static_cast<u128>(static_cast<std::uint64_t>(x.significand >> 64)) *
                             static_cast<std::uint64_t>(y.significand >> 64);
        // The exponent describes bit 127, hence the + 1. For 1.0 x 1.0 the product is 2^126 with
        // exponent 1, and normalising brings it back to exponent 0.
        Unpacked result{negative, x.exponent + y.exponent + 1, product};
        detail::normalise(result);
        return round_extended(result);
    }

    Extended divide(const Extended& a, const Extended& b) const override {
        if (a.is_nan() || b.is_nan()) return propagate_nan(a, b);
        const bool negative = a.negative != b.negative;
        // Infinity over infinity is invalid, and so is zero over zero below; a finite non-zero
        // value over zero gives an infinity with the combined sign.
        if (!a.is_finite()) return b.is_finite() ? infinity(negative) : default_nan;
        if (!b.is_finite()) return zero(negative);
        if (b.is_zero()) return a.is_zero() ? default_nan : infinity(negative);
        if (a.is_zero()) return zero(negative);

        const Unpacked x = unpack(a);
        const Unpacked y = unpack(b);
        const auto dividend = static_cast<std::uint64_t>(x.significand >> 64);
        const auto divisor = static_cast<std::uint64_t>(y.significand >> 64);
        // The first quotient word gets its top bit set either way.
        const bool dividend_smaller = dividend < divisor;
        // 1.0 / 3.0 has the smaller dividend significand, so it is shifted by 64 and the exponent
        // becomes 0 - 1 - 1 = -2, for 1.333 x 2^-2. With equal significands the shift is 63 and
        // the first word is exactly 2^63. Either way the quotient stays below 2^64.
        const u128 numerator = static_cast<u128>(dividend) << (dividend_smaller ? 64 : 63);
        const u128 high = numerator / divisor;
        const u128 rest = numerator % divisor;
        // The remainder is less than the 64-bit divisor, so the shifted value fits in 128 bits and
        // the second word in 64.
        const u128 low = (rest << 64) / divisor;
        const bool inexact = (rest << 64) % divisor != 0;
        // A remainder left over sets the lowest bit. That is far below the 64 bits kept, but it
        // stops a quotient just above a halfway point from being rounded as a tie.
        Unpacked result{negative, x.exponent - y.exponent - (dividend_smaller ? 1 : 0),
                        (high << 64) | low | (inexact ? 1 : 0)};
        return round_extended(result);
    }

    int compare(const Extended& a, const Extended& b) const override {
        if (a.is_nan() || b.is_nan()) return 0;
        // Needed before the sign test, which would otherwise put -0 below +0.
        if (a.is_zero() && b.is_zero()) return 0;
        if (a.negative != b.negative) return a.negative ? -1 : 1;
        const int magnitude = compare_magnitude(a, b);
        // Among negative values the larger magnitude is the smaller number, so the answer is
        // turned round.
        return a.negative ? -magnitude : magnitude;
    }

    float to_single(const Extended& value) const override {
        const std::uint32_t bits = static_cast<std::uint32_t>(narrow(value, detail::single_format));
        float result;
        std::memcpy(&result, &bits, sizeof result);
        return result;
    }

    double to_double(const Extended& value) const override {
        const std::uint64_t bits = narrow(value, detail::double_format);
        double result;
        std::memcpy(&result, &bits, sizeof result);
        return result;
    }

private:
    // An IEEE binary value as its sign, exponent field and fraction field.
    static Extended widen(bool negative, std::uint64_t field, std::uint64_t fraction, int fraction_bits, int bias,
                          std::uint64_t top_field) {
        if (field == top_field) {
            if (fraction == 0) return infinity(negative);
            // Loading a signalling NaN makes it quiet.
            return {negative, Extended::infinity_exponent,
                    Extended::integer_bit | quiet_bit | (fraction << (63 - fraction_bits))};
        }
        if (field == 0 && fraction == 0) return zero(negative);
        // Places the fraction directly under the integer bit: a single's 23 bits move up by 40,
        // its top one landing on bit 62.
        std::uint64_t significand = fraction << (63 - fraction_bits);
        int exponent = static_cast<int>(field) - bias;
        // A subnormal has no implied leading one, so its highest set bit is moved up to the
        // integer bit. The smallest single has 23 leading zeros here and gets exponent 1 - 127 -
        // 23 = -149, well inside the wider range.
        if (field == 0) {
            const int lead = std::countl_zero(significand);
            significand <<= lead;
            exponent = 1 - bias - lead;
        } else {
            significand |= Extended::integer_bit;
        }
        return {negative, static_cast<std::uint16_t>(exponent + Extended::bias), significand};
    }

    static std::uint64_t narrow(const Extended& value, const Format& format) {
        const std::uint64_t sign = static_cast<std::uint64_t>(value.negative) << (format.fraction_bits + format.exponent_bits);
        const std::uint64_t top_field = (std::uint64_t{1} << format.exponent_bits) - 1;
        const std::uint64_t infinity_bits = sign | (top_field << format.fraction_bits);
        if (value.is_nan()) {
            // Quiet, keeping the top bits of the payload.
            const std::uint64_t payload = (value.significand | quiet_bit) << 1 >> (64 - format.fraction_bits);
            return infinity_bits | payload;
        }
        if (value.is_infinity()) return infinity_bits;
        if (value.is_zero()) return sign;
        const Unpacked u = unpack(value);
        // Rounds straight from the full significand to the target format; passing through another
        // precision could round twice.
        const Rounded r = detail::round_to_format(u.significand, u.exponent, format);
        if (r.overflow) return infinity_bits;
        if (r.subnormal) return sign | static_cast<std::uint64_t>(r.significand);
        // The leading one of a normal value is implied in the stored format, so it is masked off.
        // 1.5 as a single becomes field 127 with only the top fraction bit set.
        const std::uint64_t fraction_mask = (std::uint64_t{1} << format.fraction_bits) - 1;
        const auto field = static_cast<std::uint64_t>(r.exponent + format.bias);
        return sign | (field << format.fraction_bits) | (static_cast<std::uint64_t>(r.significand) & fraction_mask);
    }

    static int compare_magnitude(const Extended& a, const Extended& b) {
        // Infinities must be settled before unpack(), which would treat them as ordinary large
        // values.
        if (a.is_infinity() || b.is_infinity()) {
            if (a.is_infinity() && b.is_infinity()) return 0;
            return a.is_infinity() ? 1 : -1;
        }
        // compare() has already dealt with two zeros, so the other operand is larger here.
        if (a.is_zero()) return -1;
        if (b.is_zero()) return 1;
        const Unpacked x = unpack(a);
        const Unpacked y = unpack(b);
        if (x.exponent != y.exponent) return x.exponent > y.exponent ? 1 : -1;
        if (x.significand != y.significand) return x.significand > y.significand ? 1 : -1;
        return 0;
    }
};

}  // namespace

const ArithmeticEngine& software_arithmetic() {
    // Built on the first call and shared from then on; the engine has no data members, so callers
    // cannot disturb one another.
    static const SoftwareArithmetic engine;
    return engine;
}

}  // namespace fret
