#pragma once

namespace platform {

// Makes Liberation Sans the application's font, at the default size, where
// fontconfig has it; otherwise the default stays. The windows' fixed boxes
// and text sizes leave room for a face of Arial's widths; DejaVu Sans, the
// usual Linux default, runs up to a sixth wider and cuts their texts. The
// program and the widget tests call it once, right after the QApplication
// is made.
void useTextFace();

}  // namespace platform
