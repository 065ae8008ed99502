// Number texts from arbitrary bit patterns: the two engines must give the
// same digits and texts, and every text must keep to its shape and length.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "output/decimal_conversion.h"
#include "output/free_format.h"
#include "output/picture_field.h"

namespace {

using namespace fret;

// Keeps the output in memory so that the two engines' runs can be compared byte for byte.
class RecordingChannel : public Channel {
public:
    int current_column() const override { return 0; }
    int line_width() const override { return 80; }
    void line_end() override { bytes.push_back('\n'); }
    void write_char(std::uint8_t c) override { bytes.push_back(static_cast<char>(c)); }
    void write_text(std::string_view text) override { write_run(text); }
    std::string bytes;
};

void check(bool condition) {
    if (!condition) std::abort();
}

void check_digits(const DigitString& d, float value) {
    check(d.count >= 1 && d.count <= 16);
    // Negative zero must carry a blank, not a minus.
    check(d.sign == (std::signbit(value) && value != 0 ? '-' : ' '));
    for (int i = 0; i < d.count; ++i) check(d.digits[i] >= '0' && d.digits[i] <= '9');
    if (d.is_zero()) {
        check(value == 0);
    } else {
        // Zeros at either end may not appear among the digits, so 100 must come as the single
        // digit 1.
        check(d.digits[0] != '0' && d.digits[d.count - 1] != '0');
        // The bounds fit a single written as 0.ddd x 10^position: the largest, about 3.4e38, is
        // 0.34 x 10^39, and the smallest subnormal, about 1.4e-45, is 0.14 x 10^-44.
        check(d.point_position() >= -44 && d.point_position() <= 39);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ArithmeticSession session;
    // Four bytes make the value and two the field; whatever follows is the picture, which may be
    // empty.
    if (size < 6) return 0;
    std::uint32_t bits;
    std::memcpy(&bits, data, 4);
    float value;
    std::memcpy(&value, &bits, 4);
    // The last member is false only when the second is 0 and the top bit is clear: a byte of 12
    // gives 0 and false, 132 gives 0 and true.
    const NumericField field{data[4] % 12, data[5] % 12, (data[5] & 0x80) != 0 || data[5] % 12 != 0};
    const std::string_view picture(reinterpret_cast<const char*>(data + 6), size - 6);

    const ArithmeticEngine& soft = software_arithmetic();
    const ArithmeticEngine* hard = hardware_arithmetic();

    const DigitString d = decimal_conversion(value, soft);
    // Infinities and NaNs skip the shape check but still go through the engine comparison below.
    if (std::isfinite(value)) check_digits(d, value);

    const NumberText free = free_format(value, soft);
    check(free.length >= 3 && free.length <= 14);
    check(free.view().back() == ' ');

    const NumberText text = field_text(value, field, soft);
    const int longest = longest_field_text(field);
    // The field's own limit is checked only where it fits the buffer; the buffer's size bounds
    // every text.
    if (longest <= static_cast<int>(sizeof text.text)) check(text.length <= longest);
    check(text.length <= sizeof text.text);

    RecordingChannel channel;
    PictureField picture_field;
    picture_field.set(picture);
    picture_field.write_item(value, channel, soft);
    picture_field.write_item(-value, channel, soft);
    check(channel.bytes.size() <= 2 * (PictureField::capacity + 16));

    if (hard != nullptr) {
        const DigitString h = decimal_conversion(value, *hard);
        check(h.view() == d.view() && h.exponent == d.exponent && h.sign == d.sign);
        check(free_format(value, *hard).view() == free.view());
        check(field_text(value, field, *hard).view() == text.view());
        RecordingChannel hard_channel;
        // Set again because the object has already written two items; both engines must start from
        // a freshly set picture for their bytes to be comparable.
        picture_field.set(picture);
        picture_field.write_item(value, hard_channel, *hard);
        picture_field.write_item(-value, hard_channel, *hard);
        check(hard_channel.bytes == channel.bytes);
    }
    return 0;
}
