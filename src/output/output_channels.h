#pragma once

#include "output/channel.h"
#include "output/printer_device.h"
#include "output/text_screen.h"

namespace fret {

// The screen channel: the screen's character and text output, its line end
// the CR that moves the cursor to the next row.
class ScreenChannel final : public Channel {
public:
    explicit ScreenChannel(TextScreen& screen) : screen_(screen) {}
    int current_column() const override { return screen_.current_column(); }
    int line_width() const override { return screen_.width(); }
    void line_end() override { screen_.write_char(13); }
    void write_char(std::uint8_t c) override { screen_.write_char(c); }
    void write_text(std::string_view text) override { screen_.write_text(text); }

private:
    TextScreen& screen_;
};

// The printer channel: every character through the printer's byte path.
class PrinterChannel final : public Channel {
public:
    explicit PrinterChannel(PrinterDevice& printer) : printer_(printer) {}
    int current_column() const override { return printer_.column(); }
    int line_width() const override { return PrinterDevice::width; }
    void line_end() override { printer_.line_end(); }
    void write_char(std::uint8_t c) override { printer_.send(c); }
    void write_text(std::string_view text) override { write_run(text); }

private:
    PrinterDevice& printer_;
};

}  // namespace fret
