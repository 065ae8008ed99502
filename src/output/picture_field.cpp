/*
 * Writes numbers through the "#" fields of a picture. write_field_text holds the layout rules once
 * and appends to either of two collectors: a bounded buffer for field_text, or one that passes
 * runs to a channel for PictureField. PictureField keeps its scan position between items, so
 * successive numbers of a statement move through the fields in turn until reset() ends picture
 * mode.
 */
#include "output/picture_field.h"

#include <algorithm>
#include <cstring>

#include "output/decimal_conversion.h"
#include "output/exponent_part.h"
#include "output/free_format.h"

namespace fret {
namespace {

// Collects a field text into a NumberText, never past its end.
class BoundedText {
public:
    void append(char c) {
        if (text_.length < sizeof text_.text) text_.append(c);
    }
    const NumberText& text() const { return text_; }

private:
    NumberText text_;
};

// Collects a field text of any width and hands it to the channel in runs.
class ChannelText {
public:
    explicit ChannelText(Channel& channel) : channel_(channel) {}
    // A copy would flush the same pending characters a second time.
    ChannelText(const ChannelText&) = delete;
    ChannelText& operator=(const ChannelText&) = delete;
    // The last characters reach the channel only here, so the object must be destroyed before
    // anything else is written to that channel.
    ~ChannelText() { flush(); }

    void append(char c) {
        if (length_ == sizeof buffer_) flush();
        buffer_[length_++] = c;
    }

private:
    void flush() {
        if (length_ != 0) channel_.write_run(std::string_view(buffer_, length_));
        length_ = 0;
    }

    Channel& channel_;
    char buffer_[32];
    std::size_t length_ = 0;
};

template <typename Text>
void append_repeated(Text& text, char c, long count) {
    for (long i = 0; i < count; ++i) text.append(c);
}

template <typename Text>
void exponent_form(Text& text, DigitString d, bool negative, const NumericField& field) {
    // Starts from the unrounded conversion, not the digits already cut for the fixed layout, so
    // the value is rounded once. 123456792 in "##.##" gives "% 1.23E+08".
    round_digits(d, 1 + field.decimal_places);
    text.append('%');
    text.append(negative ? '-' : ' ');
    text.append(d.digits[0]);
    if (field.point) text.append('.');
    for (int i = 1; i <= field.decimal_places; ++i) text.append(i < d.count ? d.digits[i] : '0');
    append_exponent_part(text, d.point_position() - 1);
}

template <typename Text>
void write_field_text(Text& text, float value, const NumericField& field, const ArithmeticEngine& arithmetic) {
    const DigitString converted = decimal_conversion(value, arithmetic);
    const bool negative = converted.sign == '-';
    DigitString d = converted;
    const long places = field.decimal_places;
    const long k = d.point_position() + places;
    // k counts the digits down to the last decimal place: 12.345 with 2 places keeps 4. A negative
    // k needs no rounding, because every decimal place then lies before the first digit and prints
    // as zero. The cap of 16 is the most digits there can be.
    if (k >= 0) round_digits(d, static_cast<int>(std::min<long>(k, 16)));
    // Zero is stored as one digit with exponent 0, which would count as an integer digit; point 0
    // lets it be laid out like a fraction.
    const long point = d.is_zero() ? 0 : d.point_position();

    const long need = std::max<long>(point, 0) + (negative ? 1 : 0);
    // For "##", 123456 needs 6 places and gives "%123456", while 1234567 needs 7 and takes the
    // exponent form.
    if (need >= field.integer_places + 5L) {
        exponent_form(text, converted, negative, field);
        return;
    }
    const bool overflow = need > field.integer_places;
    const long spare = overflow ? 0 : field.integer_places - need;
    // 0.5 in "##.#" gives " 0.5", but -0.5 in "#.#" gives "-.5", as the sign has used the only
    // place.
    const bool zero_before_point = spare >= 1 && point <= 0;
    if (overflow) text.append('%');
    append_repeated(text, ' ', spare - (zero_before_point ? 1 : 0));
    if (negative) text.append('-');
    for (long i = 0; i < point; ++i) text.append(i < d.count ? d.digits[i] : '0');
    if (zero_before_point) text.append('0');
    if (field.point) text.append('.');
    for (long j = 0; j < places; ++j) {
        // An index below 0 is a zero after the point, and one past the count is a stripped
        // trailing zero.
        const long index = point + j;
        text.append(index >= 0 && index < d.count ? d.digits[index] : '0');
    }
}

}  // namespace

NumberText field_text(float value, const NumericField& field, const ArithmeticEngine& arithmetic) {
    BoundedText text;
    write_field_text(text, value, field, arithmetic);
    return text.text();
}

NumberText field_text(float value, int integer_places, int decimal_places, const ArithmeticEngine& arithmetic) {
    return field_text(value, NumericField{integer_places, decimal_places, true}, arithmetic);
}

void PictureField::set(std::string_view picture) {
    length_ = std::min(picture.size(), capacity);
    std::memcpy(picture_, picture.data(), length_);
    position_ = 0;
    active_ = true;
}

void PictureField::reset() {
    // The picture's text stays in the buffer but is not read while active_ is false.
    active_ = false;
    position_ = 0;
}

void PictureField::write_literals(Channel& channel) {
    while (position_ < length_ && picture_[position_] != '#') {
        channel.write_char(static_cast<std::uint8_t>(picture_[position_]));
        ++position_;
    }
}

void PictureField::write_item(float value, Channel& channel, const ArithmeticEngine& arithmetic) {
    if (!active_) {
        channel.write_run(free_format(value, arithmetic).view());
        return;
    }
    // An item leaves the position on a "#" or at the end. For "A##B#" the first item writes A, its
    // field and B, the second the last field, and the third starts over at A.
    if (position_ == length_) position_ = 0;
    write_literals(channel);
    // Given those positions, reaching the end here means the picture has no "#" at all, or is
    // empty.
    if (position_ == length_) {
        channel.write_run(free_format(value, arithmetic).view());
        return;
    }
    NumericField field;
    while (position_ < length_ && picture_[position_] == '#') {
        ++field.integer_places;
        ++position_;
    }
    if (position_ < length_ && picture_[position_] == '.') {
        field.point = true;
        ++position_;
        while (position_ < length_ && picture_[position_] == '#') {
            ++field.decimal_places;
            ++position_;
        }
    }
    {
        // The inner scope ends the collector, flushing the field before the literals that follow
        // it.
        ChannelText text(channel);
        write_field_text(text, value, field, arithmetic);
    }
    write_literals(channel);
}

}  // namespace fret
