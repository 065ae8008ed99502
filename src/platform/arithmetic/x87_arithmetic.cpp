// The arithmetic on the x87 unit: long double on x86 is the extended format
// itself, so values cross by their bit layout, and every operation is one
// instruction under the control word the session has loaded.

#include "platform/arithmetic/extended.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cstring>
#include <stdexcept>

namespace fret {
namespace {

static_assert(sizeof(long double) >= 10, "long double must be the x87 extended format");

// The program's control word, 1332h with every exception masked: a range
// error can only come from reading a number, and the reader tests the range
// itself before it stores anything.
constexpr std::uint16_t program_control_word = 0x1332 | 0x003F;
// Precision control, rounding control and the exception masks; the other
// bits are reserved or ignored by the unit.
constexpr std::uint16_t checked_bits = 0x0F3F;

long double to_native(const Extended& x) {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint16_t sign_and_exponent =
        static_cast<std::uint16_t>((x.negative ? 0x8000 : 0) | (x.exponent & 0x7FFF));
    std::memcpy(bytes, &x.significand, 8);
    std::memcpy(bytes + 8, &sign_and_exponent, 2);
    long double result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

Extended from_native(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    Extended result;
    std::uint16_t sign_and_exponent;
    std::memcpy(&result.significand, bytes, 8);
    std::memcpy(&sign_and_exponent, bytes + 8, 2);
    result.negative = (sign_and_exponent & 0x8000) != 0;
    result.exponent = sign_and_exponent & 0x7FFF;
    return result;
}

std::uint16_t read_control_word() {
    std::uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void load_control_word(std::uint16_t word) {
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

class X87Arithmetic final : public ArithmeticEngine {
public:
    const char* name() const override { return "x87"; }

    Extended from_single(float value) const override { return from_native(static_cast<long double>(value)); }
    Extended from_double(double value) const override { return from_native(static_cast<long double>(value)); }
    Extended from_integer(std::int64_t value) const override { return from_native(static_cast<long double>(value)); }

    Extended add(const Extended& a, const Extended& b) const override {
        return from_native(to_native(a) + to_native(b));
    }
    Extended subtract(const Extended& a, const Extended& b) const override {
        return from_native(to_native(a) - to_native(b));
    }
    Extended multiply(const Extended& a, const Extended& b) const override {
        return from_native(to_native(a) * to_native(b));
    }
    Extended divide(const Extended& a, const Extended& b) const override {
        return from_native(to_native(a) / to_native(b));
    }

    int compare(const Extended& a, const Extended& b) const override {
        const long double x = to_native(a);
        const long double y = to_native(b);
        if (x < y) return -1;
        if (x > y) return 1;
        return 0;
    }

    float to_single(const Extended& value) const override { return static_cast<float>(to_native(value)); }
    double to_double(const Extended& value) const override { return static_cast<double>(to_native(value)); }
};

}  // namespace

const ArithmeticEngine* hardware_arithmetic() {
    static const X87Arithmetic engine;
    return &engine;
}

ArithmeticSession::ArithmeticSession() : saved_control_word_(read_control_word()) { reset(); }

ArithmeticSession::~ArithmeticSession() { load_control_word(saved_control_word_); }

void ArithmeticSession::reset() {
    load_control_word(program_control_word);
    if ((read_control_word() & checked_bits) != (program_control_word & checked_bits)) {
        load_control_word(saved_control_word_);
        throw std::runtime_error("the x87 unit did not take the control word");
    }
}

}  // namespace fret

#else

namespace fret {

const ArithmeticEngine* hardware_arithmetic() { return nullptr; }

ArithmeticSession::ArithmeticSession() = default;
ArithmeticSession::~ArithmeticSession() = default;
void ArithmeticSession::reset() {}

}  // namespace fret

#endif
