/*
 * Holds exact integers as a vector of 32-bit limbs and builds correctly rounded 64-bit quotients
 * from them. Zero is the empty vector and a non-zero value has no zero limb on top; bit_length and
 * compare rely on this, so operations that may leave zero limbs end with trim. Division is built
 * on the shift, compare, subtract and add operators, and round_to_64_bits uses it to turn a
 * fraction into a significand and exponent.
 */
#pragma once

// Unsigned integers of any size, for checking the number code against exact
// arithmetic. Slow and simple on purpose: schoolbook operations on 32-bit
// limbs, least significant first.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fret::test {

class BigUnsigned {
public:
    BigUnsigned() = default;
    BigUnsigned(std::uint64_t value) {  // NOLINT: implicit on purpose
        while (value != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value));
            value >>= 32;
        }
    }

    // An exponent of zero gives 1, and so does a negative one, since the loop does not run.
    static BigUnsigned power(std::uint32_t base, int exponent) {
        BigUnsigned result = 1;
        for (int i = 0; i < exponent; ++i) result.multiply_small(base);
        return result;
    }

    bool is_zero() const { return limbs_.empty(); }

    int bit_length() const {
        if (limbs_.empty()) return 0;
        // The limbs below the top one count in full, and the top one up to its highest set bit:
        // 2^32 has limbs 0 and 1, giving 32 + 1 = 33.
        int bits = 32 * static_cast<int>(limbs_.size() - 1);
        for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
        return bits;
    }

    bool bit(int index) const {
        const auto limb = static_cast<std::size_t>(index / 32);
        return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
    }

    // Higher limbs are dropped, so the result is the whole value only when it is below 2^64.
    std::uint64_t low_64() const {
        std::uint64_t result = 0;
        if (!limbs_.empty()) result = limbs_[0];
        if (limbs_.size() > 1) result |= static_cast<std::uint64_t>(limbs_[1]) << 32;
        return result;
    }

    void multiply_small(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 stays below 2^64.
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
        // Needed for a factor of zero, which leaves the limbs in place but all zero.
        trim();
    }

    // Divides in place and returns the remainder.
    std::uint32_t divide_small(std::uint32_t divisor) {
        std::uint64_t rest = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            // rest is below the divisor, so current / divisor fits in 32 bits. The divisor must
            // not be zero.
            const std::uint64_t current = (rest << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(current / divisor);
            rest = current % divisor;
        }
        trim();
        return static_cast<std::uint32_t>(rest);
    }

    friend BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b) {
        BigUnsigned result;
        if (a.is_zero() || b.is_zero()) return result;
        result.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
        for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
                // The largest possible sum, (2^32 - 1)^2 + 2 x (2^32 - 1), is exactly 2^64 - 1, so
                // it just fits.
                const std::uint64_t sum = static_cast<std::uint64_t>(a.limbs_[i]) * b.limbs_[j] + result.limbs_[i + j] + carry;
                result.limbs_[i + j] = static_cast<std::uint32_t>(sum);
                carry = sum >> 32;
            }
            // No earlier row has reached this limb, so the carry can be stored without adding.
            result.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        result.trim();
        return result;
    }

    friend BigUnsigned operator+(const BigUnsigned& a, const BigUnsigned& b) {
        BigUnsigned result;
        const std::size_t size = std::max(a.limbs_.size(), b.limbs_.size());
        result.limbs_.resize(size + 1, 0);
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint64_t sum = static_cast<std::uint64_t>(a.limb(i)) + b.limb(i) + carry;
            result.limbs_[i] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        result.limbs_[size] = static_cast<std::uint32_t>(carry);
        result.trim();
        return result;
    }

    // a - b for a >= b.
    friend BigUnsigned operator-(const BigUnsigned& a, const BigUnsigned& b) {
        BigUnsigned result = a;
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < result.limbs_.size(); ++i) {
            // b may have fewer limbs than a; limb() reads the absent ones as zero.
            std::int64_t difference = static_cast<std::int64_t>(a.limbs_[i]) - b.limb(i) - borrow;
            borrow = difference < 0 ? 1 : 0;
            if (difference < 0) difference += std::int64_t{1} << 32;
            result.limbs_[i] = static_cast<std::uint32_t>(difference);
        }
        result.trim();
        return result;
    }

    friend BigUnsigned operator<<(const BigUnsigned& a, int count) {
        if (a.is_zero() || count == 0) return a;
        BigUnsigned result;
        const auto whole = static_cast<std::size_t>(count / 32);
        const int part = count % 32;
        result.limbs_.assign(whole, 0);
        std::uint32_t carry = 0;
        for (const std::uint32_t limb : a.limbs_) {
            // A part of zero is handled apart because shifting a 32-bit limb by 32 is undefined.
            // No trim is needed at the end: the top limb of a is not zero, so its bits land either
            // here or in the last carry.
            result.limbs_.push_back(part == 0 ? limb : (limb << part) | carry);
            carry = part == 0 ? 0 : limb >> (32 - part);
        }
        if (carry != 0) result.limbs_.push_back(carry);
        return result;
    }

    friend BigUnsigned operator>>(const BigUnsigned& a, int count) {
        const auto whole = static_cast<std::size_t>(count / 32);
        const int part = count % 32;
        BigUnsigned result;
        if (whole >= a.limbs_.size()) return result;
        for (std::size_t i = whole; i < a.limbs_.size(); ++i) {
            const std::uint32_t low = a.limbs_[i] >> part;
            const std::uint32_t high = part == 0 || i + 1 >= a.limbs_.size() ? 0 : a.limbs_[i + 1] << (32 - part);
            result.limbs_.push_back(low | high);
        }
        result.trim();
        return result;
    }

    friend int compare(const BigUnsigned& a, const BigUnsigned& b) {
        // More limbs means a larger value only because neither operand has zero limbs on top.
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }
    friend bool operator==(const BigUnsigned& a, const BigUnsigned& b) { return compare(a, b) == 0; }
    friend bool operator<(const BigUnsigned& a, const BigUnsigned& b) { return compare(a, b) < 0; }
    friend bool operator<=(const BigUnsigned& a, const BigUnsigned& b) { return compare(a, b) <= 0; }

    // Quotient and remainder, by shift and subtract.
    friend std::pair<BigUnsigned, BigUnsigned> divide(const BigUnsigned& a, const BigUnsigned& b) {
        BigUnsigned quotient;
        BigUnsigned rest = a;
        // b must not be zero. Going down from the difference in bit lengths, each shift is
        // subtracted at most once. For 13 / 3 it starts at 4 - 2 = 2: 12 fits and leaves 1, then 6
        // and 3 do not fit, giving quotient 4 and rest 1. If a is shorter than b the loop is
        // skipped, and the result is zero and a.
        for (int shift = a.bit_length() - b.bit_length(); shift >= 0; --shift) {
            const BigUnsigned part = b << shift;
            if (part <= rest) {
                rest = rest - part;
                quotient = quotient + (BigUnsigned(1) << shift);
            }
        }
        return {quotient, rest};
    }

    std::string decimal() const {
        // The loop below yields no digits for zero.
        if (is_zero()) return "0";
        std::string digits;
        // Works on a copy, as divide_small changes its object. The digits come out last one first,
        // hence the reverse.
        BigUnsigned rest = *this;
        while (!rest.is_zero()) digits.push_back(static_cast<char>('0' + rest.divide_small(10)));
        std::reverse(digits.begin(), digits.end());
        return digits;
    }

