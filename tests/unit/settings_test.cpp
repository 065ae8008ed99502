/*
 * Feeds small hand-made environments to read_settings and checks the Settings that come back. The
 * tests go through the helper read, which turns a list of NAME=value strings into the
 * null-terminated pointer array the reader takes. They share no state, so their order does not
 * matter. Refused values are checked twice: the default must stay in place and problems must
 * record the refusal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/settings.h"

namespace fret {
namespace {

Settings read(std::vector<std::string> entries) {
    std::vector<char*> environment;
    // The pointers refer to the strings in entries, so that vector must not change or go away
    // before read_settings returns.
    for (std::string& entry : entries) environment.push_back(entry.data());
    environment.push_back(nullptr);
    return read_settings(environment.data());
}

TEST(Settings, Defaults) {
    const Settings settings = read({"HOME=/root", "TERM=xterm"});
    EXPECT_FALSE(settings.no87);
    EXPECT_EQ(settings.screen_width, 80);
    EXPECT_EQ(settings.screen_height, 25);
    EXPECT_EQ(settings.printer, "/dev/lp0");
    EXPECT_EQ(settings.printer_timeout, std::chrono::seconds(30));
    EXPECT_TRUE(settings.problems.empty());
}

TEST(Settings, No87IsFoundOnlyExactlyAndItsTextLosesLeadingBlanks) {
    const std::pair<std::vector<std::string>, std::pair<bool, std::string>> cases[] = {
        {{"NO87="}, {true, ""}},
        {{"NO87=   "}, {true, ""}},
        {{"NO87=  Software maths  "}, {true, "Software maths  "}},
        {{"no87=x"}, {false, ""}},
        {{"NO87"}, {false, ""}},
        {{"XNO87=x"}, {false, ""}},
        {{"NO87X=x"}, {false, ""}},
    };
    for (const auto& [entries, expected] : cases) {
        const Settings settings = read(entries);
        EXPECT_EQ(settings.no87, expected.first) << entries[0];
        EXPECT_EQ(settings.no87_text, expected.second) << entries[0];
    }
}

TEST(Settings, ScreenModes) {
    const std::tuple<std::string, int, int, bool> cases[] = {
        {"80x25", 80, 25, true}, {"40x25", 40, 25, true}, {"80x43", 80, 43, true},
        {"80x50", 80, 50, true}, {"132x43", 80, 25, false}, {"big", 80, 25, false},
    };
    // The size alone cannot tell an accepted 80x25 from a refused value, which also gives 80 by
    // 25; only problems separates them.
    for (const auto& [value, width, height, valid] : cases) {
        const Settings settings = read({"FRET_SCREEN=" + value});
        EXPECT_EQ(settings.screen_width, width) << value;
        EXPECT_EQ(settings.screen_height, height) << value;
        EXPECT_EQ(settings.problems.empty(), valid) << value;
    }
}

TEST(Settings, PrinterAndTimeout) {
    const Settings settings = read({"FRET_PRINTER=/dev/usb/lp0", "FRET_PRINTER_TIMEOUT=2.5"});
    EXPECT_EQ(settings.printer, "/dev/usb/lp0");
    EXPECT_EQ(settings.printer_timeout, std::chrono::milliseconds(2500));
    // Each refused text must leave the 30 seconds in place and add exactly one problem, the empty
    // value included.
    for (const std::string bad : {"0", "-1", "soon", "", "1e99", "nan", "3s"}) {
        const Settings refused = read({"FRET_PRINTER_TIMEOUT=" + bad});
        EXPECT_EQ(refused.printer_timeout, std::chrono::seconds(30)) << bad;
        EXPECT_EQ(refused.problems.size(), 1u) << bad;
    }
}

}  // namespace
}  // namespace fret
