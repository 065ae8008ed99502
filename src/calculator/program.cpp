/*
 * Builds the screen, printer, keyboard, input and print services around the platform's objects,
 * runs the dialogue on them once and closes down. A run-time error or a break reaches run() as a
 * RuntimeError, which becomes a report on the console and in the result. Both the normal and the
 * reported path then go through end(), which closes the printer, may wait for a key and flushes
 * redirected output.
 */
#include "calculator/program.h"

#include <memory>

#include "calculator/dialogue_script.h"
#include "calculator/statements.h"
#include "control/console_output.h"
#include "control/error_report.h"
#include "control/keyboard_events.h"
#include "control/message_table.h"
#include "input/editor_keys.h"
#include "input/input_statement.h"
#include "input/line_editor.h"
#include "output/output_channels.h"
#include "output/print_statement.h"
#include "output/printer_device.h"
#include "output/text_screen.h"
#include "platform/arithmetic/extended.h"

namespace fret {
namespace {

constexpr std::chrono::milliseconds exit_wait_delay{250};

// The core's services, wired together for one run.
class Program {
public:
    // The screen needs the printer for its echo and the printer needs the screen for its callback.
    // The callback reaches the screen through this, and the screen is given the printer in the
    // body, once both exist.
    explicit Program(PlatformServices& platform)
        : platform_(platform),
          screen_(platform.screen, platform.display, platform.redirection, platform.output),
          printer_(platform.printer, [this] { screen_.present(); }),
          screen_channel_(screen_),
          printer_channel_(printer_),
          print_(screen_channel_, printer_channel_, platform.arithmetic),
          keyboard_(platform.keys, screen_),
          editor_keys_(make_editor_keys(platform, keyboard_, screen_)),
          editor_(screen_, *editor_keys_),
          input_(screen_, editor_, platform.arithmetic),
          statements_(screen_, print_, input_, keyboard_, platform.arithmetic),
          console_(platform.screen, platform.display, platform.redirection.output ? platform.output : nullptr) {
        screen_.set_echo_printer(&printer_);
    }

    // The start-up text is written and presented before the dialogue begins; an empty one writes
    // nothing, not even a line end.
    RunResult run(std::string_view start_text) {
        RunResult result;
        MessageCode error_code = 0;
        if (!start_text.empty()) {
            console_.write(start_text);
            console_.write("\r\n");
            screen_.present();
        }
        try {
            run_dialogue(statements_);
        } catch (const RuntimeError& raised) {
            error_code = raised.code();
            result.report = report(raised);
        }
        end(error_code);
        return result;
    }

private:
    // Tidies up after a raise and writes its report; returns the report line.
    std::string report(const RuntimeError& raised) {
        // The raise may have cut a print statement or a calculation short, so both are reset
        // before the report is written.
        print_.reset();
        if (platform_.arithmetic_session != nullptr) platform_.arithmetic_session->reset();
        screen_.present();
        // A break writes its bare text, with no line ends and no address, and drops the keys typed
        // before it. Other errors get a line of their own that names the statement that was
        // running.
        if (raised.is_break()) {
            keyboard_.discard_typed();
            const std::string_view text = message_text(message::break_report);
            console_.write(text);
            return std::string(text);
        }
        std::string line = error_report_line(raised.code(), statements_.location());
        console_.write("\r\n");
        console_.write(line);
        console_.write("\r\n");
        return line;
    }

    // The exit wait needs a person at the keyboard and the screen, so it is skipped when either
    // handle is redirected. The flush comes last, after everything that may have been written to
    // the redirected output.
    void end(MessageCode error_code) {
        printer_.close();
        if (error_code != 0 && !platform_.redirection.input && !platform_.redirection.output) exit_wait();
        if (platform_.output != nullptr) platform_.output->flush();
    }

    // Keys pressed during the pause are discarded after it, so only a later key ends the wait.
    // This runs outside run()'s try block, and wait_any_key suits that because it does not raise a
    // break.
    void exit_wait() {
        console_.write("\r\n");
        console_.write(message_text(message::hit_any_key));
        screen_.present();
        if (platform_.sleep) platform_.sleep(exit_wait_delay);
        keyboard_.discard_typed();
        keyboard_.wait_any_key();
        console_.write("\r\n");
        screen_.present();
    }

    // Answers come from a redirected standard input when there is one,
    // otherwise from the keyboard.
    static std::unique_ptr<EditorKeys> make_editor_keys(PlatformServices& platform, KeyboardEvents& keyboard,
                                                        TextScreen& screen) {
        // This runs from the initialiser list, before editor_ and the members after it exist, so
        // it uses only its arguments.
        if (platform.redirection.input && platform.input != nullptr) {
            return std::make_unique<RedirectedEditorKeys>(*platform.input, screen);
        }
        return std::make_unique<KeyboardEditorKeys>(keyboard);
    }

    // Members are built in this order, and several keep references to ones declared above them:
    // the channels to screen_ and printer_, editor_ to *editor_keys_, statements_ to most of the
    // rest. Moving one up can hand out a reference to an object not yet built.
    PlatformServices& platform_;
    TextScreen screen_;
    PrinterDevice printer_;
    ScreenChannel screen_channel_;
    PrinterChannel printer_channel_;
    PrintStatement print_;
    KeyboardEvents keyboard_;
    std::unique_ptr<EditorKeys> editor_keys_;
    LineEditor editor_;
    InputStatement input_;
    Statements statements_;
    ConsoleOutput console_;
};

}  // namespace

RunResult run_program(PlatformServices& platform, std::string_view start_text) {
    Program program(platform);
    return program.run(start_text);
}

}  // namespace fret
