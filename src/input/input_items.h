#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/arithmetic/extended.h"

namespace fret {

enum class ItemKind { text, single };

struct ItemValue {
    ItemKind kind;
    std::string text;
    float single = 0;
};

// Reads an input line (8-bit codes) against the kinds of an input statement's
// items. Returns every value when the whole line is accepted, std::nullopt
// when it is refused without a message (a wrong item terminator: anything
// but a comma between items, anything but the end of the line after the
// last). Raises the run-time errors "Overflow" and "Type mismatch" for the
// refusals that come with a message. Stores nothing itself: the caller
// stores the values only when all of them came back. With no items, only a
// line of blanks is accepted.
std::optional<std::vector<ItemValue>> read_items(std::string_view line, std::span<const ItemKind> kinds,
                                                 const ArithmeticEngine& arithmetic);

}  // namespace fret
