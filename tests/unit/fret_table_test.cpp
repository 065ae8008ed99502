/*
 * Checks the length step and the counter step bit for bit on each engine that every_engine()
 * returns. Each length is fed back as the next input, so an error in one step carries on into the
 * later ones.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "calculator/fret_table.h"
#include "unit/support/engines.h"
#include "platform/arithmetic/extended.h"

namespace fret {
namespace {

using testing::every_engine;

TEST(FretTable, TheRuleGivesTheWorkedExampleOnEveryEngine) {
    for (const ArithmeticEngine* arithmetic : every_engine()) {
        float length = 25.5f;
        for (std::uint32_t bits : {0x41C08FD3u, 0x41B5C3D5u, 0x41AB92D0u}) {
            length = next_remaining_length(length, *arithmetic);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(length), bits) << arithmetic->name();
        }
    }
}

TEST(FretTable, TheCounterStopsGrowingAtTwoToTheTwentyFourth) {
    for (const ArithmeticEngine* arithmetic : every_engine()) {
        EXPECT_EQ(next_fret_number(1.0f, *arithmetic), 2.0f);
        // 2^24 - 1 plus one is exactly 2^24. From there a single has no room for the next integer,
        // so the step answers nullopt.
        EXPECT_EQ(next_fret_number(16777215.0f, *arithmetic), 16777216.0f);
        EXPECT_EQ(next_fret_number(16777216.0f, *arithmetic), std::nullopt);
        EXPECT_EQ(next_fret_number(1e30f, *arithmetic), std::nullopt);
    }
}

}  // namespace
}  // namespace fret
