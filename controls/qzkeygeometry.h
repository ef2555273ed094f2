#pragma once

#include <cstdint>

// Face geometry of the lit button, kept apart from the widget so that the
// arithmetic the behaviour depends on can be checked on its own.
namespace qzkeygeometry {

// Text size taken from a height: height * 4 div 7.
std::int32_t textSizeForHeight(std::int32_t height);
// Baseline offset recomputed at every redraw: (-height) div 8.
std::int32_t deltayForHeight(std::int32_t height);
// Width of one character cell of the cursor block: textsize * 9 div 16.
std::int32_t cellWidth(std::int32_t textsize);
// Left edge of the cursor block over cell `kursor` of a face `width` wide:
// cell 0 starts where 10.5 centred cells would (clamped to 0), and cells after
// 5 step back half a cell (the seconds and frames digits of a timecode).
std::int32_t cursorLeft(std::int32_t width, std::int32_t textsize, std::int32_t kursor);
// Left edge of a caption `textWidth` wide, centred on a face `width` wide.
std::int32_t captionLeft(std::int32_t width, double textWidth);
// Baseline of the caption: int(height / 2 + textsize / 2) + deltay.
std::int32_t captionBaseline(std::int32_t height, std::int32_t textsize, std::int32_t deltay);

}  // namespace qzkeygeometry
