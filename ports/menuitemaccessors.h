#pragma once

#include "platform/menubar.h"

#include <QAction>
#include <QString>

// The menu-item accessors of a window that shows the program's menu bar: each
// gives the menu or item of that name from the window's own bar. The bar holds
// nothing called "UntitledMenu1", so that one gives nullptr.
template <typename Window>
class MenuItemAccessors {
public:
    QAction* HelpMenu() const { return item("HelpMenu"); }
    QAction* HelpManuals() const { return item("HelpManuals"); }
    QAction* TestMenu() const { return item("TestMenu"); }
    QAction* TestRqRevision() const { return item("TestRqRevision"); }
    QAction* TestRQGPIO() const { return item("TestRQGPIO"); }
    QAction* TestGPout() const { return item("TestGPout"); }
    QAction* RefreshMenu() const { return item("RefreshMenu"); }
    QAction* RefreshRevision() const { return item("RefreshRevision"); }
    QAction* RefreshUPDConfig() const { return item("RefreshUPDConfig"); }
    QAction* PortsMenu() const { return item("PortsMenu"); }
    QAction* ViewTrackArm() const { return item("ViewTrackArm"); }
    QAction* ViewAdvanced() const { return item("ViewAdvanced"); }
    QAction* ViewMidiPorts() const { return item("ViewMidiPorts"); }
    QAction* FileMenu() const { return item("FileMenu"); }
    // The quit item: its menu role is QAction::QuitRole.
    QAction* FileQuit() const { return item("FileQuit"); }
    QAction* UntitledMenu1() const { return item("UntitledMenu1"); }

private:
    QAction* item(const char* name) const
    {
        return platform::menuItem(static_cast<const Window&>(*this), QString::fromLatin1(name));
    }
};
