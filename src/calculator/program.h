#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/standard_handles.h"

namespace fret {

class ArithmeticEngine;
class ArithmeticSession;
class Display;
class KeySource;
class PrinterPort;
class ScreenModel;

// Everything the program needs from the platform.
struct PlatformServices {
    ScreenModel& screen;
    Display& display;
    KeySource& keys;
    PrinterPort& printer;
    Redirection redirection;
    StandardOutput* output = nullptr;  // when redirected
    StandardInput* input = nullptr;    // when redirected
    const ArithmeticEngine& arithmetic;
    ArithmeticSession* arithmetic_session = nullptr;
    // The short pause before the exit wait takes its key.
    std::function<void(std::chrono::milliseconds)> sleep;
};

struct RunResult {
    int exit_code = 0;
    // The report the run ended with, without line ends; empty after a
    // normal end.
    std::string report;
};

// Runs the program once: the start-up text, the dialogue, and the end,
// whichever way it comes (normal end, run-time error or break).
RunResult run_program(PlatformServices& platform, std::string_view start_text = {});

}  // namespace fret
