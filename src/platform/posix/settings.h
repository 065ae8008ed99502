#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace fret {

// What the environment asks of this run.
struct Settings {
    // NO87: the software arithmetic; its value (after leading blanks), when
    // not empty, is shown at start.
    bool no87 = false;
    std::string no87_text;
    int screen_width = 80;
    int screen_height = 25;
    std::string printer = "/dev/lp0";
    std::chrono::milliseconds printer_timeout{30'000};
    // Settings that could not be used, each as a sentence for the user.
    std::vector<std::string> problems;
};

// Reads NO87, FRET_SCREEN, FRET_PRINTER and FRET_PRINTER_TIMEOUT from an
// environment block (as in environ).
Settings read_settings(char* const* environment);

}  // namespace fret
