#pragma once

#include "app/app.h"

#include <memory>

namespace korva {

// Runs the start-up steps in order (the text face, file types, application
// object with the menu bar, its six handlers, the Qt desktop, the main window
// opened as the default window). A QApplication must exist. The caller then runs
// QApplication::exec(). Returns the application object, which lives until
// the program ends.
std::unique_ptr<App> startup();

}  // namespace korva
