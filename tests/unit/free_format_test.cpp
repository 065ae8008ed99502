/*
 * Checks the text free_format makes from single-precision numbers, in three ways: a table of
 * chosen values, whole numbers compared with a text worked out separately in integer arithmetic,
 * and limits on length and shape for random singles. The first two run on each engine that
 * every_engine returns, the last on the software arithmetic alone. An ArithmeticSession is alive
 * during the conversions in all three.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "output/free_format.h"
#include "unit/support/engines.h"
#include "unit/support/exact_numbers.h"

namespace fret {
namespace {

using testing::every_engine;

// The text includes the sign place in front, blank or minus, and the blank at the end.
struct FreeFormatCase {
    float value;
    const char* text;
};

// GoogleTest finds this function through the namespace of its argument. Nine significant digits
// tell any two singles apart; the default six would print 10000004 and 10000005 alike.
void PrintTo(const FreeFormatCase& c, std::ostream* out) { *out << std::setprecision(9) << c.value << " as \"" << c.text << '"'; }

class FreeFormat : public ::testing::TestWithParam<FreeFormatCase> {
protected:
    // GoogleTest builds a new fixture for each case, so the session begins before the test body
    // and ends after it.
    ArithmeticSession session_;
};

TEST_P(FreeFormat, Text) {
    for (const ArithmeticEngine* engine : every_engine()) {
        EXPECT_EQ(free_format(GetParam().value, *engine).view(), GetParam().text)
            << engine->name() << " " << GetParam().value;
    }
}

// Some literals are rounded before free_format sees them: 9999999.5f is stored as 10000000,
// because singles of that size are 1 apart, and 0.99999999f is stored as 1. The step from 10000004
// to 10000005 shows rounding at the eighth digit, and 0.01234567 takes the exponent form because
// the fixed form would need eight places.
INSTANTIATE_TEST_SUITE_P(
    Table, FreeFormat,
    ::testing::Values(FreeFormatCase{1.0f, " 1 "}, FreeFormatCase{10.0f, " 10 "},
                      FreeFormatCase{1234567.0f, " 1234567 "}, FreeFormatCase{9999999.0f, " 9999999 "},
                      FreeFormatCase{10000000.0f, " 1E+07 "}, FreeFormatCase{10000001.0f, " 1E+07 "},
                      FreeFormatCase{10000002.0f, " 1E+07 "}, FreeFormatCase{10000003.0f, " 1E+07 "},
                      FreeFormatCase{10000004.0f, " 1E+07 "}, FreeFormatCase{10000005.0f, " 1.000001E+07 "},
                      FreeFormatCase{12345678.0f, " 1.234568E+07 "}, FreeFormatCase{16777215.0f, " 1.677722E+07 "},
                      FreeFormatCase{16777216.0f, " 1.677722E+07 "}, FreeFormatCase{0.0f, " 0 "},
                      FreeFormatCase{-0.0f, " 0 "}, FreeFormatCase{0.5f, " .5 "}, FreeFormatCase{-1.5f, "-1.5 "},
                      FreeFormatCase{2.0f / 3.0f, " .6666667 "}, FreeFormatCase{0.1234567f, " .1234567 "},
                      FreeFormatCase{0.01234567f, " 1.234567E-02 "}, FreeFormatCase{1e-7f, " .0000001 "},
                      FreeFormatCase{1.2e-7f, " 1.2E-07 "}, FreeFormatCase{1e-8f, " 1E-08 "},
                      FreeFormatCase{0.00001f, " .00001 "}, FreeFormatCase{1234567.5f, " 1234568 "},
                      FreeFormatCase{17.835f, " 17.835 "},
                      FreeFormatCase{std::numeric_limits<float>::max(), " 3.402823E+38 "},
                      FreeFormatCase{std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
                      // The stored remaining lengths of the fret table's example.
                      FreeFormatCase{24.0702266693115234375f, " 24.07023 "},
                      FreeFormatCase{21.446685791015625f, " 21.44669 "},
                      FreeFormatCase{24.0705f, " 24.0705 "},
                      // Fixed form up to the seventh place after the point, and
                      // the exponent form from the eighth on.
                      FreeFormatCase{0.1f, " .1 "}, FreeFormatCase{-0.0001234f, "-.0001234 "}, FreeFormatCase{0.00012345f, " 1.2345E-04 "},
                      FreeFormatCase{0.000123f, " .000123 "}, FreeFormatCase{1e10f, " 1E+10 "},
                      FreeFormatCase{-1e-40f, "-9.999946E-41 "}, FreeFormatCase{9999999.5f, " 1E+07 "},
                      FreeFormatCase{0.99999999f, " 1 "}, FreeFormatCase{123.456f, " 123.456 "}));

// The fret number: a blank, the whole number and a blank up to 9999999, then
// the exponent form of the number rounded half up to 7 digits.
std::string expected_fret_number(std::uint32_t n) {
    std::string text(1, ' ');
    if (n <= 9999999) {
        text.append(std::to_string(n));
        text.push_back(' ');
        return text;
    }
    const std::string digits = std::to_string(n);
    int exponent = static_cast<int>(digits.size()) - 1;
    // 16777216 keeps 1677721, and the dropped 6 raises it to 1677722. An eighth digit exists here
    // because n is at least 10000000.
    std::uint64_t kept = std::stoull(digits.substr(0, 7));
    if (digits[7] >= '5') ++kept;
    // Rounding up 9999999 gives eight digits, so the value is brought back to seven and the
    // exponent takes the carry: 99999995 becomes 1E+08.
    if (kept == 10000000) {
        kept = 1000000;
        ++exponent;
    }
    std::string mantissa = std::to_string(kept);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    text.push_back(mantissa[0]);
    // A single digit left after the zeros are removed takes no point: 10000004 gives "1E+07", not
    // "1.E+07".
    if (mantissa.size() > 1) {
        text.push_back('.');
        text.append(mantissa, 1);
    }
    text.append("E+0");
    text.push_back(static_cast<char>('0' + exponent));  // 7 or 8
    text.push_back(' ');
    return text;
}

TEST(FreeFormatFretNumber, WholeNumbersUpToTheCounterLimit) {
    ArithmeticSession session;
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t n = 1; n <= 20000; ++n) numbers.push_back(n);
    // Covers the change from the fixed to the exponent form, which falls between 9999999 and
    // 10000000.
    for (std::uint32_t n = 9999900; n <= 10000100; ++n) numbers.push_back(n);
    // 16777216 is 2^24; up to there each whole number is exactly a single, so the cast to float
    // below loses nothing.
    for (std::uint32_t n = 16777000; n <= 16777216; ++n) numbers.push_back(n);
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int i = 0; i < 20000; ++i) numbers.push_back(1 + random() % 16777216);
    for (const ArithmeticEngine* engine : every_engine()) {
        for (const std::uint32_t n : numbers) {
            ASSERT_EQ(free_format(static_cast<float>(n), *engine).view(), expected_fret_number(n)) << engine->name();
        }
    }
}

// Text lengths and shape hold for every kind of single.
TEST(FreeFormatShape, LengthsStayWithinTheForms) {
    ArithmeticSession session;
    std::mt19937 random(11);
    for (int i = 0; i < 50000; ++i) {
        // Random bit patterns rather than random values spread the samples over all exponents,
        // subnormals included. They also produce infinities and NaNs, which the next line skips.
        const float value = test::single_from_bits(random());
        if (!std::isfinite(value)) continue;
        const NumberText text = free_format(value, software_arithmetic());
        const std::string_view view = text.view();
        // The shortest form is a sign place, one digit and a blank.
        ASSERT_GE(view.size(), 3u);
        // The longest is the exponent form: sign place, seven digits with a point, four characters
        // such as "E+07", and a blank, 1 + 8 + 4 + 1 = 14.
        ASSERT_LE(view.size(), 14u);
        ASSERT_EQ(view.back(), ' ');
        // Negative zero is not less than 0, so it must start with a blank, as the table expects.
        ASSERT_EQ(view.front(), value < 0 ? '-' : ' ');
        if (view.find('E') == std::string_view::npos) {
            // Without an exponent there are at most seven digits and a point between the sign
            // place and the blank, as in " .0000001 ".
            ASSERT_LE(view.size(), 10u) << view;
        }
    }
}

}  // namespace
}  // namespace fret
