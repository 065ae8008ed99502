/*
 * Turns an environment block into a Settings value, starting from the struct's defaults and
 * changing a field when its variable holds something usable. A value that is refused leaves the
 * default in place and adds a sentence to problems, so a bad setting is reported rather than
 * fatal. Empty FRET_SCREEN and FRET_PRINTER count as unset, without a complaint.
 */
#include "platform/posix/settings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace fret {
namespace {

// The name is passed with its '=' so that a longer name with the same start does not match. The
// first match wins, and the result points into the environment block.
std::optional<std::string_view> find(char* const* environment, std::string_view name_and_equals) {
    for (char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.starts_with(name_and_equals)) return text.substr(name_and_equals.size());
    }
    return std::nullopt;
}

}  // namespace

Settings read_settings(char* const* environment) {
    Settings settings;

    // Compared exactly, upper case, as the original looked for it.
    if (const auto no87 = find(environment, "NO87=")) {
        // Being present is enough: an empty or all-blank value still switches this on and leaves
        // the text empty.
        settings.no87 = true;
        const std::size_t first = no87->find_first_not_of(' ');
        if (first != std::string_view::npos) settings.no87_text = no87->substr(first);
    }

    if (const auto screen = find(environment, "FRET_SCREEN=")) {
        if (*screen == "40x25") {
            settings.screen_width = 40;
        } else if (*screen == "80x43") {
            settings.screen_height = 43;
        } else if (*screen == "80x50") {
            settings.screen_height = 50;
        } else if (*screen != "80x25" && !screen->empty()) {
            settings.problems.push_back("FRET_SCREEN=" + std::string(*screen) +
                                        " is not one of 40x25, 80x25, 80x43, 80x50; using 80x25");
        }
    }

    if (const auto printer = find(environment, "FRET_PRINTER=")) {
        if (!printer->empty()) settings.printer = std::string(*printer);
    }

    if (const auto timeout = find(environment, "FRET_PRINTER_TIMEOUT=")) {
        const std::string text(*timeout);
        char* end = nullptr;
        errno = 0;
        const double seconds = std::strtod(text.c_str(), &end);
        // The end check refuses trailing text such as "30s", and errno catches overflow such as
        // "1e999".
        if (!text.empty() && end == text.c_str() + text.size() && errno == 0 && std::isfinite(seconds) &&
            seconds > 0 && seconds <= 24 * 3600) {
            // 2.5 gives 2500 ms; 0.0001 would round to 0 and is raised to 1, so an accepted
            // timeout is not zero.
            settings.printer_timeout = std::chrono::milliseconds(std::max(1LL, std::llround(seconds * 1000)));
        } else {
            settings.problems.push_back("FRET_PRINTER_TIMEOUT=" + text +
                                        " is not a number of seconds above 0; using 30");
        }
    }
    return settings;
}

}  // namespace fret
