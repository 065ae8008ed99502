#pragma once

#include <cstdint>
#include <string_view>

namespace fret {

// The result of the decimal conversion: a sign character, 1 to 16 digits and
// the power of ten of the last digit, so that the value is the digits read as
// an integer times 10^exponent. Zero is the single digit "0" with exponent 0.
struct DigitString {
    char sign = ' ';
    std::uint8_t count = 1;
    char digits[16] = {'0'};
    int exponent = 0;

    // Digits standing before the decimal point: the value is 0.d1d2... x 10^P.
    int point_position() const { return exponent + count; }
    bool is_zero() const { return count == 1 && digits[0] == '0'; }
    std::string_view view() const { return {digits, count}; }
};

// A number's text in a fixed buffer: nothing is allocated while a number is
// shown. 16 characters hold the longest free-format text (14) and the
// longest field text (11).
struct NumberText {
    std::uint8_t length = 0;
    char text[16] = {};

    void append(char c) { text[length++] = c; }
    std::string_view view() const { return {text, length}; }
};

}  // namespace fret
