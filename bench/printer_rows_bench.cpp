// Rows per second of a large table with the printer on /dev/null and both
// standard handles redirected, beside the floor: the same number of one-byte
// writes to /dev/null done by nothing but a loop.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

extern char** environ;

namespace {

// "FRET NUMBER 1234     12.345" and CR LF: 24 to 30 bytes a row for the
// fret numbers of these tables; 27 is a fair mean.
constexpr int bytes_per_printer_row = 27;

void run_fret(int frets) {
    const std::string answers = "\n\n\n25.5\n" + std::to_string(frets) + "\n\n\n";
    char input_path[] = "/tmp/fret-bench-XXXXXX";
    const int input = mkstemp(input_path);
    if (input < 0 || write(input, answers.data(), answers.size()) != static_cast<ssize_t>(answers.size())) {
        throw std::runtime_error("cannot write the answers");
    }
    lseek(input, 0, SEEK_SET);
    unlink(input_path);
    const int null = open("/dev/null", O_WRONLY);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, null, 1);
    std::string printer = "FRET_PRINTER=/dev/null";
    char* environment[] = {printer.data(), nullptr};
    char* argv[] = {const_cast<char*>(FRET_BINARY), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, FRET_BINARY, &actions, nullptr, argv, environment) != 0) {
        throw std::runtime_error("cannot start fret");
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    close(input);
    close(null);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("fret failed");
}

void WholeRunWithPrinterOnDevNull(benchmark::State& state) {
    const int frets = static_cast<int>(state.range(0));
    for (auto _ : state) run_fret(frets);
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(frets) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(WholeRunWithPrinterOnDevNull)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void FloorOfOneByteWrites(benchmark::State& state) {
    const int frets = static_cast<int>(state.range(0));
    const int null = open("/dev/null", O_WRONLY);
    const char byte = 'x';
    for (auto _ : state) {
        for (long i = 0; i < static_cast<long>(frets) * bytes_per_printer_row; ++i) {
            benchmark::DoNotOptimize(write(null, &byte, 1));
        }
    }
    close(null);
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(frets) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(FloorOfOneByteWrites)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
