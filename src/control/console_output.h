#pragma once

#include <string_view>

#include "platform/display.h"
#include "platform/standard_handles.h"

namespace fret {

class ScreenModel;

// The console output that reports, "*Break*" and the exit wait use: it
// writes at the display's own cursor, wrapping and scrolling the whole
// screen as a teletype does and leaving the cells' colours as they are. It
// never goes through the screen channel, so nothing of it reaches the
// printer; when standard output is redirected, it goes there instead.
class ConsoleOutput {
public:
    ConsoleOutput(ScreenModel& model, Display& display, StandardOutput* redirected_output);

    void write(std::string_view text);

private:
    void write_char(std::uint8_t c);
    void line_feed();

    ScreenModel& model_;
    Display& display_;
    StandardOutput* redirected_output_;
};

}  // namespace fret
