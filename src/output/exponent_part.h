#pragma once

namespace fret {

// "E", the exponent's sign and at least two digits, as both number forms
// end their exponent form. Singles need two digits; a third would come
// from 100 on.
template <typename Text>
void append_exponent_part(Text& text, int exponent) {
    text.append('E');
    text.append(exponent >= 0 ? '+' : '-');
    const int size = exponent >= 0 ? exponent : -exponent;
    if (size >= 100) text.append(static_cast<char>('0' + size / 100 % 10));
    text.append(static_cast<char>('0' + size / 10 % 10));
    text.append(static_cast<char>('0' + size % 10));
}

}  // namespace fret
