/*
 * Splits an edited line into values by moving one shared position from item to item. Each reader
 * leaves that position just past what it took, and read_items then checks the terminator, so the
 * readers need not judge what follows. Values gather in a local vector, so a refusal or a raised
 * error drops the partial result.
 */
#include "input/input_items.h"

#include "input/number_reader.h"

namespace fret {
namespace {

void skip_blanks(std::string_view line, std::size_t& position) {
    while (position < line.size() && line[position] == ' ') ++position;
}

std::string read_text(std::string_view line, std::size_t& position) {
    skip_blanks(line, position);
    if (position < line.size() && line[position] == '"') {
        const std::size_t start = position + 1;
        const std::size_t close = line.find('"', start);
        if (close == std::string_view::npos) {
            // Without a closing quote the text takes the rest of the line, commas and trailing
            // blanks included.
            position = line.size();
            return std::string(line.substr(start));
        }
        position = close + 1;
        return std::string(line.substr(start, close - start));
    }
    const std::size_t start = position;
    std::size_t end = line.find(',', start);
    if (end == std::string_view::npos) end = line.size();
    position = end;
    while (end > start && line[end - 1] == ' ') --end;
    return std::string(line.substr(start, end - start));
}

}  // namespace

std::optional<std::vector<ItemValue>> read_items(std::string_view line, std::span<const ItemKind> kinds,
                                                 const ArithmeticEngine& arithmetic) {
    std::vector<ItemValue> values;
    values.reserve(kinds.size());
    std::size_t position = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        ItemValue value{kinds[i], {}, 0};
        if (kinds[i] == ItemKind::text) {
            value.text = read_text(line, position);
        } else {
            value.single = read_single(line, position, arithmetic);
        }
        values.push_back(std::move(value));

        // The item terminator: the first character that is not a blank.
        skip_blanks(line, position);
        const bool last = i + 1 == kinds.size();
        if (position == line.size()) {
            if (!last) return std::nullopt;
        } else {
            // An empty item is accepted: "1," read as two numbers gives 1 and 0, but a comma after
            // the last item refuses the line.
            if (last || line[position] != ',') return std::nullopt;
            ++position;
        }
    }
    skip_blanks(line, position);
    // Only an empty list of kinds can still have unread text here, because the loop that checks
    // terminators never ran.
    if (kinds.empty() && position != line.size()) return std::nullopt;
    return values;
}

}  // namespace fret
