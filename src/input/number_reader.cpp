/*
 * Reads one number from an input line and returns it as a single, moving the caller's position
 * past what was used. A leading "&" selects the hexadecimal or octal reader; everything else goes
 * to the decimal reader, which collects digits, point and exponent and scales them with the
 * arithmetic engine. Both finish with an optional type mark that can refuse the number, and they
 * test the mark before the general range, so "Type mismatch" wins over "Overflow".
 */
#include "input/number_reader.h"

#include <cstdint>
#include <limits>

#include "control/runtime_error.h"
#include "output/power_of_ten.h"

namespace fret {
namespace {

// 18 digits stay below 10^18, which fits the signed 64-bit integer handed to the engine.
constexpr int significant_digits = 18;
constexpr int exponent_limit = 32767;
// The padded significand lies between 10^17 and 10^18, so clamping the scale changes no outcome:
// at -346 the product is under 10^-328, below any double, and at 314 it is at least 10^331, above
// any double.
constexpr long long smallest_scale = -346;
constexpr long long largest_scale = 314;
// Magnitudes from here on round to an infinity as singles.
constexpr double single_overflow = 0x1.ffffffp127;  // 2^128 - 2^103
// The whole-number tests only need to know whether the digits pass 2^31.
constexpr std::uint64_t whole_number_cap = std::uint64_t{1} << 32;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The negative side reaches one further, as in two's complement: 2147483648 fits only with a minus
// sign.
bool fits_32_bits(bool negative, std::uint64_t size) {
    return negative ? size <= std::uint64_t{1} << 31 : size < std::uint64_t{1} << 31;
}

bool fits_16_bits(bool negative, std::uint64_t size) { return negative ? size <= 32768 : size < 32768; }

// Holds a reference to the caller's position, so each advance is seen outside and nothing has to
// be copied back.
class Scanner {
public:
    Scanner(std::string_view line, std::size_t& position) : line_(line), position_(position) {}

    bool at_end() const { return position_ >= line_.size(); }
    // The zero returned at the end matches no digit, sign or mark, so the callers' tests simply
    // fail there.
    char peek() const { return at_end() ? '\0' : line_[position_]; }
    void advance() { ++position_; }
    void skip_blanks() {
        while (!at_end() && line_[position_] == ' ') ++position_;
    }
    // Only the line's character is folded to upper case, so the argument must be given in upper
    // case.
    bool take(char c) {
        if (at_end() || upper(line_[position_]) != c) return false;
        ++position_;
        return true;
    }

private:
    std::string_view line_;
    std::size_t& position_;
};

// "%" and "&" are marks that test the number; "!" and "#" are taken as they
// come. Any other character is left for the item terminator.
enum class TypeMark { none, any, short_integer, long_integer };

TypeMark take_type_mark(Scanner& in) {
    switch (in.peek()) {
    case '!':
    case '#':
        in.advance();
        return TypeMark::any;
    case '%':
        in.advance();
        return TypeMark::short_integer;
    case '&':
        in.advance();
        return TypeMark::long_integer;
    default:
        return TypeMark::none;
    }
}

float to_single(std::int64_t whole, const ArithmeticEngine& arithmetic) {
    return arithmetic.to_single(arithmetic.from_integer(whole));
}

float read_radix_constant(Scanner& in, const ArithmeticEngine& arithmetic) {
    in.advance();  // the "&"
    unsigned base = 8;
    if (in.take('H')) {
        base = 16;
    } else {
        // The letter O is optional: "&17" and "&O17" both read as 15.
        in.take('O');
    }
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.advance();
    }
    std::uint64_t digits = 0;
    bool too_wide = false;
    for (;;) {
        const char c = upper(in.peek());
        unsigned digit;
        if (is_digit(c)) {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            break;
        }
        // A digit outside the base ends the constant and stays unread, so in "&19" the 9 is left
        // for the terminator check.
        if (digit >= base) break;
        in.advance();
        // Digits are still consumed once the value is too wide, so that the type mark behind them
        // is found; the sum stops growing and cannot wrap.
        if (!too_wide) {
            digits = digits * base + digit;
            too_wide = digits > 0xFFFFFFFF;
        }
    }
    // A minus sign gives the two's complement: "&H-1" becomes FFFFFFFF, which is read below as -1.
    const std::uint32_t word = static_cast<std::uint32_t>(negative ? 0 - digits : digits);
    const TypeMark mark = take_type_mark(in);
    if (mark == TypeMark::long_integer && (too_wide || !fits_32_bits(negative, digits))) raise(ErrorNumber::type_mismatch);
    if (mark == TypeMark::short_integer && (too_wide || (!fits_16_bits(negative, digits) && word > 0xFFFF)))
        raise(ErrorNumber::type_mismatch);
    if (too_wide) raise(ErrorNumber::overflow);
    // Up to four hexadecimal digits are taken as a signed 16-bit pattern unless "&" follows:
    // "&HFFFF" is -1, "&HFFFF&" is 65535.
    if (mark != TypeMark::long_integer && word <= 0xFFFF) return to_single(static_cast<std::int16_t>(word), arithmetic);
    return to_single(static_cast<std::int32_t>(word), arithmetic);
}

float read_decimal(Scanner& in, const ArithmeticEngine& arithmetic) {
    bool negative = false;
    in.skip_blanks();
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.advance();
    }

