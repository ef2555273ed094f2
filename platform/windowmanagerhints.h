#pragma once

class QWidget;

namespace platform {

// Makes the window manager offer a top-level window only the buttons its
// window flags give (close, minimise, maximise) and resizing only when its
// size is not fixed. Qt's X11 back end offers every window the resize
// function and handles, a fixed one too, and names no decorations for a
// window with a bare title bar; so the Motif hints are written again from the
// flags before every show. Elsewhere Qt's own flags suffice and nothing is
// done. Call once, when the window is set up.
void keepWindowManagerHints(QWidget& window);

}  // namespace platform
