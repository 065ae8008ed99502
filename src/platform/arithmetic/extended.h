#pragma once

#include <cstdint>

namespace fret {

// A number in the 80-bit extended format: sign, 15-bit exponent biased by
// 16383 and a 64-bit significand whose top bit is the explicit integer bit.
// Zero has exponent 0 and significand 0. Values are always normalised
// (integer bit set) except zero; the program's values never come near the
// format's own underflow or overflow. Should a result leave the range all
// the same, it is what the x87 unit gives with its exceptions masked: a
// denormal (exponent 0, integer bit clear), or an infinity (exponent 7FFFh,
// significand 8000000000000000h).
struct Extended {
    static constexpr int bias = 16383;
    static constexpr std::uint16_t infinity_exponent = 0x7FFF;
    static constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;

    bool negative = false;
    std::uint16_t exponent = 0;
    std::uint64_t significand = 0;

    bool is_zero() const { return significand == 0; }
    bool is_finite() const { return exponent != infinity_exponent; }
    bool is_infinity() const { return exponent == infinity_exponent && significand == integer_bit; }
    bool is_nan() const { return exponent == infinity_exponent && significand != integer_bit; }

    Extended negated() const { return {!negative, exponent, significand}; }
    Extended magnitude() const { return {false, exponent, significand}; }

    friend bool operator==(const Extended&, const Extended&) = default;
};

// The arithmetic of the program's numbers: every result rounded to a 64-bit
// significand, to nearest with ties to even; conversions to single and double
// round the same way (subnormal results included). Two engines stand behind
// this interface, the x87 unit and a software one, and they give the same
// bits for every operand: zeros of both signs, normal and denormal values,
// infinities and NaNs (these follow the x87 unit's rules with the invalid
// operation masked: the default NaN for an invalid operation, otherwise the
// NaN operand made quiet).
class ArithmeticEngine {
public:
    virtual ~ArithmeticEngine() = default;

    virtual const char* name() const = 0;

    // Exact widenings.
    virtual Extended from_single(float value) const = 0;
    virtual Extended from_double(double value) const = 0;
    virtual Extended from_integer(std::int64_t value) const = 0;

    virtual Extended add(const Extended& a, const Extended& b) const = 0;
    virtual Extended subtract(const Extended& a, const Extended& b) const = 0;
    virtual Extended multiply(const Extended& a, const Extended& b) const = 0;
    virtual Extended divide(const Extended& a, const Extended& b) const = 0;

    // -1, 0 or +1; zeros of either sign compare equal. A NaN operand makes
    // the comparison unordered, reported as 0: callers that must tell
    // unordered from equal test is_nan() first.
    virtual int compare(const Extended& a, const Extended& b) const = 0;

    // Rounding to the narrower formats; a result too large for the format
    // becomes an infinity of the same sign (callers test the range first).
    virtual float to_single(const Extended& value) const = 0;
    virtual double to_double(const Extended& value) const = 0;
};

// The software engine, present on every machine.
const ArithmeticEngine& software_arithmetic();

// The x87 engine, or nullptr on machines without one.
const ArithmeticEngine* hardware_arithmetic();

// Takes over the x87 control word for the run (64-bit precision, rounding to
// nearest, every exception masked) and gives the old one back when it goes.
// Throws std::runtime_error should the unit not take the word (the old word
// is then back in force). Does nothing where there is no x87 unit.
class ArithmeticSession {
public:
    ArithmeticSession();
    ~ArithmeticSession();
    ArithmeticSession(const ArithmeticSession&) = delete;
    ArithmeticSession& operator=(const ArithmeticSession&) = delete;

    // Sets the program's control word again (after a run-time error).
    void reset();

private:
    std::uint16_t saved_control_word_ = 0;
};

}  // namespace fret
