/*
 * Routes a menu command by item name through handlers kept in one static registry. A command
 * passes from the front window's handler to the application's and then to the default window's,
 * stopping at the first that returns true. Window entries are keyed by object address and leave
 * the registry when the object is destroyed.
 */
#include "menuhandlers.h"

#include "desktop.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QObject>
#include <QWidget>
#include <map>
#include <utility>

namespace platform {
namespace {

struct Registry {
    std::map<const QObject*, QHash<QString, MenuHandlers::Handler>> windows;
    QHash<QString, MenuHandlers::Handler> app;
    MenuHandlers::WindowSource defaultWindow;
};

Registry& registry()
{
    static Registry r;
    return r;
}

}  // namespace

void MenuHandlers::addWindowHandler(QObject* window, const QString& item, Handler handler)
{
    if (!window || !handler)
        return;
    auto& windows = registry().windows;
    // Connects to destroyed only on the first registration, so further items add no more
    // connections. The erase also keeps a later object at the same address from inheriting these
    // handlers.
    const bool known = windows.count(window) != 0;
    windows[window].insert(item, std::move(handler));
    if (!known)
        QObject::connect(window, &QObject::destroyed, [window] { removeWindowHandlers(window); });
}

void MenuHandlers::addAppHandler(const QString& item, Handler handler)
{
    if (handler)
        registry().app.insert(item, std::move(handler));
}

void MenuHandlers::removeWindowHandlers(QObject* window) { registry().windows.erase(window); }

void MenuHandlers::clearAppHandlers() { registry().app.clear(); }

bool MenuHandlers::hasWindowHandler(const QObject* window, const QString& item)
{
    const auto& windows = registry().windows;
    const auto it = windows.find(window);
    return it != windows.end() && it->second.contains(item);
}

bool MenuHandlers::hasAppHandler(const QString& item) { return registry().app.contains(item); }

void MenuHandlers::setDefaultWindow(WindowSource window) { registry().defaultWindow = std::move(window); }

namespace {

bool runWindowHandler(QObject* window, const QString& item)
{
    // Copies: a handler may register or remove handlers while it runs.
    const auto& windows = registry().windows;
    // A null window, as when no window of the application is active, counts as having no handler.
    const auto it = window ? windows.find(window) : windows.end();
    if (it == windows.end() || !it->second.contains(item))
        return false;
    const MenuHandlers::Handler h = it->second.value(item);
    return h();
}

}  // namespace

bool MenuHandlers::dispatch(const QString& item, QObject* frontWindow)
{
    if (runWindowHandler(frontWindow, item))
        return true;
    if (registry().app.contains(item)) {
        const Handler h = registry().app.value(item);
        if (h())
            return true;
    }
    // Asked only after the application's handler has declined, so the answer reflects any windows
    // that handler opened or closed.
    QObject* fallback = registry().defaultWindow ? registry().defaultWindow() : nullptr;
    // When the default window is also the front window it has already had its turn, and a handler
    // that declined is not run twice.
    return fallback != frontWindow && runWindowHandler(fallback, item);
}

bool MenuHandlers::dispatch(const QString& item)
{
    return dispatch(item, QApplication::activeWindow());
}

void MenuHandlers::choose(const QAction& item, QObject* frontWindow)
{
    if (dispatch(item.objectName(), frontWindow))
        return;
    // Reached only when no handler returned true, so a handler for the quit item can keep the
    // application running by returning true.
    if (item.menuRole() == QAction::QuitRole)
        desktop().quit(0);
}

void MenuHandlers::choose(const QAction& item) { choose(item, QApplication::activeWindow()); }

}  // namespace platform
