#pragma once

class QWidget;

// A close that the window system asks for, as when a window manager sends
// WM_DELETE_WINDOW: Qt's window-system interface delivers it at once, as a
// spontaneous close event, unlike QWidget::close(). Gives whether the window
// took the close; false also for a window that has no native window.
bool closeFromWindowSystem(QWidget& window);
