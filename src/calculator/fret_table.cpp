/*
 * Computes fret spacings one after another and prints each as a screen row and a printer row. The
 * remaining length is carried from fret to fret, so each result feeds the next division and the
 * rounding of every step stays in the series. The arithmetic goes through the engine that
 * Statements supplies, and the rows through its shared PrintStatement.
 */
#include "calculator/fret_table.h"

#include <bit>
#include <cstdint>

#include "calculator/script_texts.h"
#include "calculator/statements.h"
#include "output/print_statement.h"
#include "platform/arithmetic/extended.h"

namespace fret {
namespace {

// The nearest single to 17.835.
const float divisor = std::bit_cast<float>(std::uint32_t{0x418EAE14});

// The picture is set only after the fret number has been issued, so it formats the length and not
// the number. The line end on the last item closes the row.
void print_row(PrintStatement& print, float fret_number, float length, std::string_view picture) {
    print.text(texts::fret_number);
    print.number(fret_number);
    print.set_picture(picture);
    print.number(length, Separator::line_end);
}

}  // namespace

// For 25.5 the quotient is about 1.42977, which leaves about 24.0702.
float next_remaining_length(float length, const ArithmeticEngine& arithmetic) {
    const Extended x = arithmetic.from_single(length);
    const Extended quotient = arithmetic.divide(x, arithmetic.from_single(divisor));
    return arithmetic.to_single(arithmetic.subtract(x, quotient));
}

// From 16,777,216 the extended sum is 16,777,217, which a single cannot hold; it rounds back to
// 16,777,216, and the equality test then returns nothing.
std::optional<float> next_fret_number(float fret_number, const ArithmeticEngine& arithmetic) {
    const float next =
        arithmetic.to_single(arithmetic.add(arithmetic.from_single(fret_number), arithmetic.from_single(1.0f)));
    if (next == fret_number) return std::nullopt;
    return next;
}

void run_fret_table(Statements& statements, float& scale_length, float fret_count) {
    const ArithmeticEngine& arithmetic = statements.arithmetic();

    statements.line(30);
    const float limit = fret_count;
    float fret_number = 1.0f;
    // The test comes before the first row: a limit of 0 prints nothing and leaves scale_length
    // unchanged, and a limit of 2.5 prints frets 1 and 2.
    while (!(fret_number > limit)) {
        statements.line(31);
        scale_length = next_remaining_length(scale_length, arithmetic);

        statements.line(32);
        print_row(statements.print(), fret_number, scale_length, texts::screen_row_picture);

        statements.line(33);
        PrintStatement& printer_row = statements.print();
        printer_row.route_to_printer();
        print_row(printer_row, fret_number, scale_length, texts::printer_row_picture);

        statements.line(34);
        // A counter that stopped growing would repeat its row for ever: the
        // table ends with that fret's row instead.
        const std::optional<float> next = next_fret_number(fret_number, arithmetic);
        if (!next) break;
        fret_number = *next;
    }
}

}  // namespace fret
