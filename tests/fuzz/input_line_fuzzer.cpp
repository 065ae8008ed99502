// Input lines against random item lists: the reader must accept, refuse or
// raise exactly the same way on both engines, and every value it gives back
// must come from the line.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "control/runtime_error.h"
#include "input/input_items.h"

namespace {

using namespace fret;

void check(bool condition) {
    // abort still works in builds with NDEBUG, and the fuzzer reports it as a crash on the current
    // input.
    if (!condition) std::abort();
}

// Holds one of three outcomes: values set when the line is accepted, values empty and error 0 when
// it is refused, values empty and the caught code when it raises.
struct Result {
    std::optional<std::vector<ItemValue>> values;
    MessageCode error = 0;
};

Result read(std::string_view line, const std::vector<ItemKind>& kinds, const ArithmeticEngine& engine) {
    Result result;
    try {
        // An exception of another type is not caught here, so it ends the run as a failure.
        result.values = read_items(line, kinds, engine);
    } catch (const RuntimeError& error) {
        result.error = error.code();
        check(error.code() == code_of(ErrorNumber::overflow) || error.code() == code_of(ErrorNumber::type_mismatch));
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so one session spans all inputs instead of being set up for each call.
    static ArithmeticSession session;
    if (size < 1) return 0;
    // The first byte: up to three items, one kind bit each.
    std::vector<ItemKind> kinds;
    // The low two bits are the count and bits 2 to 4 the kinds in order: 0x06 asks for two items,
    // a single and then a text.
    for (int i = 0; i < (data[0] & 3); ++i) kinds.push_back((data[0] >> (2 + i)) & 1 ? ItemKind::single : ItemKind::text);
    const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

    const Result soft = read(line, kinds, software_arithmetic());
    if (soft.values) {
        check(soft.values->size() == kinds.size());
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const ItemValue& v = (*soft.values)[i];
            check(v.kind == kinds[i]);
            if (v.kind == ItemKind::single) {
                check(std::isfinite(v.single));
            } else {
                check(v.text.size() <= line.size());
                // A text must be an unbroken run of the line's bytes; an empty one passes.
                check(line.find(v.text) != std::string_view::npos);
            }
        }
    }
    // Null on a machine without an x87 unit, where only the checks above apply.
    if (const ArithmeticEngine* x87 = hardware_arithmetic()) {
        const Result hard = read(line, kinds, *x87);
        check(hard.error == soft.error);
        check(hard.values.has_value() == soft.values.has_value());
        if (hard.values) {
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                const ItemValue& a = (*soft.values)[i];
                const ItemValue& b = (*hard.values)[i];
                // Comparing the bytes tells -0 from +0, which == would treat as equal.
                check(a.text == b.text && std::memcmp(&a.single, &b.single, sizeof a.single) == 0);
            }
        }
    }
    return 0;
}
