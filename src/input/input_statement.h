#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "control/runtime_error.h"
#include "input/input_items.h"

namespace fret {

class LineEditor;
class TextScreen;
class ArithmeticEngine;

// An input statement: the prompt and "? ", one edited line, the line end,
// then the items read from the line. A refused line shows why, then
// "Redo from start", and the statement starts over; nothing is stored until
// a line is accepted.
class InputStatement {
public:
    InputStatement(TextScreen& screen, LineEditor& editor, const ArithmeticEngine& arithmetic);

    std::vector<ItemValue> run(std::string_view prompt, std::span<const ItemKind> items);

private:
    void refuse(std::optional<MessageCode> error);

    TextScreen& screen_;
    LineEditor& editor_;
    const ArithmeticEngine& arithmetic_;
};

}  // namespace fret
