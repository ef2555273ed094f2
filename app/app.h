#pragma once

#include <memory>

class korvaMenu;

namespace platform {
class Desktop;
}

// The application object: owns the menu bar, handles the application's menu
// items and closes the windows when the application quits. One exists while
// the program runs.
class App final {
public:
    // Sets the menu bar: the first reference builds it.
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Registers the six application handlers by item name, and makes the main
    // window take the items only it handles whichever window is in front.
    void AddMenuHandlers();
    // Installs d as the desktop until the application object goes.
    void setDesktop(std::unique_ptr<platform::Desktop> d);

    // The application quits: closes the ports window, then the main window,
    // each only if it is open; creates neither.
    void Event_Close();

    bool _ViewAdvanced_Action();
    bool _ViewMidiPorts_Action();
    bool _ViewTrackArm_Action();
    bool _HelpManuals_Action();
    bool _FileQuit_Action();
    bool _RefreshRevision_Action();

    korvaMenu& menuBar() const { return *menuBar_; }

private:
    korvaMenu* menuBar_;
    std::unique_ptr<platform::Desktop> desktop_;
};