private:
    std::uint32_t limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

// numerator / denominator rounded to nearest, ties to even, to a significand
// of 64 bits with its top bit set: the value is significand x 2^(exponent - 63).
struct Rounded64 {
    // The power of two of the significand's top bit: the value 1 has exponent 0 and significand
    // 2^63.
    int exponent;
    std::uint64_t significand;
};

// Both arguments must be non-zero.
inline Rounded64 round_to_64_bits(const BigUnsigned& numerator, const BigUnsigned& denominator) {
    // 2^e <= numerator / denominator < 2^(e+1)
    int e = numerator.bit_length() - denominator.bit_length();
    auto at_least_power = [&](int power) {
        return power >= 0 ? (denominator << power) <= numerator : denominator <= (numerator << -power);
    };
    // The difference in bit lengths is either right or one too high. For 1/10 it is 1 - 4 = -3,
    // but 10 <= 1 x 2^3 fails, so e becomes -4, as 1/16 <= 1/10 < 1/8.
    if (!at_least_power(e)) --e;
    // Scaling by 2^(63 - e) puts the quotient in [2^63, 2^64), so low_64 loses nothing and the top
    // bit is set. A negative shift is moved to the denominator, to keep every bit of the
    // numerator.
    const BigUnsigned scaled_numerator = 63 - e >= 0 ? numerator << (63 - e) : numerator;
    const BigUnsigned scaled_denominator = e - 63 > 0 ? denominator << (e - 63) : denominator;
    auto [quotient, rest] = divide(scaled_numerator, scaled_denominator);
    // Comparing twice the rest with the denominator tells whether the dropped part is below, at or
    // above one half, with no further division.
    const int half = compare(rest << 1, scaled_denominator);
    std::uint64_t significand = quotient.low_64();
    if (half > 0 || (half == 0 && (significand & 1) != 0)) {
        ++significand;
        // Rounding up 2^64 - 1 wraps to zero; the true 2^64 is written as 2^63 with the exponent
        // one higher.
        if (significand == 0) {
            significand = std::uint64_t{1} << 63;
            ++e;
        }
    }
    return {e, significand};
}

}  // namespace fret::test
