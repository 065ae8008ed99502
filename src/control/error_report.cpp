/*
 * Builds the text of an error report from the message table, adding the module name and the
 * statement's address for codes below requires_dos_2_10. Codes from there on give the message
 * alone.
 */
#include "control/error_report.h"

#include "control/message_table.h"

namespace fret {
namespace {

// Takes the highest four bits first and keeps leading zeros: 33 gives "0021".
void append_hex4(std::string& out, std::uint16_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
}

}  // namespace

std::string error_report_line(MessageCode code, StatementLocation location) {
    std::string line(message_text(code));
    if (code < message::requires_dos_2_10) {
        line += message_text(message::in);
        line += message_text(message::module);
        line += module_name;
        line += message_text(message::at_address);
        append_hex4(line, location.line);
        line += ':';
        append_hex4(line, location.statement);
    }
    return line;
}

}  // namespace fret
