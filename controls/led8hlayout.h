#pragma once

#include <array>
#include <cstdint>

// Layout of the LED strip's eight lamps for a given strip width: left margin
// 5, right margin 8, gap 2, lamps at top 22, a 5-pixel margin below.
struct led8hlayout {
    std::int32_t lamp = 0;  // width and height of every lamp
    std::array<std::int32_t, 8> left{};
    std::int32_t top = 22;
    std::int32_t width = 0;   // the strip's new width
    std::int32_t height = 0;  // and height

    static led8hlayout forWidth(std::int32_t width);
};
