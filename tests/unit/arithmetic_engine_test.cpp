#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "platform/arithmetic/extended.h"
#include "unit/support/exact_numbers.h"

namespace fret {
namespace {

using test::bits_of;
using test::single_from_bits;

std::string hex(const Extended& x) {
    char text[40];
    std::snprintf(text, sizeof text, "%c%04X:%016llX", x.negative ? '-' : '+', x.exponent,
                  static_cast<unsigned long long>(x.significand));
    return text;
}

std::uint64_t bits_of_double(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double double_from_bits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

constexpr Extended make(bool negative, std::uint16_t exponent, std::uint64_t significand) {
    return {negative, exponent, significand};
}

constexpr std::uint64_t top = std::uint64_t{1} << 63;

// Known answers, so that the software engine is checked on machines without
// an x87 unit too.
TEST(SoftwareArithmetic, KnownResults) {
    const ArithmeticEngine& a = software_arithmetic();
    const Extended one = make(false, 0x3FFF, top);
    const Extended three = make(false, 0x4000, 0xC000000000000000);
    EXPECT_EQ(a.from_single(1.0f), one);
    EXPECT_EQ(a.from_integer(3), three);
    EXPECT_EQ(a.from_integer(-1), one.negated());
    EXPECT_EQ(a.from_integer(INT64_MIN), make(true, 0x403E, top));
    EXPECT_EQ(a.from_double(0.1), make(false, 0x3FFB, 0xCCCCCCCCCCCCD000));
    // The smallest subnormal single comes in normalised.
    EXPECT_EQ(a.from_single(single_from_bits(1)), make(false, 0x3FFF - 149, top));
    // 1/3 rounds up in its last place, 2/3 too.
    EXPECT_EQ(a.divide(one, three), make(false, 0x3FFD, 0xAAAAAAAAAAAAAAAB));
    EXPECT_EQ(a.divide(a.from_integer(2), three), make(false, 0x3FFE, 0xAAAAAAAAAAAAAAAB));
    // 1 + 2^-64 is a tie between 1 and 1 + 2^-63: the even one, 1, wins.
    EXPECT_EQ(a.add(one, make(false, 0x3FFF - 64, top)), one);
    EXPECT_EQ(a.add(one, make(false, 0x3FFF - 64, top | 1)), make(false, 0x3FFF, top | 1));
    // (1 + 2^-63) + 2^-64 is a tie that goes up to the even neighbour.
    EXPECT_EQ(a.add(make(false, 0x3FFF, top | 1), make(false, 0x3FFF - 64, top)), make(false, 0x3FFF, top | 2));
    // An exact cancellation gives +0; -0 + -0 stays -0.
    EXPECT_EQ(a.subtract(three, three), make(false, 0, 0));
    EXPECT_EQ(a.add(make(true, 0, 0), make(true, 0, 0)), make(true, 0, 0));
    EXPECT_EQ(a.add(make(true, 0, 0), make(false, 0, 0)), make(false, 0, 0));
    // Subtraction that cancels all but the last bits is exact.
    EXPECT_EQ(a.subtract(make(false, 0x3FFF, top | 5), one), make(false, 0x3FFF - 61, 0xA000000000000000));
    EXPECT_EQ(a.compare(one, three), -1);
    EXPECT_EQ(a.compare(three.negated(), one.negated()), -1);
    EXPECT_EQ(a.compare(make(true, 0, 0), make(false, 0, 0)), 0);
    EXPECT_EQ(bits_of(a.to_single(a.divide(one, three))), 0x3EAAAAABu);
    EXPECT_EQ(bits_of_double(a.to_double(a.divide(one, three))), 0x3FD5555555555555u);
}

TEST(SoftwareArithmetic, RangeEdges) {
    const ArithmeticEngine& a = software_arithmetic();
    const Extended largest = make(false, 0x7FFE, ~std::uint64_t{0});
    const Extended smallest_normal = make(false, 1, top);
    EXPECT_TRUE(a.multiply(largest, a.from_integer(2)).is_infinity());
    EXPECT_TRUE(a.divide(a.from_integer(1), make(false, 0, 0)).is_infinity());
    EXPECT_TRUE(a.divide(make(false, 0, 0), make(false, 0, 0)).is_nan());
    // Halving the smallest normal gives a denormal, exactly.
    EXPECT_EQ(a.divide(smallest_normal, a.from_integer(2)), make(false, 0, top >> 1));
    // Narrowing: the largest single and the tie above it.
    EXPECT_EQ(bits_of(a.to_single(a.from_double(0x1.fffffep127))), 0x7F7FFFFFu);
    EXPECT_EQ(bits_of(a.to_single(a.from_double(0x1.ffffffp127))), 0x7F800000u);
    EXPECT_EQ(bits_of(a.to_single(a.from_double(0x1.fffffefffffffp127))), 0x7F7FFFFFu);
    // Half the smallest subnormal single is a tie to zero; a bit more rounds up.
    EXPECT_EQ(bits_of(a.to_single(a.from_double(0x1p-150))), 0u);
    EXPECT_EQ(bits_of(a.to_single(a.from_double(0x1.000001p-150))), 1u);
    EXPECT_EQ(bits_of(a.to_single(a.from_double(-0x1.8p-149))), 0x80000002u);
    EXPECT_EQ(bits_of(a.to_single(a.from_double(0x1.fffffep-127))), 0x00800000u);
    EXPECT_EQ(bits_of_double(a.to_double(make(false, 0x3FFF - 1075, top))), 0u);
    EXPECT_EQ(bits_of_double(a.to_double(make(false, 0x3FFF - 1075, top | 1))), 1u);
    EXPECT_EQ(bits_of_double(a.to_double(make(false, 0x3FFF + 1024, top))), 0x7FF0000000000000u);
}

// Operands that reach the corners of the rounding: random, few-bit
// significands (ties in products and narrowings), neighbours (cancellation),
// the whole exponent range, denormals, zeros, infinities and NaNs.
class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : random_(seed) {}

    std::uint64_t bits() { return random_(); }
    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

    std::uint64_t significand() {
        switch (below(4)) {
        case 0: {
            // A few significant bits, so that exact results and ties are common.
            const int width = 1 + below(64);
            return top | (width == 1 ? 0 : (bits() >> (64 - width + 1)) << (64 - width));
        }
        case 1:
            return below(2) ? ~std::uint64_t{0} - static_cast<std::uint64_t>(below(4)) : top + static_cast<std::uint64_t>(below(4));
        default:
            return top | bits();
        }
    }

    Extended value() {
        const bool negative = below(2) != 0;
        switch (below(16)) {
        case 0:
            return make(negative, 0, 0);
        case 1:
            return make(negative, 0, bits() >> (1 + below(63)));  // denormal
        case 2:
            return make(negative, static_cast<std::uint16_t>(1 + below(0x7FFE)), significand());
        case 3:
            return make(negative, static_cast<std::uint16_t>(below(3) == 0 ? 1 + below(70) : 0x7FFE - below(70)), significand());
        case 4:
            if (below(4) == 0) return make(negative, 0x7FFF, top);
            return make(negative, 0x7FFF, top | (bits() >> 1) | (below(2) ? std::uint64_t{1} << 62 : 1));
        case 5:
            return software_arithmetic().from_single(single_from_bits(static_cast<std::uint32_t>(bits())));
        case 6:
            return software_arithmetic().from_double(double_from_bits(bits()));
        default:
            // The program's own range: singles and their quotients.
            return make(negative, static_cast<std::uint16_t>(0x3FFF - 160 + below(320)), significand());
        }
    }

    // A second operand related to the first: close in size (cancellation,
    // ties in sums) or of the same significand.
    Extended partner(const Extended& a) {
        if (!a.is_finite() || a.is_zero() || below(3) == 0) return value();
        Extended b = a;
        b.negative = below(2) != 0;
        const int shift = below(70) - 2;
        const int exponent = static_cast<int>(a.exponent) - shift;
        if (exponent < 1 || exponent > 0x7FFE) return value();
        b.exponent = static_cast<std::uint16_t>(exponent);
        switch (below(3)) {
        case 0:
            b.significand = a.significand + static_cast<std::uint64_t>(below(5)) - 2;
            break;
        case 1:
            b.significand = top;
            break;
        default:
            b.significand = significand();
            break;
        }
        b.significand |= top;
        return b;
    }

private:
    std::mt19937_64 random_;
};

class EngineAgreement : public ::testing::Test {
protected:
    void SetUp() override {
        hardware_ = hardware_arithmetic();
        if (hardware_ == nullptr) GTEST_SKIP() << "no x87 unit on this machine";
    }

