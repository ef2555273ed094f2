#pragma once

#include <QString>
#include <functional>

class QAction;
class QObject;
class QWidget;

namespace platform {

// Menu commands by item name: a window registers handlers on itself when it is
// made, the application registers its own at start-up. A handler gives true
// when it handled the command; a window's handler that declines (or is
// missing) leaves the command to the application's, and what the application
// leaves goes to the default window's (the items that only the main window
// handles still work while another window is in front).
class MenuHandlers {
public:
    using Handler = std::function<bool()>;

    // Forgotten when the window is destroyed; a second registration of the
    // same item on the same window replaces the first.
    static void addWindowHandler(QObject* window, const QString& item, Handler handler);
    static void addAppHandler(const QString& item, Handler handler);
    static void removeWindowHandlers(QObject* window);
    static void clearAppHandlers();

    static bool hasWindowHandler(const QObject* window, const QString& item);
    static bool hasAppHandler(const QString& item);

    // Gives the default window, or nullptr while there is none; asked at
    // every dispatch. Empty: no default window.
    using WindowSource = std::function<QObject*()>;
    static void setDefaultWindow(WindowSource window);

    // Runs the command: the front window's handler first, else the
    // application's, else the default window's. Gives true when one of them
    // handled it.
    static bool dispatch(const QString& item, QObject* frontWindow);
    // The same with the application's active window as the front window.
    static bool dispatch(const QString& item);

    // A menu item chosen: dispatched by its objectName; when nobody handles
    // it, the quit item (QAction::QuitRole) quits the application and a plain
    // item does nothing.
    static void choose(const QAction& item, QObject* frontWindow);
    static void choose(const QAction& item);
};

}  // namespace platform
