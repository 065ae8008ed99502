// What a number text costs per value: the program's free format and picture
// field (on both engines) beside the C library's "%.7G" and std::to_chars on
// the same values.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "output/free_format.h"
#include "output/picture_field.h"

namespace {

using namespace fret;

// The fret table's own values (a 25.5 scale length, fret by fret) and singles
// spread over the whole range.
const std::vector<float>& values() {
    static const std::vector<float> all = [] {
        std::vector<float> v;
        float length = 25.5f;
        for (int i = 0; i < 512; ++i) {
            v.push_back(length);
            length = static_cast<float>(static_cast<long double>(length) -
                                        static_cast<long double>(length) / 17.83499908447265625L);
        }
        std::mt19937 random(3);
        std::uniform_real_distribution<float> exponent(-40.0f, 38.0f);
        for (int i = 0; i < 512; ++i) v.push_back(std::pow(10.0f, exponent(random)));
        return v;
    }();
    return all;
}

// Times `text` on every value, the same way for the program's texts and the
// library's.
template <class Text>
void each_value(benchmark::State& state, Text text) {
    for (auto _ : state) {
        for (const float v : values()) {
            benchmark::DoNotOptimize(text(v));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values().size()));
}

// The program's texts, on the engine the argument names: 0 software, 1 x87.
template <class Text>
void each_value_on_engine(benchmark::State& state, Text text) {
    const ArithmeticEngine* engine = state.range(0) == 0 ? &software_arithmetic() : hardware_arithmetic();
    if (engine == nullptr) {
        state.SkipWithError("no x87 unit");
        return;
    }
    ArithmeticSession session;
    state.SetLabel(engine->name());
    each_value(state, [&](float v) { return text(v, *engine); });
}

void free_format_per_value(benchmark::State& state) {
    each_value_on_engine(state, [](float v, const ArithmeticEngine& engine) { return free_format(v, engine); });
}
BENCHMARK(free_format_per_value)->Arg(0)->Arg(1);

void field_text_per_value(benchmark::State& state) {
    each_value_on_engine(state, [](float v, const ArithmeticEngine& engine) { return field_text(v, 2, 3, engine); });
}
BENCHMARK(field_text_per_value)->Arg(0)->Arg(1);

void snprintf_7g_per_value(benchmark::State& state) {
    char text[32];
    each_value(state, [&](float v) { return std::snprintf(text, sizeof text, "%.7G", static_cast<double>(v)); });
}
BENCHMARK(snprintf_7g_per_value);

void to_chars_shortest_per_value(benchmark::State& state) {
    char text[32];
    each_value(state, [&](float v) { return std::to_chars(text, text + sizeof text, v); });
}
BENCHMARK(to_chars_shortest_per_value);

void to_chars_7_digits_per_value(benchmark::State& state) {
    char text[32];
    each_value(state,
               [&](float v) { return std::to_chars(text, text + sizeof text, v, std::chars_format::general, 7); });
}
BENCHMARK(to_chars_7_digits_per_value);

}  // namespace

BENCHMARK_MAIN();
