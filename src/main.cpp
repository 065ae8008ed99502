// The composition root: reads the settings, sets up the platform (terminal,
// standard handles, printer device, arithmetic) and runs the program.

#include <cstdio>
#include <thread>

#include "calculator/program.h"
#include "output/screen_model.h"
#include "platform/arithmetic/extended.h"
#include "platform/display.h"
#include "platform/key_source.h"
#include "platform/posix/file_handles.h"
#include "platform/posix/printer_device_file.h"
#include "platform/posix/settings.h"

extern char** environ;

namespace fret {
namespace {

const ArithmeticEngine& choose_arithmetic(const Settings& settings) {
    const ArithmeticEngine* hardware = hardware_arithmetic();
    if (settings.no87 || hardware == nullptr) return software_arithmetic();
    return *hardware;
}

int run(const Settings& settings) {
    const Redirection redirection = detect_redirection();
    ArithmeticSession arithmetic_session;
    ScreenModel model(settings.screen_width, settings.screen_height);
    PrinterDeviceFile printer(settings.printer, settings.printer_timeout);
    FileStandardOutput output(1);
    FileStandardInput input(0);

    NoDisplay no_display;
    NoKeySource no_keys;
    PlatformServices platform{
        .screen = model,
        .display = no_display,
        .keys = no_keys,
        .printer = printer,
        .redirection = redirection,
        .output = redirection.output ? &output : nullptr,
        .input = redirection.input ? &input : nullptr,
        .arithmetic = choose_arithmetic(settings),
        .arithmetic_session = &arithmetic_session,
        .sleep = [](std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); },
    };
    run_program(platform, settings.no87_text);
    return 0;
}

}  // namespace
}  // namespace fret

int main() {
    const fret::Settings settings = fret::read_settings(environ);
    for (const std::string& problem : settings.problems) std::fprintf(stderr, "fret: %s\n", problem.c_str());
    return fret::run(settings);
}
