#pragma once

// The program as a pipeline runs it: standard input read from a file, standard
// output written to one, the pty left as its terminal (and standard error).
//
//     RedirectedRun run("\n\n\n25.5\n3\n\n\n", options);
//     ASSERT_EQ(run.terminal.wait_exit(), ExitStatus::exited_with(0));
//     EXPECT_EQ(run.output.contents(), ...);

#include "pty_terminal.h"
#include "test_descriptors.h"

#include <string_view>
#include <utility>

namespace fret::e2e {

struct RedirectedRun {
    // `all_input` is the whole of standard input; the options give the rest
    // (environment, command, size). The program starts at once.
    RedirectedRun(std::string_view all_input, TerminalOptions options)
        : input(all_input), terminal(with_handles(std::move(options), input, output)) {}

    ScratchFile input;
    ScratchFile output;
    PtyTerminal terminal;

private:
    static TerminalOptions with_handles(TerminalOptions options, const ScratchFile& input,
                                        const ScratchFile& output) {
        options.standard_input = input.descriptor();
        options.standard_output = output.descriptor();
        return options;
    }
};

}  // namespace fret::e2e