    void expect_same(const char* operation, const Extended& a, const Extended& b, const Extended& soft,
                     const Extended& hard) {
        if (soft == hard) return;
        ADD_FAILURE() << operation << "(" << hex(a) << ", " << hex(b) << "): software " << hex(soft) << ", x87 "
                      << hex(hard);
        ++failures_;
    }

    template <typename T>
    void expect_same_bits(const char* operation, const Extended& a, T soft, T hard) {
        if (std::memcmp(&soft, &hard, sizeof soft) == 0) return;
        ADD_FAILURE() << operation << "(" << hex(a) << ") differs";
        ++failures_;
    }

    const ArithmeticEngine& software_ = software_arithmetic();
    const ArithmeticEngine* hardware_ = nullptr;
    ArithmeticSession session_;
    int failures_ = 0;
};

TEST_F(EngineAgreement, EveryOperationOnRandomAndBoundaryOperands) {
    OperandSource source(0x5EED0F2E7);
    constexpr int pairs = 300000;  // 12 operations each
    for (int i = 0; i < pairs && failures_ < 20; ++i) {
        const Extended a = source.value();
        const Extended b = source.partner(a);
        const Extended sum = software_.add(a, b);
        const Extended difference = software_.subtract(a, b);
        const Extended product = software_.multiply(a, b);
        const Extended quotient = software_.divide(a, b);
        expect_same("add", a, b, sum, hardware_->add(a, b));
        expect_same("subtract", a, b, difference, hardware_->subtract(a, b));
        expect_same("multiply", a, b, product, hardware_->multiply(a, b));
        expect_same("divide", a, b, quotient, hardware_->divide(a, b));
        if (software_.compare(a, b) != hardware_->compare(a, b)) {
            ADD_FAILURE() << "compare(" << hex(a) << ", " << hex(b) << ")";
            ++failures_;
        }
        for (const Extended& x : {a, difference, product, quotient}) {
            expect_same_bits("to_single", x, software_.to_single(x), hardware_->to_single(x));
            expect_same_bits("to_double", x, software_.to_double(x), hardware_->to_double(x));
        }
    }
}

TEST_F(EngineAgreement, WideningFromEveryFormat) {
    OperandSource source(42);
    for (int i = 0; i < 200000 && failures_ < 20; ++i) {
        const std::uint64_t bits = source.bits();
        const float single = single_from_bits(static_cast<std::uint32_t>(bits));
        const double wide = double_from_bits(bits);
        const auto integer = static_cast<std::int64_t>(bits >> source.below(64));
        const Extended none{};
        expect_same("from_single", none, none, software_.from_single(single), hardware_->from_single(single));
        expect_same("from_double", none, none, software_.from_double(wide), hardware_->from_double(wide));
        expect_same("from_integer", none, none, software_.from_integer(integer), hardware_->from_integer(integer));
        expect_same("from_integer", none, none, software_.from_integer(-integer), hardware_->from_integer(-integer));
    }
}

// Narrowing where it is hardest: values at and around every rounding
// boundary of the single and double formats, subnormal results included.
TEST_F(EngineAgreement, NarrowingAtRoundingBoundaries) {
    OperandSource source(7);
    for (int exponent = 0x3FFF - 1100; exponent <= 0x3FFF + 1030 && failures_ < 20; ++exponent) {
        for (int i = 0; i < 120; ++i) {
            // A significand of 24 or 53 bits, then exactly half, just below or
            // just above half a unit in the next place.
            const int kept = source.below(2) ? 24 : 53;
            const int shift = kept + source.below(4) - 2;
            std::uint64_t significand = top | (source.bits() & ~(~std::uint64_t{0} >> shift));
            significand |= std::uint64_t{1} << (63 - shift);
            switch (source.below(3)) {
            case 0:
                break;
            case 1:
                significand += 1;
                break;
            default:
                significand -= 1;
                break;
            }
            const Extended x = make(source.below(2) != 0, static_cast<std::uint16_t>(exponent), significand | top);
            expect_same_bits("to_single", x, software_.to_single(x), hardware_->to_single(x));
            expect_same_bits("to_double", x, software_.to_double(x), hardware_->to_double(x));
        }
    }
}

// The fret rule as the table computes it: length - length / divisor with the
// quotient and the difference in extended precision and one rounding to
// single at the store. Run from several lengths until the rule settles on
// the subnormal 8 x 2^-149, where it no longer changes anything.
TEST_F(EngineAgreement, FretRuleToItsFixedPoint) {
    const float divisor = single_from_bits(0x418EAE14);
    for (const float start : {25.5f, 648.0f, 3.4028235e38f, 1.0e-3f, -25.5f, 1.0e-40f, 100.0f, 17.835f}) {
        float soft = start;
        float hard = start;
        int steps = 0;
        int unchanged = 0;
        while (unchanged < 3 && steps < 10000) {
            auto rule = [divisor](const ArithmeticEngine& a, float length) {
                const Extended x = a.from_single(length);
                return a.to_single(a.subtract(x, a.divide(x, a.from_single(divisor))));
            };
            const float next_soft = rule(software_, soft);
            const float next_hard = rule(*hardware_, hard);
            ASSERT_EQ(bits_of(next_soft), bits_of(next_hard)) << "from " << start << " at step " << steps + 1;
            unchanged = bits_of(next_soft) == bits_of(soft) ? unchanged + 1 : 0;
            soft = next_soft;
            hard = next_hard;
            ++steps;
        }
        const std::uint32_t fixed_point = (start < 0 ? 0x80000000u : 0u) | 8u;
        EXPECT_EQ(bits_of(soft), fixed_point) << "from " << start << " after " << steps << " steps";
    }
}

TEST(FretRule, WorkedExampleOnEveryEngine) {
    ArithmeticSession session;
    const Extended divisor = software_arithmetic().from_single(single_from_bits(0x418EAE14));
    for (const ArithmeticEngine* engine : {&software_arithmetic(), hardware_arithmetic()}) {
        if (engine == nullptr) continue;
        float length = 25.5f;
        std::vector<std::uint32_t> stored;
        for (int fret = 1; fret <= 3; ++fret) {
            const Extended x = engine->from_single(length);
            length = engine->to_single(engine->subtract(x, engine->divide(x, divisor)));
            stored.push_back(bits_of(length));
        }
        EXPECT_EQ(stored, (std::vector<std::uint32_t>{0x41C08FD3, 0x41B5C3D5, 0x41AB92D0})) << engine->name();
    }
}

#if defined(__x86_64__) || defined(__i386__)
std::uint16_t control_word() {
    std::uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void set_control_word(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

// With double precision and rounding towards zero in force, the session must
// still give 64-bit results rounded to nearest, and leave the word as it was.
TEST(ArithmeticSession, TakesOverAndGivesBackTheControlWord) {
    const std::uint16_t original = control_word();
    const std::uint16_t foreign = 0x0E7F;  // 53 bits, towards zero
    set_control_word(foreign);
    {
        ArithmeticSession session;
        EXPECT_EQ(control_word() & 0x0F3F, 0x033F);
        const ArithmeticEngine& x87 = *hardware_arithmetic();
        const Extended one = x87.from_integer(1);
        const Extended third = x87.divide(one, x87.from_integer(3));
        EXPECT_EQ(third, make(false, 0x3FFD, 0xAAAAAAAAAAAAAAAB));
        set_control_word(foreign);
        session.reset();
        EXPECT_EQ(x87.divide(one, x87.from_integer(3)), third);
    }
    EXPECT_EQ(control_word(), foreign);
    set_control_word(original);
}
#endif

}  // namespace
}  // namespace fret
