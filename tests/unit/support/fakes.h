#pragma once

// Fakes of the platform interfaces, for tests of the core.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "output/screen_model.h"
#include "platform/display.h"
#include "platform/key_source.h"
#include "platform/printer_port.h"
#include "platform/standard_handles.h"

namespace fret::testing {

class FakeDisplay final : public Display {
public:
    void present(ScreenModel& model) override {
        ++presents;
        model.frame_presented();
    }
    void output_progress(ScreenModel&) override { ++progress_calls; }
    void bell() override { ++bells; }

    int presents = 0;
    int progress_calls = 0;
    int bells = 0;
};

class FakeStandardOutput final : public StandardOutput {
public:
    void write(std::string_view bytes) override { written.append(bytes); }
    void flush() override { ++flushes; }

    std::string written;
    int flushes = 0;
};

class FakeStandardInput final : public StandardInput {
public:
    explicit FakeStandardInput(std::string bytes) : bytes_(std::move(bytes)) {}
    std::optional<std::uint8_t> read_byte() override {
        if (next_ == bytes_.size()) return std::nullopt;
        return static_cast<std::uint8_t>(bytes_[next_++]);
    }
    std::size_t consumed() const { return next_; }

private:
    std::string bytes_;
    std::size_t next_ = 0;
};

// A printer that records the bytes it took and fails when told to.
class FakePrinterPort final : public PrinterPort {
public:
    PrinterFault open() override {
        ++opens;
        return open_fault;
    }
    PrinterFault write(std::uint8_t byte) override {
        if (fail_after && bytes.size() >= *fail_after) return write_fault;
        bytes.push_back(static_cast<char>(byte));
        return PrinterFault::none;
    }
    void close() override { ++closes; }

    std::string bytes;
    int opens = 0;
    int closes = 0;
    PrinterFault open_fault = PrinterFault::none;
    std::optional<std::size_t> fail_after;
    PrinterFault write_fault = PrinterFault::not_ready;
};

// Keystrokes queued by the test arrive in batches: each wait() hands over
// the next batch, so a test can tell what was typed ahead of what.
class FakeKeySource final : public KeySource {
public:
    void type(std::vector<Keystroke> strokes) { batches_.push_back(std::move(strokes)); }
    void type_now(std::vector<Keystroke> strokes) { immediate_.insert(immediate_.end(), strokes.begin(), strokes.end()); }

    void collect(KeystrokeSink& sink) override {
        ++collects;
        std::vector<Keystroke> now;
        now.swap(immediate_);
        for (const Keystroke& stroke : now) sink.keystroke(stroke);
    }
    void wait(KeystrokeSink& sink) override {
        ++waits;
        if (batches_.empty()) throw NoMoreKeys{};
        std::vector<Keystroke> batch = std::move(batches_.front());
        batches_.pop_front();
        for (const Keystroke& stroke : batch) sink.keystroke(stroke);
    }
    void discard_pending() override {
        ++discards;
        immediate_.clear();
    }

    // Thrown when the program waits for a key the test never typed.
    struct NoMoreKeys {};

    int collects = 0;
    int waits = 0;
    int discards = 0;

private:
    std::deque<std::vector<Keystroke>> batches_;
    std::vector<Keystroke> immediate_;
};

constexpr Keystroke character(char c) { return Keystroke{Key{static_cast<std::uint8_t>(c), 0}}; }
constexpr Keystroke scan_key(std::uint8_t scan) { return Keystroke{Key{0, scan}}; }
inline std::vector<Keystroke> characters(std::string_view text) {
    std::vector<Keystroke> strokes;
    for (char c : text) strokes.push_back(character(c));
    return strokes;
}

// The characters of one screen row, trailing blanks removed.
inline std::string row_text(const ScreenModel& model, int row) {
    std::string text;
    for (int column = 1; column <= model.width(); ++column) {
        text += static_cast<char>(model.cell(row, column).character);
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace fret::testing
