#pragma once

class QWidget;

namespace platform {

// Shows a window application-modal and runs a local event loop until the
// window hides itself (or is deleted); then returns. A window that hides
// during its own show returns at once.
void showModal(QWidget& window);

}  // namespace platform
