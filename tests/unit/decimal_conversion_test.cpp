#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "output/decimal_conversion.h"
#include "unit/support/engines.h"
#include "unit/support/exact_numbers.h"

namespace fret {
namespace {

using test::Digits;
using test::single_from_bits;

Digits digits_of(const DigitString& d) { return {std::string(d.view()), d.exponent}; }

using testing::every_engine;

// How far the procedure may stray from the exact value, in units of the 16th
// digit: at most six roundings of about 2^-64 each (two table constants, two
// products, 0.1 and its product) on a value below 10^16 units, plus the
// 0.00018 units by which 922 x 2^-64 falls short of a half.
constexpr double boundary_zone = 0.005;

// Compares one single with the exact references and says which case it was.
enum class Case { plain, near_boundary_same, near_boundary_different, exact_tie_different };

Case check_against_references(float value) {
    ArithmeticSession session;
    const Digits literal = test::literal_conversion(value);
    for (const ArithmeticEngine* engine : every_engine()) {
        const DigitString d = decimal_conversion(value, *engine);
        EXPECT_EQ(digits_of(d), literal) << engine->name() << " " << value;
        EXPECT_EQ(d.sign, std::signbit(value) ? '-' : ' ');
        EXPECT_NE(d.digits[0], '0') << value;
        EXPECT_NE(d.digits[d.count - 1], '0') << value;
    }
    const test::RoundedExactly exact = test::round_exactly(value);
    if (std::fabs(exact.dropped - 0.5) >= boundary_zone) {
        EXPECT_EQ(literal, exact.rounded) << value << " dropped " << exact.dropped;
        return Case::plain;
    }
    // Near a boundary the procedure picks one of the two neighbours: the
    // exact digits rounded half up, or cut at 16.
    const test::ExactDecimal all = test::exact_decimal(value);
    Digits down{all.digits.substr(0, 16), all.point - 16};
    while (down.digits.size() > 1 && down.digits.back() == '0') {
        down.digits.pop_back();
        ++down.exponent;
    }
    EXPECT_TRUE(literal == exact.rounded || literal == down) << value;
    if (literal == exact.rounded) return Case::near_boundary_same;
    return exact.dropped == 0.5 ? Case::exact_tie_different : Case::near_boundary_different;
}

TEST(DecimalConversion, Zero) {
    for (const ArithmeticEngine* engine : every_engine()) {
        for (const float zero : {0.0f, -0.0f}) {
            const DigitString d = decimal_conversion(zero, *engine);
            EXPECT_EQ(d.sign, ' ');
            EXPECT_EQ(d.view(), "0");
            EXPECT_EQ(d.exponent, 0);
        }
    }
}

TEST(DecimalConversion, KnownDigitStrings) {
    struct Known {
        std::uint32_t bits;
        char sign;
        const char* digits;
        int exponent;
    };
    const Known known[] = {
        {0x3F800000, ' ', "1", 0},                       // 1
        {0x41C08FD3, ' ', "2407022666931152", -14},      // the first fret of 25.5
        {0x418EAE14, ' ', "1783499908447266", -14},      // the divisor
        {0x3DCCCCCD, ' ', "1000000014901161", -16},      // 0.1
        {0x7F7FFFFF, ' ', "3402823466385289", 23},       // the largest single
        {0x00000001, ' ', "1401298464324817", -60},      // the smallest subnormal
        {0xBFC00000, '-', "15", -1},                     // -1.5
        {0x4B7FFFFF, ' ', "16777215", 0},                // 2^24 - 1
        {0x3727C5AC, ' ', "9999999747378752", -21},      // 0.00001
    };
    for (const ArithmeticEngine* engine : every_engine()) {
        ArithmeticSession session;
        for (const Known& k : known) {
            const DigitString d = decimal_conversion(single_from_bits(k.bits), *engine);
            EXPECT_EQ(d.sign, k.sign) << std::hex << k.bits;
            EXPECT_EQ(d.view(), k.digits) << std::hex << k.bits;
            EXPECT_EQ(d.exponent, k.exponent) << std::hex << k.bits;
        }
    }
}

TEST(DecimalConversion, RandomSinglesAgainstExactArithmetic) {
    std::mt19937 random(20240611);
    int near_boundary = 0;
    int different = 0;
    int ties_different = 0;
    constexpr int samples = 40000;
    for (int i = 0; i < samples; ++i) {
        std::uint32_t bits = random();
        if ((bits & 0x7F800000) == 0x7F800000 || (bits & 0x7FFFFFFF) == 0) continue;
        const Case c = check_against_references(single_from_bits(bits));
        if (c != Case::plain) ++near_boundary;
        if (c == Case::near_boundary_different) ++different;
        if (c == Case::exact_tie_different) ++ties_different;
        if (::testing::Test::HasFailure()) break;
    }
    RecordProperty("near_boundary", near_boundary);
    RecordProperty("different_from_half_up", different);
    RecordProperty("exact_ties_different_from_half_up", ties_different);
    // Values this close to a boundary are rare among random singles.
    EXPECT_LT(near_boundary, samples / 50);
}

// Every single whose exact expansion has 17 significant digits ending in 5 is
// an exact tie for the 16th digit. The procedure does not round such ties
// half up: without rounding errors it would always cut (922 x 2^-64 is less
// than half a unit), and its products' rounding errors, which are larger than
// that shortfall, decide each case. Every decision must be the one the
// procedure gives on exact integers, and both decisions must occur.
TEST(DecimalConversion, ExactTiesAtTheSixteenthDigit) {
    int ties = 0;
    int cut = 0;
    int raised = 0;
    // m x 2^-k with m odd has the digits of m x 5^k: 17 of them for m from
    // 10^16 / 5^k on, which a 24-bit m reaches for k = 13 to 24.
    for (int k = 13; k <= 24; ++k) {
        const double five_power = std::pow(5.0, k);
        const auto low = static_cast<std::uint32_t>(std::ceil(1e16 / five_power)) | 1;
        const auto high = static_cast<std::uint32_t>(std::min(std::floor((1e17 - 1) / five_power), 16777215.0));
        const std::uint32_t step = std::max<std::uint32_t>(2, (high - low) / 400 & ~1u);
        for (std::uint32_t m = low; m <= high; m += step) {
            const float value = std::ldexp(static_cast<float>(m), -k);
            const test::ExactDecimal exact = test::exact_decimal(value);
            if (exact.digits.size() != 17) continue;
            ASSERT_EQ(exact.digits.back(), '5');
            ++ties;
            const Digits literal = test::literal_conversion(value);
            const test::RoundedExactly rounded = test::round_exactly(value);
            EXPECT_DOUBLE_EQ(rounded.dropped, 0.5);
            if (literal == rounded.rounded) {
                ++raised;
            } else {
                ++cut;
            }
            ArithmeticSession session;
            for (const ArithmeticEngine* engine : every_engine()) {
                EXPECT_EQ(digits_of(decimal_conversion(value, *engine)), literal) << engine->name() << " " << value;
            }
            check_against_references(value);
        }
    }
    RecordProperty("ties", ties);
    RecordProperty("cut", cut);
    RecordProperty("raised", raised);
    EXPECT_GT(ties, 1000);
    EXPECT_GT(cut, 0);
    EXPECT_GT(raised, 0);
}

// The estimate depends only on the exponent and the top 8 significand bits,
// and the scaling is monotonic within such a class of singles; so its two
// ends bound every value of the class. Checked for every class, subnormal
// singles included: the scaled value always lands where the digits need it.
TEST(DecimalConversion, EstimateHoldsForEveryClassOfSingles) {
    std::vector<std::uint32_t> ends;
    for (std::uint32_t field = 1; field <= 254; ++field) {
        for (std::uint32_t t = 0; t < 128; ++t) {
            ends.push_back(field << 23 | t << 16);
            ends.push_back(field << 23 | t << 16 | 0xFFFF);
        }
    }
    for (int top = 0; top <= 22; ++top) {  // subnormal m with its top bit at `top`
        for (std::uint32_t t = 128; t < 256; ++t) {
            const int shift = top - 7;
            if (shift >= 0) {
                ends.push_back(t << shift);
                ends.push_back(((t + 1) << shift) - 1);
            } else if ((t & ((1u << -shift) - 1)) == 0) {
                ends.push_back(t >> -shift);
            }
        }
    }
    int checked = 0;
    for (const std::uint32_t bits : ends) {
        const float value = single_from_bits(bits);
        bool in_range = false;
        test::literal_conversion(value, &in_range);
        ASSERT_TRUE(in_range) << std::hex << bits;
        check_against_references(value);
        if (::testing::Test::HasFailure()) break;
        ++checked;
    }
    EXPECT_GT(checked, 65000);
}

TEST(DecimalConversion, NonFiniteShowsAsTheLargestSingle) {
    const ArithmeticEngine& engine = software_arithmetic();
    const DigitString largest = decimal_conversion(single_from_bits(0x7F7FFFFF), engine);
    const DigitString infinity = decimal_conversion(single_from_bits(0xFF800000), engine);
    EXPECT_EQ(infinity.sign, '-');
    EXPECT_EQ(infinity.view(), largest.view());
    EXPECT_EQ(infinity.exponent, largest.exponent);
    EXPECT_EQ(decimal_conversion(single_from_bits(0x7FC00000), engine).view(), largest.view());
}

// Every finite single: the estimate always lands y in [0.1, 10), the digit
// string keeps its shape, and both engines agree. Takes minutes; run by hand
// with --gtest_also_run_disabled_tests.
TEST(DecimalConversion, DISABLED_EverySingle) {
    ArithmeticSession session;
    const ArithmeticEngine* x87 = hardware_arithmetic();
    for (std::uint64_t bits = 1; bits < 0x7F800000; ++bits) {
        const float value = single_from_bits(static_cast<std::uint32_t>(bits));
        const DigitString d = decimal_conversion(value, software_arithmetic());
        ASSERT_NE(d.digits[0], '0') << bits;
        ASSERT_NE(d.digits[d.count - 1], '0') << bits;
        if (x87 != nullptr) {
            const DigitString h = decimal_conversion(value, *x87);
            ASSERT_EQ(h.view(), d.view()) << bits;
            ASSERT_EQ(h.exponent, d.exponent) << bits;
        }
    }
}

struct RoundingCase {
    const char* digits;
    int exponent;
    int k;
    const char* rounded;
    int rounded_exponent;
};

void PrintTo(const RoundingCase& c, std::ostream* out) {
    *out << c.digits << "E" << c.exponent << " to " << c.k << " digits";
}

class RoundDigits : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RoundDigits, CutsHalfUpByTheFirstDroppedDigit) {
    const RoundingCase& c = GetParam();
    DigitString d;
    d.count = static_cast<std::uint8_t>(std::string_view(c.digits).size());
    std::copy_n(c.digits, d.count, d.digits);
    d.exponent = c.exponent;
    round_digits(d, c.k);
    EXPECT_EQ(d.view(), c.rounded);
    if (!d.is_zero()) {
        EXPECT_EQ(d.exponent, c.rounded_exponent);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundDigits,
    ::testing::Values(RoundingCase{"1234", -2, 4, "1234", -2},              // nothing to cut
                      RoundingCase{"1234", -2, 7, "1234", -2},
                      RoundingCase{"12345", -4, 4, "1235", -3},             // half up
                      RoundingCase{"12344999", -7, 4, "1234", -3},          // only the first dropped digit counts
                      RoundingCase{"1204", -3, 3, "12", -1},                // trailing zero removed
                      RoundingCase{"1995", -3, 3, "2", 0},                  // carry through nines
                      RoundingCase{"99996", -5, 4, "1", 0},                 // to 10^P
                      RoundingCase{"9999999747378752", -21, 7, "1", -5},    // the stored 0.00001
                      RoundingCase{"5", -4, 0, "1", -3},                    // k = 0 rounding up
                      RoundingCase{"4999", -7, 0, "0", 0},                  // k = 0 rounding away
                      RoundingCase{"1000000514", -2, 7, "1000001", 1},
                      RoundingCase{"2407022666931152", -14, 5, "2407", -2},
                      RoundingCase{"1234", -2, -1, "1234", -2}));           // a negative k changes nothing

}  // namespace
}  // namespace fret
