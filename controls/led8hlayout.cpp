#include "controls/led8hlayout.h"

#include "platform/numeric.h"

#include <algorithm>

led8hlayout led8hlayout::forWidth(std::int32_t width)
{
    led8hlayout l;
    // A strip narrower than its margins gets lamps of size 0, not negative
    // ones; the upper bound keeps every product below in range.
    l.lamp = std::clamp(platform::dtoi((width - 27.0) / 8.0), 0, 1 << 24);
    for (int i = 0; i < 8; ++i)
        l.left[static_cast<std::size_t>(i)] = 5 + i * (l.lamp + 2);
    l.height = l.lamp + 27;
    l.width = 8 * l.lamp + 23;
    return l;
}
