#pragma once

#include <cmath>
#include <cstdint>

namespace platform {

// The program's one conversion of a double to a whole number: round to
// nearest, halves away from zero. Layout arithmetic relies on it (a strip
// placed 191 wide keeps its 21-pixel lamps).
inline std::int32_t dtoi(double v)
{
    if (!(v == v))  // NaN
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<std::int32_t>(std::lround(v));
}

}  // namespace platform
