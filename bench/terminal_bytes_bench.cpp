// Bytes the terminal receives for each row of a long table: the rows are
// written at the bottom of the text viewport, which scrolls, as the fret
// table does. Reported as the counter bytes_per_row.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "output/screen_model.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_renderer.h"

namespace fret {
namespace {

class CountingSink final : public ByteSink {
public:
    void write(std::string_view bytes) override { count += bytes.size(); }
    std::size_t count = 0;
};

constexpr std::uint8_t cyan_on_red = 0x43;

// One table row as the program prints it: the scroll at the line end, then
// "FRET NUMBER", the fret number in free format, the picture's blanks and
// the length. Numbers 1 to 9 give 25-character rows.
void print_row(ScreenModel& model, int fret, double length) {
    char text[40];
    std::snprintf(text, sizeof text, "FRET NUMBER %d      %6.3f", fret % 9 + 1, length);
    const int row = model.height() - 1;
    model.scroll_up(1, row, cyan_on_red);
    for (int i = 0; text[i] != '\0' && i < model.width(); ++i)
        model.set_cell(row, i + 1, Cell{static_cast<std::uint8_t>(text[i]), cyan_on_red});
}

void table_rows(benchmark::State& state, const char* terminal_type) {
    const int rows_per_frame = static_cast<int>(state.range(0));
    CountingSink sink;
    TerminalRenderer renderer(TerminalCapabilities::load(-1, terminal_type), sink, TerminalSize{80, 25});
    ScreenModel model(80, 25);
    renderer.enter();
    model.blank_rows(1, 25, cyan_on_red);
    double length = 25.5;
    int fret = 0;
    // A screen full of rows first, so that every row measured scrolls text.
    for (; fret < 30; ++fret) print_row(model, fret, length -= length / 17.835);
    renderer.present(model);

    const std::size_t before = sink.count;
    std::int64_t rows = 0;
    for (auto _ : state) {
        for (int i = 0; i < rows_per_frame; ++i, ++fret) {
            if (length < 1.0) length = 25.5;
            print_row(model, fret, length -= length / 17.835);
        }
        renderer.present(model);
        rows += rows_per_frame;
    }
    const auto bytes = static_cast<double>(sink.count - before);
    state.counters["bytes_per_row"] = benchmark::Counter(bytes / static_cast<double>(rows));
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void BM_TableRowsXterm256(benchmark::State& state) { table_rows(state, "xterm-256color"); }
void BM_TableRowsXterm8(benchmark::State& state) { table_rows(state, "xterm"); }
void BM_TableRowsLinuxConsole(benchmark::State& state) { table_rows(state, "linux"); }
void BM_TableRowsTmux(benchmark::State& state) { table_rows(state, "tmux-256color"); }

// 1: a frame after every row (the worst case); more: a frame every few rows,
// as during fast output.
BENCHMARK(BM_TableRowsXterm256)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16);
BENCHMARK(BM_TableRowsXterm8)->Arg(1)->Arg(4);
BENCHMARK(BM_TableRowsLinuxConsole)->Arg(1)->Arg(4);
BENCHMARK(BM_TableRowsTmux)->Arg(1)->Arg(4);

}  // namespace
}  // namespace fret

BENCHMARK_MAIN();
