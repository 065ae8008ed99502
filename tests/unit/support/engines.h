#pragma once

#include <vector>

#include "platform/arithmetic/extended.h"

namespace fret::testing {

// Every arithmetic engine this machine has: the software one, and the x87
// unit where there is one. Tests of numbers run on each, since they must
// agree to the bit.
inline std::vector<const ArithmeticEngine*> every_engine() {
    std::vector<const ArithmeticEngine*> all{&software_arithmetic()};
    if (const ArithmeticEngine* x87 = hardware_arithmetic()) all.push_back(x87);
    return all;
}

}  // namespace fret::testing
