#pragma once

#include <string_view>

#include "output/channel.h"
#include "output/picture_field.h"
#include "platform/arithmetic/extended.h"

namespace fret {

enum class Separator { none, line_end };

// One print statement at a time: its items go to the active channel (the
// screen unless the statement was routed to the printer), numbers in free
// format or through the picture in force. The statement's state is reset at
// its line end, so nothing carries over to the next one.
class PrintStatement {
public:
    PrintStatement(Channel& screen, Channel& printer, const ArithmeticEngine& arithmetic);

    // The first operation of a statement that goes to the printer.
    void route_to_printer();
    void text(std::string_view text, Separator separator = Separator::none);
    void number(float value, Separator separator = Separator::none);
    void set_picture(std::string_view picture);

    // Ends the statement: screen channel active, no picture in force. Also
    // used when a failure abandons a statement half way.
    void reset();

    const Channel& active_channel() const { return *active_; }
    bool picture_mode() const { return picture_.active(); }

private:
    void apply(Separator separator);

    Channel& screen_;
    Channel& printer_;
    const ArithmeticEngine& arithmetic_;
    Channel* active_;
    PictureField picture_;
};

}  // namespace fret
