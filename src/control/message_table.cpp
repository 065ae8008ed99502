/*
 * Maps a message code to its fixed report text by searching one constant table. Both public
 * functions share that search: one tells whether the exact code is present, the other falls back
 * to a general text when it is not. The views point at string literals, so they stay valid for the
 * whole run.
 */
#include "control/message_table.h"

#include <array>

namespace fret {
namespace {

struct Entry {
    MessageCode code;
    std::string_view text;
};

// Sorted by code; every fixed text of a report lives here.
constexpr std::array entries{
    Entry{0x1005, "Illegal function call"},
    Entry{0x1006, "Overflow"},
    Entry{0x100B, "Division by zero"},
    Entry{0x100D, "Type mismatch"},
    Entry{0x1018, "Device timeout"},
    Entry{0x1019, "Device fault"},
    Entry{0x101B, "Out of paper"},
    Entry{0x1039, "Device I/O error"},
    Entry{0x103E, "Input past end of file"},
    Entry{0x1044, "Device unavailable"},
    Entry{0x1046, "Permission denied"},
    Entry{0x1047, "Disk not ready"},
    Entry{0x1048, "Disk-media error"},
    Entry{message::unprintable_error, "Unprintable error"},
    Entry{message::redo_from_start, "Redo from start"},
    Entry{message::hit_any_key, "Hit any key to return to system"},
    Entry{message::in, " in "},
    Entry{message::of, " of "},
    Entry{message::line, "line "},
    Entry{message::module, "module "},
    Entry{message::at_address, " at address "},
    Entry{message::break_report, "*Break*"},
    Entry{message::no_line_number, "No line number in "},
    Entry{message::requires_dos_2_10, "Requires DOS 2.10 or later"},
    Entry{0x9AFF, "\r\nrun-time error "},
};

// The first match wins and the scan does not rely on the sorting; a second entry with the same
// code would never be found.
const Entry* find(MessageCode code) {
    for (const Entry& entry : entries) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

}  // namespace

bool has_message(MessageCode code) { return find(code) != nullptr; }

std::string_view message_text(MessageCode code) {
    if (const Entry* entry = find(code)) return entry->text;
    // The table must keep its unprintable_error entry, since this result is dereferenced at once:
    // 0x1007, for example, has no entry and ends here.
    return find(message::unprintable_error)->text;
}

}  // namespace fret
