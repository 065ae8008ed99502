/*
 * Sends the items of a statement to whichever channel is active and ends the statement when an
 * item carries a line end. Routing and picture hold from the call that sets them until reset()
 * puts them back, so both have to be set before the items they affect.
 */
#include "output/print_statement.h"

#include "output/free_format.h"

namespace fret {

PrintStatement::PrintStatement(Channel& screen, Channel& printer, const ArithmeticEngine& arithmetic)
    : screen_(screen), printer_(printer), arithmetic_(arithmetic), active_(&screen) {}

void PrintStatement::route_to_printer() { active_ = &printer_; }

void PrintStatement::text(std::string_view text, Separator separator) {
    active_->fit_check(text.size());
    active_->write_text(text);
    apply(separator);
}

void PrintStatement::number(float value, Separator separator) {
    if (picture_.active()) {
        picture_.write_item(value, *active_, arithmetic_);
    } else {
        const NumberText number = free_format(value, arithmetic_);
        active_->fit_check(number.length);
        active_->write_text(number.view());
    }
    apply(separator);
}

void PrintStatement::set_picture(std::string_view picture) { picture_.set(picture); }

void PrintStatement::apply(Separator separator) {
    if (separator == Separator::none) return;
    // The line end must come before reset(), which switches back to the screen; the other way
    // round a printer statement would end its line there.
    active_->line_end();
    reset();
}

void PrintStatement::reset() {
    picture_.reset();
    active_ = &screen_;
}

}  // namespace fret
