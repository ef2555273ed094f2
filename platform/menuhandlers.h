#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace platform {

// Menu commands by item name: a window registers handlers on itself when it is
// made, the application registers its own at start-up. A handler gives true
// when it handled the command; a window's handler that declines (or is
// missing) leaves the command to the application's.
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

    // Runs the command: the front window's handler first, else the
    // application's. Gives true when one of them handled it.
    static bool dispatch(const QString& item, QObject* frontWindow);
    // The same with the application's active window as the front window.
    static bool dispatch(const QString& item);
};

}  // namespace platform
