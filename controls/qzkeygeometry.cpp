/*
 * Pure integer arithmetic for the key face: text size and baseline offset from the height, cursor
 * cells from the text size, and the caption's position. compose() in qzkey combines these results
 * at each paint.
 */
#include "controls/qzkeygeometry.h"

#include "platform/numeric.h"

#include <algorithm>

namespace qzkeygeometry {

namespace {

// Properties are public and unbounded, so products are taken in 64 bits and
// brought back into range rather than left to overflow.
std::int32_t clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

std::int32_t textSizeForHeight(std::int32_t height)
{
    return clamp32(std::int64_t{height} * 4 / 7);
}

std::int32_t deltayForHeight(std::int32_t height)
{
    // The division truncates toward zero after the negation, so height 35 gives -4, not -5.
    return clamp32(-std::int64_t{height} / 8);
}

std::int32_t cellWidth(std::int32_t textsize)
{
    return clamp32(std::int64_t{textsize} * 9 / 16);
}

std::int32_t cursorLeft(std::int32_t width, std::int32_t textsize, std::int32_t kursor)
{
    // For width 200 and text size 20 a cell is 11 wide and cell 0 starts at 100 - 57.75, which
    // becomes 42. Cell 6 then starts at 42 + 66 - 5 = 103.
    const std::int64_t cw = cellWidth(textsize);
    std::int64_t x = platform::dtoi(width / 2.0 - static_cast<double>(cw * 21) / 4.0);
    if (x < 0)
        x = 0;
    x += std::int64_t{kursor} * cw;
    if (kursor > 5)
        x -= cw / 2;
    return clamp32(x);
}

std::int32_t captionLeft(std::int32_t width, double textWidth)
{
    return platform::dtoi(width / 2.0 - textWidth / 2.0);
}

std::int32_t captionBaseline(std::int32_t height, std::int32_t textsize, std::int32_t deltay)
{
    return clamp32(std::int64_t{platform::dtoi(height / 2.0 + textsize / 2.0)} + deltay);
}

}  // namespace qzkeygeometry