    // The mantissa: only the first 18 significant digits are kept; the rest
    // only move the point.
    std::uint64_t significand = 0;
    int kept = 0;
    long long before_point = 0;
    long long leading_zeros = 0;
    bool any_digit = false;
    bool significant = false;
    bool point = false;
    bool ended = false;
    std::uint64_t whole = 0;
    for (;;) {
        // Blanks inside a number are passed over, so "1 2" reads as 12.
        in.skip_blanks();
        const char c = in.peek();
        if (is_digit(c)) {
            in.advance();
            const unsigned digit = static_cast<unsigned>(c - '0');
            any_digit = true;
            if (!point) ++before_point;
            if (digit == 0 && !significant) {
                // Leading zeros are counted on both sides of the point, because each one lowers
                // the scale computed later.
                ++leading_zeros;
            } else {
                significant = true;
                if (kept < significant_digits) {
                    significand = significand * 10 + digit;
                    ++kept;
                }
            }
            // Stops growing once past 2^32, which is already too big for either integer mark, so a
            // long digit string cannot wrap round to a small value.
            if (whole < whole_number_cap) whole = whole * 10 + digit;
        } else if (c == '.' && !point) {
            in.advance();
            point = true;
        } else if (c == '.' && !any_digit) {
            // ".." is a whole number text of its own.
            in.advance();
            ended = true;
            break;
        } else {
            break;
        }
    }

    long long exponent = 0;
    bool exponent_letter = false;
    if (!ended) {
        in.skip_blanks();
        if (in.take('E') || in.take('D')) {
            exponent_letter = true;
            in.skip_blanks();
            bool exponent_negative = false;
            if (in.peek() == '+' || in.peek() == '-') {
                exponent_negative = in.peek() == '-';
                in.advance();
            }
            for (;;) {
                in.skip_blanks();
                if (!is_digit(in.peek())) break;
                exponent = exponent * 10 + (in.peek() - '0');
                // Clamped after every digit, so the exponent cannot overflow however many digits
                // follow; a letter with no digits leaves it at 0, and "5E" is 5.
                if (exponent > exponent_limit) exponent = exponent_limit;
                in.advance();
            }
            if (exponent_negative) exponent = -exponent;
        }
    }
    in.skip_blanks();

    bool too_large = false;
    double value = 0.0;
    // A mantissa of zeros skips the scaling, so "0E999" is 0 and not an overflow.
    if (significant) {
        for (int i = kept; i < significant_digits; ++i) significand *= 10;
        // Padding to 18 digits fixes the scale. For "0.00125" the significand is 125 followed by
        // 15 zeros, before_point is 1 and leading_zeros is 3, so q = 0 + 1 - 3 - 18 = -20 and the
        // product is 0.00125.
        long long q = exponent + before_point - leading_zeros - significant_digits;
        if (q < smallest_scale) q = smallest_scale;
        if (q > largest_scale) q = largest_scale;
        const Extended product = scale_by_power_of_ten(
            arithmetic.from_integer(static_cast<std::int64_t>(significand)), static_cast<int>(q), arithmetic);
        // Compared while still extended, so only a product below the largest double is converted.
        too_large = arithmetic.compare(product, arithmetic.from_double(std::numeric_limits<double>::max())) >= 0;
        if (!too_large) {
            value = arithmetic.to_double(product);
            if (negative) value = -value;
        }
    }

    // The integer marks need plain digits: "5%" passes, while "5.0%", "5E0%" and a lone "%" are
    // type mismatches.
    const bool integer_text = any_digit && !point && !exponent_letter;
    const TypeMark mark = take_type_mark(in);
    if (mark == TypeMark::long_integer && !(integer_text && fits_32_bits(negative, whole)))
        raise(ErrorNumber::type_mismatch);
    if (mark == TypeMark::short_integer && !(integer_text && fits_16_bits(negative, whole)))
        raise(ErrorNumber::type_mismatch);
    // Comes after the marks, so "1E99%" reports a type mismatch and "1E99" an overflow.
    if (too_large || value >= single_overflow || value <= -single_overflow) raise(ErrorNumber::overflow);
    return arithmetic.to_single(arithmetic.from_double(value));
}

}  // namespace

// Text that is no number gives 0 with the position left on it: for "abc" the caller then finds "a"
// where a terminator belongs and refuses the line.
float read_single(std::string_view line, std::size_t& position, const ArithmeticEngine& arithmetic) {
    Scanner in(line, position);
    in.skip_blanks();
    if (in.peek() == '&') return read_radix_constant(in, arithmetic);
    return read_decimal(in, arithmetic);
}

}  // namespace fret
