/*
 * Feeds typed lines to read_items and compares what comes back, numbers mostly by their bit
 * pattern. A line can end in values, in no values or in a thrown RuntimeError; answer() folds
 * these into one Answer so that the tables can list them side by side. The number tables and the
 * sweep of short decimal texts run on each engine from every_engine(), the text table and the
 * tests of item lists on software_arithmetic() alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/runtime_error.h"
#include "unit/support/engines.h"
#include "input/input_items.h"
#include "unit/support/exact_numbers.h"

namespace fret {
namespace {

using test::bits_of;

using testing::every_engine;

// "refused" stands for read_items returning no values; the last two stand for errors it throws.
enum class Outcome { stored, refused, overflow, type_mismatch };

struct Answer {
    Outcome outcome;
    std::uint32_t bits = 0;
    std::string text;
};

std::ostream& operator<<(std::ostream& out, const Answer& a) {
    switch (a.outcome) {
    case Outcome::stored: return out << "stored " << std::hex << a.bits << " \"" << a.text << "\"";
    case Outcome::refused: return out << "refused";
    case Outcome::overflow: return out << "Overflow";
    case Outcome::type_mismatch: return out << "Type mismatch";
    }
    return out;
}

// Reads the line as exactly one item of the given kind. The item's number and text are both
// copied, whatever the kind, so the caller has to look at the one that fits.
Answer answer(std::string_view line, ItemKind kind, const ArithmeticEngine& engine) {
    const ItemKind kinds[] = {kind};
    try {
        const auto values = read_items(line, kinds, engine);
        if (!values) return {Outcome::refused, 0, {}};
        EXPECT_EQ(values->size(), 1u);
        EXPECT_EQ(values->front().kind, kind);
        return {Outcome::stored, bits_of(values->front().single), values->front().text};
    } catch (const RuntimeError& error) {
        if (error.code() == code_of(ErrorNumber::overflow)) return {Outcome::overflow, 0, {}};
        if (error.code() == code_of(ErrorNumber::type_mismatch)) return {Outcome::type_mismatch, 0, {}};
        // The recorded failure is what counts here. The value returned after it only completes the
        // function, and a case that expects a refusal still fails.
        ADD_FAILURE() << "unexpected error " << error.code();
        return {Outcome::refused, 0, {}};
    }
}

struct SingleCase {
    const char* line;
    Outcome outcome;
    std::uint32_t bits;
};

// googletest calls this to show the parameter of a case. Wrapping the line in std::string prints
// it quoted and escaped, without the address that a bare pointer would add.
void PrintTo(const SingleCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.line)) << " ";
    if (c.outcome == Outcome::stored) *out << "stored " << std::hex << c.bits;
    else *out << Answer{c.outcome, 0, {}};
}

class SingleItem : public ::testing::TestWithParam<SingleCase> {
protected:
    // Built before the test body and destroyed after it, so each case runs all its engines within
    // one session.
    ArithmeticSession session_;
};

TEST_P(SingleItem, Answer) {
    const SingleCase& c = GetParam();
    for (const ArithmeticEngine* engine : every_engine()) {
        const Answer a = answer(c.line, ItemKind::single, *engine);
        EXPECT_EQ(a.outcome, c.outcome) << "\"" << c.line << "\" gave " << a << " on " << engine->name();
        // The other outcomes carry no number; their bits stay 0 on both sides.
        if (c.outcome == Outcome::stored) {
            EXPECT_EQ(a.bits, c.bits) << "\"" << c.line << "\" gave " << a << " on " << engine->name();
        }
    }
}

// One-letter names keep the table rows short. In rows with R, O or T the bits column is a filler
// that no check reads.
constexpr auto S = Outcome::stored;
constexpr auto R = Outcome::refused;
constexpr auto O = Outcome::overflow;
constexpr auto T = Outcome::type_mismatch;

// Blanks inside a number are skipped: "1 2" is 12 and "1 E 3" is 1000. A line without digits, such
// as "-" or "E5", is stored as 0, but with a type mark, as in "%", it is a type mismatch. "-0"
// gives plain zero, while "-1E-50" is too small for a single and keeps its sign as 80000000h. An
// exponent without digits counts as none, so "1E+" is 1.
INSTANTIATE_TEST_SUITE_P(
    Decimal, SingleItem,
    ::testing::Values(
        SingleCase{" 25.5 ", S, 0x41CC0000}, SingleCase{"17.835", S, 0x418EAE14}, SingleCase{"0.1", S, 0x3DCCCCCD},
        SingleCase{"", S, 0}, SingleCase{"   ", S, 0}, SingleCase{"-", S, 0}, SingleCase{".", S, 0},
        SingleCase{"..", S, 0}, SingleCase{". .", S, 0}, SingleCase{"+", S, 0}, SingleCase{"E5", S, 0},
        SingleCase{"-0", S, 0}, SingleCase{"-0.000E7", S, 0}, SingleCase{"1 2", S, 0x41400000},
        SingleCase{"- 5", S, 0xC0A00000}, SingleCase{"1 E 3", S, 0x447A0000}, SingleCase{"12 #", S, 0x41400000},
        SingleCase{"1 000", S, 0x447A0000}, SingleCase{"1.5 E 2", S, 0x43160000}, SingleCase{"1E", S, 0x3F800000},
        SingleCase{"1E+", S, 0x3F800000}, SingleCase{"1E-", S, 0x3F800000}, SingleCase{"1D2", S, 0x42C80000},
        SingleCase{"1e3", S, 0x447A0000}, SingleCase{"1d-2", S, 0x3C23D70A}, SingleCase{"007", S, 0x40E00000},
        SingleCase{".05", S, 0x3D4CCCCD}, SingleCase{"5.", S, 0x40A00000}, SingleCase{"0.00001", S, 0x3727C5AC},
        SingleCase{"1.2.3", R, 0}, SingleCase{"12abc", R, 0}, SingleCase{"1E2.5", R, 0}, SingleCase{"1,2", R, 0},
        SingleCase{"+-5", R, 0}, SingleCase{"..5", R, 0}, SingleCase{"1E3E4", R, 0}, SingleCase{"12!x", R, 0},
        SingleCase{"1E39", O, 0}, SingleCase{"3.40282357E38", O, 0}, SingleCase{"3.4028235E38", S, 0x7F7FFFFF},
        SingleCase{"-3.4028235E38", S, 0xFF7FFFFF}, SingleCase{"1E400", O, 0}, SingleCase{"1E99999", O, 0},
        SingleCase{"1E-46", S, 0}, SingleCase{"1E-45", S, 0x00000001}, SingleCase{"1E-99999", S, 0},
        SingleCase{"-1E-50", S, 0x80000000}, SingleCase{"100000000000000000000E32767", O, 0},
        SingleCase{"0.000000000000000000000000000000000000000000000000001E400", O, 0},
        // The binary64 rounding comes first: just below 2^128 - 2^103 the
        // value rounds to that double and overflows as a single, although it
        // lies below the single's midpoint.
        SingleCase{"3.40282356779733661E38", O, 0}, SingleCase{"3.4028235677973362E38", S, 0x7F7FFFFF},
        // 24 digits: the first 18 are read, the rest only move the point.
        SingleCase{"123456789012345678901234", S, 0x65D124D9},
        SingleCase{"123456789012345678999999", S, 0x65D124D9}, SingleCase{"123456789012345678E6", S, 0x65D124D9},
        // Type marks and their tests; "Type mismatch" comes before "Overflow",
        // which comes before the item terminator.
        SingleCase{"12%", S, 0x41400000}, SingleCase{"-32768%", S, 0xC7000000}, SingleCase{"12 %", S, 0x41400000},
        SingleCase{"32768%", T, 0}, SingleCase{"12.0%", T, 0}, SingleCase{"1E1%", T, 0}, SingleCase{"%", T, 0},
        SingleCase{"-%", T, 0}, SingleCase{"12&", S, 0x41400000}, SingleCase{"-2147483648&", S, 0xCF000000},
        SingleCase{"2147483647&", S, 0x4F000000}, SingleCase{"000000000000000000012&", S, 0x41400000},
        SingleCase{"2147483648&", T, 0}, SingleCase{"1.5&", T, 0}, SingleCase{"99999999999999999999%", T, 0},
        SingleCase{"1.5!", S, 0x3FC00000}, SingleCase{"1.5#", S, 0x3FC00000}, SingleCase{"1E400%", T, 0},
        SingleCase{"1E400x", O, 0}, SingleCase{"1E400!", O, 0}, SingleCase{"1E400&x", T, 0},
        SingleCase{"1E400,", O, 0}));

// Without a mark, &HFFFF is read as 16 bits with sign and gives -1, &H10000 gives 65536, and
// &HFFFFFFFF is -1 again, now from 32 bits. The mark & keeps &HFFFF at 65535. A bare & means octal
// like &O: &17 is 1 * 8 + 7 = 15. &O77777777777 has 11 digits of 3 bits, 33 in all, and so
// overflows, while leading zeros do not count. Unlike in decimal numbers, a blank among the digits
// or before the mark refuses the line.
INSTANTIATE_TEST_SUITE_P(
    Constants, SingleItem,
    ::testing::Values(
        SingleCase{"&H1F", S, 0x41F80000}, SingleCase{"&h1f", S, 0x41F80000}, SingleCase{"&17", S, 0x41700000},
        SingleCase{"&O17", S, 0x41700000}, SingleCase{"&o17", S, 0x41700000}, SingleCase{"  &H1F  ", S, 0x41F80000},
        SingleCase{"&O8", R, 0}, SingleCase{"&H 10", R, 0}, SingleCase{"&H-1", S, 0xBF800000},
        SingleCase{"&-17", S, 0xC1700000}, SingleCase{"&HFFFF", S, 0xBF800000}, SingleCase{"&H7FFF", S, 0x46FFFE00},
        SingleCase{"&H10000", S, 0x47800000}, SingleCase{"&HFFFF&", S, 0x477FFF00}, SingleCase{"&HFFFFFFFF", S, 0xBF800000},
        SingleCase{"&H8000%", S, 0xC7000000}, SingleCase{"&H10000%", T, 0}, SingleCase{"&HFFFFFFFF&", T, 0},
        SingleCase{"&H-80000000&", S, 0xCF000000}, SingleCase{"&H80000000&", T, 0}, SingleCase{"&", S, 0},
        SingleCase{"&H", S, 0}, SingleCase{"&O", S, 0}, SingleCase{"&X", R, 0}, SingleCase{"&H1F %", R, 0},
        SingleCase{"&HFFFFFFFF!", S, 0xBF800000}, SingleCase{"&H7FFFFFFF", S, 0x4F000000},
        // Digits beyond 32 bits are an overflow, after the type-mark test.
        SingleCase{"&H100000000", O, 0}, SingleCase{"&O77777777777", O, 0}, SingleCase{"&H100000000%", T, 0},
        SingleCase{"&H100000000&", T, 0}, SingleCase{"&H00000000FFFFFFFF", S, 0xBF800000}));

// The text is compared only when the line is accepted.
struct TextCase {
    const char* line;
    bool accepted;
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.line)) << (c.accepted ? " stored" : " refused");
}

class TextItem : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextItem, Answer) {
    const TextCase& c = GetParam();
    const Answer a = answer(c.line, ItemKind::text, software_arithmetic());
    EXPECT_EQ(a.outcome, c.accepted ? Outcome::stored : Outcome::refused) << "\"" << c.line << "\"";
    if (c.accepted) {
        EXPECT_EQ(a.text, c.text) << "\"" << c.line << "\"";
    }
}

// Blanks around a text are dropped and those inside it are kept. An opening quote protects blanks
// and commas and needs no closing one, while a quote later in the text is an ordinary character. A
// bare comma ends the item, so "a,b" holds more than the one item asked for and is refused, as is
// anything but blanks after a closing quote.
INSTANTIATE_TEST_SUITE_P(Waits, TextItem,
                         ::testing::Values(TextCase{"", true, ""}, TextCase{"   ", true, ""},
                                           TextCase{"  abc  ", true, "abc"}, TextCase{"a  b  ", true, "a  b"},
                                           TextCase{"\"a,b\"", true, "a,b"}, TextCase{"\"abc", true, "abc"},
                                           TextCase{"a\"b", true, "a\"b"}, TextCase{"  \" x \"  ", true, " x "},
                                           TextCase{"AbC", true, "AbC"}, TextCase{"\x80\xff", true, "\x80\xff"},
                                           TextCase{"\"\"", true, ""}, TextCase{"a,b", false, ""},
                                           TextCase{"abc,", false, ""}, TextCase{"\"a\"x", false, ""},
                                           TextCase{"\"a\" ,", false, ""}));

// The list of kinds fixes how many items the line must hold and how each is read. Too few or too
// many items refuse the line as a whole, with no partial result.
TEST(InputItems, SeveralItemsAreSeparatedByCommas) {
    const ItemKind kinds[] = {ItemKind::single, ItemKind::text, ItemKind::single};
    const auto values = read_items(" 1 , abc ,\"2\"", kinds, software_arithmetic());
    EXPECT_FALSE(values.has_value());  // a quoted text is no number
    const auto accepted = read_items(" 1.5 , abc , 2", kinds, software_arithmetic());
    ASSERT_TRUE(accepted.has_value());
    // ASSERT rather than EXPECT, because the lines below index the vector.
    ASSERT_EQ(accepted->size(), 3u);
    EXPECT_EQ((*accepted)[0].single, 1.5f);
    EXPECT_EQ((*accepted)[1].text, "abc");
    EXPECT_EQ((*accepted)[2].single, 2.0f);

    const ItemKind two[] = {ItemKind::single, ItemKind::single};
    EXPECT_FALSE(read_items("1", two, software_arithmetic()).has_value());      // end before the last item
    EXPECT_FALSE(read_items("1,2,3", two, software_arithmetic()).has_value());  // more than the list
    EXPECT_FALSE(read_items("1 2", two, software_arithmetic()).has_value());    // one number, 12
    // The comma makes the first item present but empty, and an empty number reads as 0. In "1"
    // above there is no comma, so the second item is missing and the line is refused.
    const auto empty_first = read_items(",7", two, software_arithmetic());
    ASSERT_TRUE(empty_first.has_value());
    EXPECT_EQ((*empty_first)[0].single, 0.0f);
    EXPECT_EQ((*empty_first)[1].single, 7.0f);
    // A later item's error refuses the whole line with its message.
    EXPECT_THROW(read_items("1,1E39", two, software_arithmetic()), RuntimeError);
}

// With an empty list a line of blanks is accepted, and any other character is already too much.
TEST(InputItems, NoItems) {
    EXPECT_TRUE(read_items("  ", {}, software_arithmetic()).has_value());
    EXPECT_FALSE(read_items("x", {}, software_arithmetic()).has_value());
}

// Every decimal text of a single that a person might type, read back as the
// single it names (the binary64 step cannot move a short text off its
// nearest single).
TEST(InputItems, ShortDecimalTextsReadAsTheirNearestSingle) {
    ArithmeticSession session;
    const ItemKind kinds[] = {ItemKind::single};
    // The step of 37 gives 2703 mantissas from 1 to 99975, each tried with 84 exponents. That
    // covers subnormal singles such as 1E-45 as well as values close to the largest single.
    for (int mantissa = 1; mantissa < 100000; mantissa += 37) {
        for (int exponent = -45; exponent <= 38; exponent += 1) {
            const std::string line = std::to_string(mantissa) + "E" + std::to_string(exponent);
            // Even 99975E38 lies well inside the range of binary64, so stod does not throw here.
            const double exact = std::stod(line);
            // Texts beyond the largest single have no expected value, and casting them to float
            // would be undefined. For example 38E37 is skipped, while 1E38 is tested.
            if (exact >= 3.4028235e38) continue;
            const float expected = static_cast<float>(exact);
            for (const ArithmeticEngine* engine : every_engine()) {
                const auto values = read_items(line, kinds, *engine);
                ASSERT_TRUE(values.has_value()) << line;
                // Comparing bits shows a difference in the last place or in the sign of zero.
                // ASSERT ends the test at the first mismatch instead of reporting thousands of
                // them.
                ASSERT_EQ(bits_of((*values)[0].single), bits_of(expected)) << line << " on " << engine->name();
            }
        }
    }
}

}  // namespace
}  // namespace fret
