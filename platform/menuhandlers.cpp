#include "menuhandlers.h"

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

bool MenuHandlers::dispatch(const QString& item, QObject* frontWindow)
{
    // Copies: a handler may register or remove handlers while it runs.
    if (frontWindow) {
        const auto& windows = registry().windows;
        const auto it = windows.find(frontWindow);
        if (it != windows.end() && it->second.contains(item)) {
            const Handler h = it->second.value(item);
            if (h())
                return true;
        }
    }
    if (registry().app.contains(item)) {
        const Handler h = registry().app.value(item);
        return h();
    }
    return false;
}

bool MenuHandlers::dispatch(const QString& item)
{
    return dispatch(item, QApplication::activeWindow());
}

}  // namespace platform
