#pragma once

#include <optional>

namespace fret {

class ArithmeticEngine;
class Statements;

// One application of the fret rule: the length less the length divided by
// 17.835, the quotient and the difference kept in extended precision and
// rounded to single once, at the store.
float next_remaining_length(float length, const ArithmeticEngine& arithmetic);

// The fret number after this one, or nothing once adding one no longer
// changes it (from 16,777,216 on, a single's step is 2).
std::optional<float> next_fret_number(float fret_number, const ArithmeticEngine& arithmetic);

// The fret loop: for every fret from 1 to the fret count, the rule, then the
// row on the screen and the same row on the printer. Leaves the last
// remaining length in scale_length.
void run_fret_table(Statements& statements, float& scale_length, float fret_count);

}  // namespace fret
