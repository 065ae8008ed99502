#pragma once

#include <cstddef>
#include <string_view>

#include "output/channel.h"
#include "output/number_text.h"
#include "platform/arithmetic/extended.h"

namespace fret {

// A numeric field of a picture: a run of "#" (the integer places), and
// optionally a "." with a run of "#" after it (the decimal places).
struct NumericField {
    int integer_places = 0;
    int decimal_places = 0;
    bool point = false;
};

// The longest text a field can give: the fixed layout takes at most
// integer + decimal places + 6 characters ("%", 4 places over, the point),
// the exponent form decimal places + 8.
constexpr int longest_field_text(const NumericField& field) {
    const int fixed = field.integer_places + field.decimal_places + 6;
    const int exponent = field.decimal_places + 8;
    return fixed > exponent ? fixed : exponent;
}

// The text a single gives in a numeric field: rounded to the decimal places,
// blank fill on the left, a "0" before the point when a place is spare, a
// sign that takes an integer place; "%" and the full layout for a number up
// to 4 places too wide; "%" and the exponent form (sign place, one digit,
// the decimal places, "E+dd") beyond that. For fields whose longest text
// fits a NumberText; the text of a wider field is cut at the buffer's end
// (PictureField writes fields of any width).
NumberText field_text(float value, const NumericField& field, const ArithmeticEngine& arithmetic);

// The same for a field with a point, as in "##.###".
NumberText field_text(float value, int integer_places, int decimal_places, const ArithmeticEngine& arithmetic);

// The picture string of a print statement and how far it has been scanned.
// Each numeric item writes the picture's literal characters up to its next
// numeric field, the field's text, and the literals after the field up to the
// field after it or the end. A picture that has been used up starts again
// from its first character for the next item. A picture with no "#" at all
// writes its characters and then the number in free format, for every item.
// Every character other than "#", and a "." that does not follow a field's
// integer places, is a literal. The picture is copied into a fixed buffer;
// characters beyond its capacity are not kept.
class PictureField {
public:
    static constexpr std::size_t capacity = 255;

    // Enters picture mode for the rest of the statement; nothing is written.
    void set(std::string_view picture);

    // Writes one numeric item through the picture. Outside picture mode the
    // number is written in free format.
    void write_item(float value, Channel& channel, const ArithmeticEngine& arithmetic);

    // The statement ended: back to free format.
    void reset();

    bool active() const { return active_; }

private:
    // Writes literals from the scan position up to the next field or the end.
    void write_literals(Channel& channel);

    char picture_[capacity] = {};
    std::size_t length_ = 0;
    std::size_t position_ = 0;
    bool active_ = false;
};

}  // namespace fret
