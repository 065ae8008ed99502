// Answers to the two questions through the real program, with both standard
// handles redirected: what a typed number stores shows in the table rows,
// and a refused answer shows why and is asked again.

#include "redirected_run.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace fret::e2e {
namespace {

// Runs the program with these answers as standard input and nothing in its
// environment but the printer; returns its standard output.
std::string run_with_answers(const std::string& scale, const std::string& frets) {
    TerminalOptions options;
    options.environment = {{"FRET_PRINTER", "/dev/null"}};
    RedirectedRun run("\n\n\n" + scale + "\n" + frets + "\n\n\n", options);
    EXPECT_EQ(run.terminal.wait_exit(), ExitStatus::exited_with(0));
    return run.output.contents();
}

std::vector<std::string> table_rows(const std::string& output) {
    std::vector<std::string> rows;
    for (std::size_t at = output.find("FRET NUMBER"); at != std::string::npos;
         at = output.find("FRET NUMBER", at + 1)) {
        rows.push_back(output.substr(at, output.find("\r\n", at) - at));
    }
    return rows;
}

// The first row for a stored scale length, worked out here with the x87
// unit's extended precision. Only for lengths whose field is far from a
// rounding tie, where printf's exact rounding gives the field's digits.
std::string first_row_for(float scale) {
    const float divisor = std::bit_cast<float>(std::uint32_t{0x418EAE14});
    const long double x = scale;
    const float remaining = static_cast<float>(x - x / divisor);
    char field[32];
    std::snprintf(field, sizeof field, "%6.3f", static_cast<double>(remaining));
    return std::string("FRET NUMBER 1      ") + field;
}

TEST(TypedAnswers, TheNumberFormsOfAScaleLength) {
    struct Case {
        std::string answer;
        float stored;
    };
    const Case cases[] = {
        {" 25.5 ", 25.5f},  {"2.55E1", 25.5f},  {"2.55D1", 25.5f},  {"2.55e+1", 25.5f}, {"255E-1", 25.5f},
        {"25 .5", 25.5f},   {"2 5 5 E - 1", 25.5f}, {"+25.5", 25.5f}, {"25.5!", 25.5f},  {"25.5 #", 25.5f},
        {"&H19", 25.0f},    {"&h19", 25.0f},    {"&O31", 25.0f},    {"&31", 25.0f},     {"25%", 25.0f},
        {"25&", 25.0f},     {"0.1", 0.1f},      {"17.835", 17.835f}, {"-5.5", -5.5f}, {"", 0.0f},
        {"-", 0.0f},        {"..", 0.0f},       {"1E-45", std::bit_cast<float>(std::uint32_t{1})},
        {"1E-46", 0.0f},    {"24.9999999999999999999", 25.0f},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> rows = table_rows(run_with_answers(c.answer, "1"));
        ASSERT_EQ(rows.size(), 1u) << c.answer;
        EXPECT_EQ(rows[0], first_row_for(c.stored)) << "answer \"" << c.answer << "\"";
    }
}

TEST(TypedAnswers, LengthsTooWideForTheFieldShowTheOverflowMark) {
    const std::pair<std::string, std::string> cases[] = {
        {"150", "FRET NUMBER 1      %141.590"},
        {"-25.5", "FRET NUMBER 1      %-24.070"},  // the sign takes an integer place
    };
    for (const auto& [answer, row] : cases) {
        const std::vector<std::string> rows = table_rows(run_with_answers(answer, "1"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], row);
    }
}

TEST(TypedAnswers, TheFretCountDecidesTheNumberOfRows) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"3", 3},   {"3.5", 3}, {"1 2", 12}, {"&H3", 3}, {"3%", 3}, {"3&", 3}, {"1E1", 10}, {"2D0", 2},
        {"-0", 0},  {"", 0},    {"..", 0},   {"E5", 0},  {"0.9", 0}, {"-3", 0}, {"&HFFFF", 0},
    };
    for (const auto& [answer, rows] : cases) {
        EXPECT_EQ(table_rows(run_with_answers("25.5", answer)).size(), rows) << "answer \"" << answer << "\"";
    }
}

TEST(TypedAnswers, RefusedAnswersShowWhyAndTheQuestionComesAgain) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc", ""},
        {"1.2.3", ""},
        {"12abc", ""},
        {"1E2.5", ""},
        {"1,2", ""},
        {"+-5", ""},
        {"&O8", ""},
        {"&H 10", ""},
        {"1E39", "Overflow\r\n"},
        {"3.40282357E38", "Overflow\r\n"},
        {"1E400", "Overflow\r\n"},
        {"1E400x", "Overflow\r\n"},
        {"&H100000000", "Overflow\r\n"},
        {"25.5%", "Type mismatch\r\n"},
        {"1E400%", "Type mismatch\r\n"},
        {"32768%", "Type mismatch\r\n"},
        {"&HFFFFFFFF&", "Type mismatch\r\n"},
    };
    for (const auto& [answer, message] : cases) {
        // The refused answer, then 25.5 at the repeated question.
        const std::string output = run_with_answers(answer + "\n25.5", "1");
        const std::string expected = "WHAT IS THE SCALE LENGTH?? " + answer + "\r\n\r\n" + message +
                                     "Redo from start\r\nWHAT IS THE SCALE LENGTH?? 25.5\r\n";
        EXPECT_NE(output.find(expected), std::string::npos) << "answer \"" << answer << "\"\n" << output;
        EXPECT_EQ(table_rows(output), std::vector<std::string>{"FRET NUMBER 1      24.070"}) << answer;
    }
}

TEST(TypedAnswers, TheLargestSingleIsTakenAndShownInTheExponentForm) {
    const std::vector<std::string> rows = table_rows(run_with_answers("3.4028235E38", "1"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "FRET NUMBER 1      % 3.212E+38");
}

}  // namespace
}  // namespace fret::e2e
