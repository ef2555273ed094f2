/*
 * Builds a window's menu bar and content area, and converts between content coordinates and those
 * of a widget's parent. The content area is found again by its object name instead of a stored
 * pointer, so addMenuBar has to run before placeInContent and contentGeometry can translate
 * anything; until then both work in plain parent coordinates.
 */
#include "menubar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>
#include <utility>

namespace platform {
namespace {

MenuProvider& provider()
{
    static MenuProvider p;
    return p;
}

constexpr const char* kContentName = "content";

// Searches depth first and tests an action before its submenu, so the first of two equal names
// wins. An empty name matches the first unnamed action.
QAction* findIn(const QList<QAction*>& actions, const QString& name)
{
    for (QAction* a : actions) {
        if (a->objectName() == name)
            return a;
        if (QMenu* menu = a->menu())
            if (QAction* found = findIn(menu->actions(), name))
                return found;
    }
    return nullptr;
}

}  // namespace

void setMenuProvider(MenuProvider p) { provider() = std::move(p); }

QWidget* addMenuBar(QWidget& window, QSize contentSize)
{
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(&window);
    if (provider())
        for (QMenu* menu : provider()())
            bar->addMenu(menu);
    layout->setMenuBar(bar);
    auto* content = new QWidget(&window);
    content->setObjectName(QString::fromLatin1(kContentName));
    content->setMinimumSize(1, 1);
    layout->addWidget(content);
    window.resize(contentSize.width(), contentSize.height() + bar->sizeHint().height());
    content->resize(contentSize);
    return content;
}

void setContentSize(QWidget& window, QSize size, bool fixed)
{
    // Stays 0 for a window without a layout or menu bar, which then gets exactly the requested
    // size.
    int extra = 0;
    if (auto* layout = window.layout())
        if (QWidget* bar = layout->menuBar())
            extra = bar->sizeHint().height();
    const QSize whole(size.width(), size.height() + extra);
    if (fixed)
        window.setFixedSize(whole);
    else
        window.resize(whole);
    if (QWidget* content = contentArea(window))
        content->resize(size);
}

QWidget* contentArea(const QWidget& window)
{
    return window.findChild<QWidget*>(QString::fromLatin1(kContentName), Qt::FindDirectChildrenOnly);
}

void placeInContent(QWidget& w, const QRect& geometry)
{
    QPoint origin = geometry.topLeft();
    QWidget* parent = w.parentWidget();
    QWidget* content = parent ? contentArea(*parent->window()) : nullptr;
    // The parent's current position is subtracted, so the parent must be placed first: with a box
    // at (20, 30), content position (50, 70) becomes (30, 40) inside it.
    if (parent && content && parent != content)
        origin -= parent->mapTo(content, QPoint(0, 0));
    w.setGeometry(QRect(origin, geometry.size()));
}

QRect contentGeometry(const QWidget& w)
{
    const QWidget* parent = w.parentWidget();
    const QWidget* content = parent ? contentArea(*parent->window()) : nullptr;
    // mapTo needs an ancestor to map to, so a widget held outside the content area keeps its
    // parent coordinates.
    if (!parent || !content || (parent != content && !content->isAncestorOf(parent)))
        return w.geometry();
    return QRect(parent->mapTo(content, w.pos()), w.size());
}

QAction* menuItem(const QWidget& window, const QString& name)
{
    const auto* layout = window.layout();
    const auto* bar = layout ? qobject_cast<const QMenuBar*>(layout->menuBar()) : nullptr;
    return bar ? findIn(bar->actions(), name) : nullptr;
}

}  // namespace platform
