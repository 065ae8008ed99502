/*
 * Lays out a number without a picture: the value is converted, cut to 7 digits, and the position
 * of its decimal point then picks one of four layouts.
 */
#include "output/free_format.h"

#include "output/decimal_conversion.h"
#include "output/exponent_part.h"

namespace fret {

NumberText free_format(float value, const ArithmeticEngine& arithmetic) {
    DigitString d = decimal_conversion(value, arithmetic);
    round_digits(d, 7);
    const int n = d.count;
    const int point = d.point_position();

    NumberText text;
    text.append(d.sign);
    // The digits' last place decides for small numbers, not their size: .0000001 stays fixed,
    // while .00001234567 would need 11 decimal places and takes the exponent form.
    if (d.exponent < -7 || point > 7) {
        text.append(d.digits[0]);
        if (n > 1) {
            text.append('.');
            for (int i = 1; i < n; ++i) text.append(d.digits[i]);
        }
        append_exponent_part(text, point - 1);
    } else if (point <= 0) {
        text.append('.');
        for (int i = 0; i < -point; ++i) text.append('0');
        for (int i = 0; i < n; ++i) text.append(d.digits[i]);
    } else if (point < n) {
        for (int i = 0; i < point; ++i) text.append(d.digits[i]);
        text.append('.');
        for (int i = point; i < n; ++i) text.append(d.digits[i]);
    } else {
        for (int i = 0; i < n; ++i) text.append(d.digits[i]);
        // Restores the zeros stripped from the digits: 1200 arrives as 12 with point 4.
        for (int i = n; i < point; ++i) text.append('0');
    }
    text.append(' ');
    return text;
}

}  // namespace fret
