/*
 * Checks how numbers are laid out in fixed-width fields, first as bare text and then through a
 * picture string. field_text turns one value and one field size into text, and two parameterised
 * tables run it over rounding, sign, overflow and exponent cases. PictureField keeps a picture and
 * a position in it, so the later tests write several items through one object and compare what a
 * RecordingChannel collected. The last tests push pictures and fields past the buffer sizes and
 * check the longest length a text may reach.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <string>
#include <vector>

#include "output/picture_field.h"
#include "unit/support/engines.h"

namespace fret {
namespace {

using testing::every_engine;

// Records every byte written to it; a line end shows as "\n".
class RecordingChannel : public Channel {
public:
    int current_column() const override { return column_; }
    int line_width() const override { return 80; }
    void line_end() override {
        bytes += '\n';
        column_ = 0;
    }
    void write_char(std::uint8_t c) override {
        bytes += static_cast<char>(c);
        ++column_;
    }
    void write_text(std::string_view text) override { write_run(text); }

    std::string bytes;

private:
    int column_ = 0;
};

struct FieldCase {
    float value;
    const char* text;
};

// GoogleTest calls this to name a failing case. Nine significant digits are enough to tell any two
// singles apart, so 9.9995f and 9.99949f stay distinct in the output.
void PrintTo(const FieldCase& c, std::ostream* out) { *out << std::setprecision(9) << c.value << " as \"" << c.text << '"'; }

class FieldText : public ::testing::TestWithParam<FieldCase> {
protected:
    // As a fixture member it is built before the test body and destroyed after it, so it spans the
    // calls to each engine.
    ArithmeticSession session_;
};

// The field "##.###" of the fret table.
TEST_P(FieldText, TwoIntegerPlacesThreeDecimals) {
    for (const ArithmeticEngine* engine : every_engine()) {
        EXPECT_EQ(field_text(GetParam().value, 2, 3, *engine).view(), GetParam().text)
            << engine->name() << " " << GetParam().value;
    }
}

// Rounding works on the stored single, not on the decimal in the source. 24.0705f is stored
// slightly below 24.0705 and gives 24.070, while 24.0715f is stored slightly above and gives
// 24.072. A leading % marks a number that needs more than the two integer places. The sign takes
// one of those places: -99999.9 needs six and is still written out, -100000 needs seven and turns
// to the exponent form, as 1000000 does without a sign.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldText,
    ::testing::Values(
        FieldCase{24.07022f, "24.070"}, FieldCase{25.5f, "25.500"}, FieldCase{5.0f, " 5.000"},
        FieldCase{0.5f, " 0.500"}, FieldCase{0.1f, " 0.100"}, FieldCase{0.04f, " 0.040"}, FieldCase{0.0f, " 0.000"},
        FieldCase{-0.0f, " 0.000"}, FieldCase{-0.5f, "-0.500"}, FieldCase{-1.5f, "-1.500"},
        FieldCase{12.3456f, "12.346"}, FieldCase{24.0705f, "24.070"}, FieldCase{24.0715f, "24.072"},
        FieldCase{9.9995f, "10.000"}, FieldCase{9.99949f, " 9.999"}, FieldCase{99.99949f, "99.999"},
        FieldCase{0.0005f, " 0.001"}, FieldCase{0.00049f, " 0.000"}, FieldCase{0.0001f, " 0.000"},
        FieldCase{-0.0004f, "-0.000"}, FieldCase{std::numeric_limits<float>::denorm_min(), " 0.000"},
        FieldCase{99.9996f, "%100.000"}, FieldCase{100.0f, "%100.000"}, FieldCase{613.5563f, "%613.556"},
        FieldCase{648.0f, "%648.000"}, FieldCase{-9.9996f, "%-10.000"}, FieldCase{-10.0f, "%-10.000"},
        FieldCase{-12.5f, "%-12.500"}, FieldCase{-99.9995f, "%-99.999"}, FieldCase{-99999.9f, "%-99999.898"},
        FieldCase{100000.0f, "%100000.000"}, FieldCase{999999.5f, "%999999.500"},
        FieldCase{1000000.0f, "% 1.000E+06"}, FieldCase{1234567.0f, "% 1.235E+06"}, FieldCase{1e10f, "% 1.000E+10"},
        FieldCase{-100000.0f, "%-1.000E+05"}, FieldCase{-123456.7f, "%-1.235E+05"},
        FieldCase{std::numeric_limits<float>::max(), "% 3.403E+38"},
        // The fret table's example rows and its fixed point.
        FieldCase{24.0702266693115234375f, "24.070"}, FieldCase{22.7206211090087890625f, "22.721"},
        FieldCase{21.446685791015625f, "21.447"}, FieldCase{8 * std::numeric_limits<float>::denorm_min(), " 0.000"},
        FieldCase{-8 * std::numeric_limits<float>::denorm_min(), "-0.000"},
        // The exponent form starts from the full digit string.
        FieldCase{1000000.0625f, "% 1.000E+06"}, FieldCase{-99999.95f, "%-99999.953"},
        FieldCase{999999.94f, "%999999.938"}));

struct WiderCase {
    float value;
    NumericField field;
    const char* text;
};

void PrintTo(const WiderCase& c, std::ostream* out) {
    *out << std::setprecision(9) << c.value << " in " << c.field.integer_places << "." << c.field.decimal_places
         << (c.field.point ? " with point" : "") << " as \"" << c.text << '"';
}

class OtherFields : public ::testing::TestWithParam<WiderCase> {};

// The same rules with other place counts: exponent form once the need passes
// the integer places by more than 4, a mantissa of 1 + decimal places digits.
TEST_P(OtherFields, FollowTheSameRules) {
    const WiderCase& c = GetParam();
    EXPECT_EQ(field_text(c.value, c.field, software_arithmetic()).view(), c.text);
}

// With one integer place, -0.5 gives its place to the sign and drops the zero, so "-.50" fits
// without a %. 12.5 is exact in binary and becomes 13, so a tie rounds away from zero and not to
// the even digit. 123456 needs six places where the field has one, five too many, and takes the
// exponent form; 99999 needs five, four too many, and does not. A negative value that rounds to
// zero keeps its sign, as in " -0".
INSTANTIATE_TEST_SUITE_P(
    Places, OtherFields,
    ::testing::Values(WiderCase{5.0f, {1, 2, true}, "5.00"}, WiderCase{0.5f, {1, 2, true}, "0.50"},
                      WiderCase{-0.5f, {1, 2, true}, "-.50"}, WiderCase{12.5f, {1, 2, true}, "%12.50"},
                      WiderCase{99999.0f, {1, 2, true}, "%99999.00"}, WiderCase{123456.0f, {1, 2, true}, "% 1.23E+05"},
                      WiderCase{0.5f, {0, 3, true}, ".500"}, WiderCase{5.0f, {0, 3, true}, "%5.000"},
                      WiderCase{12.5f, {3, 0, false}, " 13"}, WiderCase{12.5f, {3, 0, true}, " 13."},
                      WiderCase{0.4f, {3, 0, false}, "  0"}, WiderCase{-0.4f, {3, 0, false}, " -0"},
                      WiderCase{1234567.0f, {2, 0, false}, "% 1E+06"},
                      WiderCase{3.14159f, {4, 5, true}, "   3.14159"},
                      WiderCase{0.001234f, {1, 6, true}, "0.001234"},
                      WiderCase{-1.5f, {5, 5, true}, "   -1.50000"}));

TEST(PictureField, WritesTheFretRowsField) {
    ArithmeticSession session;
    for (const ArithmeticEngine* engine : every_engine()) {
        // The blanks before the first # are literal text and come out in front of the field, which
        // is six characters wide in both pictures.
        for (const auto& [picture, expected] : {std::pair{"     ##.###", "     24.070"}, std::pair{"    ##.###", "    24.070"}}) {
            RecordingChannel channel;
            PictureField field;
            field.set(picture);
            EXPECT_TRUE(field.active());
            EXPECT_EQ(channel.bytes, "");  // setting writes nothing
            field.write_item(24.0702266693115234375f, channel, *engine);
            EXPECT_EQ(channel.bytes, expected);
            field.reset();
            EXPECT_FALSE(field.active());
        }
    }
}

TEST(PictureField, ItemsWalkThroughTheFieldsAndStartAgain) {
    RecordingChannel channel;
    PictureField field;
    // An item writes the literals before its field, the field, and the literals after it up to the
    // next field. 5.25 therefore brings out "A 5.3B", 7 brings " 7C" and uses up the picture, and
    // -1 starts again at the A.
    field.set("A##.#B##C");
    field.write_item(5.25f, channel, software_arithmetic());
    EXPECT_EQ(channel.bytes, "A 5.3B");
    field.write_item(7.0f, channel, software_arithmetic());
    EXPECT_EQ(channel.bytes, "A 5.3B 7C");
    field.write_item(-1.0f, channel, software_arithmetic());
    EXPECT_EQ(channel.bytes, "A 5.3B 7CA-1.0B");
}

TEST(PictureField, LiteralsAfterTheField) {
    RecordingChannel channel;
    PictureField field;
    // The point after CM has no # beside it, so it is literal text and not the start of a field.
    field.set("##.## CM.");
    field.write_item(12.345f, channel, software_arithmetic());
    EXPECT_EQ(channel.bytes, "12.35 CM.");
}

TEST(PictureField, PictureWithoutFieldWritesItAndTheFreeFormat) {
    RecordingChannel channel;
    PictureField field;
    // A point alone makes no field. Each item then writes the whole picture followed by the free
    // format, which has a blank or a minus in front and a blank behind: "L=." and " 2.5 ", then
    // "L=." and "-3 ".
    field.set("L=.");
    field.write_item(2.5f, channel, software_arithmetic());
    field.write_item(-3.0f, channel, software_arithmetic());
    EXPECT_EQ(channel.bytes, "L=. 2.5 L=.-3 ");

    RecordingChannel empty_channel;
    // The same object is used again: a new picture replaces the old one, and an empty one leaves
    // just the free format.
    field.set("");
    field.write_item(1.0f, empty_channel, software_arithmetic());
    EXPECT_EQ(empty_channel.bytes, " 1 ");
}

TEST(PictureField, OutsidePictureModeTheNumberIsInFreeFormat) {
    RecordingChannel channel;
    PictureField field;
    // No picture was ever set here. The free format also has no zero before the point, unlike a
    // field with room for it.
    field.write_item(0.5f, channel, software_arithmetic());
    EXPECT_EQ(channel.bytes, " .5 ");
}

// A field wider than any number needs is filled, whatever its width; a
// picture longer than the buffer is cut at its capacity.
TEST(PictureField, VeryLongPicturesAreSafe) {
    RecordingChannel channel;
    PictureField field;
    // The cut picture is still one field, now capacity places wide, with the 5 right-aligned in
    // it.
    field.set(std::string(1000, '#'));
    field.write_item(5.0f, channel, software_arithmetic());
    EXPECT_EQ(channel.bytes, std::string(PictureField::capacity - 1, ' ') + "5");

    RecordingChannel decimals_channel;
    field.set("#." + std::string(40, '#'));
    field.write_item(0.5f, decimals_channel, software_arithmetic());
    EXPECT_EQ(decimals_channel.bytes, "0.5" + std::string(39, '0'));

    RecordingChannel exponent_channel;
    // The mantissa has thirty decimals here. Sixteen significant digits come from the number and
    // the remaining fifteen places are filled with zeros, so the later digits of the exact value
    // do not appear.
    field.set("#." + std::string(30, '#'));
    field.write_item(-1e30f, exponent_channel, software_arithmetic());
    // -1E30 as a single is -1000000015047466219876688855040.
    EXPECT_EQ(exponent_channel.bytes, "%-1.000000015047466" + std::string(15, '0') + "E+30");
}

TEST(FieldTextBuffer, WideFieldsAreCutAtTheBuffer) {
    // The whole text would have 61 characters: 30 integer places, the point and 30 decimals. The 5
    // stands in the thirtieth place, so the 16 characters that fit are all padding.
    const NumberText text = field_text(5.0f, NumericField{30, 30, true}, software_arithmetic());
    EXPECT_EQ(text.view(), std::string(16, ' '));
}

}  // namespace
}  // namespace fret

namespace fret {
namespace {

// The bound holds for every field whose text fits the buffer, and the
// exponent form and the widest overflow layout reach it.
TEST(FieldTextBuffer, TextsStayWithinTheLongestFieldText) {
    const float values[] = {0.0f, -0.0004f, 5.0f, -9.9996f, 99999.9f, -99999.9f, 999999.5f, -1e30f, 3.4028235e38f, 1e-45f};
    for (int integer = 0; integer <= 10; ++integer) {
        for (int decimals = 0; decimals <= 8; ++decimals) {
            for (const bool point : {false, true}) {
                const NumericField field{integer, decimals, point};
                // Beyond 16 characters the text is cut at the buffer, and the comparison would say
                // nothing about the bound.
                if (longest_field_text(field) > 16) continue;
                for (const float value : values) {
                    EXPECT_LE(field_text(value, field, software_arithmetic()).length, longest_field_text(field));
                }
            }
        }
    }
    // This text is exactly 16 characters long: %, the sign, 1, the point, eight decimals and the
    // four characters of E+30.
    EXPECT_EQ(field_text(-1e30f, NumericField{0, 8, true}, software_arithmetic()).view(), "%-1.00000002E+30");
    // "%-99999.898" has 11 characters: the %, two integer places and four more, the point and
    // three decimals.
    EXPECT_EQ(field_text(-99999.9f, NumericField{2, 3, true}, software_arithmetic()).length,
              longest_field_text(NumericField{2, 3, true}));
}

}  // namespace
}  // namespace fret
